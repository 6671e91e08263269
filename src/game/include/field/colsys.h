// The room's collision: the collision file of the current room (converted once, in
// place, to native order with its offsets turned into addresses), the per-layer live
// tables of object placements and character cylinders, and the queries that keep the
// hero and the room characters on the ground and out of walls and find the event
// triangles they touch. Results depend on single-precision arithmetic in a fixed order
// (recorded play replays on them), so every formula keeps its order of operations.
#pragma once

#include <stdint.h>

#include "pelorin/mtx.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// ---- The file (native order after the conversion; offsets became addresses)
typedef struct CCD_FILEHEAD {
  u32 records;  // address of the object records
  u32 count;
} CCD_FILEHEAD;

enum { COL_WALK = 0, COL_HIT = 1, COL_THRU = 2, COL_CHECK = 3, COL_HIT_NPC = 4, COL_SUN = 5 };

typedef struct CcdOffsetRecord {
  f32 trans[3];
  f32 rot[3];
  f32 scale[3];
  u32 models[6];  // walk, hit, thru, check, second hit, sun (addresses; 0 none)
  u16 flags;  // bit 0: moving object
  u16 pad;
} CcdOffsetRecord;

typedef struct ColGrid {
  u32 tris;
  u32 triCount;
  u32 cells;
  u32 indices;
  u16 cellCountX;
  u16 cellCountZ;
  f32 cellWidth;
  f32 cellDepth;
  f32 minX;
  f32 minZ;
} ColGrid;

typedef struct ColGridCell {
  u32 first;
  u32 count;
} ColGridCell;

// The list header of check and sun models.
typedef struct ColList {
  u32 tris;
  u32 triCount;
} ColList;

typedef struct ColTri {
  Vec verts[3];
  Vec normal;
  u8 attr;  // walk: attribute (bits 0-3), surface (4-7); check: the event id's high byte
  u8 edges;  // walk: sub-layer (0-3), layer (4-7); walls and thru: edge flags (0-2)
  u16 id;
} ColTri;

typedef struct ColSunTri {
  Vec verts[3];
  Vec normal;
} ColSunTri;

typedef struct ColWalkHit {
  f32 height;
  u16 surface;  // 0xFFFF: none
  u16 attr;  // 0xFFFF: none
  u8 layer;
  u8 subLayer;
  u8 pad[2];
} ColWalkHit;

// One result of the event queries.
typedef struct KXfieldQueryTriangle {
  Vec verts[3];
  Vec normal;
  u16 id;
  u16 pad;
} KXfieldQueryTriangle;

// ---- The state
typedef struct KXColFloorObj {
  f32 trans[3];
  f32 rot[3];
  f32 scale[3];
  u16 flags;  // bit 0: disabled for every query
  u16 pad;
} KXColFloorObj;

typedef struct KXColFloorEvent {
  s32 key0;  // the character's group
  s32 key1;  // and id
  f32 radius;
  f32 height;
  u16 flags;  // bit 0: in use, bit 1: collision off
  u16 pad;
} KXColFloorEvent;

typedef struct KXColFloor {
  KXColFloorObj objs[64];
  KXColFloorEvent events[48];
} KXColFloor;

typedef struct KXColSysState {
  u32 wzxDataPtr;
  KXColFloor floors[4];
  s32 activeLayer;
  u32 gfxRenderHandle;
  u32 displayList;
} KXColSysState;

extern KXColSysState KXcolsys2;

// The rotation axes and their order for object placements (game data).
extern Vec lbl_80272020[3];
extern u32 lbl_80272044[3];

// ---- The file and the layers
void fn_8010D170(void);
u32 fn_8010CFE4(void* file);
void _offsetCCD(CCD_FILEHEAD* head);
// The conversion with the file's size known: checks every offset and count first and
// refuses (one log line, nothing written) what does not fit; 1 converted, 0 refused.
u32 pc_colsys_offset_ccd(CCD_FILEHEAD* head, uint64_t size);
u32 KXcolsys2UnloadCCD(void);
CCD_FILEHEAD* KXcolsys2GetCCDFileHead(void);
KXColFloor* KXcolsys2GetCurFloor(void);
void fn_8010CC54(void);
u32 fn_8010D064(void);
u32 fn_8010D038(void);
void fn_8010CD6C(void);
u32 KXcolsys2GetObjEnable(s32 index, u32* enabled);
u32 KXcolsys2SetObjEnable(s32 index, u32 enable);
u32 colsysMakeSRTMatrix(Mtx out, s32 index);
u32 colsysMakeRotMatrix(Mtx out, s32 index);

