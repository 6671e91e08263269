// Rule opcodes of single moves on FakeBattle: the battle item applied to its user (the
// HP through the damage opcode), the sub-commands of 0x76, seeding, copying the target,
// the substitute's cost, learning the target's last move for good and the linked faint.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "battle/fight_floor.h"
#include "battle/fight_vexlorn_bios.h"
#include "battle/fight_vexlorn_services.h"
#include "battle/joutai.h"
#include "moves/ws_move_rules.h"
#include "moves/ws_rewards.h"
#include "moves_fixture.h"
#include "records/item_data.h"
#include "records/vexlorn_grow.h"
#include "records/waza_data.h"

namespace wstest {
namespace {

class WsMoveRules : public FakeBattle {
 protected:
  void SetUp() override {
    FakeBattle::SetUp();
    set_moves({{1}, {33}, {165}, {166}});
    // Seeding (28) and the trap (14) share slots of conditions these tests never use.
    share_slot(28, 56);
    share_slot(14, 57);
    reset();
  }
  void reset() { fresh(); }
};

TEST_F(WsMoveRules, SeedingNeedsAHitAndATargetThatIsNotOfTheGrassType) {
  EXPECT_EQ(run_one("wsCmd7F"), 1);
  EXPECT_TRUE(has(out(1), 28));
  EXPECT_EQ(fightOutVexlornGetJoutaiParam(out(1), 28) & 0xFFFF, relative(out(0)));
  EXPECT_EQ(variant(), 0);
  // A target of type 12 is immune.
  reset();
  out(1)->zokusei[1] = 12;
  EXPECT_EQ(run_one("wsCmd7F"), 1);
  EXPECT_FALSE(has(out(1), 28));
  EXPECT_EQ(variant(), 2);
  EXPECT_TRUE(marked(64));
  // A move that missed seeds nothing.
  reset();
  fightWazaWriteJoutaiDataId(move_record(out(0)), 64, 0);
  EXPECT_EQ(run_one("wsCmd7F"), 1);
  EXPECT_FALSE(has(out(1), 28));
  EXPECT_EQ(variant(), 1);
}

TEST_F(WsMoveRules, TheSubstituteCostsAQuarterStrictlyBelowTheHp) {
  struct Case {
    uint16_t hp, maxHp;
    bool built;
    int32_t cost;
  } cases[] = {{200, 200, true, 50}, {51, 200, true, 50}, {50, 200, false, 0}, {2, 3, true, 1}, {1, 3, false, 0}};
  for (const Case& c : cases) {
    reset();
    Creature a;
    a.hp = c.hp;
    a.maxHp = c.maxHp;
    set_creature(out(0), a);
    SCOPED_TRACE(std::to_string(c.hp) + " of " + std::to_string(c.maxHp));
    EXPECT_EQ(run_one("wsCmd9C"), 1);
    EXPECT_EQ(has(out(0), 20), c.built);
    EXPECT_EQ(move_field(45), c.cost);
    EXPECT_EQ(variant(), c.built ? 0 : 1);
    EXPECT_EQ((wsGetServerStatusFlag() & 0x100u) != 0, c.built);
    if (c.built) EXPECT_EQ(fightOutVexlornGetJoutaiMigawariHp(out(0)), uint32_t(c.cost));
  }
  // Building it frees the creature from a trap.
  reset();
  joutaiWriteJoutaiDataId(out(0), 14, 0);
  EXPECT_EQ(run_one("wsCmd9C"), 1);
  EXPECT_FALSE(has(out(0), 14));
}

TEST_F(WsMoveRules, CopyingTheTargetRefusesDarkAndHiddenCreatures) {
  record(out(1))->rnd = 0x12345678u;
  EXPECT_EQ(run_one("wsCmd9B"), 1);
  EXPECT_TRUE(has(out(0), 16));
  EXPECT_EQ(fightOutVexlornGetVexlornJoutai08(out(0), 16), 0x12345678u);
  EXPECT_EQ(variant(), 0);
  EXPECT_EQ(move_field(39), 0xFFFF);
  EXPECT_EQ(fightOutVexlornIsUseHensinBuff(out(0)), 1);

  struct Case {
    const char* name;
    std::function<void()> make;
  } cases[] = {
      {"dark",
       [] {
         record(out(1))->darkvexlornDataId = 1;
         record(out(1))->dp = 0;
       }},
      {"already copied", [] { joutaiWriteJoutaiDataId(out(1), 16, 0); }},
      {"vanished", [] { joutaiWriteJoutaiDataId(out(1), 32, 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset();
    out(0)->current = out(0)->moto;
    c.make();
    EXPECT_EQ(run_one("wsCmd9B"), 1);
    EXPECT_FALSE(has(out(0), 16));
    EXPECT_EQ(variant(), 1);
    EXPECT_TRUE(marked(69));
    EXPECT_EQ(move_field(39), 0xFFFF);
  }
}

TEST_F(WsMoveRules, LearningTheTargetsLastMoveForGood) {
  FightVexlorn* first = reinterpret_cast<FightVexlorn*>(uintptr_t(out(0)->moto));
  Vexlorn* kept = &first->buff;
  vexlornWazaCreate(kept, 0, 1);
  wazaSetStatus(move_record(out(0)), 0, 38, 0, 2);
  vexlornSetStatus(out(1), 0, 239, 0, 33);
  EXPECT_EQ(run_one("wsCmdA8", {}, true), 1);
  EXPECT_EQ(vexlornGetStatus(kept, 0, 127, 2), 33u);
  EXPECT_EQ(move_field(39), 0xFFFF);
  // Known already, never used, or a move that may not be learned so.
  for (uint16_t m : {uint16_t(33), uint16_t(0xFFFF), uint16_t(165), uint16_t(166), uint16_t(0)}) {
    vexlornSetStatus(out(1), 0, 239, 0, m);
    EXPECT_EQ(run_one("wsCmdA8", {}, true), 2) << m;
  }
  // A copied creature learns nothing.
  vexlornSetStatus(out(1), 0, 239, 0, 2);
  joutaiWriteJoutaiDataId(out(0), 16, 0);
  EXPECT_EQ(run_one("wsCmdA8", {}, true), 2);
}

TEST_F(WsMoveRules, TheLinkedFaintArmsOnlyAgainstAnOpponent) {
  EXPECT_EQ(run_one("WS_MICHIDURE", {}, true), 1);
  EXPECT_TRUE(has(out(0), 21));
  // The defender holds it: an attack from the other side arms the link.
  joutaiWriteJoutaiDataId(out(1), 21, 0);
  EXPECT_EQ(run_one("wsCmdAB"), 1);
  EXPECT_EQ(wsGetServerStatusFlag() & 0x40u, 0x40u);
  // Not during the turn end.
  wsSetServerStatusFlag(0x1000000u);
  EXPECT_EQ(run_one("wsCmdAB"), 1);
  EXPECT_EQ(wsGetServerStatusFlag() & 0x40u, 0u);
  // Not by an attack on itself.
  wsSetServerStatusFlag(0);
  fightFloorSetStatus(nullptr, 0, 66, 0, kxtest::addr32(out(0)));
  EXPECT_EQ(run_one("wsCmdAB"), 1);
  EXPECT_EQ(wsGetServerStatusFlag() & 0x40u, 0u);
}

TEST_F(WsMoveRules, SubCommandsRepointTheRoles) {
  // 1: the defender becomes the attacker, the named creature the target.
  EXPECT_EQ(run_one("wsCmd76", {17, 1}), 1);
  EXPECT_EQ(fightFloorGetStatus(nullptr, 0, 54, 0), kxtest::addr32(out(1)));
  EXPECT_EQ(fightFloorGetStatus(nullptr, 0, 66, 0), kxtest::addr32(out(0)));
  // 4: the faint flag of the named creature into work byte 0.
  vexlornSetStatus(out(1), 0, 288, 0, 1);
  wsSetWorkByte(WS_WORK_BYTES, 7);
  EXPECT_EQ(run_one("wsCmd76", {17, 4}), 1);
  EXPECT_EQ(wsGetWorkByte(WS_WORK_BYTES), 1);
  EXPECT_EQ(run_one("wsCmd76", {18, 4}), 1);
  EXPECT_EQ(wsGetWorkByte(WS_WORK_BYTES), 0);
  // 0: the keep conditions (the game data's list) go.
  lbl_80279C90[0] = 34;
  joutaiWriteJoutaiDataId(out(0), 34, 0);
  EXPECT_EQ(run_one("wsCmd76", {18, 0}), 1);
  EXPECT_FALSE(has(out(0), 34));
  lbl_80279C90[0] = 0;
  // 6: the levelled creature forgets condition 54 once it lost the move it keeps.
  joutaiWriteJoutaiDataId(out(0), 54, 0);
  fightOutVexlornSetVexlornJoutai0C(out(0), 54, 33);
  lbl_8047B64C = out(0)->moto;
  EXPECT_EQ(run_one("wsCmd76", {0, 6}), 1);
  EXPECT_FALSE(has(out(0), 54));
  joutaiWriteJoutaiDataId(out(0), 54, 0);
  fightOutVexlornSetVexlornJoutai0C(out(0), 54, 1);
  vexlornWazaCreate(record(out(0)), 0, 1);
  EXPECT_EQ(run_one("wsCmd76", {0, 6}), 1);
  EXPECT_TRUE(has(out(0), 54));
  lbl_8047B64C = 0;
  // 3: a target for the named creature's move by the move's own target kind (the choice
  // takes its kind as a signed byte, so the operand's 255 is -1): a move aimed at its user
  // names its user.
  const u16 used = move_record(out(0))->useWaza;
  wazaSetStatus(nullptr, used, 5, 0, 2);
  fightFloorSetStatus(nullptr, 0, 66, 0, kxtest::addr32(out(1)));
  EXPECT_EQ(run_one("wsCmd76", {17, 3}), 1);
  EXPECT_EQ(fightFloorGetStatus(nullptr, 0, 66, 0), kxtest::addr32(out(0)));
  wazaSetStatus(nullptr, used, 5, 0, 0);
  // Other sub-commands do nothing but advance.
  EXPECT_EQ(run_one("wsCmd76", {17, 2}), 1);
}

TEST_F(WsMoveRules, TheBattleItemsHpComesBackThroughTheDamageOpcode) {
  // Item 1 restores 20 HP (its parameter record 1).
  kxtest::Bytes b;
  for (int i = 0; i < 32; ++i) b.u8(0);
  uint8_t* params = b.place();
  params[16 + 10] = 20;
  item_param_data = kxtest::addr32(params);
  item_param_number = 2;
  static_cast<uint8_t*>(itemDataBiosGetPtr(1))[4] = 1;
  record(out(0))->hp = 100;
  reinterpret_cast<FightVexlorn*>(uintptr_t(out(0)->moto))->buff.hp = 100;
  fightItemCreate(&out(0)->item, 1, 17, 1);
  EXPECT_EQ(run_one("wsCmd75"), 1);
  EXPECT_EQ(move_field(45), -20);
  EXPECT_EQ(record(out(0))->hp, 100);
  // No item: nothing changes.
  fightItemCreate(&out(0)->item, 0, 17, 1);
  wazaSetStatus(move_record(out(0)), 0, 45, 0, 0);
  EXPECT_EQ(run_one("wsCmd75"), 1);
  EXPECT_EQ(move_field(45), 0);
  item_param_data = 0;
  item_param_number = 0;
}

}  // namespace
}  // namespace wstest
