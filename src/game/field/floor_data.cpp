// Room records, room character records, the room change record with the links between
// rooms, and the room set-up that registers an entered room's jobs. The records stay
// big-endian in the game data: every field is swapped where it is read.
#include <string.h>

#include "battle/battle.h"
#include "doredo/byte_order.hpp"
#include "field/field.h"
#include "field/floor.h"
#include "field/floor_read.h"
#include "kx/kx_gapp.h"
#include "kx/kx_gfx.h"
#include "kx/kx_model.h"
#include "kx/kx_res.h"
#include "kx/kx_log.h"
#include "game/main.h"
#include "kx/kx_sound.h"
#include "kx/kx_thread.h"
#include "kx/kx_vm.h"
#include "menu/menu.h"
#include "msg/msgctrl.h"
#include "people/people.h"
#include "pelorin/os_stubs.h"
#include "records/flags.h"
#include "records/mail_memo.h"
#include "records/savedata.h"
#include "vask/bridge/crash.h"
#include "vask/bridge/hooks.h"

using doredo::load_be16;
using doredo::load_be32;
using doredo::store_be32;

extern "C" {
// Looks up room and character records in a table handed in at start, and carries a room change
// from its request to the entered room's set-up. The link functions fill this shared record and
// then call floorRequestChange; floorResolveEntryPosition later reads it to place the hero and
// registers the room's jobs, scripts and functions. The table must be set through fn_800FF81C
// before any lookup can succeed, and the setters write straight into it. Return and pending rooms
// live in the same record, and floorReturnToSavedRoom chooses between the pending one and the
// saved one.
FloorChangeInfo _floorChangeInfo;
}

namespace {

// The table is borrowed, not copied, so the memory passed to fn_800FF81C must outlive every lookup
// and every record pointer given out.
const u8* g_rooms = nullptr;  // lbl_8047ACD0
u32 g_roomCount = 0;  // lbl_8047ACD4

// Answers 0 both for a missing record and for a stored zero; only the missing record is logged.
// Callers that treat 0 as "none" therefore need no null check of their own.
u32 field32(const FloorData* record, u32 offset, const char* name) {
  if (record == nullptr) {
    KXlogWrite("%s: no room record\n", name);
    return 0;
  }
  return load_be32(record->raw + offset);
}

// The sub-record behind a slot address field: the field holds the console address of a
// native-order word that holds the sub-record's address.
const u8* behind_slot(const FloorData* record, u32 offset, const char* name) {
  // A null record is logged, while a zero slot field returns null quietly because a room may lack
  // that list.
  if (record == nullptr) {
    KXlogWrite("%s: no room record\n", name);
    return nullptr;
  }
  const u32 slot = load_be32(record->raw + offset);
  if (slot == 0) return nullptr;
  u32 target;
  // The slot word is copied in native order, unlike the record fields around it; swapping it as
  // big-endian would give a wrong address. The result is null when the slot itself holds 0.
  memcpy(&target, reinterpret_cast<const void*>(uintptr_t(slot)), 4);
  return reinterpret_cast<const u8*>(uintptr_t(target));
}

const u8* at(u32 address) { return reinterpret_cast<const u8*>(uintptr_t(address)); }

// Callback for floorMapResourceDataIterate: resources of a kind other than 1 are passed over,
// because the model call only suits a model.
void show_map_model(u32 kind, u32, u32, void* resource, void*) {
  if (kind == 1) KXmodelSetVisibility(resource, 1);
}

// Swaps the bits as an integer first and copies them into the float afterwards, so no half-swapped
// value is ever handled as a float.
f32 be_float(const u8* p) {
  const u32 bits = load_be32(p);
  f32 f;
  memcpy(&f, &bits, 4);
  return f;
}

// The current room becomes the previous one at the time of the request. floorRequestChange comes
// last so that the record is complete before the change is asked for.
void request(u32 roomId, u32 index, u8 useList) {
  _floorChangeInfo.prevFloorId = std092_getCurrentRoomID();
  _floorChangeInfo.nextFloorId = roomId;
  _floorChangeInfo.useEntryList = useList;
  _floorChangeInfo.nextPosIndex = index;
  floorRequestChange(roomId);
}

}  // namespace

