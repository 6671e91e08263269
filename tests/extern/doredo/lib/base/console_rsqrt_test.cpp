// The console's reciprocal-square-root estimate and refinement, against estimate values
// the console is known to produce, and the length and square sum built on them.
#include "doredo/console_rsqrt.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

namespace {

uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }

TEST(ConsoleRsqrt, EstimateAndRefinement) {
  struct Case {
    float s;
    double estimate;
  } cases[] = {{1.0f, 0.99981689453125}, {4.0f, 0.499908447265625}};
  for (const Case& c : cases) {
    const doredo::RsqrtFactors k = doredo::rsqrt_factors(c.s);
    EXPECT_EQ(bits(k.d), bits(float(0.5 * c.estimate))) << c.s;
    EXPECT_EQ(bits(k.e), bits(-float(c.estimate * c.estimate))) << c.s;
    EXPECT_EQ(bits(doredo::refined_rsqrt(c.s)), bits(std::fma(c.s, k.e, 3.0f) * k.d)) << c.s;
  }
  EXPECT_EQ(bits(doredo::console_length(1.0f)), bits(0.99999994f));
  EXPECT_EQ(doredo::console_length(25.0f), 5.0f);
  EXPECT_EQ(bits(doredo::console_length(0.0f)), bits(0.0f));
  EXPECT_TRUE(std::isnan(doredo::refined_rsqrt(-1.0f)));
  EXPECT_EQ(doredo::console_square_sum(3.0f, 4.0f, 0.0f), 25.0f);
  EXPECT_EQ(bits(doredo::console_square_sum(0.1f, 0.2f, 0.3f)), bits(std::fma(0.3f, 0.3f, 0.1f * 0.1f) + 0.2f * 0.2f));
}

}  // namespace
