// The console's reciprocal-square-root estimate: a 32-entry table of base and slope by
// the exponent's lowest bit and the top fraction bits, as the processor computes it.
#include "doredo/console_rsqrt.hpp"

#include <bit>
#include <cmath>
#include <cstdint>

namespace doredo {

namespace {

struct RsqrteEntry {
  uint32_t base;  // 27-bit mantissa start
  uint32_t dec;  // slope over the next 11 fraction bits
};

// Indexed by the exponent's lowest bit and the top four fraction bits of the double.
constexpr RsqrteEntry RSQRTE_TABLE[32] = {
    {0x1A7E800, 0x568}, {0x17CB800, 0x4F3}, {0x1552800, 0x48D}, {0x130C000, 0x435}, {0x10F2000, 0x3E7},
    {0x0EFF000, 0x3A2}, {0x0D2E000, 0x365}, {0x0B7C000, 0x32E}, {0x09E5000, 0x2FC}, {0x0867000, 0x2D0},
    {0x06FF000, 0x2A8}, {0x05AB800, 0x283}, {0x046A000, 0x261}, {0x0339800, 0x243}, {0x0218800, 0x226},
    {0x0105800, 0x20B}, {0x3FFA000, 0x7A4}, {0x3C29000, 0x700}, {0x38AA000, 0x670}, {0x3572000, 0x5F2},
    {0x3279000, 0x584}, {0x2FB7000, 0x524}, {0x2D26000, 0x4CC}, {0x2AC0000, 0x47E}, {0x2881000, 0x43A},
    {0x2665000, 0x3FA}, {0x2468000, 0x3C2}, {0x2287000, 0x38E}, {0x20C1000, 0x35E}, {0x1F12000, 0x332},
    {0x1D79000, 0x30A}, {0x1BF4000, 0x2E6},
};

}  // namespace

RsqrtFactors rsqrt_factors(float s) {
  const double sd = s;
  const uint64_t b = std::bit_cast<uint64_t>(sd);
  if (std::isnan(s)) return {0.5f * s, -(s * s)};
  double r0;
  if (s == 0.0f) {
    r0 = std::copysign(INFINITY, sd);
  } else if (std::isinf(s) && s > 0.0f) {
    return {0.0f, -0.0f};
  } else if (s < 0.0f) {
    return {std::bit_cast<float>(uint32_t{0x7FC00000}), std::bit_cast<float>(uint32_t{0xFFC00000})};
  } else {
    const RsqrteEntry& t = RSQRTE_TABLE[(b >> 48) & 0x1F];
    const uint64_t f = (b >> 37) & 0x7FF;
    const uint64_t fraction = (uint64_t{t.base} - uint64_t{t.dec} * f) << 26;
    const uint64_t exponent = ((0xBFC0000000000000ull - (b & 0x7FF0000000000000ull)) >> 1) & 0x7FF0000000000000ull;
    r0 = std::bit_cast<double>(exponent | fraction);
  }
  const float d = static_cast<float>(0.5 * r0);
  const float e = -static_cast<float>(r0 * r0);
  return {d, e};
}

float refined_rsqrt(float s, const RsqrtFactors& k) { return std::fma(s, k.e, 3.0f) * k.d; }

float console_length(float square) {
  if (square == 0.0f) return 0.0f;
  return refined_rsqrt(square) * square;
}

float console_square_sum(float x, float y, float z) {
  const float xx = x * x;
  const float yy = y * y;
  return std::fma(z, z, xx) + yy;
}

}  // namespace doredo
