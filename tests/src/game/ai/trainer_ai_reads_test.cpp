// What the AI reads straight instead of through the routers, asked again after the records
// behind it change in the middle of a decision: the AI data flags (the trainer's data id,
// its data row's AI data id, the AI data row), the creature validity checks (the species
// table and the record), and a trainer's own side in the side searches.
#include <gtest/gtest.h>

#include "ai_fixture.h"
#include "records/vexlorn_grow.h"

namespace aitest {
namespace {

class TrainerAiReads : public AiBattle {
 protected:
  // The AI data value as the trainer router gives it, one selector at a time.
  static u32 routed(FightTrainer* t, u16 selector, u32 index) {
    const u16 dataId = u16(fightTrainerGetStatus(t, 0, 67, 0));
    const u16 aiId = u16(fightTrainerGetStatus(nullptr, dataId, 2, 0));
    return fightTrainerGetStatus(nullptr, aiId, selector, index);
  }

  // Every selector the AI asks (and some it never does) reads as routed.
  static void expect_routed(FightTrainer* t) {
    for (u16 selector = 0; selector <= 70; ++selector) {
      for (u32 index = 0; index < 2; ++index) {
        SCOPED_TRACE(testing::Message() << "selector " << selector << " index " << index);
        EXPECT_EQ(fightTrainerAiGetAiData(t, selector, index), routed(t, selector, index));
      }
    }
  }
};

TEST_F(TrainerAiReads, TheDataFlagsFollowTheTrainersRowsWhenTheyChangeMidDecision) {
  make_double();
  publish({{10, 40}, {11, 60}, {20, 50}, {21, 70}});
  give_moves(ai_creature(), {10, 11});
  give_moves(opponent(), {20, 21});
  for (uint16_t selector = 31; selector <= 56; ++selector) ai(selector, uint8_t(selector * 7));
  ai(57, 3, 1), ai(58, 200, 1), ai(59, 2, 0), ai(60, 90, 0);
  ai(45, 1);  // the expected damage is asked
  FightTrainer* t = ai_trainer();
  expect_routed(t);
  EXPECT_EQ(fightTrainerAiGetAiData(nullptr, 45, 0), 0u);

  // A decision asks the flag, the flag changes, the next question sees the change.
  const s32 before = fightTrainerAiGetWazaDamageValue(t, ai_creature(), 10, opponent(), 1);
  EXPECT_GT(before, 0);
  ai(45, 0);
  EXPECT_EQ(fightTrainerAiGetWazaDamageValue(t, ai_creature(), 10, opponent(), 1), 0);
  ai(45, 1);
  EXPECT_EQ(fightTrainerAiGetWazaDamageValue(t, ai_creature(), 10, opponent(), 1), before);

  // The trainer data row's AI data id moves to no row, then back.
  const u16 dataId = u16(fightTrainerGetStatus(t, 0, 67, 0));
  const u32 aiId = fightTrainerGetStatus(nullptr, dataId, 2, 0);
  fightTrainerSetStatus(nullptr, dataId, 2, 0, 0xFFFF);
  expect_routed(t);
  EXPECT_EQ(fightTrainerAiGetAiData(t, 45, 0), 0u);
  EXPECT_EQ(fightTrainerAiGetWazaDamageValue(t, ai_creature(), 10, opponent(), 1), 0);
  fightTrainerSetStatus(nullptr, dataId, 2, 0, aiId);
  expect_routed(t);

  // The trainer itself takes another data id: one past the table, then its own again.
  fightTrainerSetStatus(t, 0, 67, 0, 0xFFFF);
  expect_routed(t);
  EXPECT_EQ(fightTrainerAiGetAiData(t, 45, 0), 0u);
  fightTrainerSetStatus(t, 0, 67, 0, dataId);
  expect_routed(t);
  EXPECT_EQ(fightTrainerAiGetAiData(t, 45, 0), 1u);
}

TEST_F(TrainerAiReads, ACreaturesValidityFollowsItsSpeciesRowAndRecord) {
  FightOutVexlorn* fo = opponent();
  Vexlorn* v = record(fo);
  ASSERT_TRUE(fightOutVexlornCheckValid(fo));
  ASSERT_TRUE(fightOutVexlornCheckFightOut(fo));
  const u16 species = v->vexlornDataId;
  void* row = vexlornDataBiosGetPtr(species);
  ASSERT_NE(row, nullptr);
  const u32 name = vexlornDataBiosGetName(row);
  const u32 count = *reinterpret_cast<const u32*>(uintptr_t(lbl_80478F90));

  struct Case {
    const char* what;
    u16 species;
    bool unnamed;
    u16 hp;
    bool valid, out;
  };
  const Case cases[] = {
      {"as it is", species, false, v->hp, true, true},
      {"species 0", 0, false, v->hp, false, false},
      {"one past the table", u16(count), false, v->hp, false, false},
      {"far past the table", 0xFFFF, false, v->hp, false, false},
      {"a row without a name", species, true, v->hp, false, false},
      {"no HP left", species, false, 0, true, false},
  };
  const u16 hp = v->hp;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    v->vexlornDataId = c.species;
    v->hp = c.hp;
    vexlornDataBiosSetName(row, c.unnamed ? 0 : name);
    EXPECT_EQ(vexlornCheckValid(v) != 0, c.valid);
    EXPECT_EQ(vexlornCheckFightOut(v) != 0, c.out);
    EXPECT_EQ(fightOutVexlornCheckFightOut(fo) != 0, c.out);
  }
  v->vexlornDataId = species;
  v->hp = hp;
  vexlornDataBiosSetName(row, name);
  EXPECT_TRUE(fightOutVexlornCheckFightOut(fo));

