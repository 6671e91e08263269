// The orbit's quick sine and cosine against the library's: the float of the double
// answer, bit for bit, over the angles orbits turn through, near every multiple of pi/2,
// at the edges of the quick range and beyond, and for numbers that are none.
#include <math.h>
#include <stdint.h>
#include <string.h>

#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "game/ps_interpret.h"

namespace {

uint32_t bits(float f) {
  uint32_t b;
  memcpy(&b, &f, 4);
  return b;
}

float from_bits(uint32_t b) {
  float f;
  memcpy(&f, &b, 4);
  return f;
}

void expect_library(float x) {
  float s = 0, c = 0;
  psSinCosPC(x, &s, &c);
  ASSERT_EQ(bits(s), bits(float(sin(double(x))))) << "sin of " << x << " (" << std::hex << bits(x) << ")";
  ASSERT_EQ(bits(c), bits(float(cos(double(x))))) << "cos of " << x << " (" << std::hex << bits(x) << ")";
}

TEST(OrbitSinCos, TheFloatOfTheLibrarysAnswer) {
  std::mt19937 rng(41);
  std::uniform_real_distribution<float> turn(-64.0f, 64.0f), wide(-5000.0f, 5000.0f);
  for (int i = 0; i < 400000; ++i) expect_library(turn(rng));
  for (int i = 0; i < 100000; ++i) expect_library(wide(rng));
  // Every float around the multiples of pi/2 the quick range reaches, and its ends.
  for (int k = -2700; k <= 2700; ++k) {
    const float at = float(double(k) * 1.5707963267948966);
    for (int step = -40; step <= 40; ++step) expect_library(from_bits(uint32_t(int32_t(bits(at)) + step)));
  }
  for (float x : {0.0f, -0.0f, 1e-45f, -1e-45f, 1e-30f, 0x1p-20f, 4096.0f, -4096.0f, nextafterf(4096.0f, 1e9f), 1e6f,
                  3e38f, INFINITY, -INFINITY, NAN}) {
    float s = 0, c = 0;
    psSinCosPC(x, &s, &c);
    const float ls = float(sin(double(x))), lc = float(cos(double(x)));
    if (isnan(ls)) {
      EXPECT_TRUE(isnan(s)) << x;
      EXPECT_TRUE(isnan(c)) << x;
      continue;
    }
    EXPECT_EQ(bits(s), bits(ls)) << x;
    EXPECT_EQ(bits(c), bits(lc)) << x;
  }
}

TEST(OrbitSinCos, EveryFloatOfAQuarterTurn) {
  // All floats of one band of angles (between 1 and 1.5, about four million of them) in
  // steps of 7: the quick series and the check over a whole exponent's range.
  for (uint32_t b = bits(1.0f); b <= bits(1.5f); b += 7) expect_library(from_bits(b));
}

}  // namespace
