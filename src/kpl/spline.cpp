// Hermite interpolation of key curves and stored splines: points, segment arc lengths by
// Simpson's rule and the arc-length parameter. Spline records stay big-endian in their
// archive; every control point, segment length and coefficient row is read only when it
// lies inside the archive (else it reads as zero and the fault is reported once).
#include <math.h>

#include "kpl/key_curve.h"
#include "kpl/mtx.h"
#include "kpl_internal.h"

namespace {

// Evaluates stored splines at a curve parameter or at a fraction of their arc length. Each call
// decodes the big-endian record afresh and keeps no state between calls. A parameter picks a
// segment and a position within it, and that segment's control points are then blended according
// to the spline type. For arc length, a table of cumulative lengths picks the segment, and
// bisection over its integrated speed finds the position, which becomes an ordinary parameter for
// the point evaluation.
constexpr u32 kSplineBytes = 24;

// Host-order copy of the record; cv, seg_length and seg_poly remain 32-bit archive addresses.
struct Spline {
  u8 type;
  s16 numcv;
  // Used only by type 3.
  f32 tension;
  u32 cv;
  f32 total;
  // Cumulative lengths as fractions of total, one entry per segment boundary.
  u32 seg_length;
  u32 seg_poly;
};

bool read_spline(const KPL_Spline* s, Spline* out) {
  const u8* p = kpl::desc_ptr(s, kSplineBytes, "spline record");
  if (p == nullptr) return false;
  *out = Spline{p[0],
                kpl::bes16(p + 2),
                kpl::bef(p + 4),
                kpl::be32(p + 8),
                kpl::bef(p + 12),
                kpl::be32(p + 16),
                kpl::be32(p + 20)};
  return true;
}

Vec control_point(const Spline& s, s32 index) {
  static const char kWhat[] = "spline control point";
  const u64 at = u64(s.cv) + s64(index) * 12;
  // The sum is 64-bit, so an address past 32 bits is caught here instead of wrapping to a wrong
  // but readable place. The negative index test comes first because such an index would wrap the
  // unsigned sum.
  if (index < 0 || at > 0xFFFFFFFFu || !kpl::in_archive(kpl::at(u32(at)), 12)) {
    kpl::fault(kWhat);
    return Vec{0.0f, 0.0f, 0.0f};
  }
  const u8* p = kpl::at(u32(at));
  return Vec{kpl::bef(p), kpl::bef(p + 4), kpl::bef(p + 8)};
}

// Entry i of an array of big-endian floats.
f32 float_at(u32 base, s64 index, const char* what) {
  const u64 at = u64(base) + u64(index) * 4;
  if (index < 0 || at > 0xFFFFFFFFu || !kpl::in_archive(kpl::at(u32(at)), 4)) {
    kpl::fault(what);
    return 0.0f;
  }
  return kpl::bef(kpl::at(u32(at)));
}

void blend4(Vec* p, const Spline& s, s32 first, const f32 w[4]) {
  Vec r{0.0f, 0.0f, 0.0f};
  for (int k = 0; k < 4; ++k) {
    const Vec c = control_point(s, first + k);
    r.x = r.x + w[k] * c.x;
    r.y = r.y + w[k] * c.y;
    r.z = r.z + w[k] * c.z;
  }
  *p = r;
}

// The quartic gives the squared speed along the segment. Rounding can push it slightly below zero,
// which counts as standing still; a clearly negative value yields NaN.
f32 poly_speed(const f32 c[5], f32 t) {
  const f32 v = c[0] * t * t * t * t + c[1] * t * t * t + c[2] * t * t + c[3] * t + c[4];
  if (v < 0.0f) {
    if (v > -0.001f) return 0.0f;
    return NAN;
  }
  return KPL_Sqrtf(v);
}

// Simpson's rule over eight steps, with weights 1 4 2 4 2 4 2 4 1. For a constant squared speed of
// 9 from 0 to 1, h is 0.125, the sum is 24 * 3 = 72, and the length is 0.125 / 3 * 72 = 3.
f32 simpson(const f32 c[5], f32 start, f32 end) {
  const f32 h = (end - start) / 8.0f;
  f32 sum = poly_speed(c, start) + poly_speed(c, end);
  for (int k = 1; k < 8; ++k) sum = sum + (k % 2 == 1 ? 4.0f : 2.0f) * poly_speed(c, start + h * f32(k));
  return h / 3.0f * sum;
}

// A segment's length is measured on its row of five coefficients by the segment reader.
f32 segment_length(const Spline& s, s32 segment, f32 start, f32 end) {
  const u64 at = u64(s.seg_poly) + u64(s64(segment)) * 20;
  // Each row is 20 bytes. A zero address means there is no table; the fault is reported and the
  // length comes out as 0.
  if (segment < 0 || at == 0 || at > 0xFFFFFFFFu) {
    kpl::fault("spline segment coefficients");
    const f32 none[5] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    return simpson(none, start, end);
  }
  return fn_801B1AD0(reinterpret_cast<const KPL_DiscF32*>(kpl::at(u32(at))), start, end);
}

}  // namespace

