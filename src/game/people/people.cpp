// The room characters' pool, lookups, opening and closing, flags, positions, the
// character-model table, the per-frame update and the room push. Every by-character
// operation looks its entry up again instead of keeping a pointer, so nothing is held
// across a script's yield.
#include <math.h>
#include <stdint.h>
#include "kx/data_decl.h"
#include <stdlib.h>
#include <string.h>

#include "doredo/byte_order.hpp"
#include "field/colsys.h"
#include "field/field.h"
#include "field/floor.h"
#include "field/floor_read.h"
#include "people/people.h"
#include "kx/kx_gfx.h"
#include "kx/kx_light.h"
#include "kx/kx_log.h"
#include "kx/kx_mem.h"
#include "kx/kx_model.h"
#include "kx/kx_res.h"
#include "kx/kx_thread.h"
#include "kx/kx_uses.h"
#include "kx/kx_vm.h"
#include "pelorin/os_stubs.h"
#include "vask/bridge/crash.h"
#include "vask/bridge/video.h"

extern "C" {
// Start of the character-model rows. The two row lookups give null while it is null, and the row
// accessors turn a null row into a neutral value.
const u8* peopleInfoData = nullptr;
u32 peopleInfoData_number = 0;
// Storage for rows of 44 bytes, the stride both lookups step by. The multi-byte fields read from
// it are big-endian and go through load_be32 or be_f32.
u8 kx_gamedata_people_info[PEOPLE_INFO_DATA_ROOM * 44];
// Memory handle of the pool's own block. walk_list_kept refuses a saved walk list that names this
// handle.
u16 lbl_8047B1FC = 0;
PeopleEntry* lbl_8047B200 = nullptr;
// Capacity of the pool in entries, not the number of characters open. It is 0 when the pool could
// not be locked, and then the loops over the pool run no rounds.
s32 lbl_8047B1F8 = 0;
// Fallback shadow lights: slot 0 serves the party characters that is_party picks, slot 1 everyone
// else. A slot stays null when its light could not be created, and light_follow then skips it.
KXlight* lbl_8047B1F0[2] = {nullptr, nullptr};
}

// The character-model rows lie where the first word their reader loads points, the next
// word their count (the reader is learned in field/hero_move.cpp).
VASK_DATA_PLAIN_COUNTED(kx_gamedata_people_info, 0, 44, 0, 1024);
VASK_DATA_AT_CODE_COUNTED(kx_gamedata_people_info, peopleInfoBiosGetPtr, "pointer", 0, 2);
VASK_DATA_HOLDER(peopleInfoData, kx_gamedata_people_info);
VASK_DATA_COUNT(peopleInfoData_number, kx_gamedata_people_info);

