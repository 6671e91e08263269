// Protection, acting order and target iteration opcodes on FakeBattle: the protect-like
// chances by success count and the last creature to act, the walk through the target
// slots, catching a switching creature, and the opcodes that re-point the roles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/fight_action.h"
#include "battle/fight_floor.h"
#include "battle/fight_vexlorn_bios.h"
#include "battle/fight_vexlorn_services.h"
#include "battle/joutai.h"
#include "moves/ws_turn_order.h"
#include "moves_fixture.h"
#include "records/waza_data.h"

namespace wstest {
namespace {

class WsTurnOrder : public FakeBattle {
 protected:
  void SetUp() override {
    FakeBattle::SetUp();
    set_moves({{1}, {182, 0, 0, 0, 111}, {197, 0, 0, 0, 116}, {203, 0, 0, 0, 7}, {228, 40}});
    reset();
  }
  void reset() {
    fresh();
    for (FightOutVexlorn* fo : {out(0), out(1)}) {
      vexlornSetStatus(fo, 0, 274, 0, 0);
      vexlornSetStatus(fo, 0, 241, 0, 0);
      vexlornSetStatus(fo, 0, 252, 0, 0);
      fightOutVexlornInitFightActionBuff(fo);
    }
  }
  // The defender still has its move to use this turn.
  static void defender_yet_to_act(uint16_t move = 1, FightOutVexlorn* at = nullptr) {
    fightOutVexlornCreateFightActionAttackWaza(out(1), nullptr, 19, 0, lbl_80375CA8, move,
                                               u16(relative(at != nullptr ? at : out(0))), 0, 0);
    fightFloorCreateFightOutVexlornPtrAry(nullptr);
  }
  static uint32_t successes() { return vexlornGetStatus(out(0), 0, 252, 0); }
};

TEST_F(WsTurnOrder, ProtectionGetsHarderWithEachRepeat) {
  struct Step {
    uint16_t lastUsed;
    uint32_t roll;
    bool works;
    uint32_t count;
  } steps[] = {
      {0, 0xFFFE, true, 1},  // a first use fails only on 65535
      {182, 0x7FFE, true, 2},  // right after protecting: below 0x7FFF
      {182, 0x3FFE, true, 3},  // then below 0x3FFF
      {182, 0x1FFE, true, 3},  // then below 0x1FFF, the count held at 3
      {182, 0x1FFF, false, 0},  // and fails at it
      {1, 0xFFFE, true, 1},  // another move between: counting starts again
      {0, 0xFFFF, false, 0},
  };
  engage(182);
  defender_yet_to_act();
  for (const Step& s : steps) {
    SCOPED_TRACE(std::to_string(s.roll));
    vexlornSetStatus(out(0), 0, 241, 0, s.lastUsed);
    joutaiInitJoutaiDataId(out(0), 43);
    wsSetWorkByte(WS_WORK_BYTES + 5, 9);
    ScriptedRand::arm({s.roll});
    EXPECT_EQ(run_one("wsCmd77"), 1);
    ScriptedRand::disarm();
    EXPECT_EQ(has(out(0), 43), s.works);
    EXPECT_EQ(variant(), s.works ? 0 : 2);
    EXPECT_EQ(successes(), s.count);
  }
  // Acting last fails whatever the roll.
  reset();
  engage(197);
  ScriptedRand::arm({0});
  EXPECT_EQ(run_one("wsCmd77"), 1);
  ScriptedRand::disarm();
  EXPECT_FALSE(has(out(0), 44));
  EXPECT_EQ(variant(), 2);
  EXPECT_TRUE(fightWazaIsJoutaiDataId(move_record(out(0)), 64));
  // Another protect-like sequence writes nothing and keeps the variant, but counts.
  reset();
  engage(203);
  defender_yet_to_act();
  ScriptedRand::arm({0});
  EXPECT_EQ(run_one("wsCmd77"), 1);
  ScriptedRand::disarm();
  EXPECT_EQ(variant(), 9);
  EXPECT_EQ(successes(), 1u);
}

TEST_F(WsTurnOrder, TurnChecks) {
  EXPECT_EQ(run_one("WS_NEKODAMASHI", {}, true), fightOutVexlornBiosGetFightoutTurnCount(out(0)) != 0 ? 1 : 2);
  fightOutVexlornBiosSetFightoutTurnCount(out(0), 0);
  EXPECT_EQ(run_one("WS_NEKODAMASHI", {}, true), 2);
  fightOutVexlornBiosSetFightoutTurnCount(out(0), 1);
  EXPECT_EQ(run_one("WS_NEKODAMASHI", {}, true), 1);
  EXPECT_EQ(run_one("wsCmdCF", {}, true), 2);
  vexlornSetStatus(out(0), 0, 260, 0, 12);
  EXPECT_EQ(run_one("wsCmdCF", {}, true), 1);
  // Every creature on the field has acted.
  EXPECT_EQ(run_one("WS_SCA_END_SET"), 1);
  EXPECT_EQ(vexlornGetStatus(out(0), 0, 274, 0), 1u);
  EXPECT_EQ(vexlornGetStatus(out(1), 0, 274, 0), 1u);
  // The endure rule without variance: a blow that would knock out leaves one HP.
  joutaiWriteJoutaiDataId(out(1), 44, 0);
  wazaSetStatus(move_record(out(0)), 0, 45, 0, 500);
  EXPECT_EQ(run_one("WS_KORAERU_CHECK"), 1);
  EXPECT_EQ(wazaGetStatus(move_record(out(0)), 0, 45, 0), 199u);
}

TEST_F(WsTurnOrder, TheTargetWalkSkipsTheAttackerAndEmptySlots) {
  fightFloorSetStatus(nullptr, 0, 66, 0, 0);
  EXPECT_EQ(run_one("wsCmdC2"), 1);
  EXPECT_EQ(fightFloorGetStatus(nullptr, 0, 66, 0), kxtest::addr32(out(1)));
  EXPECT_EQ(wsGetWorkByte(WS_TARGET_INDEX), 1);
  EXPECT_EQ(wsGetWorkByte(WS_TARGET_LIMIT), 8);
  // One on one there is no second target.
  EXPECT_EQ(run_one("wsCmd7A", {}, true), 1);
  EXPECT_EQ(wsGetWorkByte(WS_TARGET_INDEX), 8);
  // A fainted target is no target.
  record(out(1))->hp = 0;
  EXPECT_EQ(run_one("wsCmdC2"), 1);
  EXPECT_EQ(wsGetWorkByte(WS_TARGET_INDEX), 8);
}

TEST_F(WsTurnOrder, PursuitCatchesTheSwitchingCreature) {
  fightFloorSetStatus(nullptr, 0, 69, 0, kxtest::addr32(out(0)));
  wsSetWorkByte(WS_TARGET_LIMIT, 8);
  struct Case {
    const char* name;
    uint16_t move;
    uint16_t condition;
    bool caught;
  } cases[] = {
      {"pursuit at the switching creature", 228, 0, true},
      {"another move", 1, 0, false},
      {"asleep", 228, 8, false},
      {"frozen", 228, 7, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset();
    fightFloorSetStatus(nullptr, 0, 69, 0, kxtest::addr32(out(0)));
    defender_yet_to_act(c.move);
    if (c.condition != 0) joutaiWriteJoutaiDataId(out(1), c.condition, 0);
    fightFloorSetStatus(nullptr, 0, 66, 0, 0);
    wsSetWorkByte(WS_TARGET_INDEX, 0);
    wsSetServerStatusFlag(0x400u);
    EXPECT_EQ(run_one("wsCmdBA", {}, true), c.caught ? 1 : 2);
    if (c.caught) {
      EXPECT_EQ(fightFloorGetStatus(nullptr, 0, 66, 0), kxtest::addr32(out(1)));
      EXPECT_EQ(wsGetWorkByte(WS_TARGET_INDEX), 1);
      EXPECT_EQ(wsGetWorkByte(WS_ANIM_COUNT_A), 1);
      EXPECT_EQ(wsGetServerStatusFlag() & 0x400u, 0u);
      EXPECT_EQ(vexlornGetStatus(out(1), 0, 274, 0), 1u);
    } else {
      EXPECT_EQ(wsGetWorkByte(WS_TARGET_INDEX), 8);
    }
  }
  // Aimed elsewhere: not caught; a switching creature gone puts the index at the limit.
  reset();
  defender_yet_to_act(228, out(1));
  wsSetWorkByte(WS_TARGET_INDEX, 0);
  EXPECT_EQ(run_one("wsCmdBA", {}, true), 2);
  record(out(0))->hp = 0;
  wsSetWorkByte(WS_TARGET_INDEX, 0);
  EXPECT_EQ(run_one("wsCmdBA", {}, true), 2);
  EXPECT_EQ(wsGetWorkByte(WS_TARGET_INDEX), 8);
}

TEST_F(WsTurnOrder, RolesRepointed) {
  // 0xED: the appointed creature is the new defender; the attacker stays unless it was
  // its own defender, in which case the appointed creature takes over.
  fightFloorSetStatus(nullptr, 0, 75, 0, kxtest::addr32(out(1)));
  EXPECT_EQ(run_one("wsCmdED"), 1);
  EXPECT_EQ(fightFloorGetStatus(nullptr, 0, 54, 0), kxtest::addr32(out(0)));
  EXPECT_EQ(fightFloorGetStatus(nullptr, 0, 66, 0), kxtest::addr32(out(1)));
  EXPECT_EQ(fightFloorGetStatus(nullptr, 0, 71, 0), kxtest::addr32(out(0)));
  EXPECT_EQ(fightFloorGetStatus(nullptr, 0, 75, 0), kxtest::addr32(out(0)));
  fightFloorSetStatus(nullptr, 0, 66, 0, kxtest::addr32(out(0)));
  fightFloorSetStatus(nullptr, 0, 75, 0, kxtest::addr32(out(1)));
  EXPECT_EQ(run_one("wsCmdED"), 1);
  EXPECT_EQ(fightFloorGetStatus(nullptr, 0, 54, 0), kxtest::addr32(out(1)));
  EXPECT_EQ(fightFloorGetStatus(nullptr, 0, 66, 0), kxtest::addr32(out(1)));
  // 0x5F swaps attacker and defender and toggles the swapped bit.
  engage(1);
  EXPECT_EQ(run_one("WS_SWITCH_A_D"), 1);
  EXPECT_EQ(fightFloorGetStatus(nullptr, 0, 54, 0), kxtest::addr32(out(1)));
  EXPECT_EQ(wsGetServerStatusFlag() & 0x1000u, 0x1000u);
  EXPECT_EQ(run_one("WS_SWITCH_A_D"), 1);
  EXPECT_EQ(wsGetServerStatusFlag() & 0x1000u, 0u);
  // 0xE3 asks whether the target is still fighting.
  EXPECT_EQ(run_one("wsCmdE3", {18}, true), 1);
  record(out(1))->hp = 0;
  EXPECT_EQ(run_one("wsCmdE3", {18}, true), 2);
  // 0xE6 and 0x8E: the script's bytes.
  wsSetWorkByte(WS_ENDURE_MARK, 0x01);
  fightFloorSetStatus(nullptr, 0, 75, 0, kxtest::addr32(out(1)));
  EXPECT_EQ(run_one("wsCmdE6"), 1);
  EXPECT_EQ(wsGetWorkByte(WS_ENDURE_MARK), 0x81);
  joutaiWriteJoutaiDataId(out(1), 20, 0);
  wsSetWorkByte(WS_ENDURE_MARK, 0);
  EXPECT_EQ(run_one("wsCmdE6"), 1);
  EXPECT_EQ(wsGetWorkByte(WS_ENDURE_MARK), 0);
  wsSetWorkByte(WS_SCRIPT_FLAG, 5);
  EXPECT_EQ(run_one("wsCmd8E"), 1);
  EXPECT_EQ(wsGetWorkByte(WS_SCRIPT_FLAG), 0);
  // 0x98 refreshes the named creature's window.
  recorder().stage = true;
  recorder().names[out(1)] = "defender";
  EXPECT_EQ(run_one("wsCmd98", {18}), 1);
  recorder().stage = false;
  EXPECT_EQ(recorder().sequences, (std::vector<std::string>{"renew window defender"}));
}

}  // namespace
}  // namespace wstest
