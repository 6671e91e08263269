#include "thp_idct.hpp"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace doredo::thp {

namespace {

// One 8-point inverse transform of the separable pass on any value type with +, - and *:
// eight values `step` apart in, eight values `step` apart out. The expression order is the
// decoder's own; nothing may be regrouped.
template <typename T>
inline void idct_8(const T* c, T* w, int step) {
  T t0 = c[0], t1 = c[2 * step], t2 = c[4 * step], t3 = c[6 * step];
  const T t10 = t0 + t2, t11 = t0 - t2;
  const T t13 = t1 + t3, t12 = (t1 - t3) * T(1.4142135f) - t13;
  t0 = t10 + t13;
  t3 = t10 - t13;
  t1 = t11 + t12;
  t2 = t11 - t12;
  const T t4 = c[step], t5 = c[3 * step], t6 = c[5 * step], t7 = c[7 * step];
  const T z13 = t6 + t5, z10 = t6 - t5, z11 = t4 + t7, z12 = t4 - t7;
  const T o7 = z11 + z13;
  const T o11 = (z11 - z13) * T(1.4142135f);
  const T z5 = (z10 + z12) * T(1.847759f);
  const T o10 = z12 * T(1.0823922f) - z5;
  const T o12 = z5 - z10 * T(2.613126f);
  const T o6 = o12 - o7;
  const T o5 = o11 - o6;
  const T o4 = o10 + o5;
  w[0] = t0 + o7;
  w[7 * step] = t0 - o7;
  w[step] = t1 + o6;
  w[6 * step] = t1 - o6;
  w[2 * step] = t2 + o5;
  w[5 * step] = t2 - o5;
  w[4 * step] = t3 + o4;
  w[3 * step] = t3 - o4;
}

// An all-zero AC run gives the DC term eight times, as most blocks have; the full
// transform of such a run gives the same value (or a zero of the other sign, which no
// later step can tell apart), so the shortcut is only a saving.
inline void idct_8_scalar(const float* c, float* w, int step) {
  if (c[step] == 0 && c[2 * step] == 0 && c[3 * step] == 0 && c[4 * step] == 0 && c[5 * step] == 0 &&
      c[6 * step] == 0 && c[7 * step] == 0) {
    for (int r = 0; r < 8; ++r) w[r * step] = c[0];
    return;
  }
  idct_8(c, w, step);
}

inline uint8_t texel(float v) {
  const float t = (v + 1024.0f) * 0.125f;
  if (!(t > 0.0f)) return 0;
  if (t >= 255.0f) return 255;
  return static_cast<uint8_t>(static_cast<int>(t));
}

void idct_texels_scalar(const float* coef, uint8_t* texels) {
  float ws[64];
  for (int col = 0; col < 8; ++col) idct_8_scalar(coef + col, ws + col, 8);
  for (int row = 0; row < 8; ++row) {
    float out[8];
    idct_8_scalar(ws + row * 8, out, 1);
    for (int i = 0; i < 8; ++i) texels[row * 8 + i] = texel(out[i]);
  }
}

#ifdef __SSE2__

// Four lanes of the scalar code's floats: each operation is the scalar one, lane by lane.
struct Lanes {
  __m128 v;
  Lanes() = default;
  explicit Lanes(float f) : v(_mm_set1_ps(f)) {}
  explicit Lanes(__m128 x) : v(x) {}
};
inline Lanes operator+(Lanes a, Lanes b) { return Lanes(_mm_add_ps(a.v, b.v)); }
inline Lanes operator-(Lanes a, Lanes b) { return Lanes(_mm_sub_ps(a.v, b.v)); }
inline Lanes operator*(Lanes a, Lanes b) { return Lanes(_mm_mul_ps(a.v, b.v)); }

// An 8 x 8 block as two halves of four columns: half[h][r] holds row r, columns 4h to 4h + 3.
struct Block {
  Lanes half[2][8];
};

inline void transpose(Block& b) {
  // The four 4 x 4 quarters transposed in place, the two off the diagonal swapped.
  for (int h = 0; h < 2; ++h) {
    for (int q = 0; q < 2; ++q) {
      __m128 r0 = b.half[h][4 * q].v, r1 = b.half[h][4 * q + 1].v, r2 = b.half[h][4 * q + 2].v,
             r3 = b.half[h][4 * q + 3].v;
      _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
      b.half[h][4 * q] = Lanes(r0), b.half[h][4 * q + 1] = Lanes(r1), b.half[h][4 * q + 2] = Lanes(r2),
                    b.half[h][4 * q + 3] = Lanes(r3);
    }
  }
  for (int r = 0; r < 4; ++r) {
    const Lanes t = b.half[1][r];
    b.half[1][r] = b.half[0][4 + r];
    b.half[0][4 + r] = t;
  }
}

void idct_texels_lanes(const float* coef, uint8_t* texels) {
  Block b, w;
  for (int h = 0; h < 2; ++h) {
    for (int r = 0; r < 8; ++r) b.half[h][r] = Lanes(_mm_loadu_ps(coef + r * 8 + 4 * h));
  }
  // Columns: four at a time down the rows.
  for (int h = 0; h < 2; ++h) idct_8(b.half[h], w.half[h], 1);
  // Rows: the block turned so that four rows go along at a time, then turned back.
  transpose(w);
  for (int h = 0; h < 2; ++h) idct_8(w.half[h], b.half[h], 1);
  transpose(b);
  const __m128 bias = _mm_set1_ps(1024.0f), eighth = _mm_set1_ps(0.125f);
  const __m128 zero = _mm_setzero_ps(), top = _mm_set1_ps(255.0f);
  for (int r = 0; r < 8; ++r) {
    __m128i n[2];
    for (int h = 0; h < 2; ++h) {
      const __m128 t = _mm_mul_ps(_mm_add_ps(b.half[h][r].v, bias), eighth);
      // Not above 0 gives 0 and 255 or more gives 255, as the scalar texel; between, the
      // conversion truncates as its cast does.
      n[h] = _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(t, zero), top));
    }
    const __m128i words = _mm_packs_epi32(n[0], n[1]);
    const __m128i bytes = _mm_packus_epi16(words, words);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(texels + r * 8), bytes);
  }
}

#endif  // __SSE2__

}  // namespace

void idct_texels(const float* coef, uint8_t* texels, bool portable) {
#ifdef __SSE2__
  if (!portable) {
    idct_texels_lanes(coef, texels);
    return;
  }
#else
  (void)portable;
#endif
  idct_texels_scalar(coef, texels);
}

}  // namespace doredo::thp
