// The power and HP opcodes that hang on conditions, levels or the party, on FakeBattle:
// spitting up the stockpile, the one-hit knock-out with its levels, draws and survivals,
// the stacking rollout and fury powers, hidden power, the party attack's three ways on,
// memento, the wish and the self-destruct with its damp check and target walk.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/fight_floor.h"
#include "battle/fight_vexlorn_bios.h"
#include "battle/fight_vexlorn_services.h"
#include "battle/joutai.h"
#include "moves/fight_damage.h"
#include "moves/fight_formulas.h"
#include "moves/ws_power.h"
#include "moves_fixture.h"
#include "records/vexlorn_dark.h"
#include "records/vexlorn_grow.h"
#include "records/waza_data.h"

namespace wstest {
namespace {

class WsHpFormulas : public FakeBattle {
 protected:
  void SetUp() override {
    FakeBattle::SetUp();
    set_moves({{1, 40}, {12, 0}, {205, 30}, {210, 10}, {254, 0}, {255, 100}, {251, 10}});
    wazaDataBiosSetAvg(wazaDataBiosGetPtr(12), 30);
    // Stacking rows: the stockpile (45), the rollout (47) and fury (46), three at most;
    // rollout, the lock of 0xAF (24) and the wish (53) take slots unused here.
    share_slot(47, 56);
    share_slot(24, 57);
    share_slot(53, 58);
    for (uint16_t id : {45, 46, 47}) {
      lbl_8035BBA8[id * 20 + 2] = 4;
      lbl_8035BBA8[id * 20 + 3] = 3;
    }
    reset();
  }
  void reset() {
    fresh();
    wsSetWorkByte(WS_WORK_BYTES + 6, 0);
  }
  static void stack(FightOutVexlorn* fo, uint16_t id, int n) {
    for (int i = 0; i < n; ++i) fightOutVexlornWriteVexlornJoutaiDataId(fo, id, 0);
  }
};

TEST_F(WsHpFormulas, SpittingUpTheStockpile) {
  engage(255);
  EXPECT_EQ(run_one("wsCmd86", {}, true), 2);
  FightWaza* w = move_record(out(0));
  const s32 d = fightSeqCalcDamage(kxtest::addr32(out(0)), kxtest::addr32(out(1)), kxtest::addr32(side(1)), 255,
                                   wazaGetStatus(w, 0, 47, 0), s32(wazaGetStatus(w, 0, 48, 0)));
  ASSERT_GT(d, 0);
  stack(out(0), 45, 2);
  EXPECT_EQ(run_one("wsCmd86", {}, true), 1);
  EXPECT_EQ(move_field(45), d * 2);
  EXPECT_EQ(wsGetWorkByte(WS_ANIM_COUNT_A), 2);
  EXPECT_FALSE(has(out(0), 45));
  // Helped, three stacks: worth 15/10.
  stack(out(0), 45, 3);
  joutaiWriteJoutaiDataId(out(0), 50, 0);
  EXPECT_EQ(run_one("wsCmd86", {}, true), 1);
  EXPECT_EQ(move_field(45), d * 3 * 15 / 10);
  // Stopped by protection: the stockpile goes all the same, no damage is set.
  wazaSetStatus(w, 0, 45, 0, 7);
  stack(out(0), 45, 1);
  wsSetWorkByte(WS_WORK_BYTES + 6, 1);
  EXPECT_EQ(run_one("wsCmd86", {}, true), 1);
  EXPECT_EQ(move_field(45), 7);
  EXPECT_FALSE(has(out(0), 45));
}

TEST_F(WsHpFormulas, TheOneHitKnockOut) {
  struct Case {
    const char* name;
    uint8_t attackerLevel;
    bool lockedOn;
    std::vector<uint32_t> rolls;
    uint8_t ending;
    uint8_t variant;  // 9 untouched
  } cases[] = {
      // Equal levels, accuracy 30: hits while roll % 100 + 1 is at most 29.
      {"roll 28 hits", 50, false, {28}, 1, 9},         {"roll 128 hits", 50, false, {128}, 1, 9},
      {"roll 29 misses", 50, false, {29}, 2, 0},       {"a lower level always misses", 40, true, {}, 2, 1},
      {"locked on needs no roll", 50, true, {}, 1, 9}, {"a higher level helps", 60, false, {38}, 1, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset();
    engage(12);
    Creature a;
    a.level = c.attackerLevel;
    set_creature(out(0), a);
    if (c.lockedOn) fightOutVexlornWriteVexlornJoutaiDataId(out(1), 29, u16(relative(out(0))));
    ScriptedRand::arm(c.rolls);
    EXPECT_EQ(run_one("fightCheckOneHitKO", {}, true), c.ending);
    ScriptedRand::disarm();
    EXPECT_EQ(variant(), c.variant);
    EXPECT_EQ(fightFloorGetStatus(nullptr, 0, 73, 0), kxtest::addr32(out(1)));
    if (c.ending == 1) {
      EXPECT_EQ(move_field(45), 200);
      EXPECT_TRUE(marked(68));
    } else {
      EXPECT_TRUE(marked(64));
    }
  }
  // Enduring leaves one HP; ability 5 goes to its own script.
  reset();
  engage(12);
  joutaiWriteJoutaiDataId(out(1), 44, 0);
  ScriptedRand::arm({0});
  EXPECT_EQ(run_one("fightCheckOneHitKO", {}, true), 1);
  ScriptedRand::disarm();
  EXPECT_EQ(move_field(45), 199);
  EXPECT_TRUE(marked(70));
  reset();
  engage(12);
  out(1)->tokusei = 5;
  EXPECT_EQ(run_one("fightCheckOneHitKO", {}, true, {WS_STURDY_SCRIPT}), 3);
  EXPECT_TRUE(marked(64));
}

TEST_F(WsHpFormulas, TheLockOfOxAFAndItsHeal) {
  EXPECT_EQ(run_one("wsCmdAF", {}, true), 1);
  EXPECT_TRUE(has(out(1), 24));
  EXPECT_EQ(move_field(45), 100);
  lbl_8035BBA8[24 * 20 + 2] = 3;
  EXPECT_EQ(run_one("wsCmdAF", {}, true), 2);
}

TEST_F(WsHpFormulas, RolloutDoublesEachTurnAndStopsAtItsLimit) {
  lbl_80279C90[0] = 34;
  engage(205);
  struct Step {
    uint32_t power;
    bool going;
  } steps[] = {{30, true}, {60, true}, {120, false}};
  for (const Step& s : steps) {
    EXPECT_EQ(run_one("wsCmdB3"), 1);
    EXPECT_EQ(uint32_t(move_field(47)), s.power);
    EXPECT_EQ(has(out(0), 47), s.going);
    EXPECT_EQ(has(out(0), 34), s.going);
  }
  EXPECT_EQ(out(0)->keepWaza.useWaza, 205);
  // Curled up: twice again.
  joutaiWriteJoutaiDataId(out(0), 26, 0);
  EXPECT_EQ(run_one("wsCmdB3"), 1);
  EXPECT_EQ(move_field(47), 60);
  // A miss ends the roll and goes to the miss script.
  fightWazaWriteJoutaiDataId(move_record(out(0)), 64, 0);
  EXPECT_EQ(run_one("wsCmdB3", {}, false, {WS_MISSED_SCRIPT}), 3);
  EXPECT_FALSE(has(out(0), 34));
  lbl_80279C90[0] = 0;
}

TEST_F(WsHpFormulas, FuryDoublesUntilAMiss) {
  engage(210);
  for (uint32_t power : {10u, 20u, 40u, 40u}) {
    EXPECT_EQ(run_one("wsCmdB5"), 1);
    EXPECT_EQ(uint32_t(move_field(47)), power);
  }
  fightWazaWriteJoutaiDataId(move_record(out(0)), 64, 0);
  EXPECT_EQ(run_one("wsCmdB5", {}, false, {WS_MISSED_SCRIPT}), 3);
  EXPECT_FALSE(has(out(0), 46));
}

TEST_F(WsHpFormulas, HiddenPowerComesFromTheRecord) {
  u16 power = 0, type = 0;
  vexlornGetMezamerupower(record(out(0)), &power, &type);
  EXPECT_EQ(run_one("wsCmdC1"), 1);
  EXPECT_EQ(move_field(47), power);
  EXPECT_EQ(move_field(48), type);
}

// The party attack's three ways on: 1 the hit, 2 the first address (the party ran out),
// 3 the second (nobody could attack at all).
uint8_t beat_up() {
  constexpr uint32_t kMarker = 0x80379000u;
  Asm a(0x80378100u);
  a.op("wsCmdC4").to("out").to("nobody");
  a.op("wsCmd2E").u32(kMarker).u8(1).op("WS_SEQRET");
  a.label("out").op("wsCmd2E").u32(kMarker).u8(2).op("WS_SEQRET");
  a.label("nobody").op("wsCmd2E").u32(kMarker).u8(3).op("WS_SEQRET");
  a.place();
  *reinterpret_cast<uint8_t*>(uintptr_t(kMarker)) = 0;
  wsRunScript(nullptr, 0x80378100u, 0);
  return *reinterpret_cast<uint8_t*>(uintptr_t(kMarker));
}

TEST_F(WsHpFormulas, ThePartyAttacksOneMemberAtATime) {
  engage(251);
  wsSetWorkByte(WS_WORK_BYTES, 0);
  EXPECT_EQ(beat_up(), 1);
  Vexlorn* r = record(out(0));
  EXPECT_EQ(move_field(45), s32(fn_80216CF8(251, r->vexlornDataId, r->level, record(out(1))->vexlornDataId)));
  EXPECT_EQ(wsGetWorkByte(WS_WORK_BYTES), 1);
  // The party has no second member: the attack is over.
  EXPECT_EQ(beat_up(), 2);
  // A member with a major condition (kept in its record) stays back; with nobody, the
  // second address.
  lbl_8035BBA8[3 * 20 + 1] = 0;
  lbl_8035BBA8[3 * 20 + 8] = 0;
  lbl_8035BBA8[3 * 20 + 9] = 124;
  fightOutVexlornWriteVexlornJoutaiDataId(out(0), 3, 0);
  ASSERT_EQ(vexlornIsJoutaiNormal(record(out(0))), 0);
  wsSetWorkByte(WS_WORK_BYTES, 0);
  EXPECT_EQ(beat_up(), 3);
  // A fainted defender: the first address at once.
  record(out(1))->hp = 0;
  wsSetWorkByte(WS_WORK_BYTES, 0);
  EXPECT_EQ(beat_up(), 2);
}

TEST_F(WsHpFormulas, MementoNeedsAStageToLowerOrProtection) {
  record(out(0))->hp = 120;
  out(1)->abicnt[0] = 0;
  out(1)->abicnt[2] = 0;
  EXPECT_EQ(run_one("wsCmdC9", {}, true), 2);
  wsSetWorkByte(WS_WORK_BYTES + 6, 1);
  EXPECT_EQ(run_one("wsCmdC9", {}, true), 1);
  EXPECT_EQ(move_field(45), 120);
  wsSetWorkByte(WS_WORK_BYTES + 6, 0);
  out(1)->abicnt[2] = 3;
  EXPECT_EQ(run_one("wsCmdC9", {}, true), 1);
}

TEST_F(WsHpFormulas, TheWishIsMadeAndGranted) {
  EXPECT_EQ(run_one("wsCmdD4", {0}, true), 1);
  EXPECT_TRUE(has(out(0), 53));
  EXPECT_EQ(fightOutVexlornGetVexlornJoutai08(out(0), 53), vexlornGetStatus(record(out(0)), 0, 119, 0));
  lbl_8035BBA8[53 * 20 + 2] = 3;
  EXPECT_EQ(run_one("wsCmdD4", {0}, true), 2);
  // Granted to a defender at full HP: nothing to heal.
  EXPECT_EQ(run_one("wsCmdD4", {1}, true), 2);
  EXPECT_EQ(move_field(45), -100);
  record(out(1))->hp = 150;
  EXPECT_EQ(run_one("wsCmdD4", {1}, true), 1);
}

TEST_F(WsHpFormulas, SelfDestructChecksForDampThenWalksTheTargets) {
  record(out(0))->hp = 77;
  fightFloorSetStatus(nullptr, 0, 66, 0, 0);
  EXPECT_EQ(run_one("wsCmd78"), 1);
  EXPECT_EQ(move_field(45), 77);
  EXPECT_EQ(fightFloorGetStatus(nullptr, 0, 66, 0), kxtest::addr32(out(1)));
  EXPECT_EQ(wsGetWorkByte(WS_TARGET_LIMIT), 8);
  EXPECT_EQ(fightFloorGetStatus(nullptr, 0, 93, wsGetWorkByte(WS_TARGET_INDEX)), kxtest::addr32(out(1)));
  // A damp creature on the field stops it.
  out(1)->tokusei = 6;
  fightFloorSetStatus(nullptr, 0, 66, 0, 0);
  EXPECT_EQ(run_one("wsCmd78", {}, false, {WS_DAMP_SCRIPT}), 3);
  EXPECT_EQ(fightFloorGetStatus(nullptr, 0, 66, 0), kxtest::addr32(out(1)));
  out(1)->tokusei = 0;
}

}  // namespace
}  // namespace wstest