// ---- Geometry
u32 KXcolsys2UtilGetCpPlaneLine(Vec* out, f32* t, const Vec* normal, const Vec* planePoint, const Vec* start,
                                const Vec* end);
f32 KXcolsys2UtilGetCpLinePoint(Vec* out, const Vec* start, const Vec* end, const Vec* point);
void KXcolsy2UtilGetPointExtentionLine(Vec* out, const Vec* a, const Vec* b, f32 length);
u32 KXcolsy2UtilChkInTri(const Vec* point, const Vec* v0, const Vec* v1, const Vec* v2, const Vec* normal);
void KXcolsy2UtilGetCpPlanePoint(Vec* out, const Vec* normal, const Vec* corners, const Vec* point);
f32 KXcolsy2UtilGetSidePlanePoint(const Vec* normal, const Vec* planePoint, const Vec* point);

// ---- Ground
u32 KXcolsys2WalkGetHeight(const Vec* point, ColWalkHit out[8]);
u32 KXcolsys2WalkGetLayer(const Vec* point, u8* layer, u8* subLayer);

// ---- Walls, events, characters and the sun
u32 colsysWallSweep(const Vec* start, const Vec* end, f32 radius, Vec* result);
u32 KXcolsys2HitNpcCollision(const Vec* start, const Vec* end, f32 radius, Vec* result);
u32 colsysWallAll(const Vec* start, const Vec* end, f32 radius, Vec* result, u32 secondHit);
u32 colsysWallSphere(const Vec* centre, const ColGrid* model, f32 radius, Vec* result);
u32 colsysCheckHitMdl(const Vec* centre, const ColGrid* model, const Mtx srt, const Mtx rot, f32 radius, Vec* result);
u32 KXcolsys2ThruGetEventID(const Vec* start, const Vec* end, f32 radius, KXfieldQueryTriangle out[4]);
u32 KXcolsys2ThruGetEventList(const Vec* centre, const Vec* direction, KXfieldQueryTriangle out[4], f32 radius);
u32 KXcolsys2ThruGetFixedMdlEventList(const Vec* centre, const Vec* direction, f32 radius, const ColGrid* model,
                                      KXfieldQueryTriangle out[4]);
u32 KXcolsys2ThruGetMdlEventList(const Vec* centre, const Vec* direction, f32 radius, const ColGrid* model,
                                 const Mtx srt, const Mtx rot, KXfieldQueryTriangle out[4]);
u32 colsysPassGetEventID(const Vec* start, const Vec* end, KXfieldQueryTriangle out[4]);
u32 KXcolsys2CheckGetEventID(const Vec* start, const Vec* end, KXfieldQueryTriangle out[4]);
u32 fn_80111864(const Vec* start, const Vec* end, KXfieldQueryTriangle out[4]);

// ---- The debug view (colsys_draw.cpp)
// Draws the moving objects, and the fixed ones from their display list (made on first
// use); nothing without a file.
void fn_8010D8D4(void);
// The fixed objects' display list, or 0 when no file or no list could be opened.
u32 KXcolsys2Draw(void);
// The message the debug view prints when no display list can be opened for the fixed
// objects, as the disc's code forms it; null until the disc gives it, and the message is
// then its own.
typedef struct ColsysDrawTexts {
  const char* noDisplayList;
} ColsysDrawTexts;
extern ColsysDrawTexts colsysDrawTexts;
// A walk model's triangles, tinted by layer, surface and attribute.
void colsysDrawWalkMdl(u32 model, const Mtx placement);
u32 KXcolsys2HumanAddCurrentFloor(u32* slot, const KXColFloorEvent* record);
u32 KXcolsys2HumanEnable(u32 slot, u32 enable);
u32 KXcolsys2HumanCollision(u32 slot, const Vec* start, const Vec* end, Vec* result);
u32 KXcolsys2CheckCollision(const KXColFloorEvent* own, u32 ownIndex, const Vec* start, const Vec* end, Vec* result);
u32 KXcolsys2Sun(const Vec* origin, const Vec* end);
// One line per tested check triangle under VASK_TALK_LOG above 1: the reason, the id, t,
// the hit point, the normal as tested and the stored corners, as bit patterns.
void talkTriLog(const char* reason, u32 id, const Vec* hit, const Vec* normal, const Vec* corners, f32 t);

#ifdef __cplusplus
}  // extern "C"
#endif
