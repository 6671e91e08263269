// Room resources: the archive system's read callbacks for every file type of a room, the
// map archive and its placing, the map's state across a push, and the move-effect loaders
// with their cache of parsed archives.
//
// Map and object archives come from the disc: their public table and its lists are read
// only where they lie inside the archive's own data block, so a broken archive places
// less, never reads elsewhere.
#include "field/floor_read.h"

#include <stddef.h>
#include <string.h>

#include <algorithm>
#include <iterator>
#include <utility>

#include "battle/battle.h"
#include "doredo/byte_order.hpp"
#include "field/camera.h"
#include "field/colsys.h"
#include "field/field.h"
#include "fsys/fsys_slot.h"
#include "kx/data_decl.h"
#include "kx/kx_camera.h"
#include "kx/kx_gfx.h"
#include "kx/kx_light.h"
#include "kx/kx_log.h"
#include "kx/kx_model.h"
#include "kx/kx_particle.h"
#include "msg/kx_msg_engine.h"
#include "kx/kx_res.h"
#include "kx/kx_sound.h"
#include "kx/kx_texture.h"
#include "kx/kx_vm.h"
#include "msg/kx_font.h"

using doredo::load_be32;

extern "C" {
// An entry is in use while refs is not 0 and is found again by the top_ptr of its parsed record.
// cache_ref adds references and floorModelRefDec drops them; at 0 the record stays behind, but its
// slot counts as free and may be overwritten.
KXArchiveCacheEntry floorArchiveCache[KXARCHIVE_CACHE_ENTRIES];
}

