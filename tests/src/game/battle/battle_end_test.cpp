// The end post of a battle the console-pad hero won: the party creatures that fought and
// levelled up evolve when their level asks it (fight kinds that give experience only), and
// the pick-up check runs on the party (fight kinds that ask it). The evolution check and
// scene and the pick-up check are the creature records' own: the link routes them to the
// recorders here, whose check answers species 7 for every creature it is asked about.
#include <gtest/gtest.h>

#include <vector>

#include "battle_fixture.h"
#include "records/evolution.h"

namespace battletest {
namespace {

struct Calls {
  std::vector<uint32_t> checks;  // the mode of each evolution check
  std::vector<uint32_t> evolutions;  // the species each evolution was asked for
  uint32_t pickUps = 0;
};
Calls g_calls;

}  // namespace

extern "C" {
u32 __wrap_vexlornEvolutionCheck(Vexlorn* v, u32 mode, u16, u16* extraOut, EvolutionResult*) {
  g_calls.checks.push_back(mode);
  if (extraOut != nullptr) *extraOut = 0;
  return v != nullptr ? 7u : 0u;
}
s32 __wrap_vexlornEvolutionAll(Vexlorn*, u16 species, u16, const EvolutionResult*, void*, u8 setMemo, u32 mode,
                               u8 useFade) {
  EXPECT_EQ(setMemo, 1);
  EXPECT_EQ(mode, 1u);
  EXPECT_EQ(useFade, 0);
  g_calls.evolutions.push_back(species);
  return 0;
}
void __wrap_heroCheckSetMonohiroiAllTemotiVexlorn(void*) { ++g_calls.pickUps; }
}  // extern "C"

namespace {

class BattleEnd : public BattleFixture {
 protected:
  void SetUp() override {
    BattleFixture::SetUp();
    g_calls = Calls{};
  }
  void TearDown() override { BattleFixture::TearDown(); }
};

TEST_F(BattleEnd, AWonBattleEvolvesWhoLevelledUpAndRunsThePickUp) {
  struct Case {
    const char* name;
    uint8_t getExp, pickUp;
    uint16_t result;
    bool levelled;
    std::vector<uint32_t> checks, evolutions;
    uint32_t pickUps;
  };
  const Case cases[] = {
      {"won, levelled up", 1, 1, 2, true, {EVOLUTION_LEVEL}, {7}, 1},
      {"won without levelling up", 1, 1, 2, false, {}, {}, 1},
      {"a fight kind without experience", 0, 0, 2, true, {}, {}, 0},
      {"lost", 1, 1, 3, true, {}, {}, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    BattleSpec spec;
    spec.getExp = c.getExp;
    spec.pickUp = c.pickUp;
    open_battle(spec);
    FightTrainer* trainer = fightFloorGetTsHeroFightTrainerPtr(nullptr);
    ASSERT_NE(trainer, nullptr) << c.name;
    FightVexlorn* fought = fightTrainerCheckTemotiVexlornFightEntry(trainer, heroBiosGetVexlornPtr(trainer->hero, 0));
    ASSERT_NE(fought, nullptr) << c.name;
    fightVexlornBiosSetLevelUpFlag(fought, c.levelled ? 1 : 0);
    battleSetResult(c.result);
    g_calls = Calls{};
    FightAction a;
    EXPECT_EQ(fightActionCreateAndFlowFifo(&a, nullptr, nullptr, 16, 0,
                                           reinterpret_cast<const FightActionData*>(uintptr_t(lbl_80375D80))),
              1u)
        << c.name;
    EXPECT_EQ(g_calls.checks, c.checks) << c.name;
    EXPECT_EQ(g_calls.evolutions, c.evolutions) << c.name;
    EXPECT_EQ(g_calls.pickUps, c.pickUps) << c.name;
    TearDown();
  }
}

}  // namespace
}  // namespace battletest
