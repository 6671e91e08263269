// The order in which the retrace wait, the frame end, the display copy and the debug
// pause call the port's services, seen through the recording fakes of
// frame_steps_fakes.cpp.
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "frame_steps_fakes.h"
#include "pc_vi.h"
#include "pelorin/os_interrupt.h"
#include "pelorin/os_thread.h"
#include "pelorin/vi.h"
#include "support/scoped_env.h"
#include "vask/bridge/video.h"

namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;

// The host clock in nanoseconds, as the tests see it. It stands still except when the code under
// test sleeps.
u64 g_now = 0;
std::vector<u64> g_sleeps;
u64 fake_now() { return g_now; }
// Moves the clock by the full time asked for, so code that waits for a due time gets there at once
// and the test takes no real time.
void fake_sleep(u64 ns) {
  g_sleeps.push_back(ns);
  g_now += ns;
}


class ViSteps : public testing::Test {
 protected:
  void SetUp() override {
    OSGetCurrentThread();  // the first call makes this the game thread
    g_now = 1000000000;
    g_sleeps.clear();
    pc_vi_set_host_clock(fake_now, fake_sleep);
    pc_vi_reset();
    // Set after the reset, because the choice of clock is made once and kept until the next reset.
    // TearDown goes the same way round: the environment is restored first, then the reset forgets
    // the choice made for this test.
    env_.set("VASK_VIRTUAL_CLOCK", "1");
    env_.set("VASK_REPLAY_SPEED", "max");
    env_.set("VASK_VIRTUAL_EPOCH", "0x1000");
  }
  void TearDown() override {
    frame_steps_fake::stop();
    pc_vi_set_host_clock(nullptr, nullptr);
    env_.restore();
    pc_vi_reset();
    // Each disabling of interrupts must have been paired with a restore, or the next test would
    // start with them off.
    EXPECT_EQ(pc_os_interrupt_depth(), 0);
  }
  vasktest::ScopedEnv env_;
};

// What one frame end calls, with the reason of the end and the retrace count.
std::vector<std::string> end_of_frame(u32 frame, int reason, u32 retraces) {
  const std::string f = std::to_string(frame);
  // In these tests the reason is 1 for a retrace wait, 0 for a display copy and 4 for a round of
  // the overlay's pause.
  return {"frame dump " + f, "camera log " + f,
          "portraits",       "debug panel",
          "overlay frame",   "smooth step " + std::to_string(reason) + " " + std::to_string(retraces),
          "smooth after end"};
}

// Joins two lists of expected calls in order. The left one is taken by value, so the lists passed
// in stay as they are and can be used again, as round is below.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST_F(ViSteps, TheRetraceWaitCallsEachServiceOnceInItsPlace) {
  int fb = 0;
  pc_vi_begin();
  frame_steps_fake::start();
  for (int i = 0; i < 2; ++i) {
    VISetNextFrameBuffer(&fb);
    VIWaitForRetrace();
  }
  // Recording began after pc_vi_begin, so the list starts with the first wait. The comparison is
  // exact: a service called twice, left out or moved fails the test.
  const auto frame = [](u32 f, u32 retraces) {
    const std::string n = std::to_string(f);
    return std::vector<std::string>{"health",         "hero watch " + n, "pad script " + n, "card timing " + n,
                                    "event log " + n, "debug " + n,      "cheats",          "speed",
                                    "smooth frame",   "debug keys",      "pause point"} +
           end_of_frame(f, 1, retraces) + std::vector<std::string>{"renderdoc " + n};
  };
  // The second number is the retrace count at the frame end. Frame 1 sees 0 and frame 2 sees 1,
  // because the frame ends before the wait takes its own retrace.
  EXPECT_THAT(frame_steps_fake::calls(), ElementsAreArray(frame(1, 0) + frame(2, 1)));
  EXPECT_EQ(pc_vi_presented(), 2u);
}