namespace {

// The archive record sits in front of the file in map, object and camera archive blocks.
constexpr u32 kArchiveHead = 128;
// 128 is also a multiple of 32, so the file behind the record keeps the 32-byte alignment that
// alloc_file asks for its block.
static_assert(sizeof(KPL_Archive) <= kArchiveHead, "the parsed archive record fits in front of the file");
constexpr u32 kStateBytes = sizeof(FloorMapState);
static_assert(kStateBytes == 116, "a map state record is 116 bytes");
// Map models take ids | 0x1000 .. | 0x15FF, lights | 0x1600 .. | 0x17FF.
constexpr u32 kMaxModels = 0x600;
// Both limits keep an index inside its id range. Model 0x5FF gets 0x15FF, while a model 0x600
// would get 0x1600, the id of light 0.
constexpr u32 kMaxLights = 0x200;

// Keeps bits 16 to 30 and clears the top bit and the low half: 0x80F71234 becomes 0x00F70000. The
// low half is then free for the kind and index of a resource.
u32 base_of(u32 id) { return id & 0x7FFF0000u; }
// Archive addresses are 32-bit values, so a pointer survives the way through addr and back through
// ptr only if it lies below 4 GB.
u32 addr(const void* p) { return u32(uintptr_t(p)); }
void* ptr(u32 a) { return reinterpret_cast<void*>(uintptr_t(a)); }
// Works in 64 bits because the rounding can pass the 32-bit range: 0x21 gives 0x40, and 0xFFFFFFE1
// gives 0x100000000 where 32 bits would wrap to 0.
u64 round32(u32 size) { return (u64(size) + 31) & ~u64(31); }

const KXFloorContext* current_context() { return lbl_8047ACC8; }
// Without a context a room counts as neither resumed nor pushing, so scripts, fonts and messages
// are then loaded and released like the other files.
bool resumed() { return current_context() != nullptr && current_context()->doFadeOut != 0; }
bool pushing() { return current_context() != nullptr && current_context()->doFadeIn != 0; }

// Allocates a file's block under (group, id), `head` bytes in front of the file; the
// address of the file in it, 0 (logged) when there is no memory.
u32 alloc_file(const char* who, u32 group, u32 id, u32 size, KXresReleaseFunc release, u32 head = 0) {
  // The 64-bit sum is tested before it is narrowed. A wrapped size would yield a small block for a
  // file of nearly 4 GB.
  const u64 bytes = round32(size) + head;
  void* block = bytes <= 0xFFFFFFFFu ? KXresAllocResourceAlign(u32(bytes), 32, group, id, release) : nullptr;
  if (block == nullptr) {
    // The size named is the block's: the rounded file and the room in front of it, which
    // passes 32 bits only for a file just short of 4 GB.
    if (bytes > 0xFFFFFFFFu) {
      KXlogWrite("%s: no memory for 0x%X%08X bytes (id 0x%X)\n", who, u32(bytes >> 32), u32(bytes), id);
    } else {
      KXlogWrite("%s: no memory for 0x%X bytes (id 0x%X)\n", who, u32(bytes), id);
    }
    return 0;
  }
  // The caller gets the address of the file, but the resource is the block itself. With a head of
  // 128 a block at B returns B + 128, and parse_block adds the same 128 when it later fetches B by
  // id.
  return addr(block) + head;
}

// The archive's data block as the file gave it.
bool in_data(const KPL_Archive* archive, u32 address, u32 bytes) {
  // The length is the big-endian word 4 bytes into the header. With data at 0x1000 and a length of
  // 0x100, 4 bytes at 0x10FC end exactly at 0x1100 and pass; at 0x10FD they fail. The sums are
  // 64-bit, so an address near 4 GB cannot wrap back into the range.
  if (archive == nullptr || archive->data == nullptr) return false;
  const u64 start = addr(archive->data);
  const u64 end = start + load_be32(archive->header + 4);
  return address >= start && u64(address) + bytes <= end;
}

// The map table (a FloorMapPublic) of a parsed archive, when it lies inside its data. It is
// read byte-wise: a public symbol of a broken archive need not be aligned.
const u8* map_table(const KPL_Archive* archive) {
  // A null archive is accepted, so callers can pass on the result of parse_block untested and
  // check only the table. The whole FloorMapPublic must fit, which lets the field readers below go
  // without checks of their own.
  if (archive == nullptr || archive->data == nullptr) return nullptr;
  const void* table = KPL_ArchiveGetPublicAddress(archive, "scene_data");
  if (table == nullptr || !in_data(archive, addr(table), sizeof(FloorMapPublic))) return nullptr;
  return static_cast<const u8*>(table);
}

// Entry i of a zero-ended list of addresses at `list` (big-endian); 0 at its end, past
// `limit` entries, or where the list leaves the archive's data.
u32 list_entry(const KPL_Archive* archive, u32 list, u32 i, u32 limit) {
  // Each way for a list to end gives the same 0, so callers simply count i up until they see it.
  // The offset is computed in 64 bits: entry 3 of a list at 0x2000 is read at 0x200C, and a huge i
  // cannot wrap around to the front of the list.
  if (list == 0 || i >= limit) return 0;
  const u64 at = u64(list) + 4ull * i;
  if (at > 0xFFFFFFFFu || !in_data(archive, u32(at), 4)) return 0;
  return load_be32(static_cast<const u8*>(ptr(u32(at))));
}

// The fields hold big-endian absolute addresses, or 0. Models and lights lead to lists for
// list_entry, camera leads straight to one description, and extra leads to a word that holds the
// fog's address.
u32 models_of(const u8* t) { return load_be32(t + offsetof(FloorMapPublic, models)); }
u32 lights_of(const u8* t) { return load_be32(t + offsetof(FloorMapPublic, lights)); }
u32 camera_of(const u8* t) { return load_be32(t + offsetof(FloorMapPublic, camera)); }
u32 extra_of(const u8* t) { return load_be32(t + offsetof(FloorMapPublic, extra)); }

// Parses the file that follows the archive record in the block at `block`.
KPL_Archive* parse_block(void* block, u32 size, const char* who, u32 id) {
  // The block is null when the pre-callback found no memory. The size is that of the file alone,
  // without the record in front or the rounding behind it.
  if (block == nullptr) return nullptr;
  auto* archive = static_cast<KPL_Archive*>(block);
  if (KPL_ArchiveParse(archive, static_cast<u8*>(block) + kArchiveHead, size) != 0) {
    KXlogWrite("%s: archive 0x%X could not be parsed\n", who, id);
    return nullptr;
  }
  return archive;
}

// The map archive of the current room and its table; false without one.
bool current_map(u32* group, u32* mapId, const KPL_Archive** archive, const u8** table) {
  // The outputs are filled in step by step, so some may be set although the result is false. They
  // are to be used only after true, when the table is known to be non-null.
  const FloorData* record = floorDataBiosGetCurrentPtr();
  if (record == nullptr) return false;
  *mapId = floorDataBiosGetMapResID(record);
  if (*mapId == 0) return false;
  *group = floorDataBiosGetGroupID(record);
  *archive = static_cast<const KPL_Archive*>(KXresGetResource(*group, *mapId));
  *table = map_table(*archive);
  return *table != nullptr;
}

// Rooms whose map models run their texture animation by itself.
bool texture_animation_apart(u32 room) {
  // In these rooms floorInitMap calls KXmodelLinkTexAnimToAnim with 0 on each model that can
  // animate, and replaces the texture rate of 0.5 set by floorOpenObject with 0.35.
  static constexpr u32 kRooms[] = {3, 11, 12, 13, 14, 21, 36, 37, 38, 114, 117, 123, 202, 208, 222};
  return std::find(std::begin(kRooms), std::end(kRooms), room) != std::end(kRooms);
}

// The argument is a pair of the next free byte and the end of the buffer. A record that does not
// fit whole is dropped: a 300-byte buffer takes two records, and the 68 bytes left are not
// touched.
void push_state(u32 kind, u32, u32 resId, void* resource, void* arg) {
  auto* cursor = static_cast<std::pair<u8*, u8*>*>(arg);
  if (cursor->second - cursor->first < ptrdiff_t(kStateBytes)) return;
  // The zero fill gives bytes that the push call leaves alone a fixed value in the saved record.
  FloorMapState state{};
  state.resId = resId;
  state.kind = kind;
  if (kind == 1) {
    KXmodelPushState(resource, state.state);
  } else {
    KXlightPushState(static_cast<KXlight*>(resource), state.state);
  }
  // The record is built on the stack and copied, so the caller's buffer needs no alignment.
  // pop_state copies it out for the same reason.
  memcpy(cursor->first, &state, kStateBytes);
  cursor->first += kStateBytes;
}

// The count is of whole records, so pop_state can step through the data without a further check of
// its size.
struct Saved {
  const u8* data;
  u32 count;
};
// Finds the record by resource id, not by position, so a model or light that is missing this time
// does not shift the states of the others. A resource without a record keeps the state it has.
void pop_state(u32, u32, u32 resId, void* resource, void* arg) {
  const auto* saved = static_cast<const Saved*>(arg);
  for (u32 i = 0; i < saved->count; ++i) {
    FloorMapState state;
    memcpy(&state, saved->data + i * kStateBytes, kStateBytes);
    if (state.resId != resId) continue;
    if (state.kind == 1) {
      KXmodelPopState(resource, state.state);
    } else if (state.kind == 2) {
      KXlightPopState(static_cast<KXlight*>(resource), state.state);
    }
    return;
  }
}

// Counts through the same iteration that push_state runs in, so the size and the records agree as
// long as no map resource comes or goes in between.
void count_state(u32, u32, u32, void*, void* arg) { ++*static_cast<u32*>(arg); }

// The argument points to the flag, unlike in link_bank, where the argument is the bank itself. For
// a light, visible means active.
void set_display(u32 kind, u32, u32, void* resource, void* arg) {
  const u8 visible = *static_cast<const u8*>(arg);
  if (kind == 1) {
    KXmodelSetVisibility(resource, visible);
  } else {
    KXlightSetActive(static_cast<KXlight*>(resource), visible);
  }
}

void link_bank(u32 kind, u32, u32, void* resource, void* bank) {
  if (kind == 1) KXmodelLinkToKXparticleBank(resource, bank);
}

// The first cache entry in use over the archive whose data starts at `top`.
KXArchiveCacheEntry* cached(const u8* top) {
  // Entries with 0 references are passed over even when the address matches, because their record
  // is a leftover and the memory may hold another archive by now.
  for (KXArchiveCacheEntry& e : floorArchiveCache) {
    if (e.refs != 0 && e.archive.top_ptr == top) return &e;
  }
  return nullptr;
}

// A known archive only gains a reference; a new one takes the first free entry. When all entries
// are in use nothing is stored, and a later load of that archive is parsed again instead of
// copied.
void cache_ref(const KPL_Archive& archive) {
  if (KXArchiveCacheEntry* e = cached(archive.top_ptr)) {
    ++e->refs;
    return;
  }
  for (KXArchiveCacheEntry& e : floorArchiveCache) {
    if (e.refs == 0) {
      e.archive = archive;
      e.refs = 1;
      return;
    }
  }
}

// The model description at `index` of the archive's model list, 0 when there is none.
u32 model_desc(const KPL_Archive* archive, u32 index) {
  const u8* table = map_table(archive);
  if (table == nullptr) return 0;
  // Walks from the front instead of jumping to the index, because a 0 ends the list and what lies
  // behind it is not part of it. Index 2 of a list with two models meets the 0 at i = 2 and
  // returns it.
  for (u32 i = 0;; ++i) {
    const u32 desc = list_entry(archive, models_of(table), i, kMaxModels);
    if (desc == 0 || i == index) return desc;
  }
}

}  // namespace

