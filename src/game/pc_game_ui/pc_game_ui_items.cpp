// More of the game's services for the port's screen additions: the bag pages, items and
// their use functions, the party's hearts and faces, the room's characters, the save's
// battle record and the archive cache. Forwards and bounded walks over the game's data;
// pc_game_ui_register stores them with the rest.
#include <stdio.h>
#include <string.h>

#include "battle/fight_main.h"
#include "field/camera_list.h"
#include "field/floor.h"
#include "field/world_map.h"
#include "fsys/fsys_slot.h"
#include "kx/kx_gapp.h"
#include "kx/kx_input.h"
#include "kx/kx_thread.h"
#include "kx/kx_uses.h"
#include "menu/bag_actions.h"
#include "menu/bag_screen.h"
#include "menu/item_use_handlers.h"
#include "menu/menu_face.h"
#include "menu/title_menu.h"
#include "pc_game_ui/pc_game_ui.h"
#include "pelorin/os_time.h"
#include "people/people.h"
#include "records/item_data.h"
#include "records/flags.h"
#include "records/item_pocket.h"
#include "records/savedata.h"
#include "records/vexlorn.h"
#include "records/vexlorn_dark.h"
#include "records/vexlorn_grow.h"

namespace {

// Pages run from 0 to 5. The same number bounds the walk over lbl_80266918 in bag_option_label.
constexpr s32 kBagPages = 6;
constexpr u32 kSlotsMax = 1024;
// fsys_cache_forget walks the slot table only when its stated size is 1 to 256.
constexpr u32 kSlotCountMax = 256;
constexpr s32 kPeopleMax = 512;

u32 fn_addr(const void* f, int line) { return kx_addr32(f, "src/game/pc_game_ui", line); }

// The page's pocket slots, each checked to lie where the game's 32-bit addresses reach.
ItemBiosData* pocket(s32 page, u16* count) {
  *count = 0;
  if (page < 0 || page >= kBagPages) return nullptr;
  ItemBiosData* slots = bagPageSlots(page, count, nullptr);
  // The count is forced to agree with the pointer, so no slots always means a count of 0. A count
  // above 1024 is cut, which bounds the loops of both callers.
  if (slots == nullptr) *count = 0;
  if (*count > kSlotsMax) *count = kSlotsMax;
  return slots;
}

// Rows count only the slots for which fn_801429E8 gives nonzero. With slots A, skipped, B, row 0
// gives A and row 1 gives B. A row past the end gives item 0, and a negative row gives the first
// item.
u16 bag_item_at(s32 page, s32 row) {
  u16 n = 0;
  ItemBiosData* slots = pocket(page, &n);
  s32 k = 0;
  for (u16 i = 0; slots != nullptr && i < n; ++i) {
    // Only the check matters here and its result is dropped: the slot's address is about to go to
    // game functions and has to fit in 32 bits.
    kx_addr32(&slots[i], "src/game/pc_game_ui", __LINE__);
    if (fn_801429E8(&slots[i]) == 0) continue;
    if (k++ >= row) return itemBiosGetItemDataId(&slots[i]);
  }
  return 0;
}

// The reverse of bag_item_at: the row it returns can be passed back there to get the same item. An
// item held in several slots gives its first row and the sum of all its counts: for A x3, B x1, A
// x2, item A gives row 0 and total 5. An item not on the page gives -1 and total 0.
s32 bag_row_of(s32 page, u16 item, u32* total) {
  u16 n = 0;
  ItemBiosData* slots = pocket(page, &n);
  s32 first = -1, row = 0;
  u32 sum = 0;
  for (u16 i = 0; slots != nullptr && i < n; ++i) {
    kx_addr32(&slots[i], "src/game/pc_game_ui", __LINE__);
    if (fn_801429E8(&slots[i]) == 0) continue;
    if (itemBiosGetItemDataId(&slots[i]) == item) {
      if (first < 0) first = row;
      sum += itemGetStatus(&slots[i], 0, 28, 0) & 0xFFFF;
    }
    // Every kept slot moves the row on, whether it matches or not. This keeps the numbering the
    // same as in bag_item_at.
    ++row;
  }
  if (total != nullptr) *total = sum;
  return first;
}

// The label of the first bag option whose action is callback, over every page's lists.
u32 bag_option_label(u32 callback) {
  for (s32 page = 0; page < kBagPages; ++page) {
    for (const SummaryMenuList& list : lbl_80266918[page].menus) {
      const SummaryMenuItem* items = kx_ptr<const SummaryMenuItem>(list.items);
      // At most 16 entries of a list are read, and a count of 0 or less reads none.
      const s32 n = list.count < 16 ? list.count : 16;
      for (s32 i = 0; items != nullptr && i < n; ++i) {
        if (items[i].arg == callback) return items[i].id;
      }
    }
  }
  return 0;
}

const void* item_record(u16 item) { return itemDataBiosGetPtr(item); }

// The result is the function's 32-bit address, comparable with the item_use addresses in the
// table. An item without a record gives 0, as in the getters below.
u32 item_field_use(u16 item) {
  const void* r = item_record(item);
  return r != nullptr ? itemDataBiosGetFieldUseFunc(r) : 0;
}
u32 item_battle_use(u16 item) {
  const void* r = item_record(item);
  return r != nullptr ? itemDataBiosGetBattleUseFunc(r) : 0;
}
u8 item_kind(u16 item) {
  const void* r = item_record(item);
  return r != nullptr ? itemDataBiosGetKind(r) : 0;
}
// Only the low byte is kept. An item without a record gives 0, which vexlorn_knows_move then
// passes on as its machine number.
u32 item_tm_number(u16 item) {
  const void* r = item_record(item);
  return r != nullptr ? u32(itemDataBiosGetWazaMachineNo(r)) & 0xFF : 0;
}
u32 item_hm_number(u16 item) {
  const void* r = item_record(item);
  return r != nullptr ? u32(itemDataBiosGetHidenMachineNo(r)) & 0xFF : 0;
}
u32 item_price(u16 item) {
  const void* r = item_record(item);
  return r != nullptr ? itemDataBiosGetPrice(r) : 0;
}
u32 item_doc(u16 item) {
  const void* r = item_record(item);
  return r != nullptr ? itemDataBiosGetDoc(r) : 0;
}

// Goes from the item to its machine number, from that to the move, then looks for the move in the
// creature's four slots. Move 0 is refused first, since it would match a slot that holds 0.
s32 vexlorn_knows_move(u8* creature, u16 item) {
  const u16 move = itemDataBiosGetWazaIDByWazaMachineNo(u8(item_tm_number(item)));
  if (creature == nullptr || move == 0) return 0;
  for (u32 slot = 0; slot < 4; ++slot) {
    if (vexlornBiosGetVexlornWazaDataId(reinterpret_cast<Vexlorn*>(creature), slot) == move) return 1;
  }
  return 0;
}

s32 hero_event_locked() { return peopleTestFlagsByID(0, 100, 0x80000008u) != 0 ? 1 : 0; }

// Save section 2 is the hero's data. It has to exist before heroBiosGetVexlornPtr is asked with a
// null hero, so without it every slot gives null.
Vexlorn* party_creature(s32 slot) {
  if (slot < 0 || slot > 5 || savedataGetStatus(nullptr, 2) == 0) return nullptr;
  return heroBiosGetVexlornPtr(nullptr, u32(slot));
}

// Four answers: -1 for no valid creature, 0 for one that is not dark, 1 for a dark one with some
// Dp left and 2 for a dark one whose Dp is exactly 0.
s32 party_heart(s32 slot) {
  Vexlorn* v = party_creature(slot);
  if (v == nullptr || vexlornCheckValid(v) == 0) return -1;
  if (vexlornIsDarkVexlorn(v) == 0) return 0;
  return vexlornGetDp(v) == 0.0f ? 2 : 1;
}

u16 party_face_key(s32 slot) {
  Vexlorn* v = party_creature(slot);
  // This asks for a species number, not for vexlornCheckValid as party_heart does, so the two can
  // disagree about the same slot. Key 0 means no face to show.
  if (v == nullptr || vexlornGetStatus(v, 0, 110, 0) == 0) return 0;
  return vexlornGetFaceSpriteId(v);
}

s32 face_ready(u16 key) { return menuFaceIsReady(key) == 1 ? 1 : 0; }
s32 face_loading() { return fn_8010B560() != 0 ? 1 : 0; }

u32 face_resource_id(u16 key) {
  // The first pointer leads to the number of faces. Both pointers have to be set and the key has
  // to lie below that number before the lookup is made. Otherwise the answer is 0.
  if (lbl_80478E70 == nullptr || lbl_80478E74 == nullptr || key >= *lbl_80478E70) return 0;
  return _menuFaceBiosGetPtr(key);
}

// The hero's spot with the room it came from and the entry it goes to, but not while a
// room change is pending.
s32 field_spot(u32 ids[3], f32 xyz[3], s32* facing) {
  // hero_spot is reached through the table because the function itself is private to its own file.
  // The null test covers a call made before the table is filled.
  if (_floorChangeInfo.pendingFlag != 0 || pc_game_ui.hero_spot == nullptr) return 0;
  u32 room = 0;
  if (pc_game_ui.hero_spot(&room, xyz, facing) == 0) return 0;
  if (ids != nullptr) {
    // In order: the present room, the one before it and the entry index. They are written only on
    // success, so a result of 0 leaves ids as the caller had them.
    ids[0] = room;
    ids[1] = floorGetPrevFloorID();
    ids[2] = floorGetNextPosIndex();
  }
  return 1;
}

void right_stick(s32 filtered, s8* x, s8* y) {
  // Only the value 1 asks for filtered data. Any other number, 2 included, reads the stick
  // unfiltered.
  const s32 f = filtered == 1 ? 1 : 0;
  if (x != nullptr) *x = KXinputGetRightStickXData(1, f);
  if (y != nullptr) *y = KXinputGetRightStickYData(1, f);
}

// Finds the first entry with this group and index that also has a model. One without a model
// counts as absent, so person_pose and person_look return 0 for it before they call anything on
// it.
PeopleEntry* person(u32 group, u32 index) {
  const s32 n = peopleGetMaxCount();
  for (s32 i = 0; i < n && i < kPeopleMax; ++i) {
    PeopleEntry* e = peopleGetEntry(i);
    if (e != nullptr && e->modelHandle != nullptr && e->groupId == group && e->index == index) return e;
  }
  return nullptr;
}

// The position is set on each successful call. A negative animation keeps the one that is playing,
// and has_facing 0 leaves the rotation alone. The facing is in degrees about the y axis.
s32 person_pose(u32 group, u32 index, s32 animation, s32 loop, f32 x, f32 y, f32 z, s32 has_facing, f32 facing) {
  if (person(group, index) == nullptr) return 0;
  if (animation >= 0) std051_characterSetAnimation(group, index, animation, 0, loop != 0 ? 1 : 0);
  std059_characterSetPosition(group, index, x, y, z);
  if (has_facing != 0) peopleSetRotationDeg(group, index, 0.0f, facing, 0.0f);
  return 1;
}

s32 person_look(u32 group, u32 index, s32 look) {
  PeopleEntry* e = person(group, index);
  if (e == nullptr) return 0;
  if (look != 0) {
    std065_characterLookAtPlayer(group, index);
  } else {
    std067_characterStopLookAt(group, index);
  }
  // The answer describes the person and not the look: 2 when the entry has a flag id, 1 when it
  // has none. Starting and stopping give the same number.
  return e->flagId != 0 ? 2 : 1;
}

// Writes one row for each active entry: its place in the table, index, group, animation, state,
// sub-state and position, with three dashes when it has no position. The text stays terminated
// after each row, and the result is the number of whole rows written.
s32 people_rows(char* out, s32 cap) {
  if (out == nullptr || cap <= 0) return 0;
  out[0] = 0;
  size_t len = 0;
  s32 lines = 0;
  const s32 n = peopleGetMaxCount();
  for (s32 i = 0; i < n && i < kPeopleMax; ++i) {
    PeopleEntry* e = peopleGetEntry(i);
    if (e == nullptr || e->active == 0) continue;
    char line[160];
    const f32* at = e->modelHandle != nullptr ? peopleGetPositionPtr(e) : nullptr;
    int w = 0;
    if (at != nullptr) {
      w = snprintf(line, sizeof line, "%d %u %u %u %u %u %.1f %.1f %.1f\n", i, e->index, e->groupId, e->animId,
                   e->state, e->subState, double(at[0]), double(at[1]), double(at[2]));
    } else {
      w = snprintf(line, sizeof line, "%d %u %u %u %u %u - - -\n", i, e->index, e->groupId, e->animId, e->state,
                   e->subState);
    }
    if (w <= 0) break;
    // snprintf returns the length it wanted, which can exceed the buffer, so the length is
    // measured from what was really stored.
    const size_t l = strnlen(line, sizeof line - 1);
    // Equality also stops the walk, because one byte is needed for the end: with cap 100 and 60
    // bytes used, a 40-byte row no longer fits. Stopping here instead of skipping means the rows
    // are cut only at the end.
    if (len + l >= size_t(cap)) break;
    memcpy(out + len, line, l);
    len += l;
    out[len] = 0;
    ++lines;
  }
  return lines;
}

// The record runs from section 14 up to the start of section 15. The offset is counted from
// section 0, the start of the save block, so it also fits a copy made by save_capture. With starts
// at 1000, 1400 and 1900 the offset is 400 and the result 500. A result of 0 leaves offset
// unwritten.
u32 battle_record_span(u32* offset) {
  const u32 s0 = savedataGetStatus(nullptr, 0);
  const u32 s14 = savedataGetStatus(nullptr, 14);
  const u32 s15 = savedataGetStatus(nullptr, 15);
  if (s0 == 0 || s14 == 0 || s15 == 0 || s14 < s0 || s14 >= s15) return 0;
  if (offset != nullptr) *offset = s14 - s0;
  return s15 - s14;
}

// Returns 0 and changes nothing while a slot is busy with the archive. Otherwise it returns 1,
// even if the archive was not in the list.
s32 fsys_cache_forget(u32 archive) {
  const u32 slots = fsysManager.maxSlots;
  if (fsysSlots != nullptr && slots >= 1 && slots <= kSlotCountMax) {
    for (u32 i = 0; i < slots; ++i) {
      const FSYSSlot& s = fsysSlots[i];
      // A slot still working on the archive keeps it.
      if (s.fileHandle == archive && s.status != 0 && s.status != 1000) return 0;
    }
  }
  fn_8017F800(archive);
  // The count is read after fn_8017F800, so a change that call makes to the list is taken into
  // account. It is also held to the size of the array.
  u32 n = fsysArchiveListCount < FSYS_ARCHIVE_LIST ? fsysArchiveListCount : FSYS_ARCHIVE_LIST;
  for (u32 i = 0; i < n; ++i) {
    if (u32(fsysArchiveList[i].handleID) != archive) continue;
    // Moves the later entries down one place to close the gap, keeping their order, and marks the
    // freed last entry with -1. Forgetting 8 in 7, 8, 9 leaves 7, 9, -1 and a count of 2.
    for (u32 j = i; j + 1 < n; ++j) fsysArchiveList[j] = fsysArchiveList[j + 1];
    fsysArchiveList[n - 1].handleID = -1;
    fsysArchiveListCount = n - 1;
    break;
  }
  return 1;
}

void top_menu_glove_default() { titleMenuChoice = titleSavedCursor; }

// Bit 0: the title's choice is one of the two battle modes; bit 1: the story has opened them.
s32 battle_mode() {
  s32 bits = titleMenuChoice == 2 || titleMenuChoice == 3 ? 1 : 0;
  // The flag is asked for only when a save block exists. Choice 3 with the flag set gives 3, and
  // choice 0 with it set gives 2.
  if (savedataGetStatus(nullptr, 0) != 0 && std082_flagGetValue(2222) != 0) bits |= 2;
  return bits;
}

// A game thread of the current room, as the room's own helper threads are made.
s32 start_task(void (*function)(void)) {
  if (function == nullptr) return 0;
  // The 1 says only that the thread was created, not that the function has run or finished.
  return KXthreadCreate(1, floorGetCurrentContext(), 0x4000, 1, 1, reinterpret_cast<void*>(function)) != nullptr ? 1
                                                                                                                 : 0;
}

// Runs the archive loader's pending task ahead of its frame, within budget microseconds and
// until three rounds in a row found nothing to do.
s32 fsys_hurry(s32 budget) {
  if (budget <= 0) return 0;
  const OSTime start = OSGetNativeTime();
  // Ticks per millisecond times microseconds, then divided by 1000. Multiplying first keeps
  // budgets below a millisecond from becoming 0: at 40500 ticks per millisecond, 500 microseconds
  // gives 20250 ticks.
  const OSTime limit = OSTime(budget) * OSTime(OS_TIMER_CLOCK / 1000u) / 1000;
  s32 total = 0, idle = 0;
  // The time is checked only between rounds, so one long task can run past the budget.
  while (idle < 3 && OSGetNativeTime() - start < limit) {
    // Read again in each round, because fsysUpdateTask can change which job is current.
    const KxRangePoolElem* job = fsysCurrentJob;
    if (job != nullptr && job->active == 1 && job->callback == 0 && job->task != 0 && job->state == 1) {
      const s32 done = pc_gapp_run_task(job->task);
      fsysUpdateTask();
      // Work done starts the idle count afresh, while a task that returns 0 counts as an idle
      // round. Rounds giving 2, 1, 0 and then two without a job end the loop with a total of 3.
      if (done != 0) {
        total += done;
        idle = 0;
        continue;
      }
    } else {
      fsysUpdateTask();
    }
    ++idle;
  }
  return total;
}

}  // namespace

