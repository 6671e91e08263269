// Paired-single routines whose results the game depends on to the bit (collision, and
// lengths that feed it). The console computes them with fused multiply-adds and with
// its reciprocal square root estimate followed by one refinement step; both are
// reproduced here. Fused operations are spelled out with std::fma: the tree never lets
// the compiler contract on its own.
#include "pelorin/mtx.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace {

struct RsqrteEntry {
  uint32_t base;  // 27-bit mantissa start
  uint32_t dec;   // slope over the next 11 fraction bits
};

// Indexed by the exponent's lowest bit and the top four fraction bits of the double.
constexpr RsqrteEntry RSQRTE_TABLE[32] = {
    {0x1A7E800, 0x568}, {0x17CB800, 0x4F3}, {0x1552800, 0x48D}, {0x130C000, 0x435},
    {0x10F2000, 0x3E7}, {0x0EFF000, 0x3A2}, {0x0D2E000, 0x365}, {0x0B7C000, 0x32E},
    {0x09E5000, 0x2FC}, {0x0867000, 0x2D0}, {0x06FF000, 0x2A8}, {0x05AB800, 0x283},
    {0x046A000, 0x261}, {0x0339800, 0x243}, {0x0218800, 0x226}, {0x0105800, 0x20B},
    {0x3FFA000, 0x7A4}, {0x3C29000, 0x700}, {0x38AA000, 0x670}, {0x3572000, 0x5F2},
    {0x3279000, 0x584}, {0x2FB7000, 0x524}, {0x2D26000, 0x4CC}, {0x2AC0000, 0x47E},
    {0x2881000, 0x43A}, {0x2665000, 0x3FA}, {0x2468000, 0x3C2}, {0x2287000, 0x38E},
    {0x20C1000, 0x35E}, {0x1F12000, 0x332}, {0x1D79000, 0x30A}, {0x1BF4000, 0x2E6},
};

// The two factors of the console's refinement step: half the estimate (d) and minus its
// square (e), so that the refined value is (s * e + 3) * d.
struct RsqrtFactors {
  f32 d;
  f32 e;
};

RsqrtFactors rsqrt_factors(f32 s) {
  const double sd = s;
  const uint64_t b = std::bit_cast<uint64_t>(sd);
  if (std::isnan(s)) return {0.5f * s, -(s * s)};
  double r0;
  if (s == 0.0f) {
    r0 = std::copysign(INFINITY, sd);
  } else if (std::isinf(s) && s > 0.0f) {
    return {0.0f, -0.0f};
  } else if (s < 0.0f) {
    return {std::bit_cast<f32>(uint32_t{0x7FC00000}), std::bit_cast<f32>(uint32_t{0xFFC00000})};
  } else {
    const RsqrteEntry& t = RSQRTE_TABLE[(b >> 48) & 0x1F];
    const uint64_t f = (b >> 37) & 0x7FF;
    const uint64_t fraction = (uint64_t{t.base} - uint64_t{t.dec} * f) << 26;
    const uint64_t exponent =
        ((0xBFC0000000000000ull - (b & 0x7FF0000000000000ull)) >> 1) & 0x7FF0000000000000ull;
    r0 = std::bit_cast<double>(exponent | fraction);
  }
  const f32 d = static_cast<f32>(0.5 * r0);
  const f32 e = -static_cast<f32>(r0 * r0);
  return {d, e};
}

f32 refined_rsqrt(f32 s, const RsqrtFactors& k) {
  return std::fma(s, k.e, 3.0f) * k.d;
}

// The length from a squared length, as the console's magnitude routines compute it.
f32 length_of(f32 s) {
  if (s == 0.0f) return 0.0f;
  return refined_rsqrt(s, rsqrt_factors(s)) * s;
}

f32 square_sum(f32 x, f32 y, f32 z) {
  const f32 xx = x * x;
  const f32 yy = y * y;
  return std::fma(z, z, xx) + yy;
}

}  // namespace

extern "C" {

void PSMTXMultVec(const Mtx m, const Vec* src, Vec* dst) {
  const f32 x = src->x, y = src->y, z = src->z;
  f32 out[3];
  for (int i = 0; i < 3; ++i) {
    const f32 t0 = m[i][0] * x;
    const f32 t1 = std::fma(m[i][2], z, t0);
    const f32 t2 = m[i][1] * y;
    const f32 t3 = t2 + m[i][3];
    out[i] = t3 + t1;
  }
  dst->x = out[0];
  dst->y = out[1];
  dst->z = out[2];
}

f32 PSVECSquareMag(const Vec* v) {
  return square_sum(v->x, v->y, v->z);
}

f32 PSVECSquareDistance(const Vec* a, const Vec* b) {
  return square_sum(a->x - b->x, a->y - b->y, a->z - b->z);
}

f32 PSVECMag(const Vec* v) {
  return length_of(PSVECSquareMag(v));
}

f32 PSVECDistance(const Vec* a, const Vec* b) {
  return length_of(PSVECSquareDistance(a, b));
}

// No fused step here: the console sums the three squares with separate roundings.
void PSVECNormalize(const Vec* src, Vec* unit) {
  const f32 x = src->x, y = src->y, z = src->z;
  const f32 s = z * z + x * x + y * y;
  const f32 k = refined_rsqrt(s, rsqrt_factors(s));
  unit->x = x * k;
  unit->y = y * k;
  unit->z = z * k;
}

}  // extern "C"
