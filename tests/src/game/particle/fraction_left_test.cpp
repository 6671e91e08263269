// The fraction of a change left, as a restarted colour or size change freezes it: the
// reciprocal multiply against the division it stands for, over every count with the
// remains at its edges, every remain of the small counts, and counts that change between
// calls (the kept reciprocal must follow them).
#include <stdint.h>

#include <random>

#include <gtest/gtest.h>

#include "game/ps_interpret.h"

namespace {

s32 divided(u16 remain, u16 count) { return s32((u32(remain) * 65536u) / count); }

TEST(FractionLeft, IsTheDivisionsQuotient) {
  std::mt19937 rng(17);
  for (u32 count = 1; count <= 0xFFFF; ++count) {
    const u16 c = u16(count);
    for (u32 remain : {0u, 1u, count - 1, count, count + 1, count / 2, 0x7FFFu, 0x8000u, 0xFFFEu, 0xFFFFu}) {
      const u16 r = u16(remain);
      ASSERT_EQ(psFractionLeftPC(r, c), divided(r, c)) << "remain " << r << " count " << c;
    }
    for (int i = 0; i < 8; ++i) {
      const u16 r = u16(rng());
      ASSERT_EQ(psFractionLeftPC(r, c), divided(r, c)) << "remain " << r << " count " << c;
    }
  }
  for (u32 count = 1; count <= 300; ++count) {
    for (u32 remain = 0; remain <= 0xFFFF; ++remain) {
      ASSERT_EQ(psFractionLeftPC(u16(remain), u16(count)), divided(u16(remain), u16(count)))
          << "remain " << remain << " count " << count;
    }
  }
}

TEST(FractionLeft, FollowsTheCountFromCallToCall) {
  // Particles of different programs interleave: each call's count may not be the last's.
  std::mt19937 rng(29);
  static const u16 kCounts[] = {1, 2, 3, 7, 60, 255, 256, 4096, 65535};
  for (int i = 0; i < 200000; ++i) {
    const u16 c = (i & 1) != 0 ? kCounts[rng() % 9] : u16(rng() % 0xFFFF + 1);
    const u16 r = u16(rng() % (u32(c) + 2));
    ASSERT_EQ(psFractionLeftPC(r, c), divided(r, c)) << "remain " << r << " count " << c << " call " << i;
  }
}

}  // namespace