namespace {

constexpr f32 kDegToRad = 0.017453292f;
constexpr double kTwoPiD = 6.283185307179586;

// One past the last entry that may be active. The pool starts zeroed and only peopleCreate
// makes an entry active, so none at or past it is; a free of the last ones brings it back
// down. The frame's two walks over the pool stop there: a battle's field characters are
// all freed, and the walks would otherwise look at every one of the 48 each frame.
s32 s_people_used = 0;

// The smaller of the mark and the capacity, so a walk stays inside the pool even if the capacity
// has dropped below the mark.
s32 people_in_use() { return s_people_used < lbl_8047B1F8 ? s_people_used : lbl_8047B1F8; }

// A script hands the output vector's address as a number: write only where the twelve
// bytes lie in game-visible memory (console main memory or the port's low-memory area).
bool script_output_ok(const KXvec* out, const char* who) {
  // The upper bounds are inclusive because the sum is one past the last byte. With a vector of 12
  // bytes, 0x817FFFF4 ends exactly at 0x81800000 and passes, while 0x817FFFF8 would end four bytes
  // beyond it and is refused.
  const uintptr_t a = reinterpret_cast<uintptr_t>(out);
  const bool main_memory = a >= 0x80000000u && a + sizeof(KXvec) <= 0x81800000u;
  const bool low_memory = a >= 0x40000000u && a + sizeof(KXvec) <= 0x60000000u;
  if (main_memory || low_memory) return true;
  OSReport("[people] %s: output address 0x%llX is outside game memory; nothing written\n", who,
           static_cast<unsigned long long>(a));
  return false;
}

// One latch for each way into find_handle, peopleFind and peopleIsInGroup, so each of them prints
// a caller's stack at most once.
bool s_shared_stack_printed = false;
bool s_in_group_stack_printed = false;

// The bits are put in host order first and then copied into the float, since reading the float
// straight from the row would give swapped bytes.
f32 be_f32(const u8* p) {
  const u32 bits = doredo::load_be32(p);
  f32 v;
  memcpy(&v, &bits, 4);
  return v;
}

// The saved image starts at the visible field and runs on for PEOPLE_SAVED_BYTES.
// peopleBiosPopData reads the group, index and object id at 8, 12 and 16 of that image, so moving
// those fields breaks the restore.
u8* saved_bytes(PeopleEntry* e) { return &e->visible; }

// A restored look-at point's coordinate as the whole number the look takes, saturated as
// the console's conversion is (no number reads as the lowest): a saved room may hold any
// float there, and one past the integers has no conversion of its own.
s32 look_coordinate(f32 v) {
  // The comparison is negated on purpose: it is false for NaN as well, so NaN takes this branch
  // together with everything at or below the lowest integer.
  if (!(v > -2147483648.0f)) return INT32_MIN;
  // 2147483648.0f is exactly 2^31, one past INT32_MAX, so equality has to saturate too.
  if (v >= 2147483648.0f) return INT32_MAX;
  return s32(v);
}

// The handle of (group, index): a match of both first, else the first of that index in any
// group with a warning.
PeopleEntry* find_handle(u32 group, u32 index, bool* latch) {
  // The exact match is tried over the whole pool first, so a same-index character of another group
  // in an earlier slot cannot win over the right one.
  for (s32 i = 0; i < lbl_8047B1F8; ++i) {
    PeopleEntry* e = &lbl_8047B200[i];
    if (e->active && e->groupId == group && e->index == index) return e->selfPtr;
  }
  // Fallback on the index alone, in pool order. Asking for group 5, index 3 while only group 7,
  // index 3 is open logs the warning and returns the handle from group 7.
  for (s32 i = 0; i < lbl_8047B1F8; ++i) {
    PeopleEntry* e = &lbl_8047B200[i];
    if (!e->active || e->index != index) continue;
    KXlogWrite("Warining: people[%d,%d] group is different!!\n", s32(group), s32(index));
    if (s32(group) < 0 && !*latch) {
      *latch = true;
      pc_crash_print_stack("[people] a group id that looks like an address; the caller:");
    }
    return e->selfPtr;
  }
  return nullptr;
}

const u8* model_record(const PeopleEntry* e) { return peopleInfoBiosGetPtr(e->scriptRef); }

// The party is group 0 with index 100 or 101. The answer selects the shared light slot and the
// shadow flags.
bool is_party(const PeopleEntry* e) { return e->groupId == 0 && (e->index == 100 || e->index == 101); }

// Places the light 2500 units straight above its target. The character's height is dropped and the
// target lies at y 0, so the light does not rise or sink with the character. With no character to
// follow it stands over the origin.
void light_follow(KXlight* light, const PeopleEntry* e) {
  if (light == nullptr) return;
  KXvec target{0.0f, 0.0f, 0.0f};
  if (e != nullptr) {
    const KXvec* p = KXmodelGetPositionPtr(e->modelHandle);
    target.set(p->x, 0.0f, p->z);
  }
  KXvec position = target;
  position.y = 2500.0f;
  KXlightSetTarget(light, &target);
  KXlightSetPosition(light, &position);
}

// A room push keeps the walk lists locked in the engine heap, and the record names its own
// by handle and address: it comes back only as that block, locked, large enough for its
// points, the cursor within them, and no other restored character's or the pool's. A
// record without a list names no handle either, as the close frees the handle it names.
bool walk_list_kept(const PeopleEntry* e, PeopleEntry* const* restored, u32 made) {
  if (e->walkList == 0 && e->walkListHandle == 0) return true;
  void* list = kx_ptr<void>(e->walkList);
  const KXmemEntry* block = KXmemGetEntry(e->walkListHandle);
  // The block must exist and still be locked, because the entry keeps a plain address into it. The
  // pool's own block is ruled out since closing the character would free it.
  if (block == nullptr || block->lockCount == 0 || e->walkListHandle == lbl_8047B1FC) return false;
  // Handle and address are saved separately, so they must be shown to name the same block before
  // either is used.
  if (KXmemGetHandleByPtr(list) != e->walkListHandle) return false;
  const uint64_t room = KXmemPcBlockExtent(list);
  // The product is taken in 64 bits so that a large saved capacity cannot wrap to a small size. A
  // capacity of 10 points of 12 bytes needs 120 bytes of room.
  if (room == UINT64_MAX || room < u64(e->walkListCapacity) * sizeof(KXvec)) return false;
  if (e->walkListCount > e->walkListCapacity) return false;
  // Two entries holding one handle would free the same block twice when they close, so only the
  // first restored character keeps it.
  for (u32 k = 0; k < made; ++k) {
    if (restored[k]->walkListHandle == e->walkListHandle) return false;
  }
  return true;
}

bool pause_log_on() {
  static const bool on = getenv("VASK_PAUSE_LOG") != nullptr;
  return on;
}

}  // namespace

