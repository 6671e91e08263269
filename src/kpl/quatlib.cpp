// Quaternions: from Euler angles and matrices, products, axis rotations and spherical
// interpolation.
#include <math.h>

#include "kpl/mtx.h"

namespace {

constexpr f32 kHalfPi = 1.5707964f;

// Length of column j of the 3x3 part, the scale along that axis when the matrix is rotation times
// scale.
f32 col_len(const Mtx m, int j) { return KPL_Sqrtf(m[0][j] * m[0][j] + m[1][j] * m[1][j] + m[2][j] * m[2][j]); }

Quaternion combine(const Quaternion& a, f32 ka, const Quaternion& b, f32 kb) {
  return Quaternion{ka * a.x + kb * b.x, ka * a.y + kb * b.y, ka * a.z + kb * b.z, ka * a.w + kb * b.w};
}

}  // namespace

extern "C" {

// Half-angle product for rotation about x first, then y, then z. With x = pi alone, sx = 1 and cx
// = 0, giving (1, 0, 0, 0).
s32 EulerToQuat(const Vec* e, Quaternion* q) {
  const f32 cx = cosf(e->x * 0.5f), sx = sinf(e->x * 0.5f);
  const f32 cy = cosf(e->y * 0.5f), sy = sinf(e->y * 0.5f);
  const f32 cz = cosf(e->z * 0.5f), sz = sinf(e->z * 0.5f);
  q->w = cz * cy * cx + sz * sy * sx;
  q->x = cz * cy * sx - sz * sy * cx;
  q->y = cz * sy * cx + sz * cy * sx;
  q->z = sz * cy * cx - cz * sy * sx;
  return 1;
}

// Expects unit quaternions, since d is used as the cosine of the angle between them. Both inputs
// are copied, so out may be p or q.
s32 fn_801AD7CC(const Quaternion* p, const Quaternion* q, Quaternion* out, f32 t) {
  const Quaternion a = *p;
  const Quaternion b = *q;
  const f32 d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  if (d + 1.0f > 1e-10f) {
    f32 k0;
    f32 k1;
    // Rounding can push d to 1 or just above; the plain blend then avoids acosf outside its domain
    // and a division by a zero sine.
    if (1.0f - d > 1e-10f) {
      const f32 theta = acosf(d);
      const f32 s = sinf(theta);
      k0 = sinf((1.0f - t) * theta) / s;
      k1 = sinf(t * theta) / s;
    } else {
      k0 = 1.0f - t;
      k1 = t;
    }
    *out = combine(a, k0, b, k1);
    return 1;
  }
  // p and q are opposite: no single great arc joins them. The console formed the
  // quaternion perpendicular to p and the quarter-arc weights, then blended p and q with
  // those weights, overwriting the perpendicular. The evident intent, built here: the
  // first half of t turns p towards the perpendicular, the second half the perpendicular
  // towards q.
  const Quaternion r{-a.y, a.x, -a.w, a.z};
  // Each half of t is stretched to 0..1: t = 0.25 gives tt = 0.5 and two weights of 0.7071. At t =
  // 0.5 the second half starts exactly at r.
  const f32 tt = t < 0.5f ? 2.0f * t : 2.0f * (t - 0.5f);
  const f32 k0 = sinf((1.0f - tt) * kHalfPi);
  const f32 k1 = sinf(tt * kHalfPi);
  *out = t < 0.5f ? combine(a, k0, r, k1) : combine(r, k0, b, k1);
  return 1;
}

s32 MatToQuat(const Mtx m, Quaternion* q) {
  // Each element is divided by its column's length, so scale does not reach the quaternion. A zero
  // column divides by zero.
  const f32 s[3] = {col_len(m, 0), col_len(m, 1), col_len(m, 2)};
  const f32 n[3] = {m[0][0] / s[0], m[1][1] / s[1], m[2][2] / s[2]};
  const f32 trace = n[0] + n[1] + n[2];
  if (trace > 0.0f) {
    // For a rotation, trace + 1 is 4w², so r is 2w. Identity: trace 3, r = 2, w = 1.
    const f32 r = KPL_Sqrtf(trace + 1.0f);
    const f32 k = 0.5f / r;
    q->w = r / 2.0f;
    q->x = (m[2][1] / s[1] - m[1][2] / s[2]) * k;
    q->y = (m[0][2] / s[2] - m[2][0] / s[0]) * k;
    q->z = (m[1][0] / s[0] - m[0][1] / s[1]) * k;
    return 0;
  }
  // Starting from the largest diagonal element keeps r, the divisor, away from zero. A half turn
  // about x has diagonal (1, -1, -1): i = 0, radicand 4, x = 1.
  int i = 0;
  if (n[1] > n[i]) i = 1;
  if (n[2] > n[i]) i = 2;
  // The cyclic order i, j, k keeps the sign of w right for each choice of i.
  const int j = (i + 1) % 3;
  const int k = (j + 1) % 3;
  const f32 radicand = n[i] - n[j] - n[k] + 1.0f;
  const f32 r = radicand < 0.0f ? NAN : KPL_Sqrtf(radicand);
  const f32 f = 0.5f / r;
  f32 v[3];
  v[i] = r / 2.0f;
  v[j] = (m[j][i] / s[i] + m[i][j] / s[j]) * f;
  v[k] = (m[k][i] / s[i] + m[i][k] / s[k]) * f;
  q->w = (m[k][j] / s[j] - m[j][k] / s[k]) * f;
  q->x = v[0];
  q->y = v[1];
  q->z = v[2];
  return 0;
}

s32 KPL_QuatLib_8037EB28(const Mtx m, Vec* e) {
  const f32 c = KPL_Sqrtf(m[0][0] * m[0][0] + m[1][0] * m[1][0]);
  // c is the cosine of the y angle. Near zero, x and z turn about the same axis, so z is set to 0
  // and x takes the whole turn.
  if (c > 1e-5f) {
    e->x = atan2f(m[2][1], m[2][2]);
    e->y = atan2f(-m[2][0], c);
    e->z = atan2f(m[1][0], m[0][0]);
  } else {
    e->x = atan2f(-m[1][2], m[1][1]);
    e->y = atan2f(-m[2][0], c);
    e->z = 0.0f;
  }
  return 0;
}

// Product p * q, which applies q's rotation first. The copies allow out to be either operand.
s32 KPL_QuatLib_8037EC4C(const Quaternion* p, const Quaternion* q, Quaternion* out) {
  const Quaternion a = *p;
  const Quaternion b = *q;
  out->w = a.w * b.w - (a.x * b.x + a.y * b.y + a.z * b.z);
  out->x = a.w * b.x + b.w * a.x + (a.y * b.z - a.z * b.y);
  out->y = a.w * b.y + b.w * a.y + (a.z * b.x - a.x * b.z);
  out->z = a.w * b.z + b.w * a.z + (a.x * b.y - a.y * b.x);
  return 0;
}

s32 KPL_QuatLib_8037ECE0(const Vec* axis, Quaternion* q, f32 angle) {
  const f32 len = KPL_Sqrtf(axis->x * axis->x + axis->y * axis->y + axis->z * axis->z);
  // The negated test also rejects a NaN length; q is left untouched on -1.
  if (!(len >= 1.1754944e-38f)) return -1;
  const f32 s = sinf(angle * 0.5f);
  q->x = axis->x / len * s;
  q->y = axis->y / len * s;
  q->z = axis->z / len * s;
  q->w = cosf(angle * 0.5f);
  return 0;
}

}  // extern "C"