  // The table not published: no species is valid.
  const u32 base = lbl_80478F94;
  lbl_80478F94 = 0;
  EXPECT_FALSE(vexlornCheckValid(v));
  lbl_80478F94 = base;
  EXPECT_TRUE(vexlornCheckValid(v));
}

TEST_F(TrainerAiReads, EachSearchFindsTheTrainersOwnSideAsTheWalkDoes) {
  make_double();
  const u32 type = fight_type();
  for (u32 side = 0; side < 2; ++side) {
    FightSide* own = &lbl_8046DD90.sides[side];
    FightSide* other = &lbl_8046DD90.sides[1 - side];
    FightTrainer* t = trainer(side);
    const void* references[] = {own, t, &t->vexlorn[0], &t->vexlorn[1], out(side), out(side, 1)};
    for (const void* r : references) {
      EXPECT_EQ(fightTargetGetPtr(2, r, type), own);
      EXPECT_EQ(fightTargetGetPtr(3, r, type), other);
      EXPECT_TRUE(fightTrainerIsAllyFightTargetPtr(t, r, type));
      EXPECT_FALSE(fightTrainerIsAllyFightTargetPtr(trainer(1 - side), r, type));
    }
    FightOutVexlorn* list[8];
    ASSERT_EQ(fightFloorGetFightTrainerFightOutVexlornPtrAry(nullptr, t, list, 1, 1), 2u);
    EXPECT_EQ(list[0], out(side));
    EXPECT_EQ(list[1], out(side, 1));
    ASSERT_EQ(fightFloorGetFightTrainerFightOutVexlornPtrAry(nullptr, t, list, 0, 1), 2u);
    EXPECT_EQ(list[0], out(1 - side));
    EXPECT_EQ(list[1], out(1 - side, 1));
    // A creature that falls between two searches leaves the next one.
    Vexlorn* falling = record(out(1 - side, 1));
    const u16 hp = falling->hp;
    falling->hp = 0;
    EXPECT_EQ(fightFloorGetFightTrainerFightOutVexlornPtrAry(nullptr, t, list, 0, 1), 1u);
    EXPECT_EQ(list[0], out(1 - side));
    falling->hp = hp;
  }
  // No reference names no own side; an address inside no record names none either.
  EXPECT_EQ(fightTargetGetPtr(2, nullptr, type), nullptr);
  EXPECT_EQ(fightTargetGetPtr(3, nullptr, type), &lbl_8046DD90.sides[0]);
  const auto* inside = reinterpret_cast<const uint8_t*>(out(0)) + 4;
  EXPECT_EQ(fightTargetGetPtr(2, inside, type), nullptr);
  EXPECT_FALSE(fightTrainerIsAllyFightTargetPtr(trainer(0), inside, type));
}

}  // namespace
}  // namespace aitest
