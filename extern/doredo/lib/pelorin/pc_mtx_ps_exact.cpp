// Paired-single routines whose results the game depends on to the bit (collision, and
// lengths that feed it). The console computes them with fused multiply-adds and with
// its reciprocal square root estimate followed by one refinement step; the estimate is
// doredo's (shared with the studio's battle camera). Fused operations are spelled out
// with std::fma: the tree never lets the compiler contract on its own.
#include "pelorin/mtx.h"

#include <cmath>

#include "doredo/console_rsqrt.hpp"

namespace {

using doredo::console_square_sum;
using doredo::refined_rsqrt;
using doredo::rsqrt_factors;

f32 length_of(f32 s) { return doredo::console_length(s); }
f32 square_sum(f32 x, f32 y, f32 z) { return console_square_sum(x, y, z); }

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

f32 PSVECSquareMag(const Vec* v) { return square_sum(v->x, v->y, v->z); }

f32 PSVECSquareDistance(const Vec* a, const Vec* b) { return square_sum(a->x - b->x, a->y - b->y, a->z - b->z); }

f32 PSVECMag(const Vec* v) { return length_of(PSVECSquareMag(v)); }

f32 PSVECDistance(const Vec* a, const Vec* b) { return length_of(PSVECSquareDistance(a, b)); }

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
