// The mixer's inner loops, each vector form beside the plain one it equals bit for bit.
#include "hw_pc_kernels.h"

#include <cmath>
#include <cstdlib>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace kaisyn_pc {
namespace {

// Q23 windowed-sinc filters [band][phase][tap]; the s16 halves serve the vector path.
s32 polyphaseTable[64][128][32];
s16 polyphaseHi[64][128][32];
s16 polyphaseLo[64][128][32];
bool polyphaseSplitSafe = false;
bool resampleTablesInitialized = false;
bool haveAvx2 = false;

}  // namespace

s32 filter_sample(const s16* window, u32 band, u32 phase) {
  const u32 row = phase >> 9;
#if defined(__SSE2__)
  if (polyphaseSplitSafe) {
    const __m128i* w = reinterpret_cast<const __m128i*>(window);
    const __m128i* hi = reinterpret_cast<const __m128i*>(polyphaseHi[band][row]);
    const __m128i* lo = reinterpret_cast<const __m128i*>(polyphaseLo[band][row]);
    __m128i accHi = _mm_setzero_si128();
    __m128i accLo = _mm_setzero_si128();
    for (int i = 0; i < 4; ++i) {
      const __m128i s = _mm_loadu_si128(w + i);
      accHi = _mm_add_epi32(accHi, _mm_madd_epi16(s, _mm_loadu_si128(hi + i)));
      accLo = _mm_add_epi32(accLo, _mm_madd_epi16(s, _mm_loadu_si128(lo + i)));
    }
    // Both sums fit 32 bits (the row check above), and since floor((512 H + L) / 2^23)
    // equals (H + (L >> 9)) >> 14, the result needs no 64-bit step.
    __m128i t = _mm_add_epi32(_mm_unpacklo_epi32(accHi, accLo), _mm_unpackhi_epi32(accHi, accLo));
    t = _mm_add_epi32(t, _mm_shuffle_epi32(t, _MM_SHUFFLE(1, 0, 3, 2)));
    const s32 hiSum = _mm_cvtsi128_si32(t);
    const s32 loSum = _mm_cvtsi128_si32(_mm_shuffle_epi32(t, _MM_SHUFFLE(1, 1, 1, 1)));
    const s32 out = (hiSum + (loSum >> 9)) >> 14;
    return static_cast<s32>(out > 32767 ? 32767 : out < -32768 ? -32768 : out);
  }
#endif
  const s32* taps = polyphaseTable[band][row];
  s64 sum = 0;
  for (int n = 0; n < 32; ++n) sum += s64{taps[n]} * window[n];
  s64 out = sum >> 23;
  return static_cast<s32>(out > 32767 ? 32767 : out < -32768 ? -32768 : out);
}