extern "C" {

void fn_800FF81C(void* entries, u32 count) {
  g_rooms = static_cast<const u8*>(entries);
  g_roomCount = count;
}

u32 pc_floor_room_count(void) { return g_rooms != nullptr ? g_roomCount : 0; }

// Records are 0x4C (76) bytes apart, so index 2 starts at byte 152. The pointer is writable and
// aims into the table itself: a change made through it stays for later lookups.
FloorData* pc_floor_room_at(u32 index) {
  if (g_rooms == nullptr || index >= g_roomCount) return nullptr;
  return reinterpret_cast<FloorData*>(const_cast<u8*>(g_rooms + 0x4C * index));
}

// Linear search on the id at 0x0C; with duplicate ids the first record wins. A miss is silent,
// which makes this the lookup to use when an unknown room is an acceptable answer.
FloorData* pc_floor_room_find(u32 roomId) {
  for (u32 i = 0; g_rooms != nullptr && i < g_roomCount; ++i) {
    const u8* record = g_rooms + 0x4C * i;
    if (load_be32(record + 0x0C) == roomId) return reinterpret_cast<FloorData*>(const_cast<u8*>(record));
  }
  return nullptr;
}

// Same search as pc_floor_room_find, but a miss is logged and prints the call stack. Callers must
// still handle the null it returns.
FloorData* floorDataBiosGetPtr(u32 roomId) {
  if (FloorData* record = pc_floor_room_find(roomId)) return record;
  KXlogWrite("floorDataBiosGetPtr: no room 0x%X\n", roomId);
  OSReport("[floor] floorDataBiosGetPtr: key 0x%X not in the %u floor records\n", roomId, g_roomCount);
  pc_crash_print_stack("floorDataBiosGetPtr miss; the call stack:");
  return nullptr;
}

FloorData* floorDataBiosGetCurrentPtr(void) {
  const u32 id = std092_getCurrentRoomID();
  for (u32 i = 0; g_rooms != nullptr && i < g_roomCount; ++i) {
    const u8* record = g_rooms + 0x4C * i;
    if (load_be32(record + 0x0C) == id) return reinterpret_cast<FloorData*>(const_cast<u8*>(record));
  }
  KXlogWrite("floorDataBiosGetCurrentPtr: no room 0x%X\n", id);
  return nullptr;
}

// The kind is the top three bits of the first byte: 0x5F >> 5 is 2. A stored 2 is reported as 1
// while fightGetFloorKind answers 0, so the result can differ between two calls on an unchanged
// record.
u32 floorDataBiosGetFloorKind(const FloorData* record) {
  if (record == nullptr) {
    KXlogWrite("floorDataBiosGetFloorKind: no room record\n");
    return 0;
  }
  const u32 kind = record->raw[0] >> 5;
  if (kind == 2 && fightGetFloorKind() == 0) return 1;
  return kind;
}

u32 floorDataBiosGetFloorID(const FloorData* r) { return field32(r, 0x0C, "floorDataBiosGetFloorID"); }
u32 floorDataBiosGetGroupID(const FloorData* r) { return field32(r, 0x04, "floorDataBiosGetGroupID"); }
u32 floorDataBiosGetFileGroupID(const FloorData* r) { return field32(r, 0x04, "floorDataBiosGetFileGroupID"); }
u32 floorDataBiosGetMapResID(const FloorData* r) { return field32(r, 0x08, "floorDataBiosGetMapResID"); }
// Writes into the loaded table, so the new id replaces the old one for every later reader of this
// room.
void floorDataBiosSetMapResID(FloorData* r, u32 id) {
  if (r == nullptr) {
    KXlogWrite("floorDataBiosSetMapResID: no room record\n");
    return;
  }
  store_be32(r->raw + 0x08, id);
}
u32 floorDataBiosGetArea(const FloorData* r) {
  if (r == nullptr) {
    KXlogWrite("floorDataBiosGetArea: no room record\n");
    return 0;
  }
  return r->raw[1];
}
u32 floorDataBiosGetPlaceName(const FloorData* r) { return field32(r, 0x24, "floorDataBiosGetPlaceName"); }
u32 floorDataBiosGetSoundSctID(const FloorData* r) { return field32(r, 0x28, "floorDataBiosGetSoundSctID"); }
u32 floorDataBiosGetModifySctID(const FloorData* r) { return field32(r, 0x2C, "floorDataBiosGetModifySctID"); }
u32 floorDataBiosGetPreSctID(const FloorData* r) { return field32(r, 0x30, "floorDataBiosGetPreSctID"); }
u32 floorDataBiosGetMainSctID(const FloorData* r) { return field32(r, 0x34, "floorDataBiosGetMainSctID"); }
void floorDataBiosSetMainSctID(FloorData* r, u32 id) {
  if (r == nullptr) {
    KXlogWrite("floorDataBiosSetMainSctID: no room record\n");
    return;
  }
  store_be32(r->raw + 0x34, id);
}
u32 floorDataBiosGetPostSctID(const FloorData* r) { return field32(r, 0x38, "floorDataBiosGetPostSctID"); }
u32 floorDataBiosGetPreFunc(const FloorData* r) { return field32(r, 0x3C, "floorDataBiosGetPreFunc"); }
u32 floorDataBiosGetMainFunc(const FloorData* r) { return field32(r, 0x40, "floorDataBiosGetMainFunc"); }
u32 floorDataBiosGetPostFunc(const FloorData* r) { return field32(r, 0x44, "floorDataBiosGetPostFunc"); }

const u8* floorDataBiosGetPosListPtr(const FloorData* r) { return behind_slot(r, 0x18, "floorDataBiosGetPosListPtr"); }
const u8* floorDataBiosGetFieldCameraListPtr(const FloorData* r) {
  return behind_slot(r, 0x1C, "floorDataBiosGetFieldCameraListPtr");
}
const u8* floorDataBiosGetScreenPtr(const FloorData* r) { return behind_slot(r, 0x48, "floorDataBiosGetScreenPtr"); }

// The first word of the list is the address of the count, not the count itself, hence the two
// loads. A missing list or a zero address counts as no characters.
u32 floorDataBiosGetCharNum(const FloorData* r) {
  const u8* list = behind_slot(r, 0x14, "floorDataBiosGetCharNum");
  if (list == nullptr || load_be32(list) == 0) return 0;
  return load_be32(at(load_be32(list)));
}

// The second word of the list is the address of the 36-byte character records, so index 3 begins
// 108 bytes in. Checking against the count first also covers a list without a count, which has no
// valid index.
const u8* floorDataBiosGetCharInfo(const FloorData* r, u32 index) {
  const u8* list = behind_slot(r, 0x14, "floorDataBiosGetCharInfo");
  if (list == nullptr || index >= floorDataBiosGetCharNum(r)) return nullptr;
  return at(load_be32(list + 4)) + 36 * index;
}

// A zero field means the room has no shadow record and returns null without a log line. A field
// that is set but whose slot holds 0 is logged. A null record is logged once, inside behind_slot.
static const u8* shadow_record(const FloorData* r, const char* name) {
  if (r != nullptr && load_be32(r->raw + 0x10) == 0) return nullptr;
  const u8* shadow = behind_slot(r, 0x10, name);
  if (r == nullptr) return nullptr;
  if (shadow == nullptr) KXlogWrite("%s: empty shadow slot\n", name);
  return shadow;
}

u32 floorDataBiosGetSunResID(const FloorData* r) {
  const u8* s = shadow_record(r, "floorDataBiosGetSunResID");
  return s != nullptr ? load_be32(s) : 0;
}
u32 floorDataBiosGetShadowLightID(const FloorData* r) {
  const u8* s = shadow_record(r, "floorDataBiosGetShadowLightID");
  return s != nullptr ? load_be32(s + 4) : 0;
}
// The eight receiver ids follow the sun and light ids, from byte 8 on; index 7 is read at byte 36.
// A larger index answers 0, the same as an unused place.
u32 floorDataBiosGetShadowReciveID(const FloorData* r, u32 index) {
  if (index > 7) return 0;
  const u8* s = shadow_record(r, "floorDataBiosGetShadowReciveID");
  return s != nullptr ? load_be32(s + 8 + 4 * index) : 0;
}
// Counts the non-zero ids among all eight places. Unused places may lie between used ones, so the
// count is not an upper bound for the index.
u32 floorDataBiosGetShadowReciveNum(const FloorData* r) {
  u32 n = 0;
  for (u32 i = 0; i < 8; ++i) n += floorDataBiosGetShadowReciveID(r, i) != 0 ? 1 : 0;
  return n;
}

// Answers only for the room the player is in: another group, or group 0, gives null even if its
// room is in the table.
const u8* floorCharacterGetInfo(u32 group, u32 index) {
  if (group == 0) return nullptr;
  const FloorData* r = floorDataBiosGetCurrentPtr();
  if (r == nullptr || floorDataBiosGetGroupID(r) != group) return nullptr;
  return floorDataBiosGetCharInfo(r, index);
}

// Byte 0 packs four flags in bits 7 to 4 and the move type in bits 0 to 2. For 0xA2, visibility is
// 1, load-init 0, look-at-player 1, talk-through-wall 0 and the move type 2.
u32 floorCharacterBiosGetVisibility(const u8* c) { return c != nullptr ? (c[0] >> 7) & 1 : 0; }
void floorCharacterBiosSetVisibility(u8* c, u32 visible) {
  // Keeps the low seven bits, since the other flags and the move type share this byte.
  if (c != nullptr) c[0] = u8((c[0] & 0x7F) | (visible ? 0x80 : 0));
}
u32 floorCharacterBiosGetLoadInit(const u8* c) { return c != nullptr ? (c[0] >> 6) & 1 : 0; }
u32 floorCharacterBiosGetLookAtPlayer(const u8* c) { return c != nullptr ? (c[0] >> 5) & 1 : 0; }
u32 floorCharacterBiosGetTalkWallThrough(const u8* c) { return c != nullptr ? (c[0] >> 4) & 1 : 0; }
u32 floorCharacterBiosGetMoveType(const u8* c) { return c != nullptr ? c[0] & 7 : 0; }
u32 floorCharacterBiosGetTalkStartType(const u8* c) { return c != nullptr ? (c[1] >> 6) & 3 : 0; }
u32 floorCharacterBiosGetTalkEndType(const u8* c) { return c != nullptr ? (c[1] >> 4) & 3 : 0; }
void floorCharacterBiosGetRot(const u8* c, f32 out[3]) {
  out[0] = out[2] = 0.0f;
  // The angle is stored as signed whole degrees and turned into radians. The s16 cast matters:
  // 0xFFA6 is -90 and gives about -1.5708, where an unsigned read would give 65446 degrees.
  out[1] = c != nullptr ? f32(s16(load_be16(c + 4))) * 0.017453292f : 0.0f;
}
u32 floorCharacterBiosGetPeopleInfoIndex(const u8* c) { return c != nullptr ? load_be16(c + 6) : 0; }
const u8* floorCharacterBiosGetPeopleInfoPtr(const u8* c) {
  return c != nullptr ? peopleInfoBiosGetPtrFromIndex(floorCharacterBiosGetPeopleInfoIndex(c)) : nullptr;
}
u32 floorCharacterBiosGetNameID(const u8* c) { return c != nullptr ? load_be16(c + 8) : 0; }
u32 floorCharacterBiosGetMoveSctID(const u8* c) { return c != nullptr ? load_be32(c + 0x10) : 0; }
u32 floorCharacterBiosGetTalkSctID(const u8* c) { return c != nullptr ? load_be32(c + 0x14) : 0; }
void floorCharacterBiosGetPos(const u8* c, f32 out[3]) {
  for (int i = 0; i < 3; ++i) out[i] = c != nullptr ? be_float(c + 0x18 + 4 * i) : 0.0f;
}
// Stores each coordinate back in big-endian order, the form floorCharacterBiosGetPos expects, so a
// position written here reads back unchanged.
void floorCharacterBiosSetPos(u8* c, const f32 pos[3]) {
  if (c == nullptr) return;
  for (int i = 0; i < 3; ++i) {
    u32 bits;
    memcpy(&bits, &pos[i], 4);
    store_be32(c + 0x18 + 4 * i, bits);
  }
}

void floorLink(u32 roomId, u32 entryIndex) {
  if (roomId == 0) return;
  request(roomId, entryIndex, 1);
}

// Fills the record as request does, but starts the sound after the record is filled and before the
// change is requested. Room 0 returns early, so it neither plays the sound nor touches the record.
void floorLinkWithSE(u32 roomId, u32 entryIndex, u32 withSound) {
  if (roomId == 0) return;
  _floorChangeInfo.prevFloorId = std092_getCurrentRoomID();
  _floorChangeInfo.nextFloorId = roomId;
  _floorChangeInfo.useEntryList = 1;
  _floorChangeInfo.nextPosIndex = entryIndex;
  if (withSound != 0) soundStartSE(1017);
  floorRequestChange(roomId);
}

// Enters a room at a given point instead of a listed entry. The direction is in degrees, so 180
// becomes about 3.1416 radians.
void floorChangePos(u32 roomId, s32 direction, f32 x, f32 y, f32 z) {
  if (roomId == 0) return;
  _floorChangeInfo.heroPos[0] = x;
  _floorChangeInfo.heroPos[1] = y;
  _floorChangeInfo.heroPos[2] = z;
  _floorChangeInfo.heroRot[0] = 0.0f;
  _floorChangeInfo.heroRot[1] = f32(direction) * 0.017453292f;
  _floorChangeInfo.heroRot[2] = 0.0f;
  // A list flag of 0 makes floorResolveEntryPosition leave the position set above alone. The entry
  // index is passed back to itself, so it keeps its earlier value.
  request(roomId, _floorChangeInfo.nextPosIndex, 0);
}

u32 floorGetNextFloorID(void) { return _floorChangeInfo.nextFloorId; }
u32 floorGetNextPosIndex(void) { return _floorChangeInfo.nextPosIndex; }
u32 floorGetPrevFloorID(void) { return _floorChangeInfo.prevFloorId; }
void floorSetPrevFloorID(u32 roomId) { _floorChangeInfo.prevFloorId = roomId; }

u32 floorGetPlaceName(u32 roomId) {
  // Ids 253 to 255 get no name and skip the lookup, which would log a miss and print the call
  // stack if they are not in the table.
  if (roomId >= 253 && roomId <= 255) return 0;
  const FloorData* r = floorDataBiosGetPtr(roomId);
  return r != nullptr ? floorDataBiosGetPlaceName(r) : 0;
}

// Setting a return room also cancels a pending one. The index is kept as a byte, so 0x105 is
// stored as 5.
void std128_mapSetReturnMap(u32 room, u32 second, u32 index) {
  _floorChangeInfo.returnFloorId = room;
  _floorChangeInfo.returnSecondId = second;
  _floorChangeInfo.returnPosIndex = u8(index);
  _floorChangeInfo.pendingFlag = 0;
}

void fn_8011418C(u32* room, u32* second, u32* index) {
  if (room != nullptr) *room = _floorChangeInfo.returnFloorId;
  if (second != nullptr) *second = _floorChangeInfo.returnSecondId;
  if (index != nullptr) *index = _floorChangeInfo.returnPosIndex;
}

// Overrides the saved return room for the next call of floorReturnToSavedRoom, which clears the
// flag again.
void std161_fieldSetPending(u32 room, u32 second, u32 index) {
  _floorChangeInfo.pendingFloorId = room;
  _floorChangeInfo.pendingSecondId = second;
  _floorChangeInfo.pendingPosIndex = u8(index);
  _floorChangeInfo.pendingFlag = 1;
}

void std162_fieldClearPending(void) { _floorChangeInfo.pendingFlag = 0; }

// Saves the return room in status entries 5, 7 and 8, the same ones floorReturnToSavedRoom reads.
// Without game data for the current save it does nothing.
void std246_saveSetStatus578(u32 room, u32 second, u32 index) {
  if (savedataBiosGetGamedataPtr(savedataBiosGetNowSavedataPtr()) == nullptr) return;
  gamedatasaveSetStatus(nullptr, 5, room);
  gamedatasaveSetStatus(nullptr, 7, second);
  gamedatasaveSetStatus(nullptr, 8, index & 0xFF);
}

void floorReturnToSavedRoom(void) {
  u32 room, second, index;
  if (_floorChangeInfo.pendingFlag) {
    room = _floorChangeInfo.pendingFloorId;
    second = _floorChangeInfo.pendingSecondId;
    index = _floorChangeInfo.pendingPosIndex;
  } else {
    room = gamedatasaveGetStatus(nullptr, 5);
    second = gamedatasaveGetStatus(nullptr, 7);
    index = gamedatasaveGetStatus(nullptr, 8);
  }
  // With room 0 no change is requested, yet the pending flag is still cleared and the previous
  // room still replaced.
  if (room != 0) request(room, index, 1);
  _floorChangeInfo.pendingFlag = 0;
  // Must follow request, which sets the previous room to the current one; the saved second id has
  // to replace that value.
  _floorChangeInfo.prevFloorId = second;
}

// Entry job of each room, registered by fn_801128A0. It settles the hero's position, flare and
// shadow settings first, runs the modify script, and then registers the jobs that depend on the
// room kind. The order matters where a later step reads what an earlier one wrote, as with the
// default main script id.
void floorResolveEntryPosition(const FloorData* record, u32) {
  if (!fn_800FF548() && !fn_800FF554() && fn_800FF540() == 0) {
    KXflagClear(1);
    // Room 0 is no room: the first room of a new game has none before it.
    const FloorData* prev =
        _floorChangeInfo.prevFloorId != 0 ? floorDataBiosGetPtr(_floorChangeInfo.prevFloorId) : nullptr;
    // Reads the stored kind bits directly, because floorDataBiosGetFloorKind would report a 2 as 1
    // depending on the fight state. Coming from a kind 2 room skips the area comparison.
    if (prev == nullptr || (prev->raw[0] >> 5) != 2) {
      const FloorData* next = floorDataBiosGetPtr(_floorChangeInfo.nextFloorId);
      // A missing record counts as area 0, so entering a room with a non-zero area from no room is
      // treated as a change of area.
      const u32 prevArea = prev != nullptr ? floorDataBiosGetArea(prev) : 0;
      const u32 nextArea = next != nullptr ? floorDataBiosGetArea(next) : 0;
      if (prevArea != nextArea) KXflagClear(2);
    }
  }
  msgctrlInitValue();
  fn_801CBA84();
  if (_floorChangeInfo.useEntryList) {
    const u8* list = floorDataBiosGetPosListPtr(record);
    const u8* header = list != nullptr ? at(load_be32(list)) : nullptr;
    // An index at or past the entry count, or a missing list, falls to the branch that zeroes
    // position and rotation.
    if (header != nullptr && _floorChangeInfo.nextPosIndex < load_be32(header)) {
      // Each entry is 16 bytes: a signed angle in degrees at 0 and three floats at 4, 8 and 12.
      // Entry 3 starts at byte 48 and its x lies at byte 52.
      const u8* pos = at(load_be32(list + 4)) + 16 * _floorChangeInfo.nextPosIndex;
      _floorChangeInfo.heroPos[0] = be_float(pos + 4);
      _floorChangeInfo.heroPos[1] = be_float(pos + 8);
      _floorChangeInfo.heroPos[2] = be_float(pos + 12);
      _floorChangeInfo.heroRot[0] = 0.0f;
      _floorChangeInfo.heroRot[1] = f32(s16(load_be16(pos))) * 0.017453292f;
      _floorChangeInfo.heroRot[2] = 0.0f;
    } else {
      memset(_floorChangeInfo.heroPos, 0, sizeof _floorChangeInfo.heroPos);
      memset(_floorChangeInfo.heroRot, 0, sizeof _floorChangeInfo.heroRot);
    }
    // The list is used up once the position has been copied out, so running this job again would
    // keep heroPos and heroRot as they stand.
    _floorChangeInfo.useEntryList = 0;
  }
  if (floorDataBiosGetMapResID(record) != 0) floorMapResourceDataIterate(show_map_model, nullptr);
  // The lens flare shines from the sun's model, when the room has one.
  flareSetEnable(0);
  // Every step that fails leaves the flare off, as it was switched off just above; otherwise the
  // last room's sun would go on shining here. The part is freed only after its position has been
  // copied.
  if (const u32 sun = floorDataBiosGetSunResID(record)) {
    if (void* model = KXresGetResource(floorDataBiosGetGroupID(record), sun)) {
      if (void* part = KXmodelGetPart(model, 0)) {
        KXvec position;
        KXpartGetTransform(part, &position, nullptr, nullptr);
        flareSetSunPos(&position);
        flareSetEnable(1);
        KXpartFree(part);
      }
    }
  }
  tvInitFloor(record);
  // Kinds not listed set nothing and keep the shadow settings of the room before. Within kind 1,
  // rooms 114 to 116 take the 640 by 480 texture with a distance threshold of 0; other rooms take
  // 384 by 384 with 70.
  switch (floorDataBiosGetFloorKind(record)) {
    case 2:
    case 4:
      KXmodelSetShadowTextureSize(640, 480);
      KXmaterialSetDistanceThreshold(80.0f);
      KXmodelSetShadowBoundExpansion(11, 7);
      break;
    case 1: {
      KXmodelSetShadowBoundExpansion(0, 0);
      const u32 id = floorDataBiosGetFloorID(record);
      if (id >= 114 && id <= 116) {
        KXmaterialSetDistanceThreshold(0.0f);
        KXmodelSetShadowTextureSize(640, 480);
      } else {
        KXmaterialSetDistanceThreshold(70.0f);
        KXmodelSetShadowTextureSize(384, 384);
      }
      break;
    }
    default: break;
  }
  const u32 modify = floorDataBiosGetModifySctID(record);
  if (modify != 0) cmsRunSync(modify, 0);
  // Everything above has taken effect by now; only the registration of jobs, scripts and functions
  // is left out by this return.
  if (fn_800FF548()) return;

  const u32 owner = floorGetCurrentContext();
  switch (floorDataBiosGetFloorKind(record)) {
    case 1:
      // A kind 1 room without a main script gets a default one. The id is written into the table,
      // so it is found when the main script is registered below and on later visits.
      if (floorDataBiosGetMainSctID(record) == 0) floorDataBiosSetMainSctID(const_cast<FloorData*>(record), 0x5960003u);
      fn_800FF3C0(10, owner, _floorInitialize);
      fn_800FF2A0(20, owner, _floorUpdate);
      fn_800FF178(10, owner, fn_801139BC);
      break;
    case 2:
      fn_800FF3C0(15, owner, _fightInitialize);
      fn_800FF2A0(20, owner, fn_801EF488);
      fn_800FF178(30, owner, _fightFinalize);
      break;
    case 4:
      fn_800FF3C0(15, owner, _wazaViewerInitialize);
      fn_800FF2A0(20, owner, _wazaViewerUpdate);
      fn_800FF178(25, owner, _wazaViewerFinalize);
      break;
    case 5:
    case 6: fn_800FF2A0(20, owner, _floorUpdate); break;
    default: break;
  }
  // Ids and addresses of 0 mean the room has none. These come on top of the jobs chosen by kind,
  // they do not replace them.
  if (const u32 s = floorDataBiosGetPreSctID(record)) fn_800FEF8C(15, owner, s);
  if (const u32 s = floorDataBiosGetMainSctID(record)) fn_800FEE68(15, owner, s);
  if (const u32 s = floorDataBiosGetPostSctID(record)) fn_800FED3C(15, owner, s);
  if (const u32 f = floorDataBiosGetPreFunc(record)) {
    fn_800FF3C0(15, owner, reinterpret_cast<KXFloorJobFunc>(uintptr_t(f)));
  }
  if (const u32 f = floorDataBiosGetPostFunc(record)) {
    fn_800FF178(15, owner, reinterpret_cast<KXFloorJobFunc>(uintptr_t(f)));
  }
  // The main function is not registered itself: floorStartMainThread stands in for it and starts
  // it on a thread of its own.
  if (floorDataBiosGetMainFunc(record) != 0) fn_800FF2A0(15, owner, floorStartMainThread);
}

void floorStartMainThread(const FloorData* record, u32) {
  const u32 main = floorDataBiosGetMainFunc(record);
  if (main != 0) {
    KXthreadCreate(1, floorGetCurrentContext(), 0x4000, 1, 1, reinterpret_cast<void*>(uintptr_t(main)));
  }
  // Ends its own task after starting the thread, so that one registration does not start the main
  // function repeatedly. This also runs when there was nothing to start.
  floorTerminateTasks(floorStartMainThread);
}

void fn_801129AC(const FloorData*, u32) { mailMainReceiveTerminate(); }

// The minor version selects the start room, with 921 for versions not listed. An installed hook
// gets that id and its answer is used instead, so it can pass the id through or replace it.
u32 pc_floor_first_room(void) {
  u32 first;
  switch (KXgetVersionMinor()) {
    case 1: first = 998; break;
    case 2: first = 999; break;
    case 4: first = 800; break;
    case 5: first = 996; break;
    default: first = 921; break;
  }
  return VaskHook_FirstRoom != nullptr ? VaskHook_FirstRoom(first) : first;
}

BOOL pc_floor_room_known(u32 roomId) { return pc_floor_room_find(roomId) != nullptr; }

void fn_801128A0(void) {
  fn_800FF3C0(0, 0x5000, floorResolveEntryPosition);
  fn_800FF178(255, 0x5000, fn_801129AC);
  fn_800FF4D4(_floorRestoreStateData, _floorMakeStateData, _floorGetStateSize, 1);
  fn_800FF4D4(_floorRestoreStateData, _floorMakeStateData, _floorGetStateSize, 2);
  const u32 first = pc_floor_first_room();
  // Filled by hand rather than through request, because there is no room to come from: previous id
  // 0 makes the entry job skip the lookup of a previous record. It must be complete before the
  // room is opened.
  _floorChangeInfo.prevFloorId = 0;
  _floorChangeInfo.nextFloorId = first;
  _floorChangeInfo.useEntryList = 1;
  _floorChangeInfo.nextPosIndex = 0;
  KXfloorOpen(first);
  KXfloorStart();
  fn_80118020();
}

}  // extern "C"
