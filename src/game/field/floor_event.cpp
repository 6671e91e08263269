// The room's placed objects (treasure boxes and objects a story flag opens or hides), what
// a box gives when it opens, and the small callbacks the game data binds by address. The
// object table comes from the game data, big-endian, and is read by index against its
// count.
#include <cstdlib>
#include <cstring>

#include "doredo/byte_order.hpp"
#include "kx/data_decl.h"
#include "field/field_events.h"
#include "field/floor.h"
#include "field/floor_read.h"
#include "field/hero_move.h"
#include "people/people.h"
#include "kx/kx_log.h"
#include "kx/kx_model.h"
#include "msg/kx_msg_engine.h"
#include "kx/kx_sound.h"
#include "menu/menu.h"
#include "menu/win_msg.h"
#include "records/flags.h"
#include "records/pcbox.h"
#include "records/savedata.h"

u8* floor_tresure_list = nullptr;
u32 floor_tresure_list_number = 0;
// The room objects as the disc holds them, for the holders above.
u8 kx_gamedata_floor_objects[FLOOR_TRESURE_MAX * FLOOR_TRESURE_BYTES];

namespace {

constexpr u32 kObjectBase = 0x7FFF0000u;
constexpr f32 kDegrees = 0.017453292f;

u32 kind_of(const u8* r) { return r[0] >> 5; }
u32 reward_of(const u8* r) { return (r[0] >> 2) & 7; }
u32 room_of(const u8* r) { return doredo::load_be16(r + 4); }
u32 open_flag(const u8* r) { return doredo::load_be16(r + 6); }
u32 show_flag(const u8* r) { return doredo::load_be16(r + 8); }
u32 item_of(const u8* r) { return doredo::load_be32(r + 12); }
s32 count_of(const u8* r) { return r[1]; }
f32 bef32(const u8* p) {
  const u32 bits = doredo::load_be32(p);
  f32 v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

const u8* record_at(u32 index) {
  if (floor_tresure_list == nullptr || index >= floor_tresure_list_number) return nullptr;
  return floor_tresure_list + index * FLOOR_TRESURE_BYTES;
}

u32 current_room() {
  const FloorData* record = floorDataBiosGetCurrentPtr();
  return record != nullptr ? floorDataBiosGetFloorID(record) : 0;
}

// The record of object n of the room, or null.
const u8* object_of_room(u32 room, u32 n) {
  u32 seen = 0;
  for (u32 i = 0; i < floor_tresure_list_number; ++i) {
    const u8* r = record_at(i);
    if (room_of(r) != room) continue;
    if (seen++ == n) return r;
  }
  return nullptr;
}

// Bits 30-16 all set marks an object id.
bool is_object_id(u32 id) { return (id & 0x7FFF0000u) == 0x7FFF0000u; }

void message(u32 id) {
  winMsgOpen(3, id, 1, 0);
  winMsgClose(1);
}

s32 add_items(u32 type, u32 item, s32 count) {
  const s32 r = heroItemAddItemDataId(nullptr, u16(item), u16(count), -1);
  if (r == 0) {
    message(count == 1 ? 15544 : 15549);
    return r;
  }
  if (r > 0) {
    // The bag took only part: the rest goes to the PC's item box.
    const s32 left = pcboxDelItem(savedataBiosGetPcboxPtr(savedataBiosGetNowSavedataPtr()), u16(item), u16(r));
    message(count == 1 ? 15546 : 15547);
    return left;
  }
  message(type == 1 ? (count == 1 ? 15540 : 15545) : 0);
  return r;
}

struct KeyItemQuestion {
  u32 item, question, answer;
};
constexpr KeyItemQuestion kKeyItemQuestions[] = {
    {538, 15155, 15156}, {539, 15161, 15152}, {540, 15159, 15160}, {541, 15157, 15158}, {547, 17604, 17605}};

void show_opened(u32 group, u32 id, u32 kind) {
  if (kind == 1) {
    std051_characterSetAnimation(group, id, 2, 0, 1);
    peopleSetFlagsByIndex(group, id, 1);
  } else if (kind == 2 || kind == 3) {
    peopleSetVisible(group, id, 0);
  }
}

}  // namespace

extern "C" {

const u8* floorEventGetTresureList(u32 objectResourceId) {
  if (!is_object_id(objectResourceId) || floor_tresure_list == nullptr) return nullptr;
  return object_of_room(current_room(), objectResourceId & 0x1FFu);
}

s32 floorEventCtrlTresure(u32 group, u32 objectResourceId, u32 mode) {
  const u8* r = floorEventGetTresureList(objectResourceId);
  if (r == nullptr) return -1;
  const u32 kind = kind_of(r);
  switch (mode) {
    case 0: show_opened(group, objectResourceId, kind); return 0;
    case 1:
      if (kind >= 1 && kind <= 3) std051_characterSetAnimation(group, objectResourceId, 0, 0, 1);
      return 0;
    case 2: {
      const u32 flag = open_flag(r);
      if (flag != 0 && std081_flagCheckTrue(flag)) return 0;
      if (kind == 1) {
        std051_characterSetAnimation(group, objectResourceId, 1, 0, 0);
        soundStartSE(962);
        peopleWaitSyncMotion(group, objectResourceId, 1);
      }
      show_opened(group, objectResourceId, kind);
      if (flag != 0) std078_flagSetFalse(flag);
      floorEventGetTresure(reward_of(r), item_of(r), count_of(r));
      return 0;
    }
    default: return 0;
  }
}

void floorInitPeople(const FloorData* record) {
  if (record == nullptr || floor_tresure_list == nullptr) return;
  const u32 room = floorDataBiosGetFloorID(record);
  const u32 group = floorDataBiosGetGroupID(record);
  const bool resumed = fn_800FF548() != 0;
  u32 model = 0;
  u32 n = 0;
  for (u32 i = 0; i < floor_tresure_list_number; ++i) {
    const u8* r = record_at(i);
    if (room_of(r) != room) continue;
    const u32 id = kObjectBase | n++;
    switch (kind_of(r)) {
      case 1: model = 0x3770400u; break;
      case 2: model = 0x3780400u; break;
      case 3: model = 0x3790400u; break;
      default:
        // A kind without a model of its own keeps the one before it; the room's first
        // object has none to keep.
        if (model == 0) {
          KXlogWrite("floorInitPeople: object %d of room %d has kind %d and no model before it; not placed\n",
                     s32(id & 0x1FFu), s32(room), s32(kind_of(r)));
          continue;
        }
        break;
    }
    void* handle = resumed ? peopleIsInGroup(s32(group), s32(id)) : peopleOpen(group, id, model);
    if (handle == nullptr || resumed) continue;
    const KXvec position{bef32(r + 16), bef32(r + 20), bef32(r + 24)};
    peopleSetPositionByIndex(group, id, &position);
    const KXvec rotation{0.0f, f32(s16(doredo::load_be16(r + 2))) * kDegrees, 0.0f};
    peopleSetRotation(group, id, &rotation);
    peopleRegisterHumanCollision(group, id);
    peopleSetFlagsByIndex(group, id, 4);
    peopleSetVisible(group, id, 1);
    // The handle names the character's entry; its model is the one that drops the shadow.
    if (kind_of(r) == 2) {
      if (PeopleEntry* e = peopleSearchID(handle)) KXmodelClearShadowFlags(static_cast<KXmodel*>(peopleGetModel(e)), 1);
    }
    const u32 flag = open_flag(r);
    if (flag == 0) continue;
    if (std081_flagCheckTrue(flag)) {
      floorEventCtrlTresure(group, id, 0);
      continue;
    }
    floorEventCtrlTresure(group, id, 1);
    const u32 second = show_flag(r);
    if (second != 0) {
      if (!std081_flagCheckTrue(second)) peopleSetVisible(group, id, 0);
      peopleStartScript(group, id, 0x596000Au, flag, second);
    }
  }
}

s32 floorEventGetTresure(u32 type, u32 item, s32 count) {
  soundPlayFanfare(970, 0, 255);
  switch (type) {
    case 1:
      if (count <= 0) return 0;
      msgctrlSetValue(45, item);
      msgctrlSetValue(47, u32(count));
      message(count == 1 ? 15540 : 15545);
      return add_items(type, item, count);
    case 4:
      if (count <= 0) return 0;
      msgctrlSetValue(45, item);
      msgctrlSetValue(47, u32(count));
      return add_items(type, item, count);
    case 2:
      msgctrlSetValue(75, item);
      message(15541);
      heroAddVexldoru(nullptr, s32(item));
      message(15543);
      return 0;
    case 3: {
      msgctrlSetValue(45, item);
      message(15548);
      heroItemAddItemDataId(nullptr, u16(item), 1, -1);
      message(15542);
      const KeyItemQuestion* q = nullptr;
      for (const KeyItemQuestion& k : kKeyItemQuestions) {
        if (k.item == item) q = &k;
      }
      message(q != nullptr ? q->question : 0);
      if (std011_dialogDisplayYesNoMenu() != 0) return 0;
      message(q != nullptr ? q->answer : 0);
      return 0;
    }
    default: return 0;
  }
}

s32 floorEventChangeTresure(u32 index, u32 item, u32 count) {
  if (floor_tresure_list == nullptr || index >= floor_tresure_list_number) {
    KXlogWrite("floorEventChangeTresure: index %d is beyond the %d objects\n", s32(index),
               s32(floor_tresure_list_number));
    return -1;
  }
  u8* r = floor_tresure_list + index * FLOOR_TRESURE_BYTES;
  r[1] = u8(count);
  doredo::store_be32(r + 12, item & 0xFFFFu);
  return 0;
}

void floorEventSetTresureDisp(u32 index, u32 shown) {
  const u8* wanted = record_at(index);
  if (wanted == nullptr) return;
  const u32 room = current_room();
  if (room_of(wanted) != room) return;
  u32 n = 0;
  for (u32 i = 0; i < index; ++i) n += room_of(record_at(i)) == room;
  peopleSetVisible(std093_getCurrentGroupID(), kObjectBase | n, shown);
}

void* fn_80030170(KXnpcEventQueue* queue) {
  if (queue == nullptr || queue->index > 12) return nullptr;
  return reinterpret_cast<void*>(uintptr_t(queue->items[queue->index++]));
}

void fn_800301A8(void) {}
void fn_800301AC(void) {}

void fn_80030370(u32, u32* model) {
  if (model != nullptr) model[19] = 0x43E3u;
}

}  // extern "C"

// The room objects lie where the built-in that changes a table entry reads them: the
// console keeps the address of their count and of their first record, and the built-in
// checks the index against the count before it writes the record. They are kept as stored,
// since that built-in writes a record's item and count back.
VASK_DATA_PLAIN_COUNTED(kx_gamedata_floor_objects, 0, 28, 0, 2048);
VASK_DATA_AT_CODE_COUNTED(kx_gamedata_floor_objects, floorEventChangeTresure, "pointers", 2, 1);
VASK_DATA_HOLDER(floor_tresure_list, kx_gamedata_floor_objects);
VASK_DATA_COUNT(floor_tresure_list_number, kx_gamedata_floor_objects);