namespace {

#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#define KAISYN_PC_AVX2 1
// The same split sums as filter_sample, 16 taps per step. Each output's two row halves
// fold into one 128-bit pair before the shared tail, so the result is bit for bit the
// narrower path's.
// The row's two halves times the window, as eight partial sums each.
__attribute__((target("avx2"))) inline void filter_sums_avx2(const s16* window, const s16* hiRow, const s16* loRow,
                                                             __m256i* accHi, __m256i* accLo) {
  const __m256i* w = reinterpret_cast<const __m256i*>(window);
  const __m256i* hi = reinterpret_cast<const __m256i*>(hiRow);
  const __m256i* lo = reinterpret_cast<const __m256i*>(loRow);
  const __m256i s0 = _mm256_loadu_si256(w);
  const __m256i s1 = _mm256_loadu_si256(w + 1);
  *accHi = _mm256_add_epi32(_mm256_madd_epi16(s0, _mm256_loadu_si256(hi)),
                            _mm256_madd_epi16(s1, _mm256_loadu_si256(hi + 1)));
  *accLo = _mm256_add_epi32(_mm256_madd_epi16(s0, _mm256_loadu_si256(lo)),
                            _mm256_madd_epi16(s1, _mm256_loadu_si256(lo + 1)));
}

inline s32 filter_finish(s32 hiSum, s32 loSum) {
  const s32 v = (hiSum + (loSum >> 9)) >> 14;
  return v > 32767 ? 32767 : v < -32768 ? -32768 : v;
}

// The same split sums as filter_sample, two outputs per step so that one set of
// horizontal adds serves both. The sums wrap in 32 bits in any order alike, so the
// result is bit for bit the narrower path's.
// Eight outputs' partial sums (eight lanes each) as the eight totals, in order.
__attribute__((target("avx2"))) inline __m256i sum_eight(__m256i p0, __m256i p1, __m256i p2, __m256i p3) {
  // p0..p3 hold the outputs' partials already added in pairs (0 1, 2 3, 4 5, 6 7).
  const __m256i u0 = _mm256_hadd_epi32(p0, p1);
  const __m256i u1 = _mm256_hadd_epi32(p2, p3);
  return _mm256_add_epi32(_mm256_permute2x128_si256(u0, u1, 0x20), _mm256_permute2x128_si256(u0, u1, 0x31));
}

// Two outputs' partial sums (the outputs at a and a + 1) added in pairs.
__attribute__((target("avx2"), always_inline)) inline void pair_sums_avx2(const s16* input, const u32* at,
                                                                          const u32* phase, u32 band, u32 a,
                                                                          __m256i* hi, __m256i* lo) {
  __m256i hiA, loA, hiB, loB;
  filter_sums_avx2(input + at[a], polyphaseHi[band][phase[a] >> 9], polyphaseLo[band][phase[a] >> 9], &hiA, &loA);
  filter_sums_avx2(input + at[a + 1], polyphaseHi[band][phase[a + 1] >> 9], polyphaseLo[band][phase[a + 1] >> 9], &hiB,
                   &loB);
  *hi = _mm256_hadd_epi32(hiA, hiB);
  *lo = _mm256_hadd_epi32(loA, loB);
}

__attribute__((target("avx2"))) void filter_run_avx2(const s16* input, const u32* at, const u32* phase, u32 band, u32 n,
                                                     s32* out) {
  u32 k = 0;
  // Eight outputs a step: their sums fold together, and the tail runs once on all eight.
  const __m256i top = _mm256_set1_epi32(32767);
  const __m256i bottom = _mm256_set1_epi32(-32768);
  for (; k + 8 <= n; k += 8) {
    // Written out rather than looped, so that the partial sums stay in registers.
    __m256i ph0, pl0, ph1, pl1, ph2, pl2, ph3, pl3;
    pair_sums_avx2(input, at, phase, band, k, &ph0, &pl0);
    pair_sums_avx2(input, at, phase, band, k + 2, &ph1, &pl1);
    pair_sums_avx2(input, at, phase, band, k + 4, &ph2, &pl2);
    pair_sums_avx2(input, at, phase, band, k + 6, &ph3, &pl3);
    const __m256i hiSum = sum_eight(ph0, ph1, ph2, ph3);
    const __m256i loSum = sum_eight(pl0, pl1, pl2, pl3);
    __m256i v = _mm256_srai_epi32(_mm256_add_epi32(hiSum, _mm256_srai_epi32(loSum, 9)), 14);
    v = _mm256_min_epi32(_mm256_max_epi32(v, bottom), top);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k), v);
  }
  for (; k + 2 <= n; k += 2) {
    __m256i hiA, loA, hiB, loB;
    filter_sums_avx2(input + at[k], polyphaseHi[band][phase[k] >> 9], polyphaseLo[band][phase[k] >> 9], &hiA, &loA);
    filter_sums_avx2(input + at[k + 1], polyphaseHi[band][phase[k + 1] >> 9], polyphaseLo[band][phase[k + 1] >> 9],
                     &hiB, &loB);
    // Per 128-bit lane: [hA, lA, hB, lB] partials; the two lanes then add.
    const __m256i z = _mm256_hadd_epi32(_mm256_hadd_epi32(hiA, loA), _mm256_hadd_epi32(hiB, loB));
    const __m128i t = _mm_add_epi32(_mm256_castsi256_si128(z), _mm256_extracti128_si256(z, 1));
    out[k] = filter_finish(_mm_cvtsi128_si32(t), _mm_extract_epi32(t, 1));
    out[k + 1] = filter_finish(_mm_extract_epi32(t, 2), _mm_extract_epi32(t, 3));
  }
  if (k < n) {
    __m256i hi, lo;
    filter_sums_avx2(input + at[k], polyphaseHi[band][phase[k] >> 9], polyphaseLo[band][phase[k] >> 9], &hi, &lo);
    const __m256i z = _mm256_hadd_epi32(_mm256_hadd_epi32(hi, lo), _mm256_setzero_si256());
    const __m128i t = _mm_add_epi32(_mm256_castsi256_si128(z), _mm256_extracti128_si256(z, 1));
    out[k] = filter_finish(_mm_cvtsi128_si32(t), _mm_extract_epi32(t, 1));
  }
}

