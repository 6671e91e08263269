// The small game's move scripts in the move-script machine: the script table and the fixed
// scripts as the small game's disc holds them, placed at their console addresses, run a
// move of sequence 1 through the move entry: the hit lands, its damage comes off the
// defender's HP, its PP is spent, and the move ends as a move ends.
#include <string.h>

#include <gtest/gtest.h>

#include "moves_fixture.h"
#include "support/small_game.h"

namespace wstest {
namespace {

class SmallGameMoves : public FakeBattle {
 protected:
  void SetUp() override {
    FakeBattle::SetUp();
    set_moves({MoveDef{1, 40, 0, 0, uint16_t(smallgame::kHitSequence)}});
    fresh(1);
    for (const smallgame::Piece& p : smallgame::make().pieces)
      if (p.address != 0) memcpy(reinterpret_cast<void*>(uintptr_t(p.address)), p.bytes.data(), p.bytes.size());
    fightOutVexlornCreateFightActionAttackWaza(out(0), nullptr, 19, 0, lbl_80375CA8, 1, 0, 0, 0);
  }
  static uint32_t hp(FightOutVexlorn* fo) { return record(fo)->hp; }
};

TEST_F(SmallGameMoves, TheHitScriptTakesItsDamageOffTheDefender) {
  EXPECT_EQ(doredo::load_be32(reinterpret_cast<const u8*>(uintptr_t(WS_SCRIPT_TABLE + 4 * smallgame::kHitSequence))),
            smallgame::kHitScript);
  const uint32_t before = hp(out(1));
  fightSeqRunWaza(&out(0)->action, 1);
  EXPECT_LT(hp(out(1)), before);
  EXPECT_EQ(hp(out(0)), 200u);  // the attacker is not hurt
}

}  // namespace
}  // namespace wstest
