// Card writes of the battle modes: what the card receives and what memory keeps, failed
// writes, saving a run for a resume, and the gift with its undo.
#include <string.h>

#include <vector>

#include <gtest/gtest.h>

#include "battle_mode/bz_save.h"
#include "bz_fixture.h"

namespace {

class BzSave : public bztest::World {
 protected:
  void SetUp() override {
    bztest::World::SetUp();
    heroCreate(hero_, nullptr, 0);
    creature(hero_, 0, 30, 40);
    // A mountain run under way, with the players out of port order.
    _flagSet(BZ_FLAG_GAME_MODE, 2);
    section_->m_eBattleMode = 1;
    section_->m_eBattleType = 1;
    section_->m_eBrekkaton = 6;
    section_->m_nBattleCount = 41;
    section_->retryCount = 4;
    section_->ready = 1;
    section_->couponRun = 700;
    for (uint16_t i = 0; i < 4; ++i) section_->players[i].playerId = section_->trainers[i].playerId = uint16_t(3 - i);
    before_.assign(body_, body_ + SAVEDATA_SIZE);
  }
  bool body_unchanged() const { return memcmp(before_.data(), body_, SAVEDATA_SIZE) == 0; }
  std::vector<uint8_t> before_;
};

TEST_F(BzSave, TheCardGetsAStorySaveWhileMemoryKeepsTheRun) {
  struct Case {
    const char* what;
    s32 (*write)(void);
    int task;
    bool needsCard;
  };
  const Case cases[] = {{"game save", menuSaveLoadCommitA, 6, true},
                        {"game save twin", fn_80088D84, 6, true},
                        {"registration", fn_800889A4, 5, false},
                        {"rules", fn_80088964, 13, false}};
  for (const Case& c : cases) {
    bztest::fakes().writes.clear();
    EXPECT_EQ(c.write(), 0) << c.what;
    ASSERT_EQ(bztest::fakes().writes.size(), 1u) << c.what;
    const bztest::CardWrite& w = bztest::fakes().writes[0];
    EXPECT_EQ(w.task, c.task) << c.what;
    EXPECT_EQ(w.gameMode, 0u) << c.what;
    EXPECT_EQ(w.ready, 0) << c.what;
    for (int i = 0; i < 8; ++i) EXPECT_EQ(w.playerIds[i], i % 4) << c.what << " record " << i;
    EXPECT_TRUE(body_unchanged()) << c.what;
    EXPECT_EQ(std082_flagGetValue(BZ_FLAG_GAME_MODE), 2u) << c.what;

    // A failed write answers -1 and leaves the body as it was.
    bztest::fakes().cardStates.push_back(3);
    EXPECT_EQ(c.write(), -1) << c.what;
    EXPECT_TRUE(body_unchanged()) << c.what;

    // Without a card the game saves answer success and write nothing.
    bztest::fakes().cardInUse = false;
    bztest::fakes().writes.clear();
    if (c.needsCard) {
      EXPECT_EQ(c.write(), 0) << c.what;
      EXPECT_TRUE(bztest::fakes().writes.empty()) << c.what;
    }
    bztest::fakes().cardInUse = true;
  }
}

TEST_F(BzSave, SavingARunForAResume) {
  // The mountain's field script captures where the hero stands.
  EXPECT_EQ(menuSaveLoadSaveGame(1), 0);
  EXPECT_EQ(section_->backupDirty, 1);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(section_->resumeHeader[i], (&section_->m_eBattleMode)[i]) << i;
  EXPECT_EQ(section_->positionMemo.valid, 1);
  EXPECT_EQ(section_->positionMemo.roomId, 76);
  ASSERT_EQ(bztest::fakes().writes.size(), 1u);
  EXPECT_EQ(bztest::fakes().writes[0].backupDirty, 1) << "the card holds the saved run";
  EXPECT_EQ(bztest::fakes().writes[0].gameMode, 0u);
  EXPECT_EQ(section_->ready, 1);
  EXPECT_DEATH(menuSaveLoadSaveGame(0), "") << "a run already saved";

  // The arena clears the memo; a failed write takes the saved run back.
  section_->backupDirty = 0;
  section_->m_eBattleMode = 0;
  section_->m_eBrekkaton = 2;
  bztest::fakes().cardStates.push_back(0);
  EXPECT_EQ(menuSaveLoadSaveGame(0), -1);
  EXPECT_EQ(section_->backupDirty, 0);
  TbxConvPlayerMemo zero{};
  EXPECT_EQ(memcmp(&section_->positionMemo, &zero, sizeof zero), 0);
  EXPECT_EQ(section_->resumeHeader[3], 2);
  EXPECT_DEATH(menuSaveLoadSaveGame(1), "") << "capture outside the mountain";

  // A mountain save without capture keeps the memo and marks it.
  section_->m_eBattleMode = 1;
  section_->positionMemo.roomId = 12;
  EXPECT_EQ(menuSaveLoadSaveGame(0), 0);
  EXPECT_EQ(section_->positionMemo.valid, 1);
  EXPECT_EQ(section_->positionMemo.roomId, 12);
}

TEST_F(BzSave, AGiftRefusedByTheCardTwiceAndGivenUpLeavesNothing) {
  _flagSet(1144, 1);
  _flagSet(2813, 0);
  heroBiosSetVexlcoupon(hero_, 250);
  before_.assign(body_, body_ + SAVEDATA_SIZE);
  bztest::fakes().cardStates = {3, 0};
  // Save? yes (fails); give up? no; save? yes (fails); give up? yes.
  bztest::fakes().answers = {0, 1, 0, 0};
  EXPECT_EQ(menuSaveLoadReceiveGift(), 0);
  EXPECT_EQ(bztest::fakes().giftsGiven, 1);
  EXPECT_EQ(bztest::fakes().giftScenes, std::vector<int>{1});
  ASSERT_EQ(bztest::fakes().writes.size(), 2u);
  EXPECT_EQ(bztest::fakes().writes[0].task, 4);
  EXPECT_EQ(bztest::fakes().writes[0].heroCoupons, 950) << "the card is offered the coupons";
  EXPECT_EQ(bztest::fakes().writes[0].gameMode, 0u);
  EXPECT_EQ(heroBiosGetVexlcoupon(hero_), 250);
  EXPECT_EQ(vexlornBiosGetVexlornDataId(heroBiosGetVexlornPtr(hero_, 1)), 0) << "the gift is gone again";
  EXPECT_EQ(section_->couponRun, 0);
  section_->couponRun = 700;
  EXPECT_TRUE(body_unchanged());
  EXPECT_EQ(bztest::fakes().messages, (std::vector<uint32_t>{15415, 15375, 15415, 15375}));
}

TEST_F(BzSave, AGiftReceivedAndSaved) {
  _flagSet(1144, 1);
  _flagSet(2813, 1);
  EXPECT_EQ(menuSaveLoadReceiveGift(), 0) << "flag 2813 holds the gift back";
  _flagSet(2813, 0);
  bztest::fakes().cardInUse = false;
  EXPECT_EQ(menuSaveLoadReceiveGift(), 0);
  bztest::fakes().cardInUse = true;
  bztest::fakes().darkListDone = 0;
  EXPECT_EQ(menuSaveLoadReceiveGift(), 0);
  bztest::fakes().darkListDone = 1;
  EXPECT_EQ(bztest::fakes().giftsGiven, 0);

  // Refused by the player: scene 2 and nothing changes.
  before_.assign(body_, body_ + SAVEDATA_SIZE);
  bztest::fakes().giftResult = -2;
  EXPECT_EQ(menuSaveLoadReceiveGift(), 0);
  EXPECT_EQ(bztest::fakes().giftScenes, std::vector<int>{2});
  EXPECT_TRUE(body_unchanged());

  // Received: the card takes state 5 as success; the coupons move to the hero.
  bztest::fakes().giftResult = 0;
  bztest::fakes().cardStates = {5};
  bztest::fakes().answers = {0};
  heroBiosSetVexlcoupon(hero_, 10);
  EXPECT_EQ(menuSaveLoadReceiveGift(), 1);
  EXPECT_EQ(bztest::fakes().giftScenes, (std::vector<int>{2, 0}));
  EXPECT_EQ(heroBiosGetVexlcoupon(hero_), 710);
  EXPECT_EQ(section_->couponRun, 0);
  EXPECT_EQ(std082_flagGetValue(2813), 0u);
  EXPECT_NE(vexlornBiosGetVexlornDataId(heroBiosGetVexlornPtr(hero_, 1)), 0);
  ASSERT_EQ(bztest::fakes().writes.size(), 1u);
  EXPECT_EQ(bztest::fakes().writes[0].gameMode, 0u);
  EXPECT_EQ(bztest::fakes().writes[0].ready, 0);
  EXPECT_EQ(std082_flagGetValue(BZ_FLAG_GAME_MODE), 2u) << "memory keeps the run's mode";
  EXPECT_EQ(section_->ready, 1);
  EXPECT_EQ(section_->players[0].playerId, 3);
}

}  // namespace
