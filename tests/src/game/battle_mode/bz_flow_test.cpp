// The battle-mode room's menus as the player walks them: registering the story hero and
// running an arena course to its coupons, the fight runner between the rooms, and what a
// failed card write or a refused choice leaves behind.
#include <string.h>

#include <vector>

#include <gtest/gtest.h>

#include "battle_mode/bz_flow.h"
#include "battle_mode/bz_launch.h"
#include "battle_mode/bz_room.h"
#include "battle_mode/bz_windows.h"
#include "bz_fixture.h"
#include "menu/menu_stack.h"
#include "menu/window.h"

namespace {

using bztest::fakes;

class BzFlow : public bztest::World {
 protected:
  void SetUp() override {
    bztest::World::SetUp();
    heroCreate(hero_, nullptr, 0);
    creature(hero_, 0, 30, 30);
    creature(hero_, 1, 31, 30);
    creature(hero_, 2, 32, 30);
  }
  void TearDown() override {
    if (menuBrekkatonBattleWork() != nullptr) menuBrekkatonBattleExit();
    menuBrekkatonBattleClearFlag();
    bztest::World::TearDown();
  }
  void answer(uint32_t menu, std::vector<int> answers) {
    for (int a : answers) fakes().menuAnswers[menu].push_back(a);
  }
  // The menus the flow stood on, in order (the frame window names each; a step that opens
  // it again counts once).
  std::vector<uint32_t> path() const {
    std::vector<uint32_t> p;
    for (const auto& m : fakes().menus) {
      if (m.id == BZ_MENU_FRAME && m.param > 0 && m.param < 300 && m.param != 215 && m.param != 235 && m.param != 245 &&
          (p.empty() || p.back() != m.param)) {
        p.push_back(m.param);
      }
    }
    return p;
  }
  void register_story_hero() {
    MenuBZPlayer t{};
    menuBZBios_InitTrainer(&t, 0);
    menuBZBiosInitHero(&t, hero_);
    savedataBattleSetSavedHero(section_, &t);
  }
  bool no_unscripted_menus() const {
    for (const auto& [id, q] : fakes().menuAnswers) {
      if (!q.empty()) return false;
    }
    return true;
  }
};

TEST_F(BzFlow, TheStoryHeroIsRegisteredAndRunsAnArenaCourseToItsCoupons) {
  menuBrekkatonBattleInit();
  ASSERT_EQ(menuBZ_CurrentMenuID(), BZ_MENU_FIRST);
  answer(BZ_MENU_FIRST, {0});
  answer(BZ_MENU_ARENA, {3, 0});  // register a trainer, then the courses
  answer(BZ_MENU_REGISTER_SOURCE, {0});  // the story save
  answer(BZ_MENU_YES_NO, {0, 0});  // register, then start the run
  answer(BZ_MENU_COURSE, {0});
  answer(BZ_MENU_TYPE, {0});
  menuBrekkatonBattleMain();
  EXPECT_TRUE(no_unscripted_menus());
  EXPECT_EQ(path(), (std::vector<uint32_t>{168, 172, 176, 238, 178, 172, 174, 175, 177, 209}));
  EXPECT_EQ(fakes().links, std::vector<uint32_t>{BZ_FIGHT_ROOM});
  EXPECT_EQ(menuBrekkatonBattleGetFlag(), 1);
  ASSERT_NE(savedataBattleGetSavedHero(section_), nullptr);
  EXPECT_EQ(section_->backupSlot.trainerId, 1);
  EXPECT_EQ(section_->m_eBrekkaton, 0);
  EXPECT_EQ(section_->ruleType, 1);
  EXPECT_EQ(section_->retryCount, 5);
  EXPECT_EQ(std082_flagGetValue(BZ_FLAG_GAME_MODE), 1u);
  ASSERT_EQ(fakes().writes.size(), 2u);
  EXPECT_EQ(fakes().writes[0].task, 5) << "the registration";
  EXPECT_EQ(fakes().writes[1].task, 6) << "the run's start";
  menuBrekkatonBattleExit();
  EXPECT_EQ(section_->ready, 1) << "leaving for the fight keeps the set-up";

  // The fight room: eight wins, the go-on question after each of the first seven, the
  // coupons taken at the course end.
  for (int i = 0; i < 8; ++i) fakes().fightResults.push_back(2);
  answer(236, {0, 0, 0, 0, 0, 0, 0});
  fakes().answers = {0};
  const int32_t coupons = heroBiosGetVexlcoupon(nullptr);
  EXPECT_EQ(menuToolBattleRun(section_), BZ_MENU_COURSE);
  EXPECT_TRUE(no_unscripted_menus());
  ASSERT_EQ(fakes().fights.size(), 8u);
  for (size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(fakes().fights[i].encounter, 522) << i;
    EXPECT_EQ(fakes().fights[i].music, i < 7 ? 31u : 32u) << i;
    EXPECT_EQ(fakes().fights[i].kind, i < 7 ? 13 : 14) << i;
  }
  EXPECT_EQ(fakes().fights[7].intro, 155u);
  EXPECT_EQ(heroBiosGetVexlcoupon(nullptr), coupons + 100);
  EXPECT_EQ(savedataBattleGetCourseCleared(0, 0), 1);
  EXPECT_EQ(savedataBattleGetCourseCleared(0, 1), 0);
  EXPECT_EQ(section_->m_nBattleCount, 7);
  EXPECT_EQ(section_->trainers[0].trainerId, 1) << "the copy record's id goes back after each fight";
  // Every card write looked like a story save while memory kept the run.
  ASSERT_EQ(fakes().writes.size(), 3u);
  for (const bztest::CardWrite& w : fakes().writes) {
    EXPECT_EQ(w.gameMode, 0u);
    EXPECT_EQ(w.ready, 0);
  }
  EXPECT_EQ(std082_flagGetValue(BZ_FLAG_GAME_MODE), 1u);
  EXPECT_EQ(section_->ready, 1);
  // No other room was asked for: the tool battle goes back to the battle-mode room.
  EXPECT_EQ(fakes().roomRequests.back(), 917u);
  EXPECT_EQ(fakes().scriptEnds, 0);
}

// The end of a tool battle when its battle already asked for another room: the room's
// scripts end. In battle mode 1 the first battle stored with result 2 is the last; a tool
// battle of mode 1 that ends otherwise clears its flag and sets the room's fade-out script.
TEST_F(BzFlow, ATerminatedToolBattleEndsTheRoomsScriptsAndModeOneStopsAfterItsFirstWin) {
  struct Case {
    int32_t mode;
    int result;  // of every fight
    size_t fights;
    bool flagCleared;
  } cases[] = {{0, 2, 8, false}, {1, 2, 1, false}, {1, 1, 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", result " << c.result);
    menuBrekkatonBattleInit();
    answer(BZ_MENU_FIRST, {0});
    answer(BZ_MENU_ARENA, {3, 0});
    answer(BZ_MENU_REGISTER_SOURCE, {0});
    answer(BZ_MENU_YES_NO, {0, 0});
    answer(BZ_MENU_COURSE, {0});
    answer(BZ_MENU_TYPE, {0});
    menuBrekkatonBattleMain();
    menuBrekkatonBattleExit();
    fakes().menuAnswers.clear();
    fakes().fights.clear();
    fakes().roomRequests.clear();
    fakes().fadeScripts.clear();
    fakes().scriptEnds = 0;
    fakes().roomPushed = true;
    _flagSet(2222, 1);
    for (int i = 0; i < 8; ++i) fakes().fightResults.push_back(c.result);
    answer(236, {0, 0, 0, 0, 0, 0, 0});
    answer(214, {0, 0, 0, 0, 0, 0, 0, 0});
    fakes().answers = {0, 0, 0, 0};
    section_->m_eBattleMode = c.mode;
    menuToolBattleRun(section_);
    EXPECT_TRUE(fakes().roomRequests.empty());
    EXPECT_EQ(fakes().scriptEnds, 1);
    EXPECT_EQ(fakes().fights.size(), c.fights);
    EXPECT_EQ(fakes().fadeScripts, c.flagCleared ? std::vector<uint32_t>{0x05960009u} : std::vector<uint32_t>{});
    EXPECT_EQ(std082_flagGetValue(2222), c.flagCleared ? 0u : 1u);
    fakes().fightResults.clear();
    fakes().roomPushed = false;
    menuBrekkatonBattleClearFlag();
  }
}

TEST_F(BzFlow, RefusalsAndFailedWritesGoBackOneMenuWithNothingChanged) {
  menuBrekkatonBattleInit();
  // No registered trainer: the courses and the mountain stay shut; no saved run to resume.
  answer(BZ_MENU_FIRST, {0, -1});
  answer(BZ_MENU_ARENA, {0, 1, 2, -1});
  menuBrekkatonBattleMain();
  EXPECT_TRUE(no_unscripted_menus());
  EXPECT_EQ(fakes().messages, (std::vector<uint32_t>{15358, 15358, 17429}));
  EXPECT_EQ(fakes().links, std::vector<uint32_t>{BZ_LEAVE_ROOM}) << "cancelled at the bottom of the stack";
  EXPECT_EQ(menuBrekkatonBattleGetFlag(), 0);

  // A run start whose card write fails keeps the saved run and goes back to the type.
  register_story_hero();
  section_->backupDirty = 1;
  const int header[7] = {0, 0, 1, 2, 0, 3, 4};
  memcpy(section_->resumeHeader, header, sizeof header);
  section_->m_eBattleMode = 0;
  section_->ruleType = 1;
  section_->cpuRank = 0;
  menuBZ_InitMenu(BZ_MENU_FIRST);
  for (int id : {BZ_MENU_ARENA, BZ_MENU_COURSE, BZ_MENU_TYPE, BZ_MENU_START_RUN}) _menuPush(id);
  fakes().menus.clear();
  fakes().messages.clear();
  fakes().links.clear();
  fakes().cardStates = {0};
  answer(BZ_MENU_YES_NO, {0, 0});  // start, then replace the saved run
  answer(BZ_MENU_TYPE, {2});
  answer(BZ_MENU_COURSE, {-1});
  answer(BZ_MENU_ARENA, {-1});
  answer(BZ_MENU_FIRST, {-1});
  menuBrekkatonBattleMain();
  EXPECT_TRUE(no_unscripted_menus());
  EXPECT_EQ(section_->backupDirty, 1);
  EXPECT_EQ(section_->m_nBattleCount, 0) << "the header words are left alone";
  EXPECT_EQ(fakes().writes.size(), 1u);
  EXPECT_EQ(path(), (std::vector<uint32_t>{177, 175, 174, 172, 168}));
  EXPECT_EQ(fakes().links, std::vector<uint32_t>{BZ_LEAVE_ROOM});

  // A registration whose card write fails puts the whole section back.
  section_->backupDirty = 0;
  MenuBZPlayer& work = menuBrekkatonBattleWork()->trainer;
  menuBZBios_InitTrainer(&work, 0);
  heroCreate(menuBrekkatonBattleWork()->heroes[0], nullptr, 0);
  creature(menuBrekkatonBattleWork()->heroes[0], 0, 40, 20);
  menuBZBiosInitHero(&work, menuBrekkatonBattleWork()->heroes[0]);
  work.trainerId = 2;
  const std::vector<uint8_t> before(reinterpret_cast<uint8_t*>(section_),
                                    reinterpret_cast<uint8_t*>(section_) + sizeof *section_);
  menuBZ_InitMenu(BZ_MENU_FIRST);
  for (int id : {BZ_MENU_ARENA, BZ_MENU_REGISTER_SOURCE, BZ_MENU_REGISTER}) _menuPush(id);
  fakes().writes.clear();
  fakes().menus.clear();
  fakes().cardStates = {0};
  answer(BZ_MENU_YES_NO, {0, 0});  // register, then replace the registered trainer
  answer(BZ_MENU_ARENA, {-1});
  answer(BZ_MENU_FIRST, {-1});
  menuBrekkatonBattleMain();
  EXPECT_TRUE(no_unscripted_menus());
  ASSERT_EQ(fakes().writes.size(), 1u);
  EXPECT_EQ(fakes().writes[0].task, 5);
  EXPECT_EQ(memcmp(before.data(), section_, sizeof *section_), 0);
  EXPECT_EQ(path(), (std::vector<uint32_t>{178, 172, 168}));
}

// The flow starts only in a room entered by a change, not one pushed over another room:
// a room stack deeper than 0, or a run's game mode left set, stops the program.
TEST_F(BzFlow, TheFlowStopsWhenARoomIsPushedBelowOrARunsModeIsSet) {
  menuBrekkatonBattleInit();
  fakes().roomPushed = true;
  EXPECT_DEATH(menuBrekkatonBattleMain(), "");
  fakes().roomPushed = false;
  _flagSet(BZ_FLAG_GAME_MODE, 1);
  EXPECT_DEATH(menuBrekkatonBattleMain(), "");
  _flagSet(BZ_FLAG_GAME_MODE, 0);
}

// A registration from the handheld that receives nothing goes back past the choice of
// source to the arena menu, with the rule in force back at 0.
TEST_F(BzFlow, ARegistrationFromTheHandheldThatReceivesNothingGoesBackToTheArenaMenu) {
  menuBrekkatonBattleInit();
  answer(BZ_MENU_FIRST, {0, -1});
  answer(BZ_MENU_ARENA, {3, -1});
  answer(BZ_MENU_REGISTER_SOURCE, {1});
  menuBrekkatonBattleMain();
  EXPECT_TRUE(no_unscripted_menus());
  EXPECT_EQ(path(), (std::vector<uint32_t>{168, 172, 176, 237, 172, 168}));
  EXPECT_EQ(fakes().transfers, (std::vector<std::pair<int, int>>{{0, 2}})) << "under fixed rule 2";
  EXPECT_EQ(section_->ruleType, 0);
  EXPECT_EQ(savedataBattleGetSavedHero(section_), nullptr);
  EXPECT_EQ(fakes().links, std::vector<uint32_t>{BZ_LEAVE_ROOM});
}

TEST_F(BzFlow, TheCardReadersRoomEntries) {
  EXPECT_EQ(fn_8005D094(), -1);
  EXPECT_EQ(fn_8005D0B8(), 0);
  EXPECT_EQ(fakes().sounds, std::vector<uint32_t>{38});
  struct Case {
    s32 (*entry)(void);
    int choice;
    size_t sounds;
  };
  for (const Case c : {Case{fn_8005D0DC, 3, 1}, Case{fn_8005D130, 0, 1}, Case{fn_8005D0DC, -1, 0}}) {
    fakes().sounds.clear();
    answer(2, {c.choice});
    EXPECT_EQ(c.entry(), 0) << c.choice;
    EXPECT_EQ(fakes().sounds.size(), c.sounds) << "the handler's sound, for a chosen number only";
    EXPECT_EQ(fakes().openNow.count(2), 0u);
  }
}

TEST_F(BzFlow, AClosedPartyListHoldsTheFlowUntilItsFacesHaveLoaded) {
  // The party window asks for the faces of the hero's creatures as it opens.
  Vexlorn* egg = creature(hero_, 3, 33, 5);
  vexlornBiosSetTamagoFlag(egg, 1);
  WindowWork window{};
  window.params[0] = rectest::addr32(hero_);
  window.phase = 0;
  menuTaisenPartyCheckSeq(&window);

  // The refusal over the party list: once the list and its frame are closed, each face is
  // asked after, a frame at a time, until it has loaded.
  fakes().facesLoading = 3;
  const int yields = fakes().yields;
  fn_8005CF2C(hero_, 0);
  EXPECT_EQ(fakes().facesLoading, 0);
  EXPECT_GE(fakes().yields - yields, 3);
  EXPECT_EQ(fakes().messages, (std::vector<uint32_t>{17448, 17418}));

  // Walking the flow: the run start answered "no" closes the list and waits the same way.
  vexlornBiosSetTamagoFlag(egg, 0);
  register_story_hero();
  menuBrekkatonBattleInit();
  menuBZ_InitMenu(BZ_MENU_FIRST);
  for (int id : {BZ_MENU_ARENA, BZ_MENU_COURSE, BZ_MENU_TYPE, BZ_MENU_START_RUN}) _menuPush(id);
  section_->ruleType = 0;
  menuTaisenPartyCheckSeq(&window);
  fakes().facesLoading = 2;
  answer(BZ_MENU_YES_NO, {1});
  answer(BZ_MENU_TYPE, {-1});
  answer(BZ_MENU_COURSE, {-1});
  answer(BZ_MENU_ARENA, {-1});
  answer(BZ_MENU_FIRST, {-1});
  menuBrekkatonBattleMain();
  EXPECT_TRUE(no_unscripted_menus());
  EXPECT_EQ(fakes().facesLoading, 0);

  // An empty face list holds nothing.
  vexlornBiosSetTamagoFlag(egg, 1);
  window.params[0] = 0;
  menuTaisenPartyCheckSeq(&window);
  fakes().facesLoading = 1;
  fn_8005CF2C(hero_, 1);
  EXPECT_EQ(fakes().facesLoading, 1);
}

}  // namespace