bool have_avx2() { return haveAvx2; }
#endif

}  // namespace

void filter_run(const s16* input, const u32* at, const u32* phase, u32 band, u32 n, s32* out) {
#if defined(KAISYN_PC_AVX2)
  if (polyphaseSplitSafe && have_avx2()) {
    filter_run_avx2(input, at, phase, band, n, out);
    return;
  }
#endif
  for (u32 k = 0; k < n; ++k) out[k] = filter_sample(input + at[k], band, phase[k]);
}

namespace {

// A channel whose volume holds through the segment: the envelope times the volume, then
// the signal, each step truncated as the ramping form does.
void mix_steady_plain(s32* out, const s32* sig, const s32* env, s32 vol, u32 n) {
  for (u32 k = 0; k < n; ++k) out[k] += (((env[k] * vol) >> 15) * sig[k]) >> 15;
}

// A channel whose gain (envelope times volume, already truncated) holds through the segment.
void mix_gain_plain(s32* out, const s32* sig, s32 gain, u32 n) {
  for (u32 k = 0; k < n; ++k) out[k] += (gain * sig[k]) >> 15;
}

void mix_many_plain(s32* const* outs, const s32* const* sigs, const s32* vols, u32 m, u32 n, const s32* env) {
  const bool ramp = env != nullptr;
  for (u32 j = 0; j < m; ++j) {
    if (ramp) {
      mix_steady_plain(outs[j], sigs[j], env, vols[j], n);
    } else {
      mix_gain_plain(outs[j], sigs[j], vols[j], n);
    }
  }
}

#if defined(KAISYN_PC_AVX2)
__attribute__((target("avx2"))) void mix_many_avx2(s32* const* outs, const s32* const* sigs, const s32* vols, u32 m,
                                                   u32 n, const s32* env) {
  const bool ramp = env != nullptr;
  u32 k = 0;
  for (; k + 8 <= n; k += 8) {
    const __m256i ramped =
        ramp ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(env + k)) : _mm256_setzero_si256();
    for (u32 j = 0; j < m; ++j) {
      const __m256i v = _mm256_set1_epi32(vols[j]);
      const __m256i gain = ramp ? _mm256_srai_epi32(_mm256_mullo_epi32(ramped, v), 15) : v;
      const __m256i sig = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(sigs[j] + k));
      const __m256i add = _mm256_srai_epi32(_mm256_mullo_epi32(gain, sig), 15);
      __m256i* o = reinterpret_cast<__m256i*>(outs[j] + k);
      _mm256_storeu_si256(o, _mm256_add_epi32(_mm256_loadu_si256(o), add));
    }
  }
  for (; k < n; ++k) {
    for (u32 j = 0; j < m; ++j) {
      const s32 gain = ramp ? (env[k] * vols[j]) >> 15 : vols[j];
      outs[j][k] += (gain * sigs[j][k]) >> 15;
    }
  }
}
#endif

}  // namespace

void mix_many(s32* const* outs, const s32* const* sigs, const s32* vols, u32 m, u32 n, const s32* env) {
#if defined(KAISYN_PC_AVX2)
  if (have_avx2()) {
    mix_many_avx2(outs, sigs, vols, m, n, env);
    return;
  }
#endif
  mix_many_plain(outs, sigs, vols, m, n, env);
}