extern "C" {

// ---- The character-model table

const u8* peopleInfoBiosGetPtr(u32 objectId) {
  // Linear search on the big-endian object id at byte 12 of each row. The first row with the id
  // wins, and null means that the character has no row.
  if (peopleInfoData == nullptr) return nullptr;
  for (u32 i = 0; i < peopleInfoData_number; ++i) {
    const u8* r = peopleInfoData + 44u * i;
    if (doredo::load_be32(r + 12) == objectId) return r;
  }
  return nullptr;
}
// Finds a row by its position in the table, whereas peopleInfoBiosGetPtr finds it by object id.
const u8* peopleInfoBiosGetPtrFromIndex(u32 index) {
  if (peopleInfoData == nullptr || index >= peopleInfoData_number) return nullptr;
  return peopleInfoData + 44u * index;
}
// This and the next two accessors split byte 0 of the row: bit 4, the top three bits, and bits 2
// to 3. A byte of 0xB4 gives 1, 5 and 1.
u32 fn_8018F490(const u8* r) { return r != nullptr ? (r[0] >> 4) & 1u : 0u; }
u32 characterModelGetTalkSE(const u8* r) { return r != nullptr ? u32(r[0] >> 5) : 0u; }
u32 fn_8018F5FC(const u8* r) { return r != nullptr ? (r[0] >> 2) & 3u : 0u; }
// Distance covered by one cycle of the walk animation. peopleOpenSub divides it by the frame count
// to get walkSpeed, and does the same with the next accessor for runSpeed.
f32 fn_8018F5CC(const u8* r) { return r != nullptr ? be_f32(r + 16) : 0.0f; }
f32 fn_8018F5B4(const u8* r) { return r != nullptr ? be_f32(r + 20) : 0.0f; }
f32 fn_8018F5E4(const u8* r) { return r != nullptr ? be_f32(r + 24) : 0.0f; }
// The row stores degrees and the callers get radians. Pitch and yaw share one pair of limits, the
// minimum at byte 28 and the maximum at byte 32.
f32 charModelGetHeadPitchMin(const u8* r) { return r != nullptr ? be_f32(r + 28) * kDegToRad : 0.0f; }
f32 charModelGetHeadYawMin(const u8* r) { return r != nullptr ? be_f32(r + 28) * kDegToRad : 0.0f; }
f32 charModelGetHeadPitchMax(const u8* r) { return r != nullptr ? be_f32(r + 32) * kDegToRad : 0.0f; }
f32 charModelGetHeadYawMax(const u8* r) { return r != nullptr ? be_f32(r + 32) * kDegToRad : 0.0f; }
// The byte is signed, so 0xFF reads as -1, the same answer a missing row gives. Callers test for a
// value of 0 or more.
s32 charModelGetHeadPart(const u8* r) { return r != nullptr ? s32(s8(r[9])) : -1; }
u32 fn_8018F6B4(const u8* r) { return r != nullptr ? doredo::load_be32(r + 12) : 0u; }

// Maps a motion kind from 1 to 8 to an animation number and a loop flag; kind 5 shares the
// animation of kind 1. For a null row or another kind the outputs are left alone, so callers set
// them beforehand, with -1 standing for no animation.
void fn_8018F4C8(const u8* r, u32 kind, s32* animIndex, u32* loop) {
  if (r == nullptr || kind == 0 || kind > 8) return;
  static const u8 kByte[9] = {0, 1, 2, 3, 4, 1, 6, 7, 8};
  static const u8 kLoop[9] = {0, 1, 1, 1, 0, 1, 0, 1, 0};
  *animIndex = s32(s8(r[kByte[kind]]));
  *loop = kLoop[kind];
}

u32 fn_8018F470(u32 slot) {
  if (slot > 1) return 0;
  return kx_addr32(lbl_8047B1F0[slot], __FILE__, __LINE__);
}

// ---- The pool

PeopleEntry* peopleInit(u32 maxPeople) {
  // The block stays locked for as long as the pool is in use, because handles and lookups are
  // plain addresses into it.
  const u16 handle = _toolentryAlloc(u32(sizeof(PeopleEntry)) * maxPeople);
  auto* base = static_cast<PeopleEntry*>(KXmemLock(handle));
  // Zeroing is what marks every entry free, as peopleCreate goes by the active byte.
  if (base != nullptr) memset(base, 0, sizeof(PeopleEntry) * maxPeople);
  lbl_8047B1FC = handle;
  lbl_8047B200 = base;
  lbl_8047B1F8 = base != nullptr ? s32(maxPeople) : 0;
  s_people_used = 0;
  return base;
}

// Sets up the pool, then the two shared lights, which start inactive, and last hands over the
// three callbacks of the room push. A light that could not be created is skipped and does not stop
// the rest.
void peopleSystemInit(u32 maxPeople) {
  peopleInit(maxPeople);
  for (KXlight*& light : lbl_8047B1F0) {
    light = KXlightCreate();
    if (light == nullptr) continue;
    KXlightSetType(light, 2);
    KXlightSetActive(light, 0);
  }
  fn_800FF4D4(peopleBiosPopData, peopleBiosPushData, peopleBiosGetPushDataSize, 1);
}

// Checks only the range. The entry returned may be a free one, so the caller has to look at
// active.
PeopleEntry* peopleGetEntry(s32 index) {
  if (index < 0 || index >= lbl_8047B1F8) return nullptr;
  return &lbl_8047B200[index];
}
s32 peopleGetMaxCount(void) { return lbl_8047B1F8; }

// Takes the lowest free slot and zeroes it, so nothing from its previous character remains. Null
// means that the pool is full.
PeopleEntry* peopleCreate(void) {
  for (s32 i = 0; i < lbl_8047B1F8; ++i) {
    PeopleEntry* e = &lbl_8047B200[i];
    if (e->active) continue;
    memset(e, 0, sizeof(*e));
    e->active = 1;
    // Raises the mark when the slot lies past it. The frame's walks stop at the mark and would
    // otherwise miss the new character.
    if (i >= s_people_used) s_people_used = i + 1;
    // The handle given to callers is the entry's own address. It therefore belongs to the slot,
    // and is the same again when another character takes that slot.
    e->selfPtr = e;
    // 0 is a valid collision slot, so no slot has to be -1 and not the zero left by the memset.
    e->shadowId = -1;
    e->moveSpeed = 1.0f;
    return e;
  }
  return nullptr;
}

// Only gives the slot back: the model, walk list and collision must already be dealt with, as
// peopleClose does. The other fields keep their values until peopleCreate zeroes the slot.
u32 peopleFree(PeopleEntry* entry) {
  entry->active = 0;
  entry->visible = 0;
  // The mark is clamped first because the loop below indexes the pool with it. With entries 0, 1
  // and 4 active the mark is 5, and freeing entry 4 takes it down past 3 and 2 to the mark 2.
  if (s_people_used > lbl_8047B1F8) s_people_used = lbl_8047B1F8;
  while (s_people_used > 0 && !lbl_8047B200[s_people_used - 1].active) --s_people_used;
  return 1;
}

void* peopleIsInGroup(s32 group, s32 index) { return find_handle(u32(group), u32(index), &s_in_group_stack_printed); }

// Compares the handle with those of the active entries and does not dereference it, so a handle
// whose slot is free simply gives null.
PeopleEntry* peopleSearchID(void* handle) {
  if (handle == nullptr) return nullptr;
  for (s32 i = 0; i < lbl_8047B1F8; ++i) {
    PeopleEntry* e = &lbl_8047B200[i];
    if (e->active && e->selfPtr == handle) return e;
  }
  return nullptr;
}

// Goes from the ids to a handle and from the handle to the entry. It inherits the fallback of
// find_handle, so the entry may belong to another group than the one asked for.
PeopleEntry* peopleFind(u32 group, u32 index) {
  return peopleSearchID(find_handle(group, index, &s_shared_stack_printed));
}

// ---- Opening and closing

void* peopleOpen(u32 group, u32 index, u32 objectId) {
  // Refuses a second opening. As the lookup falls back to the index alone, an index already open
  // in another group is refused too.
  if (peopleFind(group, index) != nullptr) {
    KXlogWrite("Warning： peopleOpen(%08x,%08x) ２重オープン\n", group, index);
    return nullptr;
  }
  PeopleEntry* e = peopleCreate();
  if (e == nullptr) {
    KXlogWrite("エラー： peopleOpen(%08x,%08x) ワークの確保に失敗\n", group, index);
    return nullptr;
  }
  if (!peopleOpenSub(e, group, index, objectId)) {
    KXlogWrite("エラー： peopleOpen(%08x,%08x) 人のオープンに失敗\n", group, index);
    // The opening failed before the entry owned a model, so clearing it is enough to free the
    // slot.
    memset(e, 0, sizeof(*e));
    return nullptr;
  }
  return e->selfPtr;
}

// Fills an entry fresh from peopleCreate; both peopleOpen and the restore use it. It returns 0
// only when the model does not open, and the entry is then still as it was passed in.
u32 peopleOpenSub(PeopleEntry* e, u32 group, u32 index, u32 objectId) {
  void* model = floorOpenObject(objectId);
  OSReport("[people] open group %u index %u object 0x%08X -> %s\n", group, index, objectId,
           model != nullptr ? "ok" : "FAILED");
  if (model == nullptr) return 0;
  KXresRegisterResource(model, group, index, nullptr);
  e->modelHandle = model;
  e->groupId = group;
  e->index = index;
  e->scriptRef = objectId;
  e->visible = 1;
  // animId holds whether the model is shown: fn_8018FB60 writes it, and the lights, the collision
  // switch and the restore read it. visible is a separate flag, which pauses the movement.
  e->animId = 1;
  peopleSetMotionIndex(e, 1);
  e->flags = PEOPLE_WALLS | PEOPLE_GROUND | PEOPLE_HUMANS;
  // -1 means not attached to another model. The restore tests the first two nodes for it.
  e->walkNodeA = e->walkNodeB = e->walkNodeC = -1;
  e->moveType = 0;

  // A character without a row keeps the zero speeds from peopleCreate and starts no idle animation
  // here.
  if (const u8* r = peopleInfoBiosGetPtr(objectId)) {
    struct Pace {
      u32 kind;
      f32 stride;
      f32* speed;
      const char* message;
    };
    const Pace paces[2] = {
        {2, fn_8018F5CC(r), &e->walkSpeed, "ERROR! [%s]: People[%d,%d] WalkMotion[%d] is frame zero.\n"},
        {3, fn_8018F5B4(r), &e->runSpeed, "ERROR! [%s]: People[%d,%d] RunMotion[%d] is frame zero.\n"},
    };
    for (const Pace& p : paces) {
      s32 anim = -1;
      u32 loop = 0;
      fn_8018F4C8(r, p.kind, &anim, &loop);
      f32 count = 0.0f;
      if (anim >= 0) {
        // The animation is selected only to read its length, so this has to come before the idle
        // is started below.
        KXmodelSetAnimIndex(model, anim);
        KXmodelGetFrameCount(model, &count, nullptr);
      }
      // Speed is distance per frame: a stride of 30 over 24 frames gives 1.25. Without an
      // animation, or with one of zero frames, the division is skipped and the speed stays 0.
      if (count > 0.0f) {
        *p.speed = p.stride / count;
      } else {
        KXlogWrite(p.message, "peopleOpenSub", s32(group), s32(index), anim);
      }
    }
    s32 idle = -1;
    u32 loop = 0;
    fn_8018F4C8(r, 1, &idle, &loop);
    if (idle >= 0) peopleStartAnimation(e, idle, 0.0f, 1);
    KXmodelSetBoundCheck(model, u8(fn_8018F490(r)));
  }
  if (const u8* c = floorCharacterGetInfo(group, index)) {
    if (c[0] & 0x08u) KXmodelEnableAnimBlend(static_cast<KXmodel*>(model));
  }

  KXlight* light = nullptr;
  const FloorData* room = lbl_8047ACC8 != nullptr ? lbl_8047ACC8->floorDataEntry : nullptr;
  // A room that names a shadow light has it used for every character opened there. Only an id of
  // 0, or no room, leads to the shared lights that follow the characters.
  const u32 lightId = room != nullptr ? floorDataBiosGetShadowLightID(room) : 0;
  if (lightId != 0) {
    light = static_cast<KXlight*>(KXresGetResource(std093_getCurrentGroupID(), lightId));
  } else {
    light = lbl_8047B1F0[is_party(e) ? 0 : 1];
  }
  auto* km = static_cast<KXmodel*>(model);
  KXmodelSetShadowFlags(km, is_party(e) ? 1u | 4u : 1u);
  KXmodelSetShadowLight(km, light);
  return 1;
}

// Hiding and the collision switch come first, while the entry still has its model and slot. The
// entry is freed last, after the model and the ids registered for it have been released.
u32 peopleClose(PeopleEntry* e, u32 releaseWalkList) {
  fn_8018FB60(e, 0);
  peopleSetHumanCollision(e, 0);
  // With 0 passed, the walk list's block is left allocated and the entry is still freed. Nothing
  // in the pool names the block once the slot is reused.
  if (releaseWalkList && e->walkListHandle != 0) {
    fn_800E24B0(e->walkListHandle);
    KXmemFree(e->walkListHandle);
    e->walkList = 0;
    e->walkListHandle = 0;
    e->walkListCapacity = 0;
    e->walkListCount = 0;
    e->state = 0;
    e->subState = 0;
  }
  fn_800F9210(e->groupId, e->index);
  if (e->modelHandle != nullptr) KXmodelFree(e->modelHandle);
  e->modelHandle = nullptr;
  return peopleFree(e);
}

u32 peopleCloseByID(u32 group, u32 index) {
  PeopleEntry* e = peopleFind(group, index);
  return e != nullptr ? peopleClose(e, 1) : 0;
}

void fn_8018DB04(u32 releaseWalkLists) {
  // Runs to the capacity and not to the mark, because each close may lower the mark during the
  // loop.
  for (s32 i = 0; i < lbl_8047B1F8; ++i) {
    if (lbl_8047B200[i].active) peopleClose(&lbl_8047B200[i], releaseWalkLists);
  }
}

// Starts the script on its own thread with the group and index as the first two of its four
// arguments. The thread's id is kept in flagId, which the pausing functions and peopleMain read.
u32 peopleStartScript(u32 group, u32 index, u32 script, u32 param1, u32 param2) {
  PeopleEntry* e = peopleFind(group, index);
  if (e == nullptr || script == 0) return 0;
  e->flagId = _vmThreadCreate(15, script, 4096, 1, nullptr, 4, group, index, param1, param2);
  return 1;
}

u32 peopleGetTalkScript(u32 group, u32 index) {
  const u8* c = floorCharacterGetInfo(group, index);
  return c != nullptr ? floorCharacterBiosGetTalkSctID(c) : 0;
}
u32 peopleGetMoveSctID(u32 group, u32 index) {
  const u8* c = floorCharacterGetInfo(group, index);
  return c != nullptr ? floorCharacterBiosGetMoveSctID(c) : 0;
}

// Pauses every character by clearing visible and blocking its script thread. The model stays as
// shown as it was, since that state is in animId.
void fn_8018DA88(void) {
  for (s32 i = 0; i < lbl_8047B1F8; ++i) {
    PeopleEntry* e = &lbl_8047B200[i];
    if (!e->active) continue;
    e->visible = 0;
    if (e->flagId != 0) {
      if (KXThread* t = fn_800F7108(e->flagId)) KXthreadBlock(t);
    }
  }
}

// Pauses or resumes one character through its handle. The flag and the thread change together,
// because peopleMain goes by the flag and the script by its thread.
static u32 suspend(void* handle, u8 visible) {
  PeopleEntry* e = peopleSearchID(handle);
  if (e == nullptr) return 0;
  e->visible = visible;
  if (e->flagId != 0) {
    if (KXThread* t = fn_800F7108(e->flagId)) {
      if (visible) {
        KXthreadUnblock(t);
      } else {
        KXthreadBlock(t);
      }
    }
  }
  return 1;
}
u32 fn_80183730(void* handle) { return suspend(handle, 0); }
u32 fn_80183688(void* handle) { return suspend(handle, 1); }

// ---- Flags

u32 peopleTestFlags(const PeopleEntry* e, u32 mask) { return (e->flags & mask) != 0 ? 1u : 0u; }
void peopleSetFlags(PeopleEntry* e, u32 mask) { e->flags |= mask; }
void peopleClearFlags(PeopleEntry* e, u32 mask) { e->flags &= ~mask; }
void peopleWriteFlags(PeopleEntry* e, u32 value) { e->flags = value; }
u32 peopleSetFlagsByIndex(u32 group, u32 index, u32 mask) {
  PeopleEntry* e = peopleFind(group, index);
  if (e == nullptr) return 0;
  e->flags |= mask;
  return 1;
}
u32 peopleClearFlagsByIndex(u32 group, u32 index, u32 mask) {
  PeopleEntry* e = peopleFind(group, index);
  if (e == nullptr) return 0;
  e->flags &= ~mask;
  return 1;
}
u32 peopleTestFlagsByID(u32 group, u32 index, u32 mask) {
  PeopleEntry* e = peopleFind(group, index);
  return e != nullptr ? peopleTestFlags(e, mask) : 0;
}
u32 peopleWriteFlagsByID(u32 group, u32 index, u32 value) {
  PeopleEntry* e = peopleFind(group, index);
  if (e == nullptr) return 0;
  e->flags = value;
  return 1;
}
// An unknown character gives 0, which the caller cannot tell from a character with no flags set.
u32 peopleGetFlagsByID(u32 group, u32 index) {
  PeopleEntry* e = peopleFind(group, index);
  return e != nullptr ? e->flags : 0;
}
u32 peopleIsTreasure(u32 group, u32 index) {
  PeopleEntry* e = peopleFind(group, index);
  // Bits 16 to 30 must all be set, while the sign bit is ignored: 0x7FFF0012 and 0xFFFF0012 both
  // pass, 0x7FFE0012 does not.
  return e != nullptr && (e->index & 0x7FFF0000u) == 0x7FFF0000u ? 1u : 0u;
}

// ---- Visibility and collision

void fn_8018FB60(PeopleEntry* e, u32 shown) {
  if (e->modelHandle == nullptr) return;
  e->animId = u8(shown);
  KXmodelSetVisibility(e->modelHandle, u8(shown));
}
u32 peopleSetVisible(u32 group, u32 index, u32 shown) {
  PeopleEntry* e = peopleFind(group, index);
  if (e == nullptr) return 0;
  fn_8018FB60(e, shown);
  // The collision follows the visibility, so a character that was just hidden does not block
  // others.
  peopleSetHumanCollision(e, e->animId ? shown : 0);
  return 1;
}
// The wish is stored even without a collision slot. It is part of what the restore reads back to
// set the slot again.
void peopleSetHumanCollision(PeopleEntry* e, u32 enable) {
  e->shadowAnimId = u8(enable);
  if (e->shadowId >= 0) KXcolsys2HumanEnable(u32(e->shadowId), enable);
}
// Switches the human collision and turns nothing. A hidden character gets it off, whatever was
// asked.
u32 std151_characterFaceDirection(u32 group, u32 index, u32 enable) {
  PeopleEntry* e = peopleFind(group, index);
  if (e == nullptr) return 0;
  peopleSetHumanCollision(e, e->animId ? enable : 0);
  return 1;
}
u32 peopleRegisterHumanCollision(u32 group, u32 index) {
  PeopleEntry* e = peopleFind(group, index);
  if (e == nullptr) return 0;
  const u8* r = model_record(e);
  // A character is registered once, and only if its row holds 1 in bits 2 to 3 of the first byte.
  if (e->shadowId >= 0 || r == nullptr || fn_8018F5FC(r) != 1) return 0;
  KXColFloorEvent record{};
  record.key0 = s32(group);
  record.key1 = s32(index);
  record.radius = fn_8018F5E4(r);
  record.height = 17.0f;
  u32 slot = 0;
  // The add call answers 0 for success. The function returns 1 either way, so shadowId tells
  // whether a slot was obtained.
  e->shadowId = KXcolsys2HumanAddCurrentFloor(&slot, &record) == 0 ? s32(slot) : -1;
  return 1;
}

// ---- Positions and rotations

void* peopleGetModel(PeopleEntry* e) { return e->modelHandle; }
f32* peopleGetPositionPtr(PeopleEntry* e) {
  return e->modelHandle != nullptr ? &KXmodelGetPositionPtr(e->modelHandle)->x : nullptr;
}
// The pointer leads to the model's rotation; the position comes from peopleGetPositionPtr.
KXvec* peopleGetPosition(PeopleEntry* e) { return KXmodelGetRotationPtr(e->modelHandle); }
void fn_8018FC98(PeopleEntry* e, KXvec* out) { *out = *KXmodelGetPositionPtr(e->modelHandle); }
void peopleApplyPosition(PeopleEntry* e, const KXvec* p) { KXmodelSetPosition(e->modelHandle, p); }
void peopleGetRotation(PeopleEntry* e, KXvec* out) { *out = *KXmodelGetRotationPtr(e->modelHandle); }
void peopleApplyRotation(PeopleEntry* e, const KXvec* r) { KXmodelSetRotation(e->modelHandle, r); }
KXvec* peopleGetTransform(PeopleEntry* e) { return &e->transform; }
void peopleSetTransform(PeopleEntry* e, const KXvec* v) { e->transform = *v; }
u32 pc_people_object_id(const PeopleEntry* e) { return e->scriptRef; }

u32 peopleSetPositionByIndex(u32 group, u32 index, const KXvec* p) {
  PeopleEntry* e = peopleFind(group, index);
  if (e == nullptr || e->modelHandle == nullptr) return 0;
  KXmodelSetPosition(e->modelHandle, p);
  // Moving transform along keeps the jump out of the displacement that peopleMain takes for a
  // PEOPLE_STICK character.
  e->transform = *p;
  return 1;
}
u32 std059_characterSetPosition(u32 group, u32 index, f32 x, f32 y, f32 z) {
  const KXvec p{x, y, z};
  return peopleSetPositionByIndex(group, index, &p);
}
u32 peopleSetRotation(u32 group, u32 index, const KXvec* r) {
  PeopleEntry* e = peopleFind(group, index);
  if (e == nullptr || e->modelHandle == nullptr) return 0;
  // One turn is added before the remainder, because fmod keeps the sign of its input: -90 degrees
  // becomes 270. This covers angles down to minus one full turn.
  const KXvec w{f32(fmod(double(r->x) + kTwoPiD, kTwoPiD)), f32(fmod(double(r->y) + kTwoPiD, kTwoPiD)),
                f32(fmod(double(r->z) + kTwoPiD, kTwoPiD))};
  KXmodelSetRotation(e->modelHandle, &w);
  // The target takes the wrapped yaw as well, so model and target agree right after the call.
  e->targetYaw = w.y;
  return 1;
}
u32 peopleSetRotationDeg(u32 group, u32 index, f32 x, f32 y, f32 z) {
  const KXvec r{x * kDegToRad, y * kDegToRad, z * kDegToRad};
  return peopleSetRotation(group, index, &r);
}
u32 std172_characterGetPosition(u32 group, u32 index, KXvec* out) {
  PeopleEntry* e = peopleFind(group, index);
  if (e == nullptr || e->modelHandle == nullptr || !script_output_ok(out, "std172_characterGetPosition")) return 0;
  *out = *KXmodelGetPositionPtr(e->modelHandle);
  return 1;
}
// A negative part asks for the model's own position, another value for that part's. A part the
// model does not have gives 0 and leaves the output alone.
u32 peopleGetPositionByIndex(u32 group, u32 index, s32 part, KXvec* out) {
  PeopleEntry* e = peopleFind(group, index);
  if (e == nullptr || e->modelHandle == nullptr || !script_output_ok(out, "peopleGetPositionByIndex")) return 0;
  if (part < 0) {
    *out = *KXmodelGetPositionPtr(e->modelHandle);
    return 1;
  }
  void* p = KXmodelGetPart(e->modelHandle, part);
  if (p == nullptr) return 0;
  KXpartGetTransform(p, out, nullptr, nullptr);
  KXpartFree(p);
  return 1;
}
u32 peopleGetHeadGroundPos(u32 group, u32 index, KXvec* out) {
  PeopleEntry* e = peopleFind(group, index);
  if (e == nullptr || e->modelHandle == nullptr) return 0;
  const u8* r = model_record(e);
  if (r == nullptr) return 0;
  const KXvec own = *KXmodelGetPositionPtr(e->modelHandle);
  *out = own;
  const s32 head = charModelGetHeadPart(r);
  if (head >= 0) {
    if (void* p = KXmodelGetPart(e->modelHandle, head)) {
      KXpartGetTransform(p, out, nullptr, nullptr);
      KXpartFree(p);
    }
  }
  // The head supplies only x and z. For a character at (10, 0, 20) with its head at (11, 16, 21)
  // the result is (11, 0, 21). Without a head part it is the character's own position.
  out->y = own.y;
  return 1;
}

// ---- The frame

void peopleUpdateShadows(PeopleEntry* e) {
  const FloorData* room = lbl_8047ACC8 != nullptr ? lbl_8047ACC8->floorDataEntry : nullptr;
  if (room == nullptr || e->modelHandle == nullptr) return;
  const KXvec* p = KXmodelGetPositionPtr(e->modelHandle);
  u8 layer = 0, sub = 0;
  // Off the walkable floor, both fall back to layer 0.
  if (!KXcolsys2WalkGetLayer(reinterpret_cast<const Vec*>(p), &layer, &sub)) layer = sub = 0;
  const u32 n = floorDataBiosGetShadowReciveNum(room);
  // A layer the room has no receiver for leaves the model's present surfaces as they are.
  if (layer >= n || sub >= n) return;
  const u32 group = std093_getCurrentGroupID();
  u32 list[2];
  s32 count = 0;
  const u8 layers[2] = {layer, sub};
  for (int i = 0; i < (sub != layer ? 2 : 1); ++i) {
    list[count++] =
        kx_addr32(KXresGetResource(group, floorDataBiosGetShadowReciveID(room, layers[i])), __FILE__, __LINE__);
  }
  KXmodelSetShadowSurface(static_cast<KXmodel*>(e->modelHandle), count, list);
}

// Aims each shared light at the first shown character of its kind in pool order. A kind with
// nobody shown passes null, which puts its light over the origin.
void fn_8018F30C(void) {
  if (lbl_8047B1F8 <= 0) return;
  const PeopleEntry* chosen[2] = {nullptr, nullptr};
  for (s32 i = 0, n = people_in_use(); i < n; ++i) {
    const PeopleEntry* e = &lbl_8047B200[i];
    if (!e->active || !e->animId || e->modelHandle == nullptr) continue;
    const int slot = is_party(e) ? 0 : 1;
    if (chosen[slot] == nullptr) chosen[slot] = e;
  }
  for (int slot = 0; slot < 2; ++slot) light_follow(lbl_8047B1F0[slot], chosen[slot]);
}

// Updates each active character in a fixed order: position bookkeeping, movement, turning, motion,
// head and shadows. The lights come after the loop, so they follow positions that are already
// final for the frame.
void peopleMain(u32, void*) {
  const u32 step = KXgetFrameStep();
  for (s32 i = people_in_use() - 1; i >= 0; --i) {
    PeopleEntry* e = &lbl_8047B200[i];
    if (!e->active) continue;
    if (e->modelHandle != nullptr) {
      const KXvec* p = KXmodelGetPositionPtr(e->modelHandle);
      // transform still holds the position from the last frame's start, so the difference is what
      // the model has moved since then. It must be taken before transform is overwritten below.
      if (e->flags & PEOPLE_STICK) {
        e->collisionX = p->x - e->transform.x;
        e->collisionY = p->y - e->transform.y;
        e->collisionZ = p->z - e->transform.z;
      }
      e->transform = *p;
    }
    e->talkRange = 0.0f;
    // A paused character stops moving only if it has a script; one with flagId 0 moves on
    // regardless. talkLock halts both.
    if ((e->visible == 1 || e->flagId == 0) && e->talkLock == 0) {
      switch (e->state) {
        case 1: peopleMoveToTarget(e); break;
        case 2: peopleMoveWalkList(e, 0); break;
        case 3: peopleMoveWalkList(e, 1); break;
        case 4: peopleMoveWander(e); break;
        case 5: peopleLookAround(e); break;
        default: break;
      }
      // transform is now the position before the movement, so the distance is this frame's alone.
      // Moving 6 units in a step of 2 gives a speed of 3. A step of 0 would divide by zero and
      // leaves talkRange at 0.
      if (step != 0 && e->modelHandle != nullptr) {
        KXvec d;
        KXvecSub(&d, KXmodelGetPositionPtr(e->modelHandle), &e->transform);
        e->talkRange = peopleAmountFromSpeeds(vecMag(&d) / f32(step), e->walkSpeed, e->runSpeed);
      }
    }
    peopleTurnUpdate(e);
    // talkRange carries the movement amount just computed, and 0 when the character was held or
    // did not move.
    peopleUpdateMotion(e, e->talkRange);
    peopleHeadLookUpdate(e, 75.0f);
    peopleUpdateShadows(e);
  }
  fn_8018F30C();
}

// ---- The room push

u32 peopleBiosGetPushDataSize(void) {
  u32 n = 0;
  for (s32 i = 0; i < lbl_8047B1F8; ++i) n += lbl_8047B200[i].active ? 1u : 0u;
  return n * PEOPLE_SAVE_RECORD_BYTES;
}

void peopleBiosPushData(void* buffer, u32 size) {
  auto* out = static_cast<u8*>(buffer);
  u32 at = 0;
  for (s32 i = 0; i < lbl_8047B1F8; ++i) {
    PeopleEntry* e = &lbl_8047B200[i];
    if (!e->active) continue;
    // A record that would not fit whole is not begun.
    if (u64(at) + PEOPLE_SAVE_RECORD_BYTES > size) break;
    u8* r = out + at;
    // Record layout: the saved fields from 0, two words at 192 and 196, position, rotation and the
    // attached pair at 200, 212, 224 and 236, then 108 bytes of model state from 248.
    // peopleBiosPopData reads the same offsets.
    memcpy(r, saved_bytes(e), PEOPLE_SAVED_BYTES);
    memcpy(r + 192, &e->syncMotion, 4);
    memcpy(r + 196, &e->walkAnimRate, 4);
    KXvec pos{}, rot{}, opos{}, orot{};
    // Without a model the state bytes stay zero instead of holding whatever was in the buffer.
    memset(r + 248, 0, 108);
    if (e->modelHandle != nullptr) {
      pos = *KXmodelGetPositionPtr(e->modelHandle);
      rot = *KXmodelGetRotationPtr(e->modelHandle);
      // The override transform is the one the model's state keeps for its attachment.
      KXmodelState state;
      KXmodelPushState(e->modelHandle, &state);
      opos = state.attachedPosition;
      orot = state.attachedRotation;
      memcpy(r + 248, &state, 108);
    }
    memcpy(r + 200, &pos, 12);
    memcpy(r + 212, &rot, 12);
    memcpy(r + 224, &opos, 12);
    memcpy(r + 236, &orot, 12);
    at += PEOPLE_SAVE_RECORD_BYTES;
  }
}

// Restores in two passes: the first opens every character and lays its saved fields over the
// entry, the second brings back what acts on models and on other characters. The pool is emptied
// even if the size is then refused.
void peopleBiosPopData(void* buffer, u32 size) {
  if (lbl_8047B200 != nullptr) memset(lbl_8047B200, 0, sizeof(PeopleEntry) * u32(lbl_8047B1F8));
  // The layout ends at 356 bytes. With records of that length 65 of them would take 23140 bytes,
  // just over the limit, so the count stays within the 64 places of restored.
  if (size == 0 || size % PEOPLE_SAVE_RECORD_BYTES != 0 || size > 23139) return;
  const auto* in = static_cast<const u8*>(buffer);
  const u32 count = size / PEOPLE_SAVE_RECORD_BYTES;
  PeopleEntry* restored[64];
  u32 made = 0;
  for (u32 k = 0; k < count; ++k) {
    const u8* r = in + k * PEOPLE_SAVE_RECORD_BYTES;
    PeopleEntry* e = peopleCreate();
    if (e == nullptr) {
      KXlogWrite("peopleBiosPopData: %d saved characters for a pool of %d; the rest are dropped\n", s32(count),
                 lbl_8047B1F8);
      break;
    }
    u32 group, index, object;
    memcpy(&group, r + 8, 4);
    memcpy(&index, r + 12, 4);
    memcpy(&object, r + 16, 4);
    // The opening writes its defaults first and the saved fields go over them after it; the other
    // way round the defaults would win. A character that fails to open is skipped and its slot is
    // free for the next record.
    if (!peopleOpenSub(e, group, index, object)) {
      memset(e, 0, sizeof(*e));
      continue;
    }
    memcpy(saved_bytes(e), r, PEOPLE_SAVED_BYTES);
    memcpy(&e->syncMotion, r + 192, 4);
    memcpy(&e->walkAnimRate, r + 196, 4);
    if (!walk_list_kept(e, restored, made)) {
      KXlogWrite(
          "peopleBiosPopData: people[%d,%d] walk list at 0x%08X (handle %d, %d of %d points) is not the one "
          "the room kept; it is dropped\n",
          s32(group), s32(index), e->walkList, s32(e->walkListHandle), s32(e->walkListCount), s32(e->walkListCapacity));
      e->walkList = 0;
      e->walkListHandle = 0;
      e->walkListCapacity = 0;
      e->walkListCount = 0;
      // States 2 and 3 are the ones in which peopleMain follows the walk list, so without the list
      // the character has to stand still.
      if (e->state == 2 || e->state == 3) e->state = e->subState = 0;
    }
    if (pause_log_on()) {
      OSReport("[pause] restored frame %u group %d index %d moveType %u subState %u left %.4f\n",
               unsigned(pc_vi_heartbeat), s32(group), s32(index), unsigned(e->moveType), unsigned(e->subState),
               double(e->animBlendFactor));
    }
    restored[made++] = e;
  }
  // Runs once all characters are open, because a look at another character needs that character in
  // the pool.
  for (u32 k = 0; k < made; ++k) {
    PeopleEntry* e = restored[k];
    const u8* r = nullptr;
    // The record is found by its ids and not by position, as skipped records make restored shorter
    // than the buffer's list.
    for (u32 j = 0; j < count; ++j) {
      const u8* c = in + j * PEOPLE_SAVE_RECORD_BYTES;
      if (memcmp(c + 8, &e->groupId, 4) == 0 && memcmp(c + 12, &e->index, 4) == 0) {
        r = c;
        break;
      }
    }
    KXmodelSetVisibility(e->modelHandle, e->animId);
    if (e->shadowId >= 0) KXcolsys2HumanEnable(u32(e->shadowId), e->shadowAnimId);
    peopleSetMotionSlot(e, e->motionIndex);
    KXmodelPopState(e->modelHandle, r + 248);
    // An attached character is attached again first. Then its own position and rotation are
    // written through their pointers, and the attached pair goes through the setters.
    if (e->walkNodeA != -1 && e->walkNodeB != -1) {
      peopleAttachPart(e->modelHandle, u32(e->walkNodeA), u32(e->walkNodeB), e->walkNodeC);
      memcpy(KXmodelGetPositionPtr(e->modelHandle), r + 200, 12);
      memcpy(KXmodelGetRotationPtr(e->modelHandle), r + 212, 12);
      KXvec opos, orot;
      memcpy(&opos, r + 224, 12);
      memcpy(&orot, r + 236, 12);
      KXmodelSetPosition(e->modelHandle, &opos);
      KXmodelSetRotation(e->modelHandle, &orot);
    }
    // Starts the saved look again: 1 looks at a character, 2 at a point, and anything else stops
    // looking.
    switch (e->moveType) {
      case 1: std181_characterTurnHeadTowardsCharacter(e->groupId, e->index, e->walkPathId, e->walkPathParam); break;
      case 2:
        std066_characterLookAtPosition(e->groupId, e->index, look_coordinate(e->targetX), look_coordinate(e->targetY),
                                       look_coordinate(e->targetZ));
        break;
      default: std067_characterStopLookAt(e->groupId, e->index); break;
    }
    // Sixty rounds run here within the restore, before the next frame is updated.
    if (e->moveType != 0) {
      for (int i = 0; i < 60; ++i) fn_801812C4(e);
    }
  }
}

// Logs a position when VASK_FIELD_POS is set to a value that does not begin with 0. The variable
// is read once, at the first call.
void pc_field_pos_log(const PeopleEntry* e, const char* kind) {
  static const bool on = [] {
    const char* v = getenv("VASK_FIELD_POS");
    return v != nullptr && v[0] != '0';
  }();
  if (!on || e->modelHandle == nullptr) return;
  const KXvec* p = KXmodelGetPositionPtr(e->modelHandle);
  OSReport("[fieldpos] frame %u group %d index %d %s %.2f %.2f %.2f\n", unsigned(pc_vi_heartbeat), s32(e->groupId),
           s32(e->index), kind, double(p->x), double(p->y), double(p->z));
}

}  // extern "C"

// Zero-initialised on the console: room modules may import these.
VASK_DATA_ZERO(lbl_8047B1F8, 0x8047B1F8);
VASK_DATA_ZERO(lbl_8047B1FC, 0x8047B1FC);

// Filled by the program through its address; the fill never touches it.
VASK_DATA_BUILT(lbl_8047B1F0, "peopleSystemInit creates its two lights");
