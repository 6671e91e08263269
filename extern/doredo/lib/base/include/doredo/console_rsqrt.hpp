// The console processor's reciprocal-square-root estimate with its one refinement step,
// and the square sum and length its vector routines build on. The game's collision and
// the studio's battle camera both depend on these to the bit, so there is one table and
// one routine for both; fused operations are spelled out with std::fma.
#pragma once

namespace doredo {

// The two factors of the console's refinement step: half the estimate (d) and minus its
// square (e), so that the refined value is (s * e + 3) * d.
struct RsqrtFactors {
  float d;
  float e;
};

RsqrtFactors rsqrt_factors(float s);
float refined_rsqrt(float s, const RsqrtFactors& k);
inline float refined_rsqrt(float s) { return refined_rsqrt(s, rsqrt_factors(s)); }
// The length from a squared length, as the console's magnitude routines compute it.
float console_length(float square);
// x² + y² + z² as the console's square-magnitude routine sums it (z² fused onto x²).
float console_square_sum(float x, float y, float z);

}  // namespace doredo
