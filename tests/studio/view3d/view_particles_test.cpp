// The view's particle clock without a device: how many half-frames a call runs, where they
// begin around the loop, and when a stepped-back move replays from its start.
#include <gtest/gtest.h>

#include <vector>

#include "view_particles.hpp"

using namespace studio;

// The distance to run depends on the clock's last position. The same loop adds its length when the
// target lies behind, so 10 to 4 in a loop of 20 runs 4 - 10 + 20 = 14. Catch-up stops at 60 for
// loops, but a move gets all 120 from 9 to 129.
TEST(ViewParticleClock, ARunCatchesUpWarmsUpOrReplaysByWhereTheClockStands) {
  struct Case {
    const char* what;
    // A sim_anim of -1 means nothing has run yet; sim_frame, hf and loop2 all count half-frames.
    int sim_anim, sim_frame, anim, hf, loop2;
    bool held, move;
    // Warm-up is in whole frames: 60 gives 2 * 60 + 2 = 122 half-frames, and the sum saturates at
    // INT32_MAX.
    int warm;
    int n;
    // Set only for a held move stepped back, which needs 179 + 1 = 180 steps because half-frame 0
    // counts too.
    bool replay;
  } cases[] = {
      {"already there", 3, 41, 3, 41, 60, false, false, 0, 0, false},
      {"a loop catches up at most 60", 3, 0, 3, 200, 400, false, false, 0, 60, false},
      {"a loop steps forward", 3, 10, 3, 30, 400, false, false, 0, 20, false},
      {"a loop going back runs on around", 3, 10, 3, 4, 20, false, false, 0, 14, false},
      {"a new loop warms up", -1, -1, 3, 9, 60, false, false, 60, 122, false},
      {"no warm-up", 2, 5, 3, 9, 60, false, false, 0, 2, false},
      {"a held loop stepped back stays", 3, 21, 3, 9, 60, true, false, 0, 0, false},
      {"a move replays in full", -1, -1, 1, 9, 100, true, true, 0, 10, false},
      {"a move's first run is bounded by its loop", -1, -1, 1, 500, 100, false, true, 0, 100, false},
      {"a move forward runs every half-frame", 1, 9, 1, 129, 300, true, true, 0, 120, false},
      {"a held move stepped back replays", 1, 181, 1, 179, 300, true, true, 0, 180, true},
      {"a playing move going back runs nothing", 1, 181, 1, 179, 300, false, true, 0, 0, false},
      {"a huge warm-up counts without overflow", -1, -1, 3, 9, 60, false, false, 2'000'000'000, INT32_MAX, false},
  };
  for (const Case& c : cases) {
    const ParticleRun r = particle_run(c.sim_anim, c.sim_frame, c.anim, c.hf, c.loop2, c.held, c.move, c.warm);
    EXPECT_EQ(r.n, c.n) << c.what;
    EXPECT_EQ(r.replay, c.replay) << c.what;
  }
}

TEST(ViewParticleClock, StepsEndAtTheShownHalfFrameAndWrapAroundTheLoop) {
  std::vector<int> got;
  for (int k = 0; k < 10; ++k) got.push_back(particle_step_at(9, 10, k, 100));
  EXPECT_EQ(got, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9})) << "a replay from the loop's start";
  got.clear();
  // The first step is 3 - 6 + 1 = -2, which must wrap to 18 rather than stay negative.
  for (int k = 0; k < 6; ++k) got.push_back(particle_step_at(3, 6, k, 20));
  EXPECT_EQ(got, (std::vector<int>{18, 19, 0, 1, 2, 3}));
  EXPECT_EQ(particle_step_at(5, 0, 0, 0), 0) << "a loop shorter than a frame counts as one frame";
  EXPECT_EQ(particle_loop2(10, true, 6, 0), 32);
  // A negative extra doesn't shorten the loop: 2 * (10 + 4) = 28.
  EXPECT_EQ(particle_loop2(10, true, -3, 4), 28);
  // With the flag off, both extras are ignored.
  EXPECT_EQ(particle_loop2(10, false, 6, 9), 20);
  EXPECT_EQ(particle_loop2(0, false, 0, 0), 2);
}