extern "C" {

f32 splGetHelmite(f32 fterm, f32 time, f32 p0, f32 p1, f32 d0, f32 d1) {
  return vask::key_curve::hermite_expanded(fterm, time, p0, p1, d0, d1);
}

void splGetSplinePoint(Vec* p, const KPL_Spline* spline, f32 u) {
  Spline s;
  if (!read_spline(spline, &s)) return;
  // Written as a negated range so that NaN is rejected too; p is then left untouched.
  if (!(u >= 0.0f && u <= 1.0f)) return;
  const s32 n = s.numcv;
  // The end is handled apart because the general path would start a segment past the last one.
  // Each case equals its blend at f = 1 on the last segment; type 2, for example, ends on weights
  // 0, 1/6, 2/3, 1/6.
  if (u == 1.0f) {
    switch (s.type) {
      case 0: *p = control_point(s, n - 1); return;
      case 1: *p = control_point(s, 3 * (n - 1)); return;
      case 2: {
        const f32 w[4] = {0.0f, 1.0f / 6.0f, 2.0f / 3.0f, 1.0f / 6.0f};
        blend4(p, s, n - 2, w);
        return;
      }
      case 3: *p = control_point(s, n); return;
      default: return;
    }
  }
  // The whole part selects the segment and the fraction the place in it: 4 points and u = 0.5 give
  // x = 1.5, so segment 1 at f = 0.5.
  const f32 x = f32(n - 1) * u;
  const s32 i = static_cast<s16>(static_cast<s32>(x));
  const f32 f = x - f32(i);
  const f32 f2 = f * f;
  const f32 f3 = f2 * f;
  switch (s.type) {
    case 0: {
      const Vec a = control_point(s, i);
      const Vec b = control_point(s, i + 1);
      *p = Vec{a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f};
      return;
    }
    case 1: {
      const f32 g = 1.0f - f;
      const f32 w[4] = {g * g * g, 3.0f * f * g * g, 3.0f * f2 * g, f3};
      // Cubic Bezier segments share their end points, so each starts three control points after
      // the last.
      blend4(p, s, 3 * i, w);
      return;
    }
    case 2: {
      // Uniform cubic B-spline weights; the curve generally passes near its control points, not
      // through them.
      const f32 g = 1.0f - f;
      const f32 w[4] = {g * g * g / 6.0f, (3.0f * f3 - 6.0f * f2 + 4.0f) / 6.0f,
                        (-3.0f * f3 + 3.0f * f2 + 3.0f * f + 1.0f) / 6.0f, f3 / 6.0f};
      blend4(p, s, i, w);
      return;
    }
    case 3: {
      // Cardinal weights: the segment runs from control point i + 1 to i + 2, with the outer two
      // shaping the tangents. A tension of 0.5 gives Catmull-Rom.
      const f32 g = s.tension;
      const f32 w[4] = {(2.0f * f2 - f3 - f) * g, (2.0f - g) * f3 + (g - 3.0f) * f2 + 1.0f,
                        (g - 2.0f) * f3 + (3.0f - 2.0f * g) * f2 + g * f, (f3 - f2) * g};
      blend4(p, s, i, w);
      return;
    }
    default: return;
  }
}

f32 fn_801B1AD0(const KPL_DiscF32* coeffs, f32 start, f32 end) {
  const u8* p = kpl::desc_ptr(coeffs, 20, "spline segment coefficients");
  f32 c[5] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
  if (p != nullptr) {
    for (int k = 0; k < 5; ++k) c[k] = kpl::bef(p + 4 * k);
  }
  return simpson(c, start, end);
}

// Turns a length fraction into a curve parameter. For a type 0 spline with 4 points and lengths 0,
// 0.2, 0.7, 1, a = 0.45 falls in segment 1 with t = 0.25 / 0.5 = 0.5, so the result is 1.5 / 3 =
// 0.5.
f32 splArcLengthGetParameter(const KPL_Spline* spline, f32 a) {
  if (a <= 0.0f) return 0.0f;
  if (a >= 1.0f) return 1.0f;
  Spline s;
  if (!read_spline(spline, &s)) return 0.0f;
  static const char kSeg[] = "spline segment length";
  // The search stops at the last segment whatever the lengths say.
  const s32 segments = s.numcv - 1;
  if (segments < 1) {
    kpl::fault("spline segment count");
    return 0.0f;
  }
  s32 i = 0;
  while (i < segments - 1 && !(a <= float_at(s.seg_length, i + 1, kSeg))) ++i;
  const f32 lo_len = float_at(s.seg_length, i, kSeg);
  const f32 hi_len = float_at(s.seg_length, i + 1, kSeg);
  f32 t;
  if (s.type == 0) {
    t = (a - lo_len) / (hi_len - lo_len);
  } else {
    // The length still to cover from lo, in the units of the integrated speed.
    f32 length = (a - lo_len) * s.total;
    f32 lo = 0.0f;
    f32 hi = 1.0f;
    f32 mid = 0.0f;
    // The interval halves whatever the measured length is, even NaN, so the loop ends after 17
    // passes.
    while (fabsf(lo - hi) >= 1e-5f) {
      mid = (lo + hi) / 2.0f;
      const f32 l = segment_length(s, i, lo, mid);
      if (l + 1e-5f > length) {
        hi = mid;
      } else {
        // Only lo to mid is measured each time, so the part already covered is taken off before lo
        // moves up.
        length = length - l;
        lo = mid;
      }
    }
    t = mid;
  }
  return (f32(i) + t) / f32(s.numcv - 1);
}

// The parameter stays within 0..1 for a valid table, and p is left unwritten if the record can't
// be read.
void splArcLengthPoint(Vec* p, const KPL_Spline* s, f32 a) { splGetSplinePoint(p, s, splArcLengthGetParameter(s, a)); }

}  // extern "C"
