// Course bookkeeping: cleared marks per battle type and the courses they open.
#include <gtest/gtest.h>

#include "battle_mode/bz_results.h"
#include "bz_fixture.h"

#include <algorithm>
#include <deque>
#include <vector>

namespace {

// Marks courses as cleared and settles single battles on a shared section, then reads back what
// changed. The first fixture calls menuTaisenCourseCleared directly and asks which further courses
// have opened. The second fixture scripts a battle result and the player's answers, calls
// menuTaisenAwardCoupons and compares the returned number, the counters, the coupons and the card
// writes. The section lives through a whole test while the fakes are reset for each row, so a row
// must write the section fields it depends on before the call.
class BzResults : public bztest::World {};

TEST_F(BzResults, ClearedCoursesOpenTheNextOnes) {
  struct Step {
    int course, type;
    bool three, five;
  };
  const Step steps[] = {
      {0, 0, false, false}, {1, 0, false, false}, {2, 0, false, false}, {0, 1, false, false}, {1, 1, false, false},
      {4, 1, false, false}, {2, 1, true, false},  {4, 0, true, true},   {3, 0, true, true},
  };
  // The marks add up from row to row, so the order of the rows matters. Course 3 opens at (2, 1),
  // when courses 0 to 2 are cleared in both types. Course 5 opens at (4, 0), with course 3 itself
  // still uncleared.
  for (const Step& s : steps) {
    // menuTaisenCourseCleared takes no course argument: it marks the pair found in these two
    // fields, so both are set before the call.
    section_->m_eBrekkaton = s.course;
    section_->m_eBattleType = s.type;
    menuTaisenCourseCleared(section_);
    EXPECT_EQ(savedataBattleGetCourseCleared(s.course, s.type), 1) << s.course << "/" << s.type;
    EXPECT_EQ(savedataBattleIsCourseUnlocked(3), s.three ? 1 : 0) << s.course << "/" << s.type;
    EXPECT_EQ(savedataBattleIsCourseUnlocked(5), s.five ? 1 : 0) << s.course << "/" << s.type;
  }
  EXPECT_EQ(savedataBattleGetCourseCleared(3, 1), 0);
  EXPECT_EQ(savedataBattleIsCourseUnlocked(6), 0);
}

}  // namespace

