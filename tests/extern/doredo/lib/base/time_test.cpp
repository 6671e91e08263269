/*
 * Drives the game clock from a native clock that moves only when a test advances it, so readings
 * are exact nanosecond counts. The fixture installs fake_now, which reads the global g_now; the
 * scale and the pause reasons then decide how much of each advance reaches game time. The last
 * test runs on the default time source and therefore checks order and sign, not exact values.
 */
#include "doredo/time.hpp"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

using doredo::time::game_clock;
using doredo::time::native_clock;
using doredo::time::PauseReason;
namespace internal = doredo::time::internal;

namespace {

static_assert(native_clock::is_steady);
static_assert(!game_clock::is_steady);

// fake_now is a free function without arguments, so the time it returns has to live outside it.
int64_t g_now = 0;

native_clock::time_point fake_now() { return native_clock::time_point(native_clock::duration(g_now)); }

// Every test runs on a native clock it moves by hand, starting at an arbitrary time.
class GameClockTest : public testing::Test {
 protected:
  void SetUp() override {
    // The time is set before the source is installed, so that game time counts from here and reads
    // 0 at the start.
    g_now = 5'000'000'000;
    internal::set_now_function(&fake_now);
  }
  void TearDown() override { internal::set_now_function(nullptr); }

  static int64_t game() { return game_clock::now().time_since_epoch().count(); }
  static void advance(int64_t ns) { g_now += ns; }
};

TEST_F(GameClockTest, StartsAtZeroAndFollowsTheNativeClock) {
  EXPECT_EQ(native_clock::now().time_since_epoch().count(), 5'000'000'000);
  EXPECT_EQ(game(), 0);
  EXPECT_EQ(doredo::time::scale(), 1.0f);
  advance(1234);
  EXPECT_EQ(game(), 1234);
}

TEST_F(GameClockTest, ScaleTwoDoublesTheSpeed) {
  advance(100);
  doredo::time::set_scale(2.0f);
  advance(1'000'000'000);
  EXPECT_EQ(game(), 100 + 2'000'000'000);
}

// Game time is computed from the total elapsed time: 3, 6 and 9 ns at half speed are 1.5, 3 and
// 4.5, read as 1, 3 and 4. Adding truncated steps would give 1, 2 and 3.
TEST_F(GameClockTest, EachReadingIsTruncatedOnItsOwn) {
  doredo::time::set_scale(0.5f);
  advance(3);
  EXPECT_EQ(game(), 1);
  advance(3);
  EXPECT_EQ(game(), 3);
  advance(3);
  EXPECT_EQ(game(), 4);
}

TEST_F(GameClockTest, InvalidScalesAreIgnoredAndLargeOnesClamped) {
  doredo::time::set_scale(2.0f);
  for (float bad : {-1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                    -std::numeric_limits<float>::infinity()}) {
    doredo::time::set_scale(bad);
    EXPECT_EQ(doredo::time::scale(), 2.0f) << bad;
  }
  // Too large a finite scale is clamped to 16 rather than ignored, so 10 ns become 160.
  doredo::time::set_scale(20.0f);
  EXPECT_EQ(doredo::time::scale(), 16.0f);
  advance(10);
  EXPECT_EQ(game(), 160);
}

TEST_F(GameClockTest, ScaleZeroStopsTheClock) {
  advance(50);
  doredo::time::set_scale(0.0f);
  advance(1000);
  EXPECT_EQ(game(), 50);
  doredo::time::set_scale(1.0f);
  advance(7);
  EXPECT_EQ(game(), 57);
}

// A rebase keeps a truncated reading as the new anchor, so an unneeded rebase shows as a
// lost half nanosecond at scale 0.5.
TEST_F(GameClockTest, UnchangedStateDoesNotRebase) {
  doredo::time::set_scale(0.5f);
  advance(3);
  doredo::time::set_scale(0.5f);
  internal::set_pause_reason(PauseReason::Surface, false);
  advance(3);
  EXPECT_EQ(game(), 3);  // a rebase after 3 ns would have given 1 + 1
}

// Reasons act as flags and are not counted: Window is set twice and cleared once. Surface still
// holds the clock after that, so 300 ns pass unseen and the reading goes from 10 to 15.
TEST_F(GameClockTest, StandsStillUntilEveryPauseReasonIsCleared) {
  advance(10);
  internal::set_pause_reason(PauseReason::Window, true);
  advance(100);
  internal::set_pause_reason(PauseReason::Surface, true);
  internal::set_pause_reason(PauseReason::Window, true);
  advance(100);
  internal::set_pause_reason(PauseReason::Window, false);
  advance(100);
  EXPECT_EQ(game(), 10);
  internal::set_pause_reason(PauseReason::Surface, false);
  advance(5);
  EXPECT_EQ(game(), 15);
}

TEST_F(GameClockTest, ResetStartsOverAtZero) {
  advance(10);
  doredo::time::set_scale(4.0f);
  internal::set_pause_reason(PauseReason::Window, true);
  advance(10);
  internal::reset();
  EXPECT_EQ(game(), 0);
  EXPECT_EQ(doredo::time::scale(), 1.0f);
  advance(9);
  EXPECT_EQ(game(), 9);  // no pause reason survived
}

TEST(NativeClock, DefaultSourceIsMonotonic) {
  internal::set_now_function(nullptr);
  const auto a = native_clock::now();
  const auto b = native_clock::now();
  EXPECT_LE(a, b);
  const auto g1 = game_clock::now();
  const auto g2 = game_clock::now();
  EXPECT_GE(g1.time_since_epoch().count(), 0);
  EXPECT_LE(g1, g2);
}

}  // namespace
