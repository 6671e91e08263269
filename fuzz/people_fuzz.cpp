// The room characters' pool under a sequence of operations from random bytes, as disc data
// and saved rooms drive it: a character-model table of any records, creations and frees
// (of any entry, in any order, one twice), opens and closes by (group, index, object id),
// flags, walk lists, moves, turns, looks and attachments with any numbers (floats that are
// not numbers or infinite among them), frames of the per-frame update at any frame step,
// and the room push with its restore, from a pushed buffer the input damages (walk-list
// address and counts, states, indices, floats) or from the input's own bytes. Whatever the
// bytes, the pool must read and write nothing outside itself, the model table or the
// blocks it was handed, and every frame must end.
//
// Input: the pool's size, the model table's count, its 44-byte records and one byte a
// record for the fake description its object id is registered with (the room fakes'
// models stand in for the engine's, as in the characters' tests), then operations until the
// bytes run out. The engine heap, the model table and every buffer handed to the pool lie
// in low memory, each in a block of its own exact size.
#include <math.h>
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "doredo/byte_order.hpp"
#include "field/field.h"
#include "fuzz_low_memory.h"
#include "fuzz_reader.h"
#include "kx/kx_gfx.h"
#include "kx/kx_mem.h"
#include "kx/kx_res.h"
#include "people/people.h"
#include "src/game/field/rooms/floor_read_fakes.h"

