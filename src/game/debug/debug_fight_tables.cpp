// The battle branch's choosers and editors of single table records: trainer creature parts,
// moves, and the kept trainer-data record whose battle messages can be shown.
#include <string.h>

#include "battle/fight_data.h"
#include "battle/fight_main.h"
#include "battle/fight_trainer_data.h"
#include "debug/debug_edit.h"
#include "debug/debug_fight.h"
#include "kx/kx_uses.h"
#include "menu/menu.h"
#include "records/waza_data.h"

extern "C" {

// Lets a person pick a table record by name and then change its fields through menu items. The
// part and move choosers open on the number picked last, bring the answer into range and pass it
// to their Sub editor, which finds the record and gives dbgEditLoop a callback from item numbers
// to fields. Trainer data works in two steps: the chooser stores its number here, and the message
// items read it later, so they show record 0 until a choice is made.
u16 fightDbgTrainerDataKept;

}  // extern "C"

namespace {

constexpr u32 kPartSize = 20;
constexpr u16 kMaxMove = 354;
// A chooser is asked again after each edit until it is cancelled; this many rounds at most.
constexpr int kMaxRounds = 1000;

u32 count_at(u32 countAddress) { return countAddress != 0 ? *kx_ptr<u32>(countAddress) : 0; }

// Part editor items: the move type whose revision each edits.
constexpr struct {
  s16 item;
  u8 type;
} kPartItems[] = {{1534, 1}, {1535, 2}, {1536, 3}, {4077, 4},  {1537, 5}, {1538, 6},
                  {1539, 7}, {1540, 8}, {1541, 9}, {1542, 10}, {1543, 11}};

// The chosen number is written only when the chooser accepts. It is capped at 11, the last type
// the name getter knows, so 14 is stored as 11; 0 passes through unchanged.
void move_type_field(u16 move, u16 field, u32 index) {
  u32 v = wazaGetStatus(nullptr, move, field, index);
  if (dbgEditChoose(v, &v, _dbgMenuFightGetWazaTypeIdSub)) wazaSetStatus(nullptr, move, field, index, v > 11 ? 11 : v);
}

}  // namespace

extern "C" {

s32 dbgMenuFightTrainerPartEditSub(u16 partId) {
  if (partId == 0) return -1;
  u8* rec = static_cast<u8*>(fightTrainerVexlornPartDataBiosGetPtr(partId));
  if (rec == nullptr) return -1;
  return dbgEditLoop(DBG_FIGHT_MENU_PART, partId, DbgEditCopy(rec, kPartSize), [partId](s32 item) {
    // Items outside the table fall through without effect. The type has to be looked up, not
    // computed, because item 4077 stands between 1536 and 1537.
    for (const auto& p : kPartItems) {
      if (p.item == item) dbgMenuFightTrainerDataStatusInputDigit(partId, 12, p.type, 255, 0);
    }
  });
}

s32 dbgMenuFightFightTrainerVexlornPartDataEdit(s32, s32) {
  if (!fightIsBattleActive()) return -1;
  static u16 last;
  const u32 count = count_at(fight_trainer_vexlorn_part_data_number);
  for (int round = 0; round < kMaxRounds; ++round) {
    u32 v = last;
    // A negative number counts as a cancel, like a refused choice. This is the usual way out of
    // the loop.
    if (!dbgEditChoose(v, &v, _dbgMenuFightGetFightTrainerVexlornPartDataIdSub) || s32(v) < 0) return -1;
    // Being static, the number is where the next round and the next visit start. If it is 0 the
    // editor returns -1 at once and the chooser simply asks again.
    last = u16(dbgEditClampBelow(v, count));
    dbgMenuFightTrainerPartEditSub(last);
  }
  return -1;
}

s32 dbgMenuFightWazaEditSub(u16 move) {
  if (move == 0 || move > kMaxMove) return -1;
  u8* rec = static_cast<u8*>(wazaDataBiosGetPtr(move));
  if (rec == nullptr) return -1;
  return dbgEditLoop(DBG_FIGHT_MENU_MOVE, move, DbgEditCopy(rec, WAZA_RECORD_SIZE), [move](s32 item) {
    switch (item) {
      case 1553: {
        s32 v = s32(wazaGetStatus(nullptr, move, 27, 0));
        if (dbgEditYesNoField(&v)) wazaSetStatus(nullptr, move, 27, 0, u32(v));
        break;
      }
      // The item order is not the index order: 1555, 1556 and 1554 edit entries 0, 1 and 2 of
      // field 26.
      case 1555: move_type_field(move, 26, 0); break;
      case 1556: move_type_field(move, 26, 1); break;
      case 1554: move_type_field(move, 26, 2); break;
      default: break;
    }
  });
}

s32 dbgMenuFightWazaEdit(s32, s32) {
  if (!fightIsBattleActive()) return -1;
  static u16 last;
  for (int round = 0; round < kMaxRounds; ++round) {
    u32 v = last;
    if (!dbgEditChoose(v, &v, _dbgMenuFightGetWazaDataIdSub) || s32(v) < 0) return -1;
    // The cap is the last move itself, so 400 becomes 354, which the editor still accepts.
    last = u16(v > kMaxMove ? kMaxMove : v);
    dbgMenuFightWazaEditSub(last);
  }
  return -1;
}

s32 dbgMenuFightTrainerChoose(s32, s32) {
  u32 v = fightDbgTrainerDataKept;
  if (!dbgEditChoose(v, &v, dbgMenuFightGetTrainerDataNameSub) || s32(v) < 0) return -1;
  fightDbgTrainerDataKept = u16(dbgEditClampBelow(v, count_at(lbl_80478F20)));
  return 1;
}

s32 dbgMenuFightTrainerShowMessage(u32 n) {
  const u32 message = fightTrainerDataGetStatus(fightDbgTrainerDataKept, 8, n);
  // A zero id means the record has no message n, so no window is opened.
  if (message == 0) return -1;
  winMsgOpenFight(message, 1, 1);
  winMsgCloseFight(0);
  return 1;
}

s32 dbgMenuFightTrainerMsg0(s32, s32) { return dbgMenuFightTrainerShowMessage(0); }
s32 dbgMenuFightTrainerMsg1(s32, s32) { return dbgMenuFightTrainerShowMessage(1); }
s32 dbgMenuFightTrainerMsg2(s32, s32) { return dbgMenuFightTrainerShowMessage(2); }
s32 dbgMenuFightTrainerMsg3(s32, s32) { return dbgMenuFightTrainerShowMessage(3); }

}  // extern "C"
