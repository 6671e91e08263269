// The battle debug settings, their getters and editor, the number fields of the battle
// tables, and the AI data, AI add/sub value and encounter editors.
#include "debug/debug_fight.h"

#include <string.h>

#include "battle/fight_data.h"
#include "battle/fight_floor.h"
#include "battle/fight_main.h"
#include "battle/fight_trainer_data.h"
#include "debug/debug_edit.h"
#include "field/floor.h"
#include "game/debug_tools.h"
#include "kx/kx_input.h"
#include "kx/kx_thread.h"
#include "kx/kx_uses.h"
#include "menu/menu.h"
#include "menu/win_msg.h"
#include "moves/fight_move_lists.h"
#include "moves/ws_animation.h"

extern "C" {

// The encounter chosen last in dbgMenuFightEncountStart, offered as the starting choice the next
// time; it is 0 until one has been picked.
u16 fightDbgEncountLast;

}  // extern "C"

namespace {

constexpr u16 kMaxMove = 354;
// Record sizes in bytes. They set how much DbgEditCopy covers, so they must match the tables' real
// layout.
constexpr u32 kAddsubSize = 20;
constexpr u32 kAiSize = 40;
constexpr u32 kEncountSize = 56;
// The add/sub table has 553 records; a bigger table is only copied this far.
constexpr u32 kMaxAddsub = 1024;

// Keeps the message speed from 1 to 9: 0 and negative values become 1, and 12 becomes 9.
u8 clamp_speed(s32 v) { return u8(v < 1 ? 1 : (v > 9 ? 9 : v)); }

// Takes the address of a count, not the count itself; address 0 means there is no table and gives
// 0.
u32 table_count(u32 countAddress) { return countAddress != 0 ? *kx_ptr<u32>(countAddress) : 0; }

// A snapshot of the loose battle settings, used to undo a cancelled edit. yubi is 16 bits wide
// because move ids go up to 354, past what a byte holds.
struct Settings {
  u8 tuika, speed, waitKey, anim, operate, menuOpen, flow, soubi, vexlSt;
  u16 yubi;
};

Settings save_settings() {
  // The values are matched to the members of Settings by position. The first nine are all bytes,
  // so a swapped pair would still compile and restore_settings would put them back in the wrong
  // places.
  return Settings{_tuikakouka_flag,
                  fightDbgMsgSpeed,
                  fightDbgMsgWaitKey,
                  fightSeqGetEffectAminFlag(),
                  _all_fight_trainer_operate_flag,
                  _fight_debug_menu_open_flag,
                  _fight_trainer_ai_flow_disp_flag,
                  _soubikakouka_flag,
                  _fight_vexlorn_status_menu_open_flag,
                  _yubiwohuru_waza_data_id};
}

void restore_settings(const Settings& s) {
  _tuikakouka_flag = s.tuika;
  // Clamped again on the way back, so a speed that was 0 before the edit returns as 1.
  fightDbgMsgSpeed = clamp_speed(s.speed);
  fightDbgMsgWaitKey = s.waitKey;
  fightSeqSetEffectAminFlag(s.anim);
  _all_fight_trainer_operate_flag = s.operate;
  _fight_debug_menu_open_flag = s.menuOpen;
  _fight_trainer_ai_flow_disp_flag = s.flow;
  _soubikakouka_flag = s.soubi;
  _fight_vexlorn_status_menu_open_flag = s.vexlSt;
  _yubiwohuru_waza_data_id = s.yubi;
}

// Goes through an s32 because the yes/no input works on one; the byte is written only when the
// player confirms.
void yes_no_byte(u8* field) {
  s32 v = *field;
  if (dbgEditYesNoField(&v)) *field = u8(v);
}

// The forced move: asked until the random-move command accepts the move, or cancelled.
void choose_forced_move() {
  u32 value = _yubiwohuru_waza_data_id;
  for (int tries = 0; tries < 1000; ++tries) {
    // Cancelling keeps the former move. A move that was refused stays in value and becomes the
    // starting choice of the next round.
    if (!dbgEditChoose(value, &value, _dbgMenuFightGetWazaDataIdSub)) return;
    // A larger number is pulled down to the last move before the check, so 400 is tested as 354.
    if (value > kMaxMove) value = kMaxMove;
    if (fightSeqCheckYubiwohuruWazaDataId(u16(value)) == 1) {
      _yubiwohuru_waza_data_id = u16(value);
      return;
    }
  }
}

// Items of the AI data editor: the field and its input.
enum class AiInput { kYesNo, kNumber, kElement, kMoveType };
// Links a window item to a status field. index separates two values under one field number, and
// maximum is read by ai_item for kNumber alone; the other inputs set their own limits.
struct AiItem {
  s16 item;
  u8 field;
  u8 index;
  AiInput input;
  s16 maximum;
};
// For example, item 1546 edits field 57 at index 1, while item 1544 edits the same field at index
// 0. ai_item takes the first row that matches, so an item id should appear once.
constexpr AiItem kAiItems[] = {
    {1445, 31, 0, AiInput::kYesNo, 1},     {1446, 32, 0, AiInput::kYesNo, 1},     {4039, 33, 0, AiInput::kYesNo, 1},
    {4040, 34, 0, AiInput::kYesNo, 1},     {1447, 35, 0, AiInput::kYesNo, 1},     {1448, 36, 0, AiInput::kYesNo, 1},
    {1440, 37, 0, AiInput::kNumber, 100},  {1441, 38, 0, AiInput::kNumber, 100},  {1442, 39, 0, AiInput::kNumber, 100},
    {1449, 40, 0, AiInput::kYesNo, 1},     {1450, 41, 0, AiInput::kYesNo, 1},     {1451, 42, 0, AiInput::kYesNo, 1},
    {1452, 43, 0, AiInput::kYesNo, 1},     {1443, 44, 0, AiInput::kNumber, 100},  {1453, 45, 0, AiInput::kYesNo, 1},
    {1461, 46, 0, AiInput::kNumber, 84},   {1462, 47, 0, AiInput::kNumber, 84},   {1454, 48, 0, AiInput::kYesNo, 1},
    {1455, 49, 0, AiInput::kYesNo, 1},     {1456, 50, 0, AiInput::kYesNo, 1},     {1457, 51, 0, AiInput::kYesNo, 1},
    {1458, 52, 0, AiInput::kYesNo, 1},     {1460, 53, 0, AiInput::kNumber, 100},  {1459, 54, 0, AiInput::kYesNo, 1},
    {1444, 55, 0, AiInput::kNumber, 100},  {4503, 56, 0, AiInput::kNumber, 255},  {1544, 57, 0, AiInput::kElement, 0},
    {1546, 57, 1, AiInput::kElement, 0},   {1545, 58, 0, AiInput::kNumber, 255},  {1547, 58, 1, AiInput::kNumber, 255},
    {1548, 59, 0, AiInput::kMoveType, 11}, {1550, 59, 1, AiInput::kMoveType, 11}, {1549, 60, 0, AiInput::kNumber, 255},
    {1551, 60, 1, AiInput::kNumber, 255},
};

// Handles one chosen item of the AI data window; an id missing from kAiItems does nothing.
// Cancelled inputs leave the field as it was.
void ai_item(u16 aiId, s32 item) {
  for (const AiItem& a : kAiItems) {
    if (a.item != item) continue;
    switch (a.input) {
      case AiInput::kYesNo: {
        s32 v = s32(fightTrainerDataGetStatus(aiId, a.field, a.index));
        if (dbgEditYesNoField(&v)) fightTrainerDataSetStatus(aiId, a.field, a.index, u32(v));
        break;
      }
      case AiInput::kNumber: dbgMenuFightTrainerDataStatusInputDigit(aiId, a.field, a.index, a.maximum, 0); break;
      case AiInput::kElement: {
        u32 v = fightTrainerDataGetStatus(aiId, a.field, a.index);
        if (dbgEditChoose(v, &v, _dbgMenuFightGetZokuseiDataIdSub)) {
          const u32 count = dbgEditElementCount();
          // Cuts the choice to the last element. With a count of 0 there is no last one, and count
          // - 1 would wrap around, so the value is then kept as chosen.
          if (count != 0 && v >= count) v = count - 1;
          fightTrainerDataSetStatus(aiId, a.field, a.index, v);
        }
        break;
      }
      case AiInput::kMoveType: {
        u32 v = fightTrainerDataGetStatus(aiId, a.field, a.index);
        if (dbgEditChoose(v, &v, _dbgMenuFightGetWazaTypeIdSub)) {
          // Move types end at 11, so a larger choice is stored as 11.
          fightTrainerDataSetStatus(aiId, a.field, a.index, v > 11 ? 11 : v);
        }
        break;
      }
    }
    return;
  }
}

// The add/sub windows: item ids to record numbers, as runs of consecutive ids.
struct AddsubRun {
  // Both ends of a run are included, and records rise in step with items from firstRecord.
  s16 firstItem, lastItem, firstRecord;
};
// Item 1480 lies in the run from 1475 to 1490, which starts at record 9, so it edits record 9 + 5
// = 14.
constexpr AddsubRun kModosu[] = {{1468, 1470, 1}, {1471, 1473, 4}, {1474, 1474, 25},
                                 {1475, 1490, 9}, {1894, 1894, 8}, {4076, 4076, 7}};
constexpr AddsubRun kDasu[] = {{1492, 1492, 26}, {4051, 4051, 27}, {4052, 4052, 28}, {1500, 1500, 29},
                               {1493, 1499, 30}, {1502, 1505, 37}, {1501, 1501, 45}};
constexpr AddsubRun kDef[] = {{1507, 1510, 52}, {4053, 4053, 56}, {4073, 4075, 57}};
constexpr AddsubRun kUsed[] = {{1512, 1512, 60}, {1513, 1513, 61}, {3824, 3824, 62}, {1514, 1514, 63}, {1515, 1515, 64},
                               {1525, 1527, 65}, {1516, 1516, 68}, {1522, 1524, 69}, {1517, 1517, 72}, {1518, 1518, 73},
                               {1521, 1521, 74}, {1519, 1519, 75}, {1520, 1520, 76}};

// Shared body of the six add/sub windows: it copies the table, runs the window and maps each
// chosen item to a record through the window's runs.
template <size_t N>
s32 addsub_window(u32 menuId, const AddsubRun (&runs)[N]) {
  const u32 count = table_count(fight_trainer_ai_value_addsub_data_number);
  const u32 kept = count < kMaxAddsub ? count : kMaxAddsub;
  u8* table = fight_trainer_ai_value_addsub_data != 0 ? kx_ptr<u8>(fight_trainer_ai_value_addsub_data) : nullptr;
  // Covers the whole table and not just this window's records: 553 records of 20 bytes make 11060
  // bytes. Without a table the copy is empty.
  DbgEditCopy copy(table, table != nullptr ? kept * kAddsubSize : 0);
  return dbgEditLoop(menuId, 0, copy, [&](s32 item) {
    for (const AddsubRun& r : runs) {
      if (item < r.firstItem || item > r.lastItem) continue;
      // Field 62 holds the add/sub value, limited to -200 to 200; record is the table's record
      // number here, not an AI id.
      dbgMenuFightTrainerDataStatusInputDigit(u16(r.firstRecord + (item - r.firstItem)), 62, 0, 200, -200);
      return;
    }
  });
}

// Encounter fields: battle kind, fight type, floor, and the four trainer slots.
void encount_item(void* rec, s32 item) {
  u32 v = 0;
  switch (item) {
    case 3391:
      v = fightEncountDataBiosGetFightKind(rec);
      if (dbgEditChoose(v, &v, _dbgMenuFightGetFightKindDataIdSub)) {
        // The choice is brought below the table's count before it is narrowed to a byte; narrowing
        // first could turn a large number into a different valid one.
        fightEncountDataBiosSetFightKind(rec, u8(dbgEditClampBelow(v, table_count(fight_kind_data_number))));
      }
      break;
    case 3392:
      v = fightEncountDataBiosGetTrainer(rec);
      if (dbgEditChoose(v, &v, dbgMenuFightGetFightTypeNameSub)) {
        fightEncountDataBiosSetTrainer(rec, u8(dbgEditClampBelow(v, table_count(fight_type_data_number))));
      }
      break;
    case 3393:
      v = fightEncountDataBiosGetFightFloorDataId(rec);
      if (dbgEditChoose(v, &v, _dbgMenuFightGetFightFloorDataIdSub)) {
        fightEncountDataBiosSetFightFloorDataId(rec, u16(dbgEditClampBelow(v, table_count(fight_floor_data_number))));
      }
      break;
    case 3394:
    case 3395:
    case 3396:
    case 3397: {
      // Items 3394 to 3397 stand for slots 0 to 3, so 3396 is slot 2.
      const u8 slot = u8(item - 3394);
      v = fightEncountDataBiosGetFightTrainerDataId(rec, slot);
      // Each slot asks two questions, the trainer and then the input device. Cancelling the first
      // skips the second; cancelling only the second keeps the new trainer.
      if (!dbgEditChoose(v, &v, dbgMenuFightGetTrainerDataNameSub)) break;
      fightEncountDataBiosSetFightTrainerDataId(rec, slot, u16(dbgEditClampBelow(v, table_count(lbl_80478F20))));
      v = fightEncountDataBiosGetKXInputDevice(rec, slot);
      // Device numbers above 4 are stored as 4.
      if (dbgEditChoose(v, &v, dbgMenuFightGetInputDeviceNameSub))
        fightEncountDataBiosSetKXInputDevice(rec, slot, v > 4 ? 4 : v);
      break;
    }
    default: break;
  }
}

}  // namespace