namespace {

vaskfuzz::LowMemory& memory() {
  static vaskfuzz::LowMemory m;
  return m;
}

using vaskfuzz::Reader;

Reader g_in;
uint32_t g_pool = 0;
const uint8_t* g_table = nullptr;
uint32_t g_models = 0;
// The last pushed room and its size.
uint8_t* g_pushed = nullptr;
uint32_t g_pushedSize = 0;

float as_float(uint32_t bits) {
  float f;
  memcpy(&f, &bits, 4);
  return f;
}

// A float the game's numbers take, or one that is none.
float any_float() {
  const uint8_t k = g_in.u8();
  switch (k % 8) {
    case 0: return NAN;
    case 1: return INFINITY;
    case 2: return -INFINITY;
    case 3: return (k & 0x80) ? 1e30f : -1e30f;
    case 4: return float(int8_t(g_in.u8()));
    case 5: return float(int16_t(g_in.u16())) / 16.0f;
    default: return as_float(g_in.u32());
  }
}

uint32_t any_group() {
  static constexpr uint32_t kGroups[] = {0, 1, 9, 9, 2, 0x80000001u};
  const uint8_t b = g_in.u8();
  return b % 8 < 6 ? kGroups[b % 8] : g_in.u32();
}

uint32_t any_index() {
  static constexpr uint32_t kIndices[] = {100, 101, 0, 1, 2, 3, 4, 5, 6, 7, 0x7FFF0001u, 0xFFFFFFFFu};
  const uint8_t b = g_in.u8();
  return b % 16 < 12 ? kIndices[b % 16] : g_in.u32();
}

// The object id of model record k.
uint32_t object_of(uint32_t k) { return doredo::load_be32(g_table + 44u * (k % g_models) + 12); }

uint32_t any_object() {
  const uint8_t b = g_in.u8();
  if (g_models != 0 && b % 4 != 3) return object_of(b >> 2);
  return g_in.u32();
}

PeopleEntry* any_entry() { return peopleGetEntry(int32_t(g_in.u8() % g_pool)); }

// The model table and a fake description for each object id that floorOpenObject looks up
// as a resource of its own (ids of the archive form are looked up as archives: none given).
void models() {
  g_models = g_in.u8() % 17;
  g_table = nullptr;
  uint8_t* table = memory().block(44u * g_models, 4);
  g_in.bytes(table, 44u * g_models);
  g_table = table;
  peopleInfoData = g_models != 0 ? table : nullptr;
  peopleInfoData_number = g_models;
  for (uint32_t k = 0; k < g_models; ++k) {
    const uint32_t id = object_of(k);
    const uint8_t flags = g_in.u8() & 0x0F;
    if (id == 0 || (id > 101 && (id & 0x7E00u) == 0x400u) || KXresFindById(id) != nullptr) continue;
    uint8_t* desc = memory().block(8, 4);
    const uint8_t words[8] = {uint8_t(id >> 24), uint8_t(id >> 16), uint8_t(id >> 8), uint8_t(id), 0, 0, 0, flags};
    memcpy(desc, words, 8);
    KXresRegisterResource(desc, 1, id, nullptr);
  }
}

void push() {
  const uint32_t need = peopleBiosGetPushDataSize();
  // The size handed over: what was asked, or a record short of it or past it.
  uint32_t size = need;
  switch (g_in.u8() % 4) {
    case 1: size = need >= PEOPLE_SAVE_RECORD_BYTES ? need - PEOPLE_SAVE_RECORD_BYTES : 0; break;
    case 2: size = need + PEOPLE_SAVE_RECORD_BYTES; break;
    case 3: size = need > 0 ? need - 1 : 0; break;
    default: break;
  }
  uint8_t* buffer = memory().block(size, 4);
  if (buffer == nullptr) return;
  peopleBiosPushData(buffer, size);
  g_pushed = buffer;
  g_pushedSize = size;
}

// The record offset of a saved entry field.
constexpr uint32_t saved(size_t field) { return uint32_t(field - offsetof(PeopleEntry, visible)); }

void put32(uint8_t* r, uint32_t at, uint32_t v) { memcpy(r + at, &v, 4); }

// Writes over one field of one pushed record, as a damaged save would leave it.
void damage() {
  if (g_pushed == nullptr || g_pushedSize < PEOPLE_SAVE_RECORD_BYTES) return;
  const uint32_t records = g_pushedSize / PEOPLE_SAVE_RECORD_BYTES;
  uint8_t* r = g_pushed + PEOPLE_SAVE_RECORD_BYTES * (g_in.u8() % records);
  const uint8_t how = g_in.u8();
  switch (how % 8) {
    case 0: {
      // The walk list's address: none, another record's, inside or past some block, any.
      uint32_t a = 0;
      switch ((how >> 3) % 4) {
        case 0: a = 0; break;
        case 1: {
          const uint8_t* o = g_pushed + PEOPLE_SAVE_RECORD_BYTES * (g_in.u8() % records);
          memcpy(&a, o + saved(offsetof(PeopleEntry, walkList)), 4);
          a += 4u * (g_in.u8() % 8);
          break;
        }
        case 2: a = vaskfuzz::LowMemory::address(g_pushed) + g_in.u16(); break;
        default: a = g_in.u32(); break;
      }
      put32(r, saved(offsetof(PeopleEntry, walkList)), a);
      break;
    }
    case 1: {
      const uint16_t v = (how & 0x80) ? g_in.u16() : uint16_t(g_in.u8());
      static constexpr size_t kFields[] = {offsetof(PeopleEntry, walkListCapacity),
                                           offsetof(PeopleEntry, walkListCount), offsetof(PeopleEntry, walkListHandle),
                                           offsetof(PeopleEntry, flagId)};
      memcpy(r + saved(kFields[(how >> 3) % 4]), &v, 2);
      break;
    }
    case 2: {
      static constexpr size_t kBytes[] = {
          offsetof(PeopleEntry, visible),      offsetof(PeopleEntry, animId),    offsetof(PeopleEntry, turning),
          offsetof(PeopleEntry, shadowAnimId), offsetof(PeopleEntry, state),     offsetof(PeopleEntry, subState),
          offsetof(PeopleEntry, talkLock),     offsetof(PeopleEntry, prevState), offsetof(PeopleEntry, talkSaved),
          offsetof(PeopleEntry, isTalkable),   offsetof(PeopleEntry, moveType),  offsetof(PeopleEntry, stuckFrames)};
      r[saved(kBytes[(how >> 3) % 12])] = g_in.u8();
      break;
    }
    case 3: {
      static constexpr size_t kWords[] = {offsetof(PeopleEntry, flags),          offsetof(PeopleEntry, groupId),
                                          offsetof(PeopleEntry, index),          offsetof(PeopleEntry, scriptRef),
                                          offsetof(PeopleEntry, walkTargetNode), offsetof(PeopleEntry, shadowId),
                                          offsetof(PeopleEntry, motionIndex),    offsetof(PeopleEntry, walkPathId),
                                          offsetof(PeopleEntry, walkPathParam),  offsetof(PeopleEntry, walkNodeA),
                                          offsetof(PeopleEntry, walkNodeB),      offsetof(PeopleEntry, walkNodeC)};
      const uint8_t pick = g_in.u8();
      const uint32_t v = pick & 1 ? g_in.u32() : uint32_t(int32_t(int8_t(g_in.u8())));
      put32(r, saved(kWords[(how >> 3) % 12]), v);
      break;
    }
    case 4:
    case 5: {
      // A float anywhere in the record (the saved fields, the model's positions and its state).
      const uint32_t at = 4u * (g_in.u8() % (PEOPLE_SAVE_RECORD_BYTES / 4));
      const float f = any_float();
      memcpy(r + at, &f, 4);
      break;
    }
    default: {
      const uint32_t at = g_in.u16() % PEOPLE_SAVE_RECORD_BYTES;
      const uint32_t n = 1 + g_in.u8() % 8;
      for (uint32_t i = 0; i < n && at + i < PEOPLE_SAVE_RECORD_BYTES; ++i) r[at + i] = g_in.u8();
      break;
    }
  }
}

void pop() {
  const uint8_t how = g_in.u8();
  // The room's characters are closed first, their walk lists kept, as a room push leaves
  // them; or not.
  if (how & 0x10) fn_8018DB04((how & 0x20) ? 1 : 0);
  if ((how & 1) == 0) {
    if (g_pushed == nullptr) return;
    uint32_t size = g_pushedSize;
    if (how & 2) size = size > 0 ? size - 1 - g_in.u8() % size : 0;
    peopleBiosPopData(g_pushed, size);
    return;
  }
  // Records from the input's own bytes, a few of them at least the whole record long.
  const uint32_t records = g_in.u8() % 67;
  const uint32_t size = records * PEOPLE_SAVE_RECORD_BYTES;
  uint8_t* buffer = memory().block(size, 4);
  if (buffer == nullptr) return;
  const uint32_t given = (how & 2) ? size : g_in.u16() % (size + 1);
  g_in.bytes(buffer, given);
  peopleBiosPopData(buffer, size);
}

void frames() {
  const uint8_t b = g_in.u8();
  kxgfxState->frameRetraces = b % 5;
  for (uint32_t i = 0, n = 1 + (b >> 3) % 8; i < n; ++i) peopleMain(0, nullptr);
}

void walk_list() {
  const uint32_t group = any_group(), index = any_index();
  const uint8_t how = g_in.u8();
  switch (how % 4) {
    case 0: peopleReserveWalkList(group, index, (how & 0x80) ? g_in.u32() : g_in.u8() % 16); break;
    case 1: {
      const float x = any_float(), y = any_float(), z = any_float();
      peopleAddWalkList(group, index, x, y, z);
      break;
    }
    case 2: peopleStartWalkList(group, index, (how >> 2) & 1); break;
    default: std075_characterAllocPathAlt(group, index); break;
  }
}

void move() {
  const uint32_t group = any_group(), index = any_index();
  const uint8_t how = g_in.u8();
  switch (how % 8) {
    case 0: peopleStartWander(group, index, any_float()); break;
    case 1: {
      const float base = any_float(), spread = any_float();
      fn_801839A0(group, index, base, spread);
      break;
    }
    case 2: {
      const float x = any_float(), y = any_float(), z = any_float();
      std061_characterMoveToPosition(group, index, (how >> 3) & 1, x, y, z);
      break;
    }
    case 3: {
      const float yaw = any_float(), speed = any_float();
      peopleStartTurn(group, index, yaw, speed);
      break;
    }
    case 4: peopleSetWalkSpeed(group, index, any_float()); break;
    case 5: peopleTalkPause(group, index, (how >> 3) & 1); break;
    case 6: std231_characterSetPathPaused(group, index, (how >> 3) & 1); break;
    default: {
      const float x = any_float(), y = any_float(), z = any_float();
      if (how & 0x80) {
        std059_characterSetPosition(group, index, x, y, z);
      } else {
        peopleSetRotationDeg(group, index, x, y, z);
      }
      break;
    }
  }
}

void look_and_attach() {
  const uint32_t group = any_group(), index = any_index();
  const uint8_t how = g_in.u8();
  switch (how % 6) {
    case 0: {
      const uint32_t tg = any_group(), ti = any_index();
      std181_characterTurnHeadTowardsCharacter(group, index, tg, ti);
      break;
    }
    case 1: {
      const int32_t x = int32_t(g_in.u32()), y = int32_t(g_in.u32()), z = int32_t(g_in.u32());
      std066_characterLookAtPosition(group, index, x, y, z);
      break;
    }
    case 2: std067_characterStopLookAt(group, index); break;
    case 3: {
      const uint32_t cg = any_group(), ci = any_index();
      std070_characterAttachToCharacter(group, index, cg, ci, int32_t(int8_t(g_in.u8())));
      break;
    }
    case 4: std168_characterDetachFromCharacter(group, index); break;
    default: std076_characterEventFlagsClear(group, index); break;
  }
}

void flags() {
  const uint32_t group = any_group(), index = any_index();
  const uint8_t how = g_in.u8();
  const uint32_t mask = g_in.u32();
  switch (how % 8) {
    case 0: peopleSetFlagsByIndex(group, index, mask); break;
    case 1: peopleClearFlagsByIndex(group, index, mask); break;
    case 2: peopleWriteFlagsByID(group, index, mask); break;
    case 3: peopleTestFlagsByID(group, index, mask); break;
    case 4: peopleSetVisible(group, index, mask & 1); break;
    case 5: std151_characterFaceDirection(group, index, mask & 1); break;
    case 6: peopleRegisterHumanCollision(group, index); break;
    default:
      if (PeopleEntry* e = any_entry()) peopleWriteFlags(e, mask);
      break;
  }
}

void operation(uint8_t op) {
  switch (op % 14) {
    case 0: peopleCreate(); break;
    case 1:
      if (PeopleEntry* e = any_entry()) peopleFree(e);
      break;
    case 2: {
      const uint32_t group = any_group(), index = any_index(), object = any_object();
      peopleOpen(group, index, object);
      break;
    }
    case 3:
      if (PeopleEntry* e = any_entry()) peopleClose(e, g_in.u8() & 1);
      break;
    case 4: {
      const uint32_t group = any_group(), index = any_index();
      peopleCloseByID(group, index);
      break;
    }
    case 5: flags(); break;
    case 6: push(); break;
    case 7: damage(); break;
    case 8: pop(); break;
    case 9: frames(); break;
    case 10: walk_list(); break;
    case 11: move(); break;
    case 12: look_and_attach(); break;
    default: fn_8018DB04(g_in.u8() & 1); break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 16)) return 0;
  vaskfuzz::LowMemory& m = memory();
  m.reset();
  fake_room_reset();
  g_in = Reader{data, size, 0};
  g_pushed = nullptr;
  g_pushedSize = 0;
  constexpr size_t kHeap = 1u << 20;
  uint8_t* heap = m.block(kHeap);
  KXmemInit(0, heap, heap + kHeap);
  KXresInit(128);
  fn_8010CC54();  // the characters' collision slots of the input before
  g_pool = 1 + g_in.u8() % 64;
  models();
  if (peopleInit(g_pool) == nullptr) return 0;
  for (uint32_t ops = 0; ops < 1024 && !g_in.done(); ++ops) operation(g_in.u8());
  peopleInfoData = nullptr;
  peopleInfoData_number = 0;
  // The models go with the input: the program's end finds none left over.
  fake_room_reset();
  return 0;
}