void pitch_steps(u32 phase0, u32 pitch, u32 n, u32* whole, u32* phase) {
  u32 k = 0;
#if defined(__SSE2__)
  __m128i total = _mm_add_epi32(_mm_set1_epi32(static_cast<int>(phase0)),
                                _mm_setr_epi32(static_cast<int>(pitch), static_cast<int>(2 * pitch),
                                               static_cast<int>(3 * pitch), static_cast<int>(4 * pitch)));
  const __m128i advance = _mm_set1_epi32(static_cast<int>(4 * pitch));
  const __m128i fraction = _mm_set1_epi32(0xFFFF);
  for (; k + 4 <= n; k += 4) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(whole + k), _mm_srli_epi32(total, 16));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(phase + k), _mm_and_si128(total, fraction));
    total = _mm_add_epi32(total, advance);
  }
#endif
  for (; k < n; ++k) {
    const u32 t = phase0 + (k + 1) * pitch;
    whole[k] = t >> 16;
    phase[k] = t & 0xFFFF;
  }
}

void narrow16(s16* to, const s32* from, u32 n) {
  u32 k = 0;
#if defined(__SSE2__)
  for (; k + 8 <= n; k += 8) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + k));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + k + 4));
    // Sign-extending the low halves first makes the saturating pack a plain truncation.
    const __m128i lo = _mm_srai_epi32(_mm_slli_epi32(a, 16), 16);
    const __m128i hi = _mm_srai_epi32(_mm_slli_epi32(b, 16), 16);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + k), _mm_packs_epi32(lo, hi));
  }
#endif
  for (; k < n; ++k) to[k] = static_cast<s16>(from[k]);
}

void add_into(s32* to, const s32* from, u32 n) {
  u32 k = 0;
#if defined(__SSE2__)
  for (; k + 4 <= n; k += 4) {
    __m128i* t = reinterpret_cast<__m128i*>(to + k);
    _mm_storeu_si128(t, _mm_add_epi32(_mm_loadu_si128(t), _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + k))));
  }
#endif
  for (; k < n; ++k) to[k] = static_cast<s32>(static_cast<u32>(to[k]) + static_cast<u32>(from[k]));
}

void build_polyphase_table() {
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
  haveAvx2 = __builtin_cpu_supports("avx2");
#endif
  if (resampleTablesInitialized) return;
  const double pi = 3.14159265358979323846;
  s64 worst = 0;
  for (int band = 0; band < 64; ++band) {
    const double cutoff = (band + 1) / 64.0;
    for (int phase = 0; phase < 128; ++phase) {
      double h[32];
      double sum = 0;
      for (int n = 0; n < 32; ++n) {
        const double x = n - 15 - phase / 128.0;
        const double arg = cutoff * x;
        double v = std::fabs(arg) < 1e-12 ? cutoff : cutoff * std::sin(pi * arg) / (pi * arg);
        v *= 0.42 + 0.5 * std::cos(2 * pi * x / 32) + 0.08 * std::cos(4 * pi * x / 32);
        h[n] = v;
        sum += v;
      }
      s32* taps = polyphaseTable[band][phase];
      s64 total = 0;
      for (int n = 0; n < 32; ++n) {
        taps[n] = static_cast<s32>(std::lround(h[n] / sum * 0x800000));
        total += taps[n];
      }
      taps[16] += static_cast<s32>(0x800000 - total);
      s64 hiAbs = 0;
      for (int n = 0; n < 32; ++n) {
        polyphaseHi[band][phase][n] = static_cast<s16>(taps[n] >> 9);
        polyphaseLo[band][phase][n] = static_cast<s16>(taps[n] & 511);
        hiAbs += std::llabs(taps[n] >> 9);
      }
      if (hiAbs > worst) worst = hiAbs;
    }
  }
  // The split form sums 16-bit products in 32 bits (plus the low half shifted in): exact
  // while no row can overflow.
  polyphaseSplitSafe = worst * 32768 + (s64{1} << 21) < (s64{1} << 31);
  resampleTablesInitialized = true;
}

}  // namespace kaisyn_pc

extern "C" {

const s32* salPCRateCoefficients(u32 inputRate, u32 outputRate, u32 fraction) {
  kaisyn_pc::build_polyphase_table();
  u32 band = 63;
  if (outputRate < inputRate) {
    const u32 b = static_cast<u32>(u64{outputRate} * 576 / (u64{inputRate} * 10));
    band = b == 0 ? 0 : b - 1;
    if (band > 63) band = 63;
  }
  return kaisyn_pc::polyphaseTable[band][(fraction & 0xFFFF) / 512];
}

}  // extern "C"
