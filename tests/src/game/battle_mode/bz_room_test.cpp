// The battle-mode room: entering it from the title, its start on a fresh entry and after a
// fight, the check of a section read from the card, and its end.
#include <gtest/gtest.h>

#include "battle_mode/battle_mode.h"
#include "battle_mode/bz_room.h"
#include "bz_fixture.h"
#include "menu/menu_stack.h"

namespace {

// Enters and leaves the battle-mode room and checks what happens to the section, the game-mode
// flag, the menu stack and the loaded objects. menuBrekkatonBattleInit allocates the work area and
// menuBrekkatonBattleExit gives it up, and the two must alternate because a second Init stops the
// program. A return flag set before Init marks a return from a fight and keeps the section;
// without it the trainers and the first menu are set up afresh.
class BzRoom : public bztest::World {
 protected:
  void TearDown() override {
    // A test may end with the room open or already left, so Exit runs only while a work area
    // exists. The return flag is cleared afterwards so that it cannot turn the next test's fresh
    // entry into a return.
    if (menuBrekkatonBattleWork() != nullptr) menuBrekkatonBattleExit();
    menuBrekkatonBattleClearFlag();
    bztest::World::TearDown();
  }
};

TEST_F(BzRoom, AFreshEntrySetsUpTheTrainersAndTheFirstMenu) {
  // Set beforehand to show that entering from the title drops a leftover return flag.
  menuBrekkatonBattleSetFlag();
  menuBrekkatonBattle(3);
  EXPECT_EQ(menuBrekkatonBattleGetFlag(), 0);
  EXPECT_EQ(section_->m_eBattleMode, 3);
  EXPECT_EQ(bztest::fakes().roomRequests, std::vector<uint32_t>{917});

  struct Case {
    int mode, root, rank;
  };
  // Mode 3 starts at menu 175 with rank 0, mode 0 at menu 168 with rank 4.
  for (const Case c : {Case{3, 175, 0}, Case{0, 168, 4}}) {
    section_->m_eBattleMode = c.mode;
    // Leftovers of a run, put here so that the zeros checked after Init prove that a fresh entry
    // clears them.
    section_->ready = 1;
    _flagSet(BZ_FLAG_GAME_MODE, 1);
    bztest::fakes().built.clear();
    bztest::fakes().characters.clear();
    bztest::fakes().charactersRemoved.clear();
    menuBrekkatonBattleInit();
    EXPECT_EQ(bztest::fakes().characters, std::vector<uint32_t>{0xFFE1000}) << "the room's character";
    ASSERT_NE(menuBrekkatonBattleWork(), nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(menuBrekkatonBattleWork()) % 32, 0u);
    EXPECT_EQ(menuBZ_CurrentMenuID(), c.root) << c.mode;
    EXPECT_EQ(section_->cpuRank, c.rank) << c.mode;
    EXPECT_EQ(section_->ready, 0);
    EXPECT_EQ(std082_flagGetValue(BZ_FLAG_GAME_MODE), 0u);
    EXPECT_EQ(bztest::fakes().built, (std::vector<uint16_t>{4, 5, 6, 7}));
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(section_->trainers[i].trainerId, 4 + i);
      EXPECT_EQ(section_->trainers[i].inputDevice, i + 1);
      EXPECT_EQ(section_->trainers[i].playerId, i);
      EXPECT_EQ(section_->players[i].trainerId, 4 + i);
    }
    EXPECT_EQ(bztest::fakes().opened.back(), 211u);
    EXPECT_EQ(bztest::fakes().music.back(), 30u);
    // The death check runs in a child process, so the room open here is unharmed and can still be
    // left normally below.
    EXPECT_DEATH(menuBrekkatonBattleInit(), "") << "a second work area";
    EXPECT_TRUE(bztest::fakes().charactersRemoved.empty());
    menuBrekkatonBattleExit();
    EXPECT_EQ(menuBrekkatonBattleWork(), nullptr);
    EXPECT_EQ(bztest::fakes().closed.back(), 211u);
    EXPECT_EQ(bztest::fakes().charactersRemoved, std::vector<uint32_t>{0x7FFE0001}) << "the one loaded at start";
  }
  // These two counters are not cleared inside the loop, so they hold one build and one release for
  // each of the two modes.
  EXPECT_EQ(bztest::fakes().entryBuilt, 2);
  EXPECT_EQ(bztest::fakes().entryFreed, 2);
}