namespace {

// The computer courses' results after one battle, from the section as the battle left it.
class BzAward : public bztest::World {
 protected:
  // Saves a registered hero and gives player 0 trainer id 1. The coupon test shows that this id
  // matters: id 1 is asked about the coupons at a course end, id 4 is not.
  void SetUp() override {
    bztest::World::SetUp();
    heroCreate(hero_, nullptr, 0);
    creature(hero_, 0, 30, 30);
    MenuBZPlayer t{};
    menuBZBios_InitTrainer(&t, 0);
    menuBZBiosInitHero(&t, hero_);
    savedataBattleSetSavedHero(section_, &t);
    section_->players[0].trainerId = 1;
  }
};

TEST_F(BzAward, WinsLossesAndRetriesOfTheCourses) {
  struct Case {
    const char* what;
    int mode, count, retries, result;
    std::vector<int> goOn;  // cursor of the go-on menu
    std::deque<int> answers;  // yes/no answers, 0 yes
    std::deque<int> cardStates;
    int answer, countAfter, retriesAfter, couponRun;
    size_t writes;
  };
  // Results 2 and 5 are wins, 3, 4, 6 and 7 losses, and 0 leaves everything as it was and returns
  // -1. A win raises both the count and the retries: 9 battles and 3 retries become 10 and 4. Wins
  // 10 and 20 add 100 to the run's 50 coupons, win 12 adds nothing. A used retry costs one and
  // leaves the count alone, so 2 becomes 1 at battle 40.
  const Case cases[] = {
      // A win where no entered creature fainted earns a retry.
      {"mountain win 10 adds coupons", 1, 9, 3, 2, {0}, {}, {}, 209, 10, 4, 150, 0},
      {"mountain win 20 adds coupons", 1, 19, 3, 5, {0}, {}, {}, 209, 20, 4, 150, 0},
      {"mountain win 12 adds none", 1, 11, 3, 2, {0}, {}, {}, 209, 12, 4, 50, 0},
      {"a loss with no retry ends the mountain", 1, 40, 0, 3, {}, {}, {}, 261, 40, 0, 50, 0},
      {"a loss with no retry ends the course", 0, 4, 0, 6, {}, {}, {}, 172, 4, 0, 50, 0},
      {"retries below 0 are none", 1, 40, -3, 3, {}, {}, {}, 261, 40, -3, 50, 0},
      {"a retry used", 1, 40, 2, 4, {}, {0}, {}, 209, 40, 1, 50, 0},
      {"retries given up", 0, 3, 2, 7, {}, {1, 0}, {}, 172, 3, 2, 50, 0},
      {"no result", 0, 3, 2, 0, {}, {}, {}, -1, 3, 2, 50, 0},
      {"stopping saves the run", 1, 5, 1, 2, {1}, {}, {}, 172, 6, 2, 50, 1},
      {"a failed save, quit unsaved", 1, 5, 1, 2, {1}, {0}, {0}, 172, 6, 2, 50, 1},
      {"a failed save, go on after all", 1, 5, 1, 2, {1, 0}, {1}, {0}, 209, 6, 2, 50, 1},
  };
  for (const Case& c : cases) {
    bztest::reset_fakes();
    // Resetting the fakes does not touch the section, and the call changes the count, retries and
    // coupons in place, so they are written anew for each row.
    section_->m_eBattleMode = c.mode;
    section_->m_eBrekkaton = c.mode == 1 ? 6 : 0;
    section_->m_eBattleType = 0;
    section_->m_nBattleCount = c.count;
    section_->retryCount = c.retries;
    section_->couponRun = 50;
    section_->backupDirty = 0;
    bztest::fakes().lastResult = uint16_t(c.result);
    for (int g : c.goOn) bztest::fakes().menuAnswers[236].push_back(g);
    bztest::fakes().answers = c.answers;
    // A 0 here makes the card write fail. The attempt is still recorded, which is why the rows
    // with a failed save expect one write.
    bztest::fakes().cardStates = c.cardStates;
    EXPECT_EQ(menuTaisenAwardCoupons(section_), c.answer) << c.what;
    EXPECT_EQ(section_->m_nBattleCount, c.countAfter) << c.what;
    EXPECT_EQ(section_->retryCount, c.retriesAfter) << c.what;
    EXPECT_EQ(section_->couponRun, c.couponRun) << c.what;
    EXPECT_EQ(bztest::fakes().writes.size(), c.writes) << c.what;
    // Both queues must be used up: an answer left over means that a question the row expects was
    // never put.
    EXPECT_TRUE(bztest::fakes().answers.empty()) << c.what;
    EXPECT_TRUE(bztest::fakes().menuAnswers[236].empty()) << c.what;
    // The retry question comes only with a retry left after a loss.
    const std::vector<uint32_t>& shown = bztest::fakes().messages;
    // Message 15379 is the retry question. The rows with results 3 and 6 have no retry left, so
    // the expectation below names only losses 4 and 7.
    const bool asked = std::find(shown.begin(), shown.end(), 15379u) != shown.end();
    EXPECT_EQ(asked, c.retries > 0 && (c.result == 4 || c.result == 7)) << c.what;
  }
}

TEST_F(BzAward, CouponsAtTheCourseEnd) {
  // The arena's eighth win replaces the run's coupons and clears the course; declining
  // them twice over keeps the hero's coupons as they were.
  struct Case {
    const char* what;
    uint16_t trainer;
    std::deque<int> answers;
    int answer, heroCoupons;
  };
  // Answers go in pairs after a refusal: 1 declines the coupons, then 0 confirms giving them up or
  // 1 returns to the first question. So {1, 1, 0} ends with the coupons taken, and {1, 0} returns
  // -1 with the hero still at 1000.
  const Case cases[] = {
      {"taken", 1, {0}, 172, 1100},
      {"declined then taken", 1, {1, 1, 0}, 172, 1100},
      {"given up", 1, {1, 0}, -1, 1000},
      {"a battle-mode trainer gets no question", 4, {}, 261, 1000},
  };
  for (const Case& c : cases) {
    bztest::reset_fakes();
    heroBiosSetVexlcoupon(nullptr, 1000);
    section_->m_eBattleMode = 0;
    section_->m_eBrekkaton = 2;
    section_->m_eBattleType = 1;
    // Seven battles already counted make this win the eighth, which ends an arena course.
    section_->m_nBattleCount = 7;
    section_->couponRun = 5;
    section_->players[0].trainerId = c.trainer;
    bztest::fakes().lastResult = 2;
    bztest::fakes().answers = c.answers;
    EXPECT_EQ(menuTaisenAwardCoupons(section_), c.answer) << c.what;
    // The starting 5 shows that the prize is set and not added, since adding would give 105. It is
    // set even when the player then gives it up.
    EXPECT_EQ(section_->couponRun, 100) << c.what;
    EXPECT_EQ(heroBiosGetVexlcoupon(nullptr), c.heroCoupons) << c.what;
    EXPECT_EQ(savedataBattleGetCourseCleared(2, 1), 1) << c.what;
    EXPECT_TRUE(bztest::fakes().answers.empty()) << c.what;
    EXPECT_EQ(bztest::fakes().writes.size(), c.answer == 172 ? 1u : 0u) << c.what;
    EXPECT_EQ(bztest::fakes().sounds, std::vector<uint32_t>{972}) << c.what;
  }
}

}  // namespace
