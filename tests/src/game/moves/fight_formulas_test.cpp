// The exported power and damage formulas against hand-computed tables.
#include <gtest/gtest.h>

#include "moves/fight_formulas.h"
#include "moves_fixture.h"

namespace wstest {
namespace {

class Formulas : public FakeBattle {};

TEST_F(Formulas, WeightLowHpFriendshipAndPartyAttack) {
  const u16 weights[12] = {10, 20, 25, 40, 50, 60, 100, 80, 200, 100, 0xFFFF, 0};
  memcpy(KetaguriTbl, weights, sizeof weights);
  const u8 lowHp[12] = {1, 200, 4, 150, 9, 100, 16, 80, 32, 40, 48, 20};
  memcpy(JitabataTbl, lowHp, sizeof lowHp);
  struct Weight {
    u16 weight, power;
  } w[] = {{5, 20}, {10, 40}, {199, 100}, {200, 120}, {300, 120}};
  for (const Weight& c : w) EXPECT_EQ(fightSeqGetKetaguriIryoku(c.weight), c.power) << c.weight;
  struct LowHp {
    u16 hp, maxHp;
    u8 power;
  } l[] = {{1, 200, 200}, {0, 200, 200}, {50, 200, 80}, {200, 200, 20}, {10, 0, 20}};
  for (const LowHp& c : l) EXPECT_EQ(fightSeqGetJitabataIryoku(c.hp, c.maxHp), c.power) << c.hp << "/" << c.maxHp;
  EXPECT_EQ(fightSeqGetOngaeshiIryoku(255), 0);
  EXPECT_EQ(fightSeqGetOngaeshiIryoku(0), 102);
  EXPECT_EQ(fightSeqGetOngaeshiIryoku(70), 74);
  EXPECT_EQ(fightAiScale10Div25(255), 102);
  // Base attack and defence 100 (the fixture's species), level 50, power 40:
  // 100 x 22 x 40 / 100 / 50 + 2.
  EXPECT_EQ(fn_80216CF8(1, 1, 50, 2), 19u);
}

}  // namespace
}  // namespace wstest