TEST_F(BzRoom, ComingBackFromAFightKeepsTheSection) {
  section_->m_eBattleMode = 1;
  section_->cpuRank = 4;
  section_->ready = 1;
  section_->trainers[2].trainerId = 333;
  // A stack three menus deep: finding 261 on top after Init shows that the stack was not started
  // over at its root.
  menuBZ_InitMenu(168);
  _menuPush(172);
  _menuPush(261);
  menuBrekkatonBattleSetFlag();
  menuBrekkatonBattleInit();
  EXPECT_EQ(menuBrekkatonBattleGetFlag(), 0) << "cleared once the trainers are left alone";
  EXPECT_TRUE(bztest::fakes().built.empty());
  EXPECT_EQ(section_->trainers[2].trainerId, 333);
  EXPECT_EQ(menuBZ_CurrentMenuID(), 261);
  // A room that is not the battle rooms' own kind builds nothing.
  menuBrekkatonBattleExit();
  bztest::fakes().roomKind = 1;
  section_->ready = 1;
  menuBrekkatonBattleSetFlag();
  menuBrekkatonBattleInit();
  EXPECT_EQ(section_->ready, 1) << "the return flag keeps the fight's state";
  // Still 1 from the first Init of this test, so the second one built no entry.
  EXPECT_EQ(bztest::fakes().entryBuilt, 1);
  // Leaving for a fight keeps `ready`; leaving for good clears it.
  menuBrekkatonBattleExit();
  EXPECT_EQ(section_->ready, 1);
  bztest::fakes().roomKind = 0;
  menuBrekkatonBattleClearFlag();
  menuBrekkatonBattleInit();
  // Set after Init because a fresh entry would clear both values. With no return flag set, Exit
  // has to clear them itself.
  _flagSet(BZ_FLAG_GAME_MODE, 2);
  section_->ready = 1;
  menuBrekkatonBattleExit();
  EXPECT_EQ(section_->ready, 0);
  EXPECT_EQ(std082_flagGetValue(BZ_FLAG_GAME_MODE), 0u);
}

TEST_F(BzRoom, ACardSectionThatWouldStopTheRoomIsMendedOnEntry) {
  struct Case {
    const char* what;
    int ruleType;
    uint16_t trainer;
    int course;
  };
  // Each row breaks one value. A bad rule type is replaced and the saved run kept; a bad trainer
  // id drops the registered hero and the run; a bad course drops the run alone.
  for (const Case c :
       {Case{"rule type 9", 9, 1, 6}, Case{"trainer 5000", 2, 5000, 6}, Case{"resume course 12", 2, 1, 12}}) {
    savedataBattleInit(section_);
    section_->ruleType = c.ruleType;
    section_->backupValid = 1;
    section_->backupSlot.trainerId = c.trainer;
    section_->backupDirty = 1;
    // The fourth word is the course the run would resume in.
    const int header[7] = {1, 0, 2, c.course, 4, 20, 3};
    memcpy(section_->resumeHeader, header, sizeof header);
    menuBrekkatonBattleInit();
    // The unsigned cast makes a negative rule type fail too, since -1 would become a huge number.
    EXPECT_LE(uint32_t(section_->ruleType), 5u) << c.what;
    EXPECT_EQ(section_->backupValid, c.trainer == 5000 ? 0 : 1) << c.what;
    EXPECT_EQ(section_->backupDirty, c.ruleType == 9 ? 1 : 0) << c.what;
    // What the battle and the flow read of it no longer stops.
    _flagSet(BZ_FLAG_GAME_MODE, 1);
    EXPECT_EQ(savedataBattleGetSavedHeroKind(), 0u) << c.what;
    _flagSet(BZ_FLAG_GAME_MODE, 0);
    EXPECT_NE(savedataBattleGetRulePtr(), nullptr) << c.what;
    menuBrekkatonBattleExit();
  }
}

}  // namespace
