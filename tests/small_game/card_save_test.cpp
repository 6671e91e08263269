// The small game's card save: the hero's save made by the game's own save code over the
// small game's tables (the hero named, a LEAFLET of level 5 that knows TACKLE in the party,
// in the field room, an hour of play), written as the game's card file by the card save
// writer, and loaded back by the game's card task through the card interface's folder card.
#include <string.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "kx/kx_gapp.h"
#include "kx/kx_uses.h"
#include "msg/kx_msg_engine.h"
#include "pelorin/card.h"
#include "records/card_task.h"
#include "records/savedata.h"
#include "records/vexlorn.h"
#include "small_game/harness/small_game_fixture.h"
#include "support/card_save_writer.h"
#include "support/temp_folder.h"

namespace smallgametest {
namespace {

using namespace smallgame;

class SmallGameCard : public SmallGameDisc {
 protected:
  void SetUp() override {
    SmallGameDisc::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(load_archive(kCommonArchive));
    use_growth(place(game_.pieces));
    previous_ = savedataBiosGetNowSavedataPtr();
    savedataBiosSetNowSavedataPtr(savedataBiosGetSavedataBufferPtr());
  }
  void TearDown() override {
    savedataBiosSetNowSavedataPtr(previous_);
    SmallGameDisc::TearDown();
  }
  void* previous_ = nullptr;
};

TEST_F(SmallGameCard, TheHerosSaveLoadsBackThroughTheCardTask) {
  const std::vector<uint8_t> body = hero_save();
  const vask_test::TempFolder folder("vask_small_game_card");
  ASSERT_FALSE(folder.path().empty());
  const std::vector<uint8_t> gci = cardsavew::gci(cardsavew::card_file_of({body}, {1}));
  std::ofstream(std::filesystem::path(folder.path()) / cardsavew::gci_name(), std::ios::binary)
      .write(reinterpret_cast<const char*>(gci.data()), std::streamsize(gci.size()));

  // The game's start-up state: a fresh save in memory, the card task over the folder card.
  u8* now = static_cast<u8*>(savedataBiosGetNowSavedataPtr());
  savedataCreate(nullptr, nullptr);
  KXgappInit(8, 2);
  // The card layer starts on the test's folder, so nothing is made beside the test.
  CARDSetLoadType(CARD_GCIFOLDER);
  CARDSetFolderPath(folder.path().c_str(), 0);
  memcardInit();
  ASSERT_TRUE(doredo_card_switch_folder(folder.path().c_str(), 0));
  KXmsgInit(2, 5);
  memcardStartTask(1, 0, 0);
  s32 result = 0;
  for (int frame = 0; frame < 2000 && result == 0; ++frame) {
    KXgappUpdate();
    result = memcardGetTaskResult();
  }
  memcardEndTask();
  ASSERT_EQ(result, 3) << "the card task's load";

  void* game = kx_ptr<void>(savedataGetStatus(now, 1));
  EXPECT_EQ(gamedatasaveBiosGetFloorid(game), kFieldRoom);
  EXPECT_FLOAT_EQ(gamedatasaveBiosGetPlaytime(game), kHeroPlaySeconds);
  void* hero = savedataBiosGetHeroPtr(now);
  const auto* name = reinterpret_cast<const u16*>(uintptr_t(heroGetStatus(hero, 1, 0)));
  ASSERT_NE(name, nullptr);
  for (size_t i = 0; kHeroName[i] != 0; ++i) EXPECT_EQ(doredo::load_be16(&name[i]), u16(kHeroName[i])) << i;
  Vexlorn* leaf = heroBiosGetVexlornPtr(hero, 0);
  EXPECT_EQ(vexlornGetStatus(leaf, 0, 110, 0), kSpeciesLeaf);
  EXPECT_EQ(vexlornGetStatus(leaf, 0, 192, 0), kHeroCreatureLevel);
  EXPECT_EQ(vexlornGetStatus(leaf, 0, 127, 0), kMoveTackle);
}

}  // namespace
}  // namespace smallgametest
