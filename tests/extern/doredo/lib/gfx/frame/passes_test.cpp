// The checks of the offscreen and snapshot calls that need no frame.
#include <gtest/gtest.h>

#include "doredo/gfx/recording.hpp"

namespace {

namespace gfx = doredo::gfx;

TEST(OffscreenPasses, AZeroSizeIsFatalForTheRecorderAndRefusedForGameCallers) {
  // Each death test runs in a fresh process, so the aborts leave this one able to go on to the
  // checks below.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(gfx::begin_offscreen(0, 8), "begin_offscreen requires nonzero dimensions \\(0x8\\)");
  EXPECT_DEATH(gfx::begin_offscreen(8, 8), "begin_offscreen called outside of an active recording frame");
  EXPECT_DEATH(gfx::end_offscreen(), "finish_current_offscreen called outside of an active recording frame");
  // Here a zero width or height only returns false, and no offscreen pass is left open.
  EXPECT_FALSE(gfx::create_pass(0, 8));
  EXPECT_FALSE(gfx::create_pass(8, 0));
  EXPECT_FALSE(gfx::is_offscreen());
}

}  // namespace
