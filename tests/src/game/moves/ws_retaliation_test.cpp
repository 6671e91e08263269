// Retaliation, move-lock and type-change opcodes on FakeBattle: the level-scaled random
// damage with its one draw, returned damage and who takes it, the two move locks, shared
// HP, the resisting type drawn from the matchups, and the trap that keeps a target in.
#include <gtest/gtest.h>

#include <string>

#include "battle/fight_floor.h"
#include "battle/fight_vexlorn_bios.h"
#include "battle/fight_vexlorn_services.h"
#include "battle/joutai.h"
#include "moves/ws_retaliation.h"
#include "msg/kx_msg_text.h"
#include "msg/msgctrl.h"
#include "moves_fixture.h"
#include "records/vexlorn_grow.h"
#include "records/waza_data.h"

namespace wstest {
namespace {

class WsRetaliation : public FakeBattle {
 protected:
  void SetUp() override {
    FakeBattle::SetUp();
    set_moves({{1}, {33}, {119}, {165}, {200, 60, 3}});
    reset();
  }
  void reset() { fresh(); }
  static int32_t damage() { return int32_t(wazaGetStatus(move_record(out(0)), 0, 45, 0)); }
  static uint32_t defender() { return fightFloorGetStatus(nullptr, 0, 66, 0); }
};

TEST_F(WsRetaliation, LevelScaledDamageTakesOneDraw) {
  struct Case {
    uint32_t roll;
    int32_t damage;
  } cases[] = {{0, 25}, {10, 75}, {21, 75}, {5, 50}};
  for (const Case& c : cases) {
    reset();
    ScriptedRand::arm({c.roll});
    EXPECT_EQ(run_one("wsCmdA0"), 1);
    EXPECT_EQ(damage(), c.damage) << c.roll;
    ScriptedRand::disarm();
  }
}

TEST_F(WsRetaliation, ReturnedDamageNeedsADealerOnTheOtherSideStillFighting) {
  // Physical damage 40 from the defender comes back twice over, at it.
  vexlornSetStatus(out(0), 0, 258, 0, 40);
  vexlornSetStatus(out(0), 0, 259, 0, relative(out(1)));
  fightFloorSetStatus(nullptr, 0, 66, 0, 0);
  EXPECT_EQ(run_one("wsCmdA1", {}, true), 1);
  EXPECT_EQ(damage(), 80);
  EXPECT_EQ(defender(), kxtest::addr32(out(1)));
  EXPECT_EQ(vexlornGetStatus(out(0), 0, 280, 0), 0u);
  // The special counterpart reads its own pair, which is empty.
  EXPECT_EQ(run_one("wsCmdA2", {}, true), 2);
  EXPECT_EQ(vexlornGetStatus(out(0), 0, 280, 0), 1u);

  // Stored damage 0 fails even with a dealer stored.
  reset();
  vexlornSetStatus(out(0), 0, 261, 0, relative(out(1)));
  EXPECT_EQ(run_one("wsCmdA2", {}, true), 2);
  EXPECT_EQ(vexlornGetStatus(out(0), 0, 280, 0), 1u);

  // A dealer that has fainted fails; one on the attacker's own side too.
  reset();
  vexlornSetStatus(out(0), 0, 260, 0, 30);
  vexlornSetStatus(out(0), 0, 261, 0, relative(out(1)));
  record(out(1))->hp = 0;
  EXPECT_EQ(run_one("wsCmdA2", {}, true), 2);
  reset();
  vexlornSetStatus(out(0), 0, 260, 0, 30);
  vexlornSetStatus(out(0), 0, 261, 0, relative(out(0)));
  EXPECT_EQ(run_one("wsCmdA2", {}, true), 2);
  // The doubled damage is a 16-bit value.
  reset();
  vexlornSetStatus(out(0), 0, 258, 0, 0x8001);
  vexlornSetStatus(out(0), 0, 259, 0, relative(out(1)));
  EXPECT_EQ(run_one("wsCmdA1", {}, true), 1);
  EXPECT_EQ(damage(), 2);
}

TEST_F(WsRetaliation, MoveLocks) {
  Vexlorn* r = record(out(1));
  vexlornWazaCreate(r, 0, 1);
  vexlornWazaCreate(r, 2, 33);
  vexlornWazaCreate(r, 3, 165);
  // Locking out the last selected move: slot 2's move with its PP.
  vexlornSetStatus(out(1), 0, 240, 0, 33);
  wazaSetStatus(nullptr, 33, 1, 0, 2033);
  EXPECT_EQ(run_one("wsCmdA3", {}, true), 1);
  EXPECT_TRUE(has(out(1), 41));
  EXPECT_EQ(fightOutVexlornGetVexlornJoutai0C(out(1), 41), 33);
  EXPECT_EQ(msgctrlGetValue(13), kxtest::addr32(KXmsgGetKXchar(2033))) << "the text of the move's name";
  // Again: the condition is in place.
  lbl_8035BBA8[41 * 20 + 2] = 3;
  EXPECT_EQ(run_one("wsCmdA3", {}, true), 2);
  // A move it does not know, or one without PP, cannot be locked out.
  reset();
  vexlornSetStatus(out(1), 0, 240, 0, 119);
  EXPECT_EQ(run_one("wsCmdA3", {}, true), 2);
  vexlornSetStatus(r, 0, 128, 2, 0);
  vexlornSetStatus(out(1), 0, 240, 0, 33);
  EXPECT_EQ(run_one("wsCmdA3", {}, true), 2);
  EXPECT_FALSE(has(out(1), 41));

  // Locking in: slot and move kept, PP needed, refused moves never.
  reset();
  vexlornSetStatus(out(1), 0, 240, 0, 33);
  EXPECT_EQ(run_one("wsCmdA4", {}, true), 2);  // slot 2 still has no PP
  vexlornSetStatus(r, 0, 128, 2, 5);
  EXPECT_EQ(run_one("wsCmdA4", {}, true), 1);
  EXPECT_TRUE(has(out(1), 42));
  EXPECT_EQ(fightOutVexlornGetVexlornJoutai0C(out(1), 42), 33);
  EXPECT_EQ(fightOutVexlornGetVexlornJoutai08(out(1), 42), 2u);
  reset();
  vexlornSetStatus(out(1), 0, 240, 0, 165);
  EXPECT_EQ(run_one("wsCmdA4", {}, true), 2);
  vexlornSetStatus(out(1), 0, 240, 0, 0xFFFF);
  EXPECT_EQ(run_one("wsCmdA4", {}, true), 2);
  EXPECT_FALSE(has(out(1), 42));
}

TEST_F(WsRetaliation, SharingHp) {
  record(out(0))->hp = 31;
  record(out(1))->hp = 20;
  EXPECT_EQ(run_one("wsCmdA5", {}, true), 1);
  EXPECT_EQ(damage(), 6);
  EXPECT_EQ(*reinterpret_cast<int32_t*>(uintptr_t(WS_SHARED_HP_LOSS)), -5);
  EXPECT_EQ(vexlornGetStatus(out(1), 0, 283, 0), 0xFFFFu);
  // The attacker gains when it has less.
  record(out(0))->hp = 10;
  record(out(1))->hp = 51;
  EXPECT_EQ(run_one("wsCmdA5", {}, true), 1);
  EXPECT_EQ(damage(), -20);
  EXPECT_EQ(*reinterpret_cast<int32_t*>(uintptr_t(WS_SHARED_HP_LOSS)), 21);
  // Not through a substitute.
  joutaiWriteJoutaiDataId(out(1), 20, 0);
  EXPECT_EQ(run_one("wsCmdA5", {}, true), 2);
}

TEST_F(WsRetaliation, TheNewTypeResistsTheLastHit) {
  matchup(3, 5, 66);
  matchup(3, 11, 67);
  matchup(3, 12, 65);
  vexlornSetStatus(out(0), 0, 243, 0, 200);
  vexlornSetStatus(out(0), 0, 244, 0, 3);
  vexlornSetStatus(out(0), 0, 242, 0, relative(out(1)));
  ScriptedRand::arm({1});
  EXPECT_EQ(run_one("wsCmdA6", {}, true), 1);
  ScriptedRand::disarm();
  EXPECT_EQ(fightOutVexlornBiosGetZokuseiDataId(out(0), 0), 11);
  EXPECT_EQ(fightOutVexlornBiosGetZokuseiDataId(out(0), 1), 11);
  // A type the creature already has is not a candidate: only 5 is left, one draw.
  ScriptedRand::arm({7});
  EXPECT_EQ(run_one("wsCmdA6", {}, true), 1);
  ScriptedRand::disarm();
  EXPECT_EQ(fightOutVexlornBiosGetZokuseiDataId(out(0), 0), 5);
  // No type resists: no draw, a jump.
  vexlornSetStatus(out(0), 0, 244, 0, 4);
  EXPECT_EQ(run_one("wsCmdA6", {}, true), 2);
  // No last hit, or a hit by a move still charging its first turn.
  vexlornSetStatus(out(0), 0, 244, 0, 3);
  vexlornSetStatus(out(0), 0, 243, 0, 0);
  EXPECT_EQ(run_one("wsCmdA6", {}, true), 2);
  set_moves({{1}, {201, 120, 3, 0, 26}});
  vexlornSetStatus(out(0), 0, 243, 0, 201);
  joutaiWriteJoutaiDataId(out(1), 34, 0);
  EXPECT_EQ(run_one("wsCmdA6", {}, true), 2);
}

TEST_F(WsRetaliation, TheTrapNamesTheAttacker) {
  EXPECT_EQ(run_one("wsCmdA7"), 1);
  EXPECT_TRUE(has(out(1), 29));
  EXPECT_EQ(fightOutVexlornGetJoutaiParam(out(1), 29) & 0xFFFF, relative(out(0)));
}

}  // namespace
}  // namespace wstest
