// The host clock primitives: local time in a given zone, the wall clock between two reads
// of the C library's clock, a monotonic clock that never runs back, the process's age.
#include <stdlib.h>
#include <time.h>

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "pc_host_clock.h"
#include "support/child_process.h"

namespace {

TEST(HostClock, LocalTimeFollowsTheTimeZone) {
  // The zone is process-wide state, so each one is tried in a child of its own.
  const struct {
    const char* tz;
    int64_t utc;
    PcHostLocalTime want;
  } cases[] = {
      {"UTC0", 0, {1970, 1, 1, 0, 0, 0, 0}},
      {"EST5", 0, {1969, 12, 31, 19, 0, 0, -5 * 3600}},
      {"JST-9", 1767225600, {2026, 1, 1, 9, 0, 0, 9 * 3600}},  // 2026-01-01 00:00 UTC
  };
  for (const auto& c : cases) {
    const vask_test::ChildResult r = vask_test::run_child(
        [&] {
          setenv("TZ", c.tz, 1);
          tzset();
          PcHostLocalTime t{};
          if (!pc_host_local_time(c.utc, &t)) return 1;
          const PcHostLocalTime& w = c.want;
          const bool same = t.year == w.year && t.month == w.month && t.day == w.day && t.hour == w.hour &&
                            t.minute == w.minute && t.second == w.second && t.utc_offset == w.utc_offset;
          if (!same) {
            fprintf(stderr, "%04d-%02d-%02d %02d:%02d:%02d %+ld", t.year, t.month, t.day, t.hour, t.minute, t.second,
                    t.utc_offset);
          }
          return same ? 0 : 2;
        },
        vask_test::Capture::StandardError);
    EXPECT_TRUE(r.exited(0)) << c.tz << ": " << r.out;
  }
}

TEST(HostClock, WallClockLiesBetweenTwoReadsOfTheLibrarysClock) {
  const time_t before = time(nullptr);
  int64_t ns = 0;
  ASSERT_EQ(pc_host_wall_clock_ns(&ns), 1);
  const time_t after = time(nullptr);
  EXPECT_GE(ns / 1000000000, static_cast<int64_t>(before));
  // time() reads the kernel's coarse clock, which may still show the last second for a tick
  // after the fine clock entered the next one.
  EXPECT_LE(ns / 1000000000, static_cast<int64_t>(after) + 1);
}

TEST(HostClock, MonotonicClockNeverRunsBackAndTheProcessHasAnAge) {
  int64_t last = pc_host_monotonic_ns();
  for (int i = 0; i < 1000; ++i) {
    const int64_t now = pc_host_monotonic_ns();
    ASSERT_GE(now, last);
    last = now;
  }
  double age = -1;
  ASSERT_EQ(pc_host_process_age(&age), 1);
  EXPECT_TRUE(std::isfinite(age));
  EXPECT_GE(age, 0.0);
}

}  // namespace
