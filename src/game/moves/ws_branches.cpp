// Branch opcodes on a creature's conditions, ability, side, stages and types. A taken
// branch sets the position to its big-endian address operand; one not taken moves past
// the opcode. Only the ability branch changes anything: it names the creature it matched.
#include "moves/ws_branches.h"

#include "battle/fight_floor.h"
#include "battle/fight_records.h"
#include "battle/fight_vexlorn.h"
#include "battle/fight_vexlorn_bios.h"
#include "kx/kx_uses.h"
#include "moves/fight_stages.h"
#include "moves/ws_machine.h"
#include "records/vexlorn.h"

namespace {

FightOutVexlorn* creature(u8 id) { return static_cast<FightOutVexlorn*>(fightTargetGetPtrAsNowFightType(id, nullptr)); }
bool has(const FightOutVexlorn* fo, u16 id) {
  return fo != nullptr && fightOutVexlornIsVexlornJoutaiDataId(fo, id) != 0;
}
bool major(const FightOutVexlorn* fo) {
  for (u16 id = 3; id <= 8; ++id) {
    if (has(fo, id)) return true;
  }
  return false;
}
u8 stage(FightOutVexlorn* fo, u8 index) {
  // Indices outside 1 to 7 read field 0, which holds no stage.
  return fo != nullptr ? u8(vexlornGetStatus(fo, 0, u16(fightSeqCondChgActTypeToVexlornStatusId(index)), 0)) : 0;
}
void branch(bool taken, u32 target, u32 length) {
  if (taken) {
    lbl_8047B610 = target;
  } else {
    ws::advance(length);
  }
}

// 0x1C and 0x1D: id 1 any major status, 2 one of conditions 3 to 6, else the condition
// on a creature still in the fight.
void condition_branch() {
  const u8* op = ws::operands(10);
  if (op == nullptr) return;
  FightOutVexlorn* fo = creature(op[1]);
  const u16 id = u16(ws::be32(op + 2));
  bool taken;
  if (id == 1) {
    taken = major(fo);
  } else if (id == 2) {
    taken = fo != nullptr && fightOutVexlornIsJoutaiKaragenki(fo) == 1;
  } else {
    taken = has(fo, id) && fightOutVexlornCheckFightOut(fo) == 1;
  }
  branch(taken, ws::be32(op + 6), 10);
}

}  // namespace

extern "C" {

void WS_CONDITION_CHECK(void) { condition_branch(); }
void wsCmd1D(void) { condition_branch(); }

void wsCmd1E(void) {
  const u8* op = ws::operands(7);
  if (op == nullptr) return;
  FightOutVexlorn* fo = creature(op[1]);
  const bool taken = fo != nullptr && fightOutVexlornGetTokuseiDataId(fo) == op[2];
  if (taken) fightFloorSetStatus(fightFloorGetNowPtr(), 0, 72, 0, kx_addr32(fo, __FILE__, __LINE__));
  branch(taken, ws::be32(op + 3), 7);
}

void WS_SIDECONDITION_CHECK(void) {
  const u8* op = ws::operands(8);
  if (op == nullptr) return;
  FightOutVexlorn* fo = creature(op[1]);
  FightSide* side = fo != nullptr ? static_cast<FightSide*>(fightTargetGetPtrAsNowFightType(2, fo)) : nullptr;
  branch(side != nullptr && fightSideIsJoutaiDataId(side, ws::be16(op + 2)) == 1, ws::be32(op + 4), 8);
}

void wsCmd20(void) {
  const u8* op = ws::operands(9);
  if (op == nullptr) return;
  const u8 s = stage(creature(op[1]), op[3]);
  const u8 v = op[4];
  bool taken = false;
  switch (op[2]) {
    case 0: taken = v == s; break;
    case 1: taken = v != s; break;
    case 2: taken = v < s; break;
    case 3: taken = s < v; break;
    case 4: taken = (v & s) != 0; break;
    case 5: taken = (v & s) == 0; break;
    default: break;
  }
  branch(taken, ws::be32(op + 5), 9);
}

void WS_WAZAKOUKA_CHECK(void) {
  const u8* op = ws::operands(11);
  if (op == nullptr) return;
  FightOutVexlorn* fo = creature(op[1]);
  const u8 is = fo != nullptr ? fightOutVexlornIsVexlornJoutaiDataId(fo, u16(ws::be32(op + 2))) : 0;
  branch(is == op[6], ws::be32(op + 7), 11);
}

void WS_CHECK_TYPE(void) {
  const u8* op = ws::operands(7);
  if (op == nullptr) return;
  FightOutVexlorn* fo = creature(op[1]);
  const bool taken = fightOutVexlornIsZokuseiDataId(fo, op[2]) != 0;
  branch(taken, ws::be32(op + 3), 7);
}

void wsCmdB4(void) {
  const u8* op = ws::operands(6);
  if (op == nullptr) return;
  FightOutVexlorn* d = creature(18);
  branch(has(d, 9) && stage(d, op[1]) > 11, ws::be32(op + 2), 6);
}

}  // extern "C"