// Expects a valid table and fills only its own slots. pc_game_ui_register calls it before it sets
// ready.
extern "C" void pc_game_ui_register_items(PcGameUi* table) {
  PcGameUi& t = *table;
  // A pointer to the game's own options record, not a copy, so the port sees its changes as they
  // happen.
  t.options_state = reinterpret_cast<u8*>(&titleOptionWork);
  t.options_help = titleOptionHelpKeys;
  t.top_menu_glove_default = top_menu_glove_default;
  t.battle_mode = battle_mode;
  t.start_task = start_task;
  t.bag_row_of = bag_row_of;
  t.bag_item_at = bag_item_at;
  // These are addresses to compare or look up, not functions to call: bag_option_label, for one,
  // takes such an address and finds the label of the option that runs it.
  t.bag_use_addr = fn_addr(reinterpret_cast<const void*>(&bagItemUse), __LINE__);
  t.bag_give_addr = fn_addr(reinterpret_cast<const void*>(&bagItemGive), __LINE__);
  t.bag_toss_addr = fn_addr(reinterpret_cast<const void*>(&bagItemToss), __LINE__);
  t.bag_option_label = bag_option_label;
  t.item_use_reader_addr = fn_addr(reinterpret_cast<const void*>(&itemFieldUseReadEinFile), __LINE__);
  t.item_field_use = item_field_use;
  t.item_battle_use = item_battle_use;
  t.item_use_not_now_addr = fn_addr(reinterpret_cast<const void*>(&itemFieldUseNotNow), __LINE__);
  t.item_use_forbidden_addr = fn_addr(reinterpret_cast<const void*>(&itemFieldUseForbidden), __LINE__);
  t.item_use_meaningless_addr = fn_addr(reinterpret_cast<const void*>(&itemFieldUseMeaningless), __LINE__);
  t.item_kind = item_kind;
  t.item_tm_number = item_tm_number;
  t.item_hm_number = item_hm_number;
  t.item_price = item_price;
  t.item_doc = item_doc;
  t.vexlorn_knows_move = vexlorn_knows_move;
  t.hero_event_locked = hero_event_locked;
  t.party_heart = party_heart;
  t.party_face_key = party_face_key;
  t.face_ready = face_ready;
  t.face_loading = face_loading;
  t.face_resource_id = face_resource_id;
  t.field_spot = field_spot;
  t.right_stick = right_stick;
  t.person_pose = person_pose;
  t.person_look = person_look;
  t.people_rows = people_rows;
  t.battle_record_span = battle_record_span;
  t.fsys_cache_forget = fsys_cache_forget;
  t.fsys_hurry = fsys_hurry;
}
