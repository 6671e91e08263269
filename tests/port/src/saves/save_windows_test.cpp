// The save windows and the save check, through the hooks their start calls fill, called as
// the game calls them: the PC's save steps, event scripts, card task ends and a room pass
// each frame, on a retrace clock of the test's own.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pc_platform.h"
#include "pc_saves.h"
#include "records/card_save.h"
#include "saves_fixture.h"
#include "vask/bridge/hooks.h"

namespace {

using namespace savestest;

// Drives the save windows and the save check without a game, by calling the global hooks directly.
// Each fixture first puts older handlers in the hooks; the start call then adds its own in front,
// and the tests check that the older ones are still called and their answers kept. Time passes
// only through g_retrace, which play() moves one frame per room pass, so half a minute is 1800
// passes. What the code decided is read from its log lines, captured from stdout and stderr.
uint32_t g_retrace = 0;
uint32_t clock_now(void) { return g_retrace; }

int g_leaves = 0;
// The count shows that a pass reached this handler, and the unusual answer shows that its result
// was handed back unchanged.
int32_t older_leave(uint32_t, uint32_t, uint32_t, uint32_t) {
  ++g_leaves;
  return 929;
}
std::vector<std::pair<int, int>> g_ends;
void older_end(s32 kind, s32 result) { g_ends.emplace_back(kind, result); }

class SaveWindows : public SavesRoot {
 protected:
  // The older handlers must be in place before a test calls pc_save_windows_start(), which takes
  // them over. The hooks set to null let the tests see that the start call filled them. The reset
  // comes first so that nothing from an earlier test is still installed.
  void SetUp() override {
    SavesRoot::SetUp();
    pc_save_windows_reset();
    g_retrace = 1000;
    g_leaves = 0;
    g_ends.clear();
    VaskHook_PcSaveStep = nullptr;
    VaskHook_HeroEventScript = nullptr;
    VaskHook_RoomLeave = older_leave;
    VaskHook_CardTaskEnd = older_end;
    VaskHook_ContinueSpot = nullptr;
    pc_save_windows_set_clock(clock_now);
  }
  // The reset runs while the older handlers still exist; the hooks are then cleared so that the
  // next fixture does not inherit them.
  void TearDown() override {
    pc_save_windows_reset();
    VaskHook_RoomLeave = nullptr;
    VaskHook_CardTaskEnd = nullptr;
    SavesRoot::TearDown();
  }
  // Room passes, one a retrace, for `frames` frames.
  void play(uint32_t frames) {
    for (uint32_t i = 0; i < frames; ++i) {
      // The clock moves before the pass, so each pass sees exactly one new frame.
      ++g_retrace;
      EXPECT_EQ(VaskHook_RoomLeave(0x207, 0, 1, 0), 929) << "the older handler's answer stands";
    }
  }
};

TEST_F(SaveWindows, ACardWriteThatNeverEndsTakesTheWayBackOnceAndAnEndedOneNever) {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  pc_save_windows_start();
  ASSERT_NE(VaskHook_PcSaveStep, nullptr);
  ASSERT_NE(VaskHook_HeroEventScript, nullptr);
  // A save that ends: its question may take long, its write ends within the half minute.
  VaskHook_PcSaveStep(0);
  // Far more than 1800 frames, yet no offer may follow: the time is counted from step 2, not while
  // the question is open.
  play(5000);
  VaskHook_PcSaveStep(1);
  VaskHook_PcSaveStep(2);
  play(300);
  // This ends the write 300 frames after step 2, which is the number the log line must give.
  VaskHook_CardTaskEnd(9, 4);
  VaskHook_PcSaveStep(3);
  // Past the limit again, to show that a write that ended is no longer watched.
  play(3000);
  // A write that never ends: the watch steps in after 30 s of frames, once.
  VaskHook_PcSaveStep(0);
  VaskHook_PcSaveStep(1);
  VaskHook_PcSaveStep(2);
  // 1799 frames, one short of the limit, so the output taken next must hold no offer. The single
  // pass after it is the 1800th and must bring it.
  play(30 * 60 - 1);
  const std::string before = testing::internal::GetCapturedStdout();
  EXPECT_EQ(before.find("offering the way back"), std::string::npos) << before;
  testing::internal::CaptureStdout();
  play(1);
  // More than two further limits go by; the offer must not come again.
  play(4000);
  const std::string out = testing::internal::GetCapturedStdout();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(out.find("[save_windows] the card write has not ended for 30 s\n"), std::string::npos) << out;
  size_t offers = 0;
  // Each search starts one character after the last find, so the loop counts every offer and a
  // repeated one is not missed.
  for (size_t at = out.find("offering the way back"); at != std::string::npos; at = out.find("offering", at + 1))
    ++offers;
  EXPECT_EQ(offers, 1u) << out;
  EXPECT_NE(err.find("[pc_screen] back to the main menu from the field (asked by the hang watch)"), std::string::npos)
      << err;
  // One call for each pass played, 14100 in all: the watch passes every one on, also after it has
  // stepped in.
  EXPECT_EQ(g_leaves, 5000 + 300 + 3000 + 30 * 60 + 4000);
  EXPECT_EQ(g_ends, (std::vector<std::pair<int, int>>{{9, 4}})) << "the older card task end is told first";
  EXPECT_NE(before.find("[save_windows] ready"), std::string::npos) << before;
  EXPECT_NE(before.find("[save_windows] the card write ended after 300 frame(s): card task 9, result 4\n"),
            std::string::npos)
      << before;
}

TEST_F(SaveWindows, AnEventScriptsSaveIsNamedAndContinueClosesAnOpenWrite) {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  pc_save_windows_start();
  // 1 marks an event script as running and 0 as over; only a card write that ends between the two
  // is named in the log.
  VaskHook_HeroEventScript(1);
  VaskHook_CardTaskEnd(9, 4);
  VaskHook_HeroEventScript(0);
  VaskHook_CardTaskEnd(2, 4);  // a read: no save
  VaskHook_CardTaskEnd(9, 4);  // outside an event script: nothing to name
  VaskHook_PcSaveStep(2);
  play(100);
  VaskFieldSpot spot{};
  // Continue answers 0, no spot, but still closes the write that step 2 opened 100 frames earlier.
  EXPECT_EQ(VaskHook_ContinueSpot(&spot), 0);
  // 1810 frames exceed the limit by themselves, so a write left open would surely bring the offer.
  play(30 * 60 + 10);
  const std::string out = testing::internal::GetCapturedStdout();
  testing::internal::GetCapturedStderr();
  EXPECT_NE(out.find("[save_windows] an event script's save ended: card task 9, result 4\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("card task 2"), std::string::npos) << out;
  EXPECT_EQ(out.find("offering"), std::string::npos) << "Continue left no write open\n" << out;
  // All three ends reach the older handler, though just one of them was logged.
  EXPECT_EQ(g_ends.size(), 3u);
}

class SaveCheck : public SavesRoot {
 protected:
  // Both variables are cleared so that the environment the tests run in cannot switch the check
  // on; each test sets what it needs.
  void SetUp() override {
    SavesRoot::SetUp();
    pc_savecheck_reset();
    env_.set("VASK_SAVECHECK", nullptr);
    env_.set("VASK_SAVECHECK_EVERY", nullptr);
    VaskHook_RoomLeave = older_leave;
    VaskHook_ContinueSpot = nullptr;
    g_leaves = 0;
  }
  void TearDown() override {
    pc_savecheck_reset();
    VaskHook_RoomLeave = nullptr;
    SavesRoot::TearDown();
  }
};

TEST_F(SaveCheck, OnlyAnAutomatedRunThatAsksForItIsChecked) {
  pc_savecheck_start();
  // The hook still holding the older handler is the sign that the start call installed nothing.
  EXPECT_EQ(VaskHook_RoomLeave, &older_leave) << "not asked for";
  env_.set("VASK_SAVECHECK", "1");
  env_.set("VASK_PAD_SCRIPT", nullptr);
  env_.set("VASK_WINDOW", nullptr);
  // Something else about the run may still make it count as automated, and then the refusal cannot
  // be tested.
  if (pc_platform_automated_run()) GTEST_SKIP() << "this run counts as automated";
  pc_savecheck_start();
  EXPECT_EQ(VaskHook_RoomLeave, &older_leave) << "not an automated run";
}

TEST_F(SaveCheck, ANewSaveIsReadBackAndASlotWithLongNamesLogsTheCopysQuestion) {
  const std::string script = temp("run.pad");
  put_text(script, "");
  env_.set("VASK_PAD_SCRIPT", script.c_str());
  if (!pc_platform_automated_run()) GTEST_SKIP() << "a pad script does not make this run automated";
  env_.set("VASK_SAVECHECK", "1");
  // A look on every pass, so the three passes of one round are enough to notice a new save.
  env_.set("VASK_SAVECHECK_EVERY", "1");
  ready();
  cardsavew::Save first;
  first.floor_id = 0x0101;
  // Written before the start call, so the check knows it as the save already there; its room 0x101
  // must never be logged.
  save_in(1, first, "First");
  testing::internal::CaptureStdout();
  pc_savecheck_start();
  ASSERT_NE(VaskHook_RoomLeave, &older_leave);
  auto pass = [] {
    for (int i = 0; i < 3; ++i) EXPECT_EQ(VaskHook_RoomLeave(0x207, 0, 1, 0), 929);
  };
  pass();  // the save the run starts with is not new
  cardsavew::Save second;
  second.floor_id = 0x0222;
  save_in(1, second);
  // Gives the slot one name that is longer than its short form, which the question must count and
  // show with both forms.
  put_text(slot(1) + "extras.ini", "hero.full=Alexandrina\nhero.ts=Alexa\n");
  pass();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("[savecheck] on: the current slot's save is looked at every 1 room pass(es)\n"), std::string::npos)
      << out;
  EXPECT_NE(out.find("[savecheck] slot 1's new save reads back: room 0x222, "), std::string::npos) << out;
  EXPECT_EQ(out.find("room 0x101"), std::string::npos) << out;
  EXPECT_NE(out.find("[savecheck] the console copy of slot 1 asks: 1 long name(s) will be lost: hero \"Alexandrina\" "
                     "(becomes \"Alexa\")\n"),
            std::string::npos)
      << out;
  EXPECT_GT(g_leaves, 0);
}

}  // namespace