extern "C" {

// ---- Resource ids -------------------------------------------------------------------------

u32 floorReadMakeModelResID(u32 base, u32 index) { return base_of(base) | 0x1000u | index; }
// The index is OR-ed in, so it must stay below kMaxLights: light 3 of map 0x00F70400 gets
// 0x00F71603. Anything in the low half of the base is discarded first.
u32 floorReadMakeLightResID(u32 base, u32 index) { return base_of(base) | 0x1600u | index; }
// Camera and fog take no index, as a map has at most one of each. Their ids lie above the last
// light id, 0x17FF.
u32 floorReadMakeCameraResID(u32 base) { return base_of(base) | 0x1800u; }
u32 floorReadMakeFogResID(u32 base) { return base_of(base) | 0x1A00u; }

// ---- Pre-callbacks --------------------------------------------------------------------------

u32 floorReadNormalPreFunc(u32 group, u32 id, u32 size) {
  return alloc_file("floorReadNormalPreFunc", group, id, size, nullptr);
}
u32 floorReadWZXPreFunc(u32 group, u32 id, u32 size) {
  return alloc_file("floorReadWZXPreFunc", group, id, size, nullptr);
}
u32 floorReadQMZPreFunc(u32 group, u32 id, u32 size) {
  return alloc_file("floorReadQMZPreFunc", group, id, size, nullptr);
}
// Its resource unlinks the module when it goes, also when it was linked where it lies.
u32 floorReadRelModulePreFunc(u32 group, u32 id, u32 size) {
  return alloc_file("floorReadRelModulePreFunc", group, id, size, fn_8017F6B4);
}
u32 floorReadColPreFunc(u32 group, u32 id, u32 size) {
  return alloc_file("floorReadColPreFunc", group, id, size, _unloadColsys);
}
u32 floorReadTexPreFunc(u32 group, u32 id, u32 size) {
  return alloc_file("floorReadTexPreFunc", group, id, size, _unloadTexture);
}
u32 floorReadGFLPreFunc(u32 group, u32 id, u32 size) {
  return alloc_file("floorReadGFLPreFunc", group, id, size, _unloadFlare);
}
// A resumed room kept its scripts, fonts and messages through the push.
u32 floorReadScriptPreFunc(u32 group, u32 id, u32 size) {
  // A resumed room gets the same 0 as a failed allocation. The post-callback therefore tests
  // resumed() too, or it could open the kept file a second time.
  return resumed() ? 0 : alloc_file("floorReadScriptPreFunc", group, id, size, _unloadScript);
}
u32 floorReadFontPreFunc(u32 group, u32 id, u32 size) {
  return resumed() ? 0 : alloc_file("floorReadFontPreFunc", group, id, size, _unloadFont);
}
u32 floorReadMsgPreFunc(u32 group, u32 id, u32 size) {
  return resumed() ? 0 : alloc_file("floorReadMsgPreFunc", group, id, size, _unloadMsg);
}
u32 floorReadParticlePreFunc(u32 group, u32 id, u32 size) {
  // The raw file goes under the 0x400 id, because the bank made from it in the post-callback takes
  // the file's own id. Both then stand side by side in the group.
  return alloc_file("floorReadParticlePreFunc", group, base_of(id) | 0x400u, size, nullptr);
}
u32 floorReadNotLinkedParticlePreFunc(u32 group, u32 id, u32 size) {
  return alloc_file("floorReadNotLinkedParticlePreFunc", group, base_of(id) | 0x400u, size, nullptr);
}
u32 floorReadMapPreFunc(u32 group, u32 id, u32 size) {
  return alloc_file("floorReadMapPreFunc", group, id, size, nullptr, kArchiveHead);
}
u32 floorReadObjPreFunc(u32 group, u32 id, u32 size) {
  return alloc_file("floorReadObjPreFunc", group, id, size, nullptr, kArchiveHead);
}
u32 floorReadCameraPreFunc(u32 group, u32 id, u32 size) {
  // As with particles, the archive moves to the 0x400 id so that the finished camera can be
  // registered under the file's own id.
  return alloc_file("floorReadCameraPreFunc", group, base_of(id) | 0x400u, size, nullptr, kArchiveHead);
}

// The music stream goes to the sound layer's buffer; a file larger than the buffer would
// run past it, so it is skipped.
u32 floorReadBGMPreFunc(u32, u32 id, u32 size) {
  // The rounded size is compared: a file of 0x1001 bytes needs 0x1020. Nothing is allocated or
  // registered here, so the sound layer must have set its buffer before the music is read.
  if (_sndLoadTarget == nullptr || round32(size) > _sndLoadTargetSize) {
    KXlogWrite("floorReadBGMPreFunc: music 0x%X of 0x%X bytes does not fit the 0x%X-byte buffer; skipped\n", id, size,
               _sndLoadTargetSize);
    return 0;
  }
  return addr(_sndLoadTarget);
}

// ---- Post-callbacks -------------------------------------------------------------------------

void floorReadMapPostFunc(u32 group, u32 id, u32 size) {
  // Works in two stages: first the parts of the archive are registered under ids derived from the
  // map's id, then floorInitMap finds them by those ids and sets them up.
  const KPL_Archive* archive = parse_block(KXresGetResource(group, id), size, "floorReadMapPostFunc", id);
  const u8* table = map_table(archive);
  if (table == nullptr) return;
  // From here on current_map finds this archive, and with it the state, visibility and
  // particle-linking functions. The id is stored only once the table is known to be readable.
  floorDataBiosSetMapResID(floorDataBiosGetCurrentPtr(), id);
  for (u32 i = 0;; ++i) {
    const u32 desc = list_entry(archive, models_of(table), i, kMaxModels);
    if (desc == 0) break;
    // What is registered is the description, not yet a model. It lies inside the archive's block,
    // so it has no release callback of its own.
    KXresRegisterResource(ptr(desc), group, floorReadMakeModelResID(id, i), nullptr);
  }
  for (u32 i = 0;; ++i) {
    const u32 desc = list_entry(archive, lights_of(table), i, kMaxLights);
    if (desc == 0) break;
    // Unlike models, lights are created here and must be freed by _unloadLight. One that fails
    // leaves a gap and does not shift the rest: if light 1 fails, light 2 still gets 0x1602.
    if (KXlight* light = KXlightLoad(ptr(desc))) {
      KXresRegisterResource(light, group, floorReadMakeLightResID(id, i), _unloadLight);
    } else {
      KXlogWrite("floorReadMapPostFunc: light %d of map 0x%X\n", s32(i), id);
      KXlogWrite("floorReadMapPostFunc: couldn't load the light\n");
    }
  }
  if (KXcamera* camera = KXcameraCreateFromDesc(ptr(camera_of(table)))) {
    KXresRegisterResource(camera, group, floorReadMakeCameraResID(id), _unloadCamera);
  } else {
    KXlogWrite("floorReadMapPostFunc: couldn't make the camera of map 0x%X\n", id);
  }
  const u32 extra = extra_of(table);
  // The word at extra is itself read from the archive, so its 4 bytes are checked first. The fog
  // description it leads to lies in the archive's block and needs no release.
  if (extra != 0 && in_data(archive, extra, 4)) {
    const u32 fog = load_be32(static_cast<const u8*>(ptr(extra)));
    if (fog != 0) KXresRegisterResource(ptr(fog), group, floorReadMakeFogResID(id), nullptr);
  }
  // Must come last, since it looks up the models, lights, camera and fog registered above.
  floorInitMap(group, id);
}

// Registers only descriptions; no model is created until floorOpenObject is asked for one. The
// archive's block has to stay loaded for as long as these ids are in use.
void floorReadObjPostFunc(u32 group, u32 id, u32 size) {
  const KPL_Archive* archive = parse_block(KXresGetResource(group, id), size, "floorReadObjPostFunc", id);
  const u8* table = map_table(archive);
  if (table == nullptr) return;
  for (u32 i = 0;; ++i) {
    const u32 desc = list_entry(archive, models_of(table), i, kMaxModels);
    if (desc == 0) break;
    KXresRegisterResource(ptr(desc), group, floorReadMakeModelResID(id, i), nullptr);
  }
}

void floorReadCameraPostFunc(u32 group, u32 id, u32 size) {
  const KPL_Archive* archive =
      parse_block(KXresGetResource(group, base_of(id) | 0x400u), size, "floorReadCameraPostFunc", id);
  const u8* table = map_table(archive);
  // A missing table and a failed creation both end in the one log line below, and the file's id
  // stays without a camera.
  KXcamera* camera = table != nullptr ? KXcameraCreateFromDesc(ptr(camera_of(table))) : nullptr;
  if (camera == nullptr) {
    KXlogWrite("floorReadCameraPostFunc: no camera in archive 0x%X\n", id);
    return;
  }
  KXresRegisterResource(camera, group, id, _unloadCamera);
}

void floorReadColPostFunc(u32 group, u32 id, u32) { fn_8010CFE4(KXresGetResource(group, id)); }

void floorReadTexPostFunc(u32 group, u32 id, u32 size) {
  auto* texture = static_cast<KXtextureHandle*>(KXresGetResource(group, id));
  // The file's block is itself the texture handle, and _unloadTexture later passes the same
  // address to KXtextureFree.
  if (texture == nullptr || pc_kx_texture_load_checked(texture, size) == nullptr) {
    KXlogWrite("floorReadTexPostFunc: couldn't load texture 0x%X\n", id);
  }
}

void floorReadMsgPostFunc(u32 group, u32 id, u32) {
  if (resumed()) return;
  if (auto* bank = static_cast<MessageGroup*>(KXresGetResource(group, id))) KXmsgOpen(bank);
}

void floorReadFontPostFunc(u32 group, u32 id, u32) {
  if (resumed()) return;
  if (void* font = KXresGetResource(group, id)) KXmsgFontOpen(font);
}

void floorReadScriptPostFunc(u32 group, u32 id, u32 size) {
  if (resumed()) return;
  auto* image = static_cast<KXVMScript*>(KXresGetResource(group, id));
  if (image == nullptr) return;
  // The image is registered before the sound script is started, because that script may be part of
  // this very image.
  cms_RegisterScriptSized(image, size);
  floorStartSoundScript();
}

void floorReadNotLinkedParticlePostFunc(u32 group, u32 id, u32) {
  void* data = KXresGetResource(group, base_of(id) | 0x400u);
  if (data == nullptr) return;
  if (void* bank = kxParticleBankLoad(data, id)) KXresRegisterResource(bank, group, id, _unloadParticles);
}

// Does the same as the not-linked variant and then links the bank to the map's models. Those must
// already be in place: models created after this call do not get the bank.
void floorReadParticlePostFunc(u32 group, u32 id, u32) {
  void* data = KXresGetResource(group, base_of(id) | 0x400u);
  if (data == nullptr) return;
  void* bank = kxParticleBankLoad(data, id);
  if (bank == nullptr) return;
  KXresRegisterResource(bank, group, id, _unloadParticles);
  floorMapResourceDataIterate(link_bank, bank);
}

void floorReadGFLPostFunc(u32 group, u32 id, u32 size) { flareInit(KXresGetResource(group, id), size); }
void floorReadBGMPostFunc(u32, u32, u32) {}
void floorReadRelModulePostFunc(u32 group, u32 id, u32 size) { fn_8017F484(group, id, size); }

// The archive system's entry groups name these pairs, row by row in file-type order; rows
// 8, 11 and 13 and the post-functions left out have none; room modules (row 14) take the
// archive system's own pair.
VASK_DATA_BIND(fsysGroupTable, 16, 8, "0", floorReadNormalPreFunc);
// Offset 8 of a 16-byte row takes the pre-function and offset 12 the post-function. kRows below
// lists the same pairs in the same order, so a change to one list has to be made in the other.
VASK_DATA_BIND(fsysGroupTable, 16, 8, "1", floorReadMapPreFunc);
VASK_DATA_BIND(fsysGroupTable, 16, 12, "1", floorReadMapPostFunc);
VASK_DATA_BIND(fsysGroupTable, 16, 8, "2", floorReadObjPreFunc);
VASK_DATA_BIND(fsysGroupTable, 16, 12, "2", floorReadObjPostFunc);
VASK_DATA_BIND(fsysGroupTable, 16, 8, "3", floorReadColPreFunc);
VASK_DATA_BIND(fsysGroupTable, 16, 12, "3", floorReadColPostFunc);
VASK_DATA_BIND(fsysGroupTable, 16, 8, "4", floorReadBGMPreFunc);
VASK_DATA_BIND(fsysGroupTable, 16, 12, "4", floorReadBGMPostFunc);
VASK_DATA_BIND(fsysGroupTable, 16, 8, "5", floorReadMsgPreFunc);
VASK_DATA_BIND(fsysGroupTable, 16, 12, "5", floorReadMsgPostFunc);
VASK_DATA_BIND(fsysGroupTable, 16, 8, "6", floorReadFontPreFunc);
VASK_DATA_BIND(fsysGroupTable, 16, 12, "6", floorReadFontPostFunc);
VASK_DATA_BIND(fsysGroupTable, 16, 8, "7", floorReadScriptPreFunc);
VASK_DATA_BIND(fsysGroupTable, 16, 12, "7", floorReadScriptPostFunc);
VASK_DATA_BIND(fsysGroupTable, 16, 8, "9", floorReadTexPreFunc);
VASK_DATA_BIND(fsysGroupTable, 16, 12, "9", floorReadTexPostFunc);
VASK_DATA_BIND(fsysGroupTable, 16, 8, "10", floorReadParticlePreFunc);
VASK_DATA_BIND(fsysGroupTable, 16, 12, "10", floorReadParticlePostFunc);
VASK_DATA_BIND(fsysGroupTable, 16, 8, "12", floorReadCameraPreFunc);
VASK_DATA_BIND(fsysGroupTable, 16, 12, "12", floorReadCameraPostFunc);
VASK_DATA_BIND(fsysGroupTable, 16, 8, "15", floorReadQMZPreFunc);
VASK_DATA_BIND(fsysGroupTable, 16, 8, "16", floorReadWZXPreFunc);
VASK_DATA_BIND(fsysGroupTable, 16, 8, "17", floorReadGFLPreFunc);
VASK_DATA_BIND(fsysGroupTable, 16, 12, "17", floorReadGFLPostFunc);
VASK_DATA_BIND(fsysGroupTable, 16, 8, "18", floorReadNotLinkedParticlePreFunc);
VASK_DATA_BIND(fsysGroupTable, 16, 12, "18", floorReadNotLinkedParticlePostFunc);
VASK_DATA_BIND(fsysGroupTable, 16, 8, "19", floorReadRelModulePreFunc);
VASK_DATA_BIND(fsysGroupTable, 16, 12, "19", floorReadRelModulePostFunc);
VASK_DATA_BIND_NONE(fsysGroupTable, 16, 8, "8 11 13");
VASK_DATA_BIND_NONE(fsysGroupTable, 16, 12, "0 8 11 13 15 16");

void pc_floor_read_table_fill(const u32 fileTypes[FLOOR_READ_ROWS]) {
  using Pre = u32 (*)(u32, u32, u32);
  using Post = void (*)(u32, u32, u32);
  struct Row {
    Pre pre;
    Post post;
  };
  // The position in this table is the row number and also the index into fileTypes. The empty rows
  // must stay as placeholders, or the rows behind them would be paired with the wrong file type.
  static const Row kRows[FLOOR_READ_ROWS] = {
      {floorReadNormalPreFunc, nullptr},
      {floorReadMapPreFunc, floorReadMapPostFunc},
      {floorReadObjPreFunc, floorReadObjPostFunc},
      {floorReadColPreFunc, floorReadColPostFunc},
      {floorReadBGMPreFunc, floorReadBGMPostFunc},
      {floorReadMsgPreFunc, floorReadMsgPostFunc},
      {floorReadFontPreFunc, floorReadFontPostFunc},
      {floorReadScriptPreFunc, floorReadScriptPostFunc},
      {nullptr, nullptr},
      {floorReadTexPreFunc, floorReadTexPostFunc},
      {floorReadParticlePreFunc, floorReadParticlePostFunc},
      {nullptr, nullptr},
      {floorReadCameraPreFunc, floorReadCameraPostFunc},
      {nullptr, nullptr},
      {nullptr, nullptr},  // room modules: the archive system's own pair, below
      {floorReadQMZPreFunc, nullptr},
      {floorReadWZXPreFunc, nullptr},
      {floorReadGFLPreFunc, floorReadGFLPostFunc},
      {floorReadNotLinkedParticlePreFunc, floorReadNotLinkedParticlePostFunc},
      {floorReadRelModulePreFunc, floorReadRelModulePostFunc},
  };
  for (u32 i = 0; i < FLOOR_READ_ROWS; ++i) {
    FSYSGroup& row = fsysGroupTable[i];
    // The row is rewritten whole, so a callback that is null in kRows leaves 0 here and nothing
    // from an earlier fill remains.
    row = FSYSGroup{0, fileTypes[i], 0, 0};
    // Row 14 skips kRows altogether. Its second function is the one that
    // floorReadRelModulePostFunc calls for row 19.
    if (i == 14) {
      row.alloc = u32(uintptr_t(&fn_8017F3F8));
      row.done = u32(uintptr_t(&fn_8017F484));
      continue;
    }
    if (kRows[i].pre != nullptr) row.alloc = u32(uintptr_t(kRows[i].pre));
    if (kRows[i].post != nullptr) row.done = u32(uintptr_t(kRows[i].post));
  }
  fsysGroupCount = FLOOR_READ_ROWS;
}

// ---- Release callbacks ----------------------------------------------------------------------

// While a room is pushed over this one, its scripts, fonts and messages stay.
u8 _unloadScript(void* data, u32, u32) {
  // A result of 0 keeps the resource and 1 lets it go. The script also stays registered, which is
  // why the callbacks of the resumed room neither load nor register it again.
  if (pushing()) return 0;
  cms_UnregisterScript(static_cast<KXVMScript*>(data));
  return 1;
}
u8 _unloadFont(void* data, u32, u32) {
  if (pushing()) return 0;
  KXmsgFontClose(data);
  return 1;
}
u8 _unloadMsg(void* data, u32, u32) {
  if (pushing()) return 0;
  KXmsgClose(static_cast<MessageGroup*>(data));
  return 1;
}
// The block is not passed on: like the collision system below, the flare system is told to drop
// what it holds, whichever resource triggered it.
u8 _unloadFlare(void*, u32, u32) {
  flareRelease();
  return 1;
}
u8 _unloadParticles(void* data, u32, u32) {
  kxParticleKillAll(data);
  return 1;
}
u8 _unloadCamera(void* data, u32, u32) {
  KXcameraFree(static_cast<KXcamera*>(data));
  return 1;
}
u8 _unloadLight(void* data, u32, u32) {
  KXlightFree(static_cast<KXlight*>(data));
  return 1;
}
u8 _unloadColsys(void*, u32, u32) {
  KXcolsys2UnloadCCD();
  return 1;
}
u8 _unloadTexture(void* data, u32, u32) {
  KXtextureFree(static_cast<KXtextureHandle*>(data));
  return 1;
}
// Releases the map models that floorInitMap creates; the next two functions do so for the models
// of loadModel and the cameras of loadCamera.
u8 _floorUnloadModel(void* data, u32, u32) {
  KXmodelFree(data);
  return 1;
}
u8 floorModelFreeCB(void* data, u32, u32) {
  KXmodelFree(data);
  return 1;
}
u8 fn_80101A28(void* data, u32, u32) {
  KXcameraFree(static_cast<KXcamera*>(data));
  return 1;
}
// Runs on the small record made by loadArchivePtr, not on the archive's data. A null top_ptr marks
// a record whose parse failed and which holds no reference.
u8 floorModelRefDec(void* data, u32, u32) {
  const auto* archive = static_cast<const KPL_Archive*>(data);
  if (archive->top_ptr != nullptr) {
    // cached returns only entries with at least one reference, so the count cannot fall below 0.
    if (KXArchiveCacheEntry* e = cached(archive->top_ptr)) --e->refs;
  }
  return 1;
}

// ---- Room resources -------------------------------------------------------------------------

void floorStartSoundScript(void) {
  const u32 script = floorDataBiosGetSoundSctID(floorDataBiosGetCurrentPtr());
  if (script != 0) _vmThreadCreate(15, script, 0x1000, 1, nullptr, 0);
}

u32 std093_getCurrentGroupID(void) { return floorDataBiosGetGroupID(floorDataBiosGetCurrentPtr()); }

void* floorGetResource(u32 roomId, u32 resId) {
  const FloorData* record = floorDataBiosGetPtr(roomId);
  return record != nullptr ? KXresGetResource(floorDataBiosGetGroupID(record), resId) : nullptr;
}

u32 fn_80113FB4(u32 roomId) {
  const FloorData* record = floorDataBiosGetPtr(roomId);
  return record != nullptr ? floorDataBiosGetGroupID(record) : 0;
}

// Returns a new, visible model with its animations started, or null after logging. The model is
// not registered here, so the caller has to register or free it, as floorInitMap does.
void* floorOpenObject(u32 objectId) {
  if (objectId == 0) {
    KXlogWrite("Error!! %s: objID is zero\n", "floorOpenObject");
    return nullptr;
  }
  u32 id = objectId;
  // The small numbers 3 and 100 stand for one fixed model id, 4 and 101 for another. Both targets
  // are 0x1000 ids and so take the direct lookup further down.
  if (id == 3 || id == 100) id = 0xF71000u;
  if (id == 4 || id == 101) id = 0xF31000u;
  const void* desc = nullptr;
  // The mask picks out ids that name a whole archive, of which the first model is opened.
  // 0x00F70400 masks to 0x400 and matches; 0x00F71000 masks to 0x1000 and is looked up directly as
  // a description.
  if (objectId > 101 && (id & 0x7E00u) == 0x400u) {
    const auto* archive = static_cast<const KPL_Archive*>(KXresFindById(id));
    if (archive == nullptr) {
      KXlogWrite("%s: got NULL pointer archive\n", "floorOpenObject");
      return nullptr;
    }
    if (map_table(archive) == nullptr) {
      KXlogWrite("%s: got NULL pointer scene descriptor\n", "floorOpenObject");
      return nullptr;
    }
    desc = ptr(model_desc(archive, 0));
    if (desc == nullptr) {
      KXlogWrite("%s: couldn't load model\n", "floorOpenObject");
      return nullptr;
    }
  } else {
    // The id must still name a description. After floorInitMap the model ids of a map name
    // finished models and can no longer be opened this way.
    desc = KXresFindById(id);
    if (desc == nullptr) {
      KXlogWrite("[floorOpenObject] no resource for id 0x%X (special %d)\n", id, 0);
      return nullptr;
    }
  }
  void* model = KXmodelLoad(desc);
  if (model == nullptr) {
    KXlogWrite("Error! %s: couldn't load model %d\n", "floorOpenObject", s32(id));
    KXlogWrite("モデルの初期化に失敗\n");
    return nullptr;
  }
  KXmodelSetVisibility(model, 1);
  if (KXmodelCanAnimate(model)) {
    KXmodelSetAnimIndex(model, 0);
    KXmodelSetAnimRate(model, 0.5f);
    KXmodelStartAnimation(model);
  }
  if (KXmodelCanTexAnimate(model)) {
    KXmodelSetTexAnimIndex(model, 0);
    KXmodelSetTexAnimRate(model, 0.5f);
    KXmodelStartTexAnimation(model);
  }
  return model;
}

void* floorOpenModel(u32, u32 objectId) { return floorOpenObject(objectId); }

// Turns the registered descriptions into live models, then starts the lights and sets camera and
// fog. It reads the lists of the archive again, so a resource that is missing does not end a loop
// early.
void floorInitMap(u32 group, u32 mapId) {
  if (mapId == 0) return;
  const auto* archive = static_cast<const KPL_Archive*>(KXresGetResource(group, mapId));
  const u8* table = map_table(archive);
  if (table == nullptr) return;
  const bool apart = texture_animation_apart(std092_getCurrentRoomID());
  for (u32 i = 0; list_entry(archive, models_of(table), i, kMaxModels) != 0; ++i) {
    const u32 id = floorReadMakeModelResID(mapId, i);
    void* model = floorOpenObject(id);
    if (model == nullptr) {
      KXlogWrite("Error! %s: couldn't load model %d\n", "floorInitMap", s32(i));
      KXlogWrite("マップモデルの初期化に失敗\n");
      // The id would go on naming a description that the map's visibility and state
      // handler take for a model.
      fn_800F9210(group, id);
      continue;
    }
    // The id passes from the description to the model. The description has to be read by
    // floorOpenObject first, and then leave the id before the model is registered under it.
    fn_800F9210(group, id);
    KXresRegisterResource(model, group, id, _floorUnloadModel);
    // floorOpenObject made the model visible; map models start hidden, and floorSetMapVisibility
    // can show them together.
    KXmodelSetVisibility(model, 0);
    if (apart && KXmodelCanAnimate(model)) {
      KXmodelLinkTexAnimToAnim(model, 0);
      KXmodelSetTexAnimRate(model, 0.35f);
    }
  }
  for (u32 i = 0; list_entry(archive, lights_of(table), i, kMaxLights) != 0; ++i) {
    auto* light = static_cast<KXlight*>(KXresGetResource(group, floorReadMakeLightResID(mapId, i)));
    // A light that could not be loaded has no resource under its id; the ones after it are still
    // started.
    if (light == nullptr) continue;
    KXlightSetActive(light, 1);
    if (KXlightCanAnimate(light)) {
      KXlightSetAnimIndex(light, 0);
      KXlightSetAnimRate(light, 0.5f);
      KXlightStartAnimation(light);
    }
  }
  if (auto* camera = static_cast<KXcamera*>(KXresGetResource(group, floorReadMakeCameraResID(mapId)))) {
    cameraSetKXcamera(camera);
  }
  // Called even when the map has no fog, and then with null, whereas a missing camera leaves the
  // camera set before in place.
  gfxSetFog(KXresGetResource(group, floorReadMakeFogResID(mapId)));
}

// ---- The map state handler ------------------------------------------------------------------

void floorMapResourceDataIterate(FloorMapIterateFunc callback, void* arg) {
  // Visits models as kind 1, then lights as kind 2, in list order, and skips ids without a
  // resource. Callbacks take the resource under a model id for a finished model, which holds only
  // after floorInitMap has run.
  u32 group = 0, mapId = 0;
  const KPL_Archive* archive = nullptr;
  const u8* table = nullptr;
  if (!current_map(&group, &mapId, &archive, &table)) return;
  for (u32 i = 0; list_entry(archive, models_of(table), i, kMaxModels) != 0; ++i) {
    const u32 id = floorReadMakeModelResID(mapId, i);
    if (void* model = KXresGetResource(group, id)) callback(1, group, id, model, arg);
  }
  for (u32 i = 0; list_entry(archive, lights_of(table), i, kMaxLights) != 0; ++i) {
    const u32 id = floorReadMakeLightResID(mapId, i);
    if (void* light = KXresGetResource(group, id)) callback(2, group, id, light, arg);
  }
}

u32 _floorGetStateSize(void) {
  // The size for _floorMakeStateData: three models and two lights need 5 * 116 = 580 bytes.
  // Without a current map it is 0.
  u32 count = 0;
  floorMapResourceDataIterate(count_state, &count);
  return count * kStateBytes;
}

void _floorMakeStateData(void* buffer, u32 size) {
  if (buffer == nullptr) return;
  std::pair<u8*, u8*> cursor{static_cast<u8*>(buffer), static_cast<u8*>(buffer) + size};
  floorMapResourceDataIterate(push_state, &cursor);
}

void _floorRestoreStateData(void* data, u32 size) {
  if (data == nullptr) return;
  // The division drops an incomplete record at the end: 600 bytes hold five records, and the last
  // 20 bytes are ignored.
  Saved saved{static_cast<const u8*>(data), size / kStateBytes};
  floorMapResourceDataIterate(pop_state, &saved);
}

void floorSetMapVisibility(u8 visible) { floorMapResourceDataIterate(set_display, &visible); }

// ---- Move-effect loaders --------------------------------------------------------------------

void loadParticle(const void* data, u32 size, u32 group, u32 id) {
  KXlogWrite("loadParticle: 0x%X bytes as (0x%X, 0x%X)\n", size, group, id);
  // The block is rounded up to 32 bytes, but only size bytes are copied into it. The particles
  // then no longer depend on the caller's buffer.
  const u32 at = alloc_file("loadParticle", group, id, size, nullptr);
  if (at != 0 && data != nullptr) memcpy(ptr(at), data, size);
}

void loadCamera(const KPL_Archive* archive, u32 group, u32 id) {
  if (archive == nullptr) {
    KXlogWrite("loadCamera: no archive for 0x%X\n", id);
    return;
  }
  const u8* table = map_table(archive);
  if (table == nullptr) {
    KXlogWrite("loadCamera: archive of 0x%X has no scene table\n", id);
    return;
  }
  KXcamera* camera = KXcameraCreateFromDesc(ptr(camera_of(table)));
  if (camera == nullptr) {
    KXlogWrite("loadCamera: couldn't make camera 0x%X\n", id);
    return;
  }
  KXresRegisterResource(camera, group, id, fn_80101A28);
}

// An index past the end of the model list returns without a log line; only a description that
// fails to load is reported. The finished model belongs to the resource system and is freed by
// floorModelFreeCB.
void loadModel(const KPL_Archive* archive, u32 group, u32 index, u32 id) {
  const u32 desc = model_desc(archive, index);
  if (desc == 0) return;
  void* model = KXmodelLoad(ptr(desc));
  if (model == nullptr) {
    KXlogWrite("loadModel: couldn't load model %d as 0x%X\n", s32(index), id);
    return;
  }
  KXresRegisterResource(model, group, id, floorModelFreeCB);
}

// Registers only the parsed record; the archive's data stays where the caller has it and must
// outlive the record and its cache entry.
void loadArchivePtr(u8* data, u32 size, u32 group, u32 id) {
  if (data == nullptr || size == 0) return;
  KXlogWrite("loadArchivePtr: archive 0x%X (0x%X bytes) as (0x%X, 0x%X)\n", addr(data), size, group, id);
  auto* archive =
      static_cast<KPL_Archive*>(KXresAllocResourceAlign(sizeof(KPL_Archive), 32, group, id, floorModelRefDec));
  if (archive == nullptr) {
    KXlogWrite("loadArchivePtr: no memory for %d bytes\n", s32(sizeof(KPL_Archive)));
    return;
  }
  // Data that is already cached is not parsed again: the new resource receives a copy of the
  // cached record.
  if (const KXArchiveCacheEntry* e = cached(data)) {
    *archive = e->archive;
  } else {
    memset(archive, 0, sizeof *archive);
    if (KPL_ArchiveParse(archive, data, size) != 0) {
      KXlogWrite("loadArchivePtr: archive 0x%X could not be parsed\n", addr(data));
      // Cleared again after a failed parse, so that floorModelRefDec, if it runs on this record,
      // sees a null top_ptr and leaves the reference counts alone.
      memset(archive, 0, sizeof *archive);
      fn_800F9210(group, id);
      return;
    }
  }
  // Each registered record holds one reference, whether it was parsed or copied. Two loads of the
  // same data share one entry with refs at 2, and each release takes one back.
  cache_ref(*archive);
  const u8* table = map_table(archive);
  if (table == nullptr) return;
  // The counts serve only the log line. The second one walks the lights list with no limit of its
  // own, so it ends at a 0 entry or at the edge of the archive's data.
  u32 models = 0, anims = 0;
  while (list_entry(archive, models_of(table), models, kMaxModels) != 0) ++models;
  while (list_entry(archive, lights_of(table), anims, 0xFFFFFFFFu) != 0) ++anims;
  KXlogWrite("loadArchivePtr: %d models, %d animations\n", s32(models), s32(anims));
}

// Forgets all entries whatever their references, so the next load of an archive parses it afresh.
void wazaSequenceSysClearWork(void) { memset(floorArchiveCache, 0, sizeof floorArchiveCache); }

}  // extern "C"

// Filled by the program through its address; the fill never touches it.
VASK_DATA_BUILT(floorArchiveCache,
                "cache_ref fills its entries as archives are read and wazaSequenceSysClearWork clears it");
