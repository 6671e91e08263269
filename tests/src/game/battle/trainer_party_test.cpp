// A computer trainer's party choice from its trainer-creature records: the key players lead,
// the others follow strongest first by their types' defensive score, the random choice keeps
// the order of its draws, and the candidate list leaves out the chosen and the ones that
// cannot fight.
#include <gtest/gtest.h>

#include "../records/records_fixture.h"
#include "battle/fight_trainer_data.h"
#include "battle_fixture.h"
#include "vask/bridge/hooks.h"

namespace battletest {
namespace {

class TrainerParty : public BattleFixture {
 protected:
  static FightTrainer* trainer() { return &lbl_8046DD90.sides[1].trainers[0]; }

  // Trainer 2 (AI data 1) with a party of the given species (records 1 on) and key-player
  // marks; the trainer's hero record is built from them.
  void build(const std::vector<u16>& species, const std::vector<u8>& keys) {
    std::vector<TrainerCreature> creatures = {TrainerCreature{0}};
    for (u16 s : species) creatures.push_back(TrainerCreature{s});
    creatures.push_back(TrainerCreature{0});
    publish_battle({}, {Trainer{}, Trainer{0, 1, 0, 0, 0, 11}, Trainer{1, 4, 1, 1, 0, 12}}, creatures, {1, 2});
    for (size_t i = 0; i < keys.size(); ++i) {
      fightTrainerVexlornDataBiosSetKeyPlayerFlag(fightTrainerVexlornDataBiosGetPtr(u16(1 + i)), keys[i]);
    }
    fightFloorInit(&lbl_8046DD90, 1);
    fightTrainerInit(trainer(), 1);
    fightTrainerCreateFightTrainerDataIdToHero(2, 0, trainer()->hero);
    trainer()->dataId = 2;
  }
  static u8* ai() { return static_cast<u8*>(fightTrainerAiDataBiosGetPtr(1)); }
  // The trainer-creature record ids of the chosen creatures, in order.
  static std::vector<u32> ids(Vexlorn* const* out, u32 n) {
    std::vector<u32> v;
    for (u32 i = 0; i < n; ++i) v.push_back(out[i] ? vexlornGetStatus(out[i], 0, 201, 0) : 0u);
    return v;
  }
  static void seed(u32 value) {
    VaskHook_FixedRngSeed = value;
    VaskHook_FixedRngSeedSet = 1;
    fn_800E0C78();
    VaskHook_FixedRngSeedSet = 0;
  }
};

TEST_F(TrainerParty, TheKeyPlayersLeadAndTheRestFollowByPower) {
  // Type 4 resists every attacking type (+10 each), type 7 none: species 1 is the stronger.
  rectest::publish_types(18, [](uint32_t, uint32_t d) -> uint16_t { return d == 4 ? 66 : 0; });
  for (u32 i = 0; i < 2; ++i) {
    vexlornSetStatus(nullptr, 1, 22, i, 4);
    vexlornSetStatus(nullptr, 2, 22, i, 7);
  }
  build({2, 1, 2, 1, 2}, {0, 0, 2, 0, 2});
  fightTrainerAiDataBiosSetKeyPlayerFlag(ai(), 1);
  fightTrainerAiDataBiosSetZokuseiCheckFlag(ai(), 1);
  EXPECT_GT(sumPower(trainer(), heroBiosGetVexlornPtr(trainer()->hero, 1)), 0);
  EXPECT_EQ(sumPower(trainer(), heroBiosGetVexlornPtr(trainer()->hero, 0)), 0);
  const FightVexlorn scratch = trainer()->vexlorn[0];
  const s16 entries = lbl_8046DD90.entryCnt;
  for (u32 run = 0; run < 4; ++run) {
    seed(0x1000 + run);
    Vexlorn* out[6];
    ASSERT_EQ(fightTrainerSortTemoti(trainer(), trainer()->hero, out, 4, 2), 4u);
    const std::vector<u32> chosen = ids(out, 4);
    // Records 3 and 5 lead (mark 2), in the order drawn; two of the others follow, a
    // species-1 record (2 or 4) before the species-2 one.
    EXPECT_TRUE((chosen[0] == 3 && chosen[1] == 5) || (chosen[0] == 5 && chosen[1] == 3)) << chosen[0];
    EXPECT_TRUE(chosen[2] == 2 || chosen[2] == 4) << chosen[2];
    EXPECT_TRUE(chosen[3] == 1 || chosen[3] == 2 || chosen[3] == 4) << chosen[3];
    EXPECT_NE(chosen[2], chosen[3]);
  }
  EXPECT_EQ(0, memcmp(&trainer()->vexlorn[0], &scratch, sizeof scratch)) << "the borrowed record is given back";
  EXPECT_GT(lbl_8046DD90.entryCnt, entries) << "each creature looked at takes an entry number";
}

TEST_F(TrainerParty, TheRandomChoiceKeepsTheOrderOfItsDraws) {
  build({1, 2, 1, 2, 1, 2}, {});
  fightTrainerAiDataBiosSetVexlornSelectRandomFlag(ai(), 1);
  fightTrainerAiDataBiosSetZokuseiCheckFlag(ai(), 1);  // no power order with the random choice
  for (u32 run = 0; run < 3; ++run) {
    // The same draws made by hand: each pick takes KXrand modulo the ones left, in party order.
    seed(0x77 + run);
    std::vector<u32> left = {1, 2, 3, 4, 5, 6}, expected;
    for (u32 i = 0; i < 4; ++i) {
      const u32 k = KXrand() % u32(left.size());
      expected.push_back(left[k]);
      left.erase(left.begin() + k);
    }
    seed(0x77 + run);
    Vexlorn* out[6];
    ASSERT_EQ(fightTrainerSortTemoti(trainer(), trainer()->hero, out, 4, 2), 4u);
    EXPECT_EQ(ids(out, 4), expected);
  }
}

TEST_F(TrainerParty, EveryCreatureLookedAtAndEveryMarkReadTakesAnEntryNumber) {
  build({1, 2, 1, 2, 1, 2}, {0, 2, 0, 0, 3, 0});
  fightTrainerAiDataBiosSetVexlornSelectRandomFlag(ai(), 1);
  fightTrainerAiDataBiosSetKeyPlayerFlag(ai(), 1);
  seed(0x55);
  const s32 before = s32(fightFloorGetStatus(nullptr, 0, 88, 0));
  Vexlorn* out[6];
  ASSERT_EQ(fightTrainerSortTemoti(trainer(), trainer()->hero, out, 4, 2), 4u);
  // Four picks from six, five, four and three candidates, and each pick's mark read.
  EXPECT_EQ(s32(fightFloorGetStatus(nullptr, 0, 88, 0)) - before, 6 + 5 + 4 + 3 + 4);
}

TEST_F(TrainerParty, TheCandidatesLeaveOutTheChosenAndThoseThatCannotFight) {
  build({1, 2, 1, 2}, {2, 3, 0, 2});
  fightTrainerAiDataBiosSetKeyPlayerFlag(ai(), 1);
  void* hero = trainer()->hero;
  Vexlorn* list[6];
  Vexlorn* chosen[1] = {heroBiosGetVexlornPtr(hero, 3)};
  EXPECT_EQ(ids(list, fightTrainerCreateTemotiFightVexlorn(trainer(), hero, chosen, 1, 1, list)), (std::vector<u32>{1}))
      << "the leaders but the chosen one";
  EXPECT_EQ(ids(list, fightTrainerCreateTemotiFightVexlorn(trainer(), hero, chosen, 1, 2, list)),
            (std::vector<u32>{2}));
  EXPECT_EQ(ids(list, fightTrainerCreateTemotiFightVexlorn(trainer(), hero, chosen, 0, 3, list)),
            (std::vector<u32>{3}));
  EXPECT_EQ(ids(list, fightTrainerCreateTemotiFightVexlorn(trainer(), hero, chosen, 0, 0, list)),
            (std::vector<u32>{1, 2, 3, 4}));
  vexlornSetStatus(heroBiosGetVexlornPtr(hero, 0), 0, 131, 0, 0);
  EXPECT_EQ(ids(list, fightTrainerCreateTemotiFightVexlorn(trainer(), hero, chosen, 1, 0, list)),
            (std::vector<u32>{2, 3}))
      << "a fainted creature is no candidate";
  EXPECT_EQ(list[2], nullptr);
  fightTrainerAiDataBiosSetKeyPlayerFlag(ai(), 0);
  EXPECT_EQ(fightTrainerCreateTemotiFightVexlorn(trainer(), hero, chosen, 0, 1, list), 0u)
      << "without the AI's key-player flag there are no leaders";
  EXPECT_EQ(fightTrainerCreateTemotiFightVexlorn(nullptr, hero, chosen, 0, 0, list), 0u);
}

}  // namespace
}  // namespace battletest
