// The end post of a battle the console-pad hero won: the party creatures that fought and
// levelled up evolve when their level asks it (fight kinds that give experience only), and
// the pick-up check runs on the party (fight kinds that ask it). The evolution check and
// scene and the pick-up check are the creature records' own: the link routes them to the
// recorders here, whose check answers species 7 for every creature it is asked about.
#include <gtest/gtest.h>

#include <vector>

#include "battle_fixture.h"
#include "records/evolution.h"
#include "debug/debug_fight.h"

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

// While a test scripts them, the trainers of the sides are stand-ins named by side and slot,
// and each command menu records whom it was opened for and answers from the script.
FightTrainer* __real_fightSideGetValidFightTrainerPtr(FightSide* side, u32 slot);
u8 __real_fightMenuFightTrainerTsHeroOpenMenu(FightTrainer* t, u16 fightType, u8 cancelAllowed);
bool g_scriptedMenus = false;
FightTrainer g_standIns[2][2];
std::vector<uint32_t> g_menusFor;  // side * 10 + slot of each menu opened
std::vector<u8> g_menuAnswers;
FightTrainer* __wrap_fightSideGetValidFightTrainerPtr(FightSide* side, u32 slot) {
  if (!g_scriptedMenus) return __real_fightSideGetValidFightTrainerPtr(side, slot);
  const uint32_t s = side == &lbl_8046DD90.sides[0] ? 0 : 1;
  return slot < 2 ? &g_standIns[s][slot] : nullptr;
}
u8 __wrap_fightMenuFightTrainerTsHeroOpenMenu(FightTrainer* t, u16 fightType, u8 cancelAllowed) {
  if (!g_scriptedMenus) return __real_fightMenuFightTrainerTsHeroOpenMenu(t, fightType, cancelAllowed);
  for (uint32_t s = 0; s < 2; ++s) {
    for (uint32_t k = 0; k < 2; ++k) {
      if (t == &g_standIns[s][k]) g_menusFor.push_back(s * 10 + k);
    }
  }
  if (g_menuAnswers.empty()) return 1;
  const u8 a = g_menuAnswers.front();
  g_menuAnswers.erase(g_menuAnswers.begin());
  return a;
}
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

// The trainer entrance makes a battle creature of each entered party creature; in a fight
// kind whose flags 39 and 46 are both set, those of the console-pad hero gain the
// friendship of filter 3 (here 4) on their battle copy as they are made.
TEST_F(BattleEnd, TheHerosEnteredCreaturesGainFriendshipWhenBothFlagsAsk) {
  struct Case {
    const char* name;
    uint8_t nekoniKoban, keikentiHueru;
    uint32_t gained;  // friendship the hero's battle copy has over its party record
  };
  const Case cases[] = {
      {"both flags", 1, 1, 4},
      {"only flag 39", 1, 0, 0},
      {"only flag 46", 0, 1, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    const s8 rows[4][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {4, 4, 4}};
    memcpy(vexlorn_friend_filter_data, rows, sizeof rows);
    vexlorn_friend_filter_data_number = 4;
    BattleSpec spec;
    spec.nekoniKoban = c.nekoniKoban;
    spec.keikentiHueru = c.keikentiHueru;
    open_battle(spec, false);
    FightTrainer* hero = fightFloorGetTsHeroFightTrainerPtr(nullptr);
    ASSERT_NE(hero, nullptr) << c.name;
    FightTrainer* other =
        static_cast<FightTrainer*>(fightTargetGetPtr(9, hero, fightFloorGetStatus(nullptr, 0, 20, 0)));
    ASSERT_NE(other, nullptr) << c.name;
    const auto friendship = [](FightVexlorn* bc, bool copy) {
      return vexlornGetStatus(copy ? &bc->buff : reinterpret_cast<Vexlorn*>(uintptr_t(bc->moto)), 0, 153, 0);
    };
    EXPECT_EQ(friendship(&hero->vexlorn[0], true), friendship(&hero->vexlorn[0], false) + c.gained) << c.name;
    EXPECT_EQ(friendship(&other->vexlorn[0], true), friendship(&other->vexlorn[0], false)) << c.name;
    memset(vexlorn_friend_filter_data, 0, sizeof vexlorn_friend_filter_data);
    vexlorn_friend_filter_data_number = 0;
    TearDown();
  }
}

// With the debug switch that lets the player choose for every trainer, the command menu
// opens for each trainer of side 0, then of side 1, in slot order; backed out of on side 0
// it opens again for the same trainer, on side 1 it goes back to side 0's first trainer.
TEST_F(BattleEnd, TheChooseForAllDebugModeReopensACancelledMenuForTheSameTrainer) {
  BattleSpec spec;
  spec.trainersPerSide = 2;
  publish_battle(spec, {Trainer{}, Trainer{0, 1, 0, 1, 0, 11}}, {TrainerCreature{0}}, {1});
  fightSetEncountId(1);
  run_kind(1, 0);
  ASSERT_EQ(fightFloorGetStatus(nullptr, 0, 22, 0), 2u);
  _all_fight_trainer_operate_flag = 1;
  g_scriptedMenus = true;
  g_menusFor.clear();
  g_menuAnswers = {1, 0, 1, 0, 1};  // side 0 slot 1 backs out once, side 1 slot 0 once
  FightAction a;
  EXPECT_EQ(fightActionCreateAndFlowFifo(&a, nullptr, nullptr, 7, 0,
                                         reinterpret_cast<const FightActionData*>(uintptr_t(lbl_80375D30))),
            1u);
  g_scriptedMenus = false;
  _all_fight_trainer_operate_flag = 0;
  EXPECT_EQ(g_menusFor, (std::vector<uint32_t>{0, 1, 1, 10, 0, 1, 10, 11}));
}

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