TEST_F(ViSteps, TheFrameHookRunsBetweenTheCardTimingAndTheEventLog) {
  // The hook is a plain function pointer, so its lambda cannot capture; a static pointer lets it
  // reach the local list. The hook is taken away again before that list goes out of scope.
  static std::vector<std::string>* seen = nullptr;
  std::vector<std::string> at_hook;
  seen = &at_hook;
  pc_vi_frame_hook = [](unsigned) { *seen = frame_steps_fake::calls(); };
  frame_steps_fake::start();
  VIWaitForRetrace();
  pc_vi_frame_hook = nullptr;
  EXPECT_THAT(at_hook, ElementsAre("health", "hero watch 1", "pad script 1", "card timing 1"));
  EXPECT_EQ(frame_steps_fake::calls().at(4), "event log 1");
}

TEST_F(ViSteps, ADisplayCopyEndsTheFrameAndHoldsTheGameWhileTheOverlayAsks) {
  pc_vi_begin();
  frame_steps_fake::start();
  pc_vi_display_copy();  // the overlay does not ask: one frame end, no hold
  // The frame number is still 0, since a display copy ends a picture without counting a game
  // frame; the retrace wait does that.
  EXPECT_THAT(frame_steps_fake::calls(), ElementsAreArray(end_of_frame(0, 0, 0)));
  EXPECT_TRUE(g_sleeps.empty());

  frame_steps_fake::start();
  const u32 alive = pc_vi_alive;
  frame_steps_fake::overlay_holds = 3;  // asked once before the hold, then once per round
  pc_vi_display_copy();
  // One round of the hold: a health beat, then a full frame end, so the overlay goes on being
  // drawn while the game stands still.
  const std::vector<std::string> round = std::vector<std::string>{"health"} + end_of_frame(0, 4, 0);
  EXPECT_THAT(
      frame_steps_fake::calls(),
      ElementsAreArray(end_of_frame(0, 0, 0) + std::vector<std::string>{"smooth hold 1 the Settings overlay's pause"} +
                       round + round + std::vector<std::string>{"smooth hold 0 the Settings overlay's pause"}));
  // Of the three times the overlay asks, the first starts the hold and the other two give a round
  // each. A round counts pc_vi_alive up and sleeps 16 ms. With the two display copies that makes
  // four pictures.
  EXPECT_EQ(pc_vi_alive, alive + 2);
  EXPECT_THAT(g_sleeps, ElementsAre(16000000u, 16000000u));
  EXPECT_EQ(pc_vi_presented(), 4u);
}

TEST_F(ViSteps, PicturesOfTheDebugPauseShowThePanelAndReleaseTheSmoothingHold) {
  pc_vi_begin();
  frame_steps_fake::start();
  VIWaitForRetrace();  // no picture while paused: no release
  frame_steps_fake::start();
  frame_steps_fake::pause_pictures = 2;
  VIWaitForRetrace();
  const std::vector<std::string>& calls = frame_steps_fake::calls();
  // Just the tail of the list is compared. No frame buffer was named, so no frame end comes
  // between the pause and the renderdoc step, and the two debug panels are the two pictures of the
  // pause.
  const std::vector<std::string> expected = {
      "debug keys", "pause point", "debug panel", "debug panel", "smooth hold 0 the debug toolkit's pause",
      "renderdoc 2"};
  // Without this check a shorter list would make the iterator below point before its start.
  ASSERT_GE(calls.size(), expected.size());
  EXPECT_THAT(std::vector<std::string>(calls.end() - std::ptrdiff_t(expected.size()), calls.end()),
              ElementsAreArray(expected));

  frame_steps_fake::start();
  VIWaitForRetrace();  // the count was cleared: no second release
  // rfind with position 0 matches at the very start and nowhere else, so this is a test for a
  // prefix.
  for (const std::string& c : frame_steps_fake::calls()) EXPECT_NE(c.rfind("smooth hold", 0), 0u) << c;
}

}  // namespace
