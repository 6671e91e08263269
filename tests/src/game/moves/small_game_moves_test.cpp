// The small game's move scripts in the move-script machine: the script table, the fixed
// scripts and the move rules' tables as the small game's disc holds them, placed at their
// console addresses (the tables turned to host order as the start-up fills them), run the
// small game's moves through the move entry: the hit lands and its damage comes off the
// defender's HP, a hit that cannot land takes nothing off, the paralysing move paralyses,
// and the two-turn move charges on its first turn and strikes on its second.
#include <string.h>

#include <gtest/gtest.h>

#include "moves/fight_accuracy.h"
#include "moves/fight_added_effects.h"
#include "moves/ws_damage_apply.h"
#include "moves_fixture.h"
#include "support/small_game.h"

namespace wstest {
namespace {

class SmallGameMoves : public FakeBattle {
 protected:
  void SetUp() override {
    FakeBattle::SetUp();
    set_moves({MoveDef{1, 40, 0, 0, uint16_t(smallgame::kHitSequence)},
               MoveDef{2, 0, 0, 0, uint16_t(smallgame::kParalyseSequence)},
               MoveDef{3, 90, 0, 0, uint16_t(smallgame::kChargeSequence)}});
    fresh(1);
    for (const smallgame::Piece& p : smallgame::make().pieces) {
      if (p.address != 0) memcpy(reinterpret_cast<void*>(uintptr_t(p.address)), p.bytes.data(), p.bytes.size());
      const uint8_t* b = p.bytes.data();
      if (p.name == "effect conditions")
        for (uint32_t k = 0; k < p.rows; ++k) lbl_80279EF4[k] = doredo::load_be16(b + 2 * k);
      if (p.name == "effect scripts")
        for (uint32_t k = 0; k < p.rows; ++k) lbl_80399F58[k] = doredo::load_be32(b + 4 * k);
      if (p.name == "result lines")
        for (uint32_t k = 0; k < p.rows; ++k) lbl_80279D18[k] = doredo::load_be32(b + 4 * k);
      if (p.name == "accuracy ratios") {
        memcpy(fight_waza_hit_kakuritu_data, b, p.bytes.size());
        fight_waza_hit_kakuritu_data_number = p.rows;
      }
    }
  }
  void use(uint16_t move) {
    fightWazaCreate(&out(0)->waza, 0, move, 0, 0);
    fightOutVexlornCreateFightActionAttackWaza(out(0), nullptr, 19, 0, lbl_80375CA8, move, 0, 0, 0);
    fightSeqRunWaza(&out(0)->action, move);
  }
  static uint32_t hp(FightOutVexlorn* fo) { return record(fo)->hp; }
};

TEST_F(SmallGameMoves, TheHitScriptTakesItsDamageOffTheDefender) {
  EXPECT_EQ(doredo::load_be32(reinterpret_cast<const u8*>(uintptr_t(WS_SCRIPT_TABLE + 4 * smallgame::kHitSequence))),
            smallgame::kHitScript);
  const uint32_t before = hp(out(1));
  use(1);
  EXPECT_LT(hp(out(1)), before);
  EXPECT_EQ(hp(out(0)), 200u);  // the attacker is not hurt
}

TEST_F(SmallGameMoves, AHitThatCannotLandTakesNothingOff) {
  // Evasion six stages up against neutral accuracy: the lowest stage's ratio, a third.
  Creature evasive;
  evasive.stages[6] = 12;
  set_creature(out(1), evasive);
  engage(1);
  uint32_t missed = 0;
  for (int i = 0; i < 30; ++i) {
    const uint32_t before = hp(out(1));
    use(1);
    missed += hp(out(1)) == before ? 1 : 0;
    record(out(1))->hp = 200;
  }
  EXPECT_GT(missed, 0u);
  EXPECT_LT(missed, 30u);
}

TEST_F(SmallGameMoves, TheParalysingMoveParalysesTheDefenderOnce) {
  use(2);
  EXPECT_TRUE(has(out(1), smallgame::kConditionParalysis));
  EXPECT_EQ(hp(out(1)), 200u);
}

TEST_F(SmallGameMoves, TheTwoTurnMoveChargesThenStrikes) {
  const uint32_t before = hp(out(1));
  use(3);
  EXPECT_TRUE(has(out(0), smallgame::kConditionMoveKeep));
  EXPECT_EQ(hp(out(1)), before);
  use(3);
  EXPECT_FALSE(has(out(0), smallgame::kConditionMoveKeep));
  EXPECT_LT(hp(out(1)), before);
}

}  // namespace
}  // namespace wstest
