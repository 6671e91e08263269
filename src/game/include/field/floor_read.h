// Room resources: what becomes of each file of a room's archive as the archive system reads
// it. The archive system asks a pre-callback of the file's type for the memory to read the
// file into and calls the type's post-callback once it is there; those callbacks, the
// resource ids a room's map models, lights, camera and fog are kept under, the placing of
// the map, the map's state handler across a push, and the loaders (with a reference-counted
// cache of parsed archives) that move-effect sequences use live here.
#pragma once

#include "field/floor.h"
#include "kpl/archive.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// The public table "scene_data" of a map archive: console addresses, big-endian.
typedef struct FloorMapPublic {
  u32 models;  // zero-ended list of model descriptions
  u32 camera;  // the camera description
  u32 lights;  // zero-ended list of light descriptions
  u32 extra;  // a word holding the fog description's address (0: none)
} FloorMapPublic;

// One map model or light as a push keeps it (116 bytes).
typedef struct FloorMapState {
  u32 resId;
  u32 kind;  // 1 model, 2 light
  u8 state[108];
} FloorMapState;

// One parsed archive of the cache; free while refs is 0.
typedef struct KXArchiveCacheEntry {
  KPL_Archive archive;
  s32 refs;
} KXArchiveCacheEntry;
#define KXARCHIVE_CACHE_ENTRIES 128
extern KXArchiveCacheEntry floorArchiveCache[KXARCHIVE_CACHE_ENTRIES];

// ---- Resource ids derived from a base id (its bits 30-16 kept)
u32 floorReadMakeModelResID(u32 base, u32 index);
u32 floorReadMakeLightResID(u32 base, u32 index);
u32 floorReadMakeCameraResID(u32 base);
u32 floorReadMakeFogResID(u32 base);

// ---- Read callbacks: pre (group, id, size) -> console address of the buffer, 0 skips the
// file; post (group, id, size) once the file is in memory.
u32 floorReadNormalPreFunc(u32 group, u32 id, u32 size);
u32 floorReadMapPreFunc(u32 group, u32 id, u32 size);
void floorReadMapPostFunc(u32 group, u32 id, u32 size);
u32 floorReadObjPreFunc(u32 group, u32 id, u32 size);
void floorReadObjPostFunc(u32 group, u32 id, u32 size);
u32 floorReadColPreFunc(u32 group, u32 id, u32 size);
void floorReadColPostFunc(u32 group, u32 id, u32 size);
u32 floorReadBGMPreFunc(u32 group, u32 id, u32 size);
void floorReadBGMPostFunc(u32 group, u32 id, u32 size);
u32 floorReadMsgPreFunc(u32 group, u32 id, u32 size);
void floorReadMsgPostFunc(u32 group, u32 id, u32 size);
u32 floorReadFontPreFunc(u32 group, u32 id, u32 size);
void floorReadFontPostFunc(u32 group, u32 id, u32 size);
u32 floorReadScriptPreFunc(u32 group, u32 id, u32 size);
void floorReadScriptPostFunc(u32 group, u32 id, u32 size);
u32 floorReadTexPreFunc(u32 group, u32 id, u32 size);
void floorReadTexPostFunc(u32 group, u32 id, u32 size);
u32 floorReadParticlePreFunc(u32 group, u32 id, u32 size);
void floorReadParticlePostFunc(u32 group, u32 id, u32 size);
u32 floorReadCameraPreFunc(u32 group, u32 id, u32 size);
void floorReadCameraPostFunc(u32 group, u32 id, u32 size);
u32 floorReadQMZPreFunc(u32 group, u32 id, u32 size);
u32 floorReadWZXPreFunc(u32 group, u32 id, u32 size);
u32 floorReadGFLPreFunc(u32 group, u32 id, u32 size);
void floorReadGFLPostFunc(u32 group, u32 id, u32 size);
u32 floorReadNotLinkedParticlePreFunc(u32 group, u32 id, u32 size);
void floorReadNotLinkedParticlePostFunc(u32 group, u32 id, u32 size);
u32 floorReadRelModulePreFunc(u32 group, u32 id, u32 size);
void floorReadRelModulePostFunc(u32 group, u32 id, u32 size);

// The 20 rows of the read-callback table in table order; the game data gives each row's
// file-type code. Writes the archive system's table (fsysGroupTable) from them.
#define FLOOR_READ_ROWS 20
void pc_floor_read_table_fill(const u32 fileTypes[FLOOR_READ_ROWS]);

// ---- Release callbacks (data, group, id) -> 0 keeps the resource
u8 _unloadScript(void* data, u32 group, u32 id);
u8 _unloadFont(void* data, u32 group, u32 id);
u8 _unloadMsg(void* data, u32 group, u32 id);
u8 _unloadFlare(void* data, u32 group, u32 id);
u8 _unloadParticles(void* data, u32 group, u32 id);
u8 _unloadCamera(void* data, u32 group, u32 id);
u8 _unloadLight(void* data, u32 group, u32 id);
u8 _unloadColsys(void* data, u32 group, u32 id);
u8 _unloadTexture(void* data, u32 group, u32 id);
u8 _floorUnloadModel(void* data, u32 group, u32 id);
u8 floorModelFreeCB(void* data, u32 group, u32 id);
u8 fn_80101A28(void* data, u32 group, u32 id);
u8 floorModelRefDec(void* data, u32 group, u32 id);

// ---- Room resources
u32 std093_getCurrentGroupID(void);
void* floorGetResource(u32 roomId, u32 resId);
// Opens a model from an object id; null when there is none (logged).
void* floorOpenObject(u32 objectId);
void* floorOpenModel(u32 unused, u32 objectId);
void floorInitMap(u32 group, u32 mapId);

// ---- The map state handler: callback (kind 1 model / 2 light, group, id, resource, arg)
typedef void (*FloorMapIterateFunc)(u32 kind, u32 group, u32 resId, void* resource, void* arg);
void floorMapResourceDataIterate(FloorMapIterateFunc callback, void* arg);
void floorSetMapVisibility(u8 visible);

// ---- Loaders of move-effect sequences
void loadParticle(const void* data, u32 size, u32 group, u32 id);
void loadCamera(const KPL_Archive* archive, u32 group, u32 id);
void loadModel(const KPL_Archive* archive, u32 group, u32 index, u32 id);
void loadArchivePtr(u8* data, u32 size, u32 group, u32 id);
void wazaSequenceSysClearWork(void);

#ifdef __cplusplus
}  // extern "C"
#endif