extern "C" {

s32 dbgMenuFightMain(s32, s32) { return 1; }
s32 dbgMenuFightFightTrainerAiAddsubWaza(s32, s32) { return 1; }
s32 dbgMenuFightFightTrainerAiAddsubIrekae(s32, s32) { return 1; }
// This entry and the two floor entries below give 1 during a battle and -1 outside one.
s32 dbgMenuFightStop(s32, s32) { return fightIsBattleActive() ? 1 : -1; }
s32 dbgMenuFightFightFloorEdit(s32, s32) { return fightIsBattleActive() ? 1 : -1; }
s32 dbgMenuFightFightFloorEditTenkou(s32, s32) { return fightIsBattleActive() ? 1 : -1; }

s32 dbgMenuFightStopTimeOut(s32, s32) {
  // The battle check comes first because the current fight floor is used right after it.
  if (!fightIsBattleActive()) return -1;
  fightFloorSetTimeOutAllFightResult(fightFloorGetNowPtr());
  dbgMenuClose();
  return 0;
}

// Ends the battle with result 3, where dbgMenuFightStopHostWin sets 2; both close the debug menu
// afterwards.
s32 dbgMenuFightStopHostLose(s32, s32) {
  if (!fightIsBattleActive()) return -1;
  battleSetResult(3);
  dbgMenuClose();
  return 0;
}

s32 dbgMenuFightStopHostWin(s32, s32) {
  if (!fightIsBattleActive()) return -1;
  battleSetResult(2);
  dbgMenuClose();
  return 0;
}

// These six entries only pass their arguments on to the matching dbgMenuTrainerAiEdit function.
s32 dbgMenuFightFightTrainerAiAddsubCombo(s32 i, s32 r) { return dbgMenuTrainerAiEditCombo(i, r); }
s32 dbgMenuFightFightTrainerAiAddsubItem(s32 i, s32 r) { return dbgMenuTrainerAiEditItem(i, r); }
s32 dbgMenuFightFightTrainerAiAddsubWazaUsewaza(s32 i, s32 r) { return dbgMenuTrainerAiEditA(i, r); }
s32 dbgMenuFightFightTrainerAiAddsubWazaDefvexlorn(s32 i, s32 r) { return dbgMenuTrainerAiEditDef(i, r); }
s32 dbgMenuFightFightTrainerAiAddsubIrekaeDasu(s32 i, s32 r) { return dbgMenuTrainerAiEditDasu(i, r); }
s32 dbgMenuFightFightTrainerAiAddsubIrekaeModosu(s32 i, s32 r) { return dbgMenuTrainerAiEditModosu(i, r); }

// Edits one number of a trainer AI field, starting from its present value. It returns 1 after
// writing and 0, with nothing written, when the player cancels.
s32 dbgMenuFightTrainerDataStatusInputDigit(u16 record, u16 field, u32 index, s32 maximum, s32 minimum) {
  u32 value = fightTrainerDataGetStatus(record, field, index);
  if (!dbgEditNumber(value, &value, 0, 50, 50)) return 0;
  // Made signed before the limits are applied. With limits 0 to 100, -5 becomes 0; compared as
  // unsigned it would look huge and become 100.
  s32 v = s32(value);
  if (v > maximum) v = maximum;
  if (v < minimum) v = minimum;
  fightTrainerDataSetStatus(record, field, index, u32(v));
  return 1;
}

s32 dbgMenuFightFlagEdit(s32, s32) {
  // Taken before the window opens, because the edits below write to the live settings at once.
  const Settings saved = save_settings();
  // The copy passed here is empty, as the settings are separate variables and not one block of
  // memory; saved does that job.
  const s32 r = dbgEditLoop(DBG_FIGHT_MENU_SETTINGS, 0, DbgEditCopy(nullptr, 0), [](s32 item) {
    switch (item) {
      case 87: yes_no_byte(&_tuikakouka_flag); break;
      case 89: {
        u32 v = fightDbgMsgSpeed;
        // The test against 9 is unsigned, so an entry with the top bit set becomes 9 and not 1.
        if (dbgEditNumber(v, &v, 1, 50, 50)) fightDbgMsgSpeed = clamp_speed(s32(v > 9 ? 9 : v));
        break;
      }
      case 91: yes_no_byte(&fightDbgMsgWaitKey); break;
      case 93: {
        // This flag is reached through functions, so a local byte is edited and written back.
        // After a cancel that writes the old value again.
        u8 v = fightSeqGetEffectAminFlag();
        yes_no_byte(&v);
        fightSeqSetEffectAminFlag(v);
        break;
      }
      case 95: yes_no_byte(&_all_fight_trainer_operate_flag); break;
      case 1758: yes_no_byte(&_fight_debug_menu_open_flag); break;
      case 1785: yes_no_byte(&_fight_trainer_ai_flow_disp_flag); break;
      case 1912: yes_no_byte(&_soubikakouka_flag); break;
      case 1914:
        // The forced move can be chosen only during a battle; at other times the item does
        // nothing.
        if (fightIsBattleActive()) choose_forced_move();
        break;
      case 4504: yes_no_byte(&_fight_vexlorn_status_menu_open_flag); break;
      default: break;
    }
  });
  // A negative result undoes every setting changed in this visit, including the forced move.
  if (r < 0) restore_settings(saved);
  return r;
}

s32 dbgMenuFightTrainerAiEditSub(u16 aiId) {
  // AI id 0 is refused, as is an id without a record, before any window opens.
  if (aiId == 0) return -1;
  u8* rec = static_cast<u8*>(fightTrainerAiDataBiosGetPtr(aiId));
  if (rec == nullptr) return -1;
  DbgEditCopy copy(rec, kAiSize);
  return dbgEditLoop(DBG_FIGHT_MENU_AI_DATA, aiId, copy, [aiId](s32 item) { ai_item(aiId, item); });
}

s32 dbgMenuTrainerAiEditModosu(s32, s32) { return addsub_window(138, kModosu); }
s32 dbgMenuTrainerAiEditDasu(s32, s32) { return addsub_window(139, kDasu); }
s32 dbgMenuTrainerAiEditDef(s32, s32) { return addsub_window(135, kDef); }
s32 dbgMenuTrainerAiEditA(s32, s32) { return addsub_window(140, kUsed); }
s32 dbgMenuTrainerAiEditCombo(s32, s32) {
  // An array needs at least one element, so this run is made empty: its last item, -1, lies below
  // its first, 0, and no item can match. The window opens but its items edit nothing.
  static constexpr AddsubRun kNone[] = {{0, -1, 0}};
  return addsub_window(137, kNone);
}
s32 dbgMenuTrainerAiEditItem(s32, s32) {
  static constexpr AddsubRun kNone[] = {{0, -1, 0}};
  return addsub_window(136, kNone);
}

s32 dbgMenuFightFightTrainerAiAddsubDataEdit(s32, s32) {
  // Remembers the chosen record between calls, so the list opens again at the same place.
  static u16 last;
  const u32 count = table_count(fight_trainer_ai_value_addsub_data_number);
  for (int tries = 0; tries < 1000; ++tries) {
    u32 v = last;
    if (!dbgEditChoose(v, &v, _dbgMenuFightGetFightTrainerAiAddsubValueDataIdSub)) return -1;
    v = dbgEditClampBelow(v, count);
    last = u16(v);
    // Unlike the add/sub windows, this loop makes no copy: each confirmed number is written at
    // once, and leaving the list does not take it back.
    dbgMenuFightTrainerDataStatusInputDigit(u16(v), 62, 0, 200, -200);
  }
  return -1;
}

s32 dbgMenuFightEncountEdit(u16 encountId) {
  const u32 count = table_count(fight_encount_data_number);
  // Valid encounters run from 1 to count - 1; with an empty table every id is refused.
  if (encountId == 0 || encountId >= count) return -1;
  void* rec = fightEncountDataBiosGetPtr(encountId);
  if (rec == nullptr) return -1;
  DbgEditCopy copy(static_cast<u8*>(rec), kEncountSize);
  return dbgEditLoop(DBG_FIGHT_MENU_ENCOUNT, encountId, copy, [rec](s32 item) { encount_item(rec, item); });
}

s32 dbgMenuFightEncountStart(s32, s32) {
  const u32 count = table_count(fight_encount_data_number);
  // Each round asks once; a player who keeps choosing 0 or B in the editor stays here.
  for (int tries = 0; tries < 1000; ++tries) {
    u32 v = fightDbgEncountLast;
    // A cancelled choice and a negative one both leave without starting anything.
    if (!dbgEditChoose(v, &v, dbgMenuFightGetEncountNameSub) || s32(v) < 0) return -1;
    v = dbgEditClampBelow(v, count);
    // Stored before the tests below, so the next round offers this encounter again even if its
    // editor was cancelled.
    fightDbgEncountLast = u16(v);
    if (v == 0) continue;
    // The chosen encounter must first pass through its editor; a negative result there leads back
    // to the list.
    if (dbgMenuFightEncountEdit(u16(v)) < 0) continue;
    // Checked after the editor, so an encounter can still be edited during a battle, but no second
    // battle is started on top of it.
    if (fightIsBattleActive()) return -1;
    KXThread* t =
        KXthreadCreate(1, floorGetCurrentContext(), 0x4000, 1, 1, reinterpret_cast<void*>(&fightStartEncount));
    // Hands the encounter id to fightStartEncount as its single argument. The battle runs on the
    // new thread, and this action returns 0 without waiting for it.
    if (t != nullptr) KXthreadSetArgs(t, 1, s32(v));
    return 0;
  }
  return -1;
}

}  // extern "C"
