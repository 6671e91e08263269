// The small game's battle through the battle's own accessors and set-up: the common module
// publishes the trainers, their creatures and AI data; the encounter names the hero on pad
// 1 and the wild creature's trainer, its battle floor the battle room; the wild trainer's
// party is made from its trainer data as the battle's opening makes it (a SPARKIT of level
// 5 that knows TACKLE and EMBER); the field room's collision starts the encounter's event
// when the hero crosses the wall on the path.
#include <string.h>

#include <gtest/gtest.h>

#include "battle/fight_data.h"
#include "battle/fight_floor.h"
#include "battle/fight_trainer_data.h"
#include "field/colsys.h"
#include "field/floor.h"
#include "msg/kx_msg_engine.h"
#include "records/savedata.h"
#include "records/vexlorn.h"
#include "records/vexlorn_data.h"
#include "small_game/harness/small_game_fixture.h"

namespace smallgametest {
namespace {

using namespace smallgame;

class SmallGameBattle : public SmallGameDisc {
 protected:
  void SetUp() override {
    SmallGameDisc::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(load_archive(kCommonArchive));
    placed_ = place(game_.pieces);
    use_fight_tables(placed_);
    use_growth(placed_);
    KXmsgInit(2, 5);
    // A fresh save, as the game thread makes one at start-up.
    previous_ = savedataBiosGetNowSavedataPtr();
    savedataBiosSetNowSavedataPtr(savedataBiosGetSavedataBufferPtr());
    savedataCreate(nullptr, nullptr);
  }
  void TearDown() override {
    clear_fight_tables();
    savedataBiosSetNowSavedataPtr(previous_);
    SmallGameDisc::TearDown();
  }
  Placed placed_;
  void* previous_ = nullptr;
};

TEST_F(SmallGameBattle, TheEncounterPitsTheHeroOnPadOneAgainstTheWildTrainerOnTheArena) {
  const void* e = fightEncountDataBiosGetPtr(kWildEncounter);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(fightEncountDataBiosGetFightTrainerDataId(e, 0), 1u);
  EXPECT_EQ(fightEncountDataBiosGetKXInputDevice(e, 0), 1u);
  EXPECT_EQ(fightEncountDataBiosGetFightTrainerDataId(e, 1), 2u);
  EXPECT_EQ(fightEncountDataBiosGetKXInputDevice(e, 1), 0u);
  const void* type = fightTypeDataBiosGetPtr(fightEncountDataBiosGetTrainer(e));
  EXPECT_EQ(fightTypeDataBiosGetTrainerNum(type), 1u);
  EXPECT_EQ(fightTypeDataBiosGetEntryVexlornNum(type), 1u);
  EXPECT_EQ(fightKindDataBiosGetFlag(fightKindDataBiosGetPtr(fightEncountDataBiosGetFightKind(e)), 6), 1u);
  EXPECT_EQ(fightFloorGetStatus(nullptr, fightEncountDataBiosGetFightFloorDataId(e), 2, 0), kBattleRoom);

  // The trainers the module published: the hero is the console pad's, the wild one the AI's.
  EXPECT_EQ(fightTrainerDataBiosGetKindDataId(fightTrainerDataBiosGetPtr(1)), 1u);
  EXPECT_EQ(fightTrainerDataBiosGetAiDataId(fightTrainerDataBiosGetPtr(2)), 1u);
  EXPECT_NE(fightTrainerAiDataBiosGetPtr(1), nullptr);
}

TEST_F(SmallGameBattle, TheWildTrainersPartyIsMadeFromItsData) {
  static u8 hero[HERO_SAVE_SIZE];
  memset(hero, 0, sizeof hero);
  fightTrainerCreateFightTrainerDataIdToHero(2, 0, hero);
  Vexlorn* v = heroBiosGetVexlornPtr(hero, 0);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(vexlornGetStatus(v, 0, 110, 0), kSpeciesSpark);
  EXPECT_EQ(vexlornGetStatus(v, 0, 192, 0), kWildLevel);
  EXPECT_EQ(vexlornGetStatus(v, 0, 127, 0), kMoveTackle);
  EXPECT_EQ(vexlornGetStatus(v, 0, 127, 1), kMoveEmber);
  EXPECT_GT(vexlornGetStatus(v, 0, 131, 0), 0u);  // its HP
  EXPECT_EQ(vexlornGetStatus(heroBiosGetVexlornPtr(hero, 1), 0, 110, 0), 0u);  // a party of one
}

TEST_F(SmallGameBattle, CrossingTheWallOnThePathGivesTheEncountersEvent) {
  ASSERT_TRUE(load_archive(kFieldRoomArchive));
  fn_8010CD6C();
  const Vec from = {0.0f, 2.0f, 8.0f}, to = {0.0f, 2.0f, 2.0f};
  KXfieldQueryTriangle hits[4];
  ASSERT_EQ(colsysPassGetEventID(&from, &to, hits), 1u);
  EXPECT_EQ(hits[0].id, kEncounterEvent);
  EXPECT_EQ(colsysPassGetEventID(&to, &from, hits), 0u);  // walking back is no event
}

}  // namespace
}  // namespace smallgametest
