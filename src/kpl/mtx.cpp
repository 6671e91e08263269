// Matrix decomposition and composition, the console square root and the vector and
// matrix pools.
#include "kpl/mtx.h"

#include <math.h>
#include <string.h>

#include "kpl_internal.h"

extern "C" {
// What KPL_Sqrtf returns for a NaN input.
f32 lbl_80478AC0;
// KPL_MtxGetRotation compares column lengths and the cosine of the y angle with this limit.
f32 lbl_80478AC8;
// Widens the divisor in KPL_MtxReciprocal.
f32 lbl_80478ACC;
}

namespace {

constexpr const char* kMtxFile = "src/kpl/mtx";

KPL_ObjAllocData s_vec_alloc;
KPL_ObjAllocData s_mtx_alloc;

// Scale is applied per column, so the length of column j is the size of the scale on axis j.
f32 column_length(const Mtx m, int j) { return KPL_Sqrtf(m[0][j] * m[0][j] + m[1][j] * m[1][j] + m[2][j] * m[2][j]); }

// atan2, except that b == 0 gives +pi/2 for a >= 0 and -pi/2 otherwise.
f32 calc_val(f32 a, f32 b) {
  // Differs from atan2f when both are zero: the result is +pi/2, not 0.
  if (b == 0.0f) return a >= 0.0f ? 1.5707964f : -1.5707964f;
  return atan2f(a, b);
}

struct V3 {
  f32 x, y, z;
};
V3 col(const Mtx m, int j) { return V3{m[0][j], m[1][j], m[2][j]}; }
f32 dot(const V3& a, const V3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3 cross(const V3& a, const V3& b) { return V3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
V3 scaled(const V3& a, f32 k) { return V3{a.x * k, a.y * k, a.z * k}; }
V3 minus(const V3& a, const V3& b) { return V3{a.x - b.x, a.y - b.y, a.z - b.z}; }
// The length is not checked, so the vector must not be zero.
V3 unit(const V3& a) {
  const f32 l = KPL_Sqrtf(dot(a, a));
  return V3{a.x / l, a.y / l, a.z / l};
}

// Multiplies the six off-diagonal elements by ps_j / ps_i (guarded reciprocal): the
// parent's non-uniform scale is cancelled in the child's rotation.
void compensate(Mtx m, const Vec* ps) {
  const f32 s[3] = {ps->x, ps->y, ps->z};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      if (i != j) m[i][j] = m[i][j] * (s[j] * KPL_MtxReciprocal(s[i]));
    }
  }
}

}  // namespace

extern "C" {

f32 KPL_Sqrtf(f32 x) {
  if (isnan(x)) return lbl_80478AC0;
  // Zero and negative inputs come back unchanged, so -4 gives -4 and not NaN.
  if (x <= 0.0f) return x;
  const double d = x;
  double r = 1.0 / sqrt(d);
  // Newton steps towards 1/sqrt(d); multiplying by d afterwards gives the root. For 4: r = 0.5,
  // the step gives 0.5 * 0.5 * (3 - 1) = 0.5, and 4 * 0.5 = 2.
  for (int i = 0; i < 3; ++i) r = r * 0.5 * (3.0 - d * r * r);
  return static_cast<f32>(d * r);
}

// Computes inverse(a) * b, inverting the 3x3 part through its cofactors. A determinant of exactly
// zero returns FALSE and leaves dst untouched; very small ones are still inverted.
BOOL fn_801A9DF0(const Mtx a, const Mtx b, Mtx dst) {
  const f32 det = a[0][0] * a[1][1] * a[2][2] + a[0][1] * a[1][2] * a[2][0] + a[0][2] * a[1][0] * a[2][1] -
                  a[2][0] * a[1][1] * a[0][2] - a[1][0] * a[0][1] * a[2][2] - a[0][0] * a[2][1] * a[1][2];
  if (det == 0.0f) return FALSE;
  const f32 k = 1.0f / det;
  Mtx inv;
  inv[0][0] = (a[1][1] * a[2][2] - a[2][1] * a[1][2]) * k;
  inv[0][1] = -(a[0][1] * a[2][2] - a[2][1] * a[0][2]) * k;
  inv[0][2] = (a[0][1] * a[1][2] - a[1][1] * a[0][2]) * k;
  inv[1][0] = -(a[1][0] * a[2][2] - a[2][0] * a[1][2]) * k;
  inv[1][1] = (a[0][0] * a[2][2] - a[2][0] * a[0][2]) * k;
  inv[1][2] = -(a[0][0] * a[1][2] - a[1][0] * a[0][2]) * k;
  inv[2][0] = (a[1][0] * a[2][1] - a[2][0] * a[1][1]) * k;
  inv[2][1] = -(a[0][0] * a[2][1] - a[2][0] * a[0][1]) * k;
  inv[2][2] = (a[0][0] * a[1][1] - a[1][0] * a[0][1]) * k;
  for (int i = 0; i < 3; ++i) {
    // The inverse translation is the original one, turned by the inverse 3x3 part and negated.
    inv[i][3] = -(inv[i][0] * a[0][3] + inv[i][1] * a[1][3] + inv[i][2] * a[2][3]);
  }
  // Working in a local lets dst be the same matrix as a or b.
  Mtx out;
  C_MTXConcat(inv, b, out);
  C_MTXCopy(out, dst);
  return TRUE;
}

// Undoes the rotation layout of KPL_MtxSRT, where m[2][0] is -sin(y) times the x scale. A column
// shorter than the limit has no usable direction, so all angles become zero.
void KPL_MtxGetRotation(const Mtx m, Vec* angles) {
  const f32 eps = lbl_80478AC8;
  const f32 sx = column_length(m, 0);
  const f32 sy = column_length(m, 1);
  const f32 sz = column_length(m, 2);
  if (sx < eps || sy < eps || sz < eps) {
    *angles = Vec{0.0f, 0.0f, 0.0f};
    return;
  }
  const f32 v = -m[2][0] / sx;
  f32 y;
  // Rounding can push the sine slightly past 1, where asinf would give NaN.
  if (v >= 1.0f) {
    y = 1.5707964f;
  } else if (v <= -1.0f) {
    y = -1.5707964f;
  } else {
    y = asinf(v);
  }
  f32 x;
  f32 z;
  if (cosf(y) >= eps) {
    // These two elements carry different scales, so each is divided by its own. The pair for z
    // shares the x scale, which cancels in the quotient.
    x = calc_val(m[2][1] / sy, m[2][2] / sz);
    z = calc_val(m[1][0], m[0][0]);
  } else {
    x = calc_val(m[0][1], m[1][1]);
    z = 0.0f;
  }
  *angles = Vec{x, y, z};
}

// Builds a rotation from two columns of m: the primary axis keeps its direction, the secondary
// only fixes the plane, and the third follows from them. An unknown primary letter counts as Z. A
// secondary that is unknown or equal to the primary falls back to a default, so X with X uses Y.
void KPL_MtxGetRotationMtx(const Mtx m, Mtx dst, char primary, char secondary) {
  const int a = (primary == 'X' || primary == 'x') ? 0 : (primary == 'Y' || primary == 'y') ? 1 : 2;
  const char sec = (secondary >= 'a' && secondary <= 'z') ? static_cast<char>(secondary - 'a' + 'A') : secondary;
  int b;
  if (a == 0) {
    b = sec == 'Z' ? 2 : 1;
  } else if (a == 1) {
    b = sec == 'X' ? 0 : 2;
  } else {
    b = sec == 'Y' ? 1 : 0;
  }
  // The indices sum to 3, so axes 0 and 2 leave 1.
  const int c = 3 - a - b;
  V3 axis[3];
  axis[a] = unit(col(m, a));
  axis[b] = unit(col(m, b));
  // The operand order depends on whether b follows a cyclically, which keeps the result
  // right-handed: X and Y give Z = X x Y, while X and Z give Y = Z x X. The secondary axis is then
  // recomputed to stand perpendicular to the primary.
  if (b == (a + 1) % 3) {
    axis[c] = cross(axis[a], axis[b]);
    axis[b] = cross(axis[c], axis[a]);
  } else {
    axis[c] = cross(axis[b], axis[a]);
    axis[b] = cross(axis[a], axis[c]);
  }
  for (int j = 0; j < 3; ++j) {
    dst[0][j] = axis[j].x;
    dst[1][j] = axis[j].y;
    dst[2][j] = axis[j].z;
  }
  dst[0][3] = dst[1][3] = dst[2][3] = 0.0f;
}

void KPL_MtxGetTranslate(const Mtx m, Vec* t) { *t = Vec{m[0][3], m[1][3], m[2][3]}; }

// Removes from each column its part along the earlier ones, then takes the remaining length as
// scale, so shear is not counted. Columns (2, 0, 0) and (1, 3, 0) give x = 2 and, after
// subtracting (1, 0, 0), y = 3.
void KPL_MtxGetScale(const Mtx m, Vec* s) {
  // Compared with squared lengths, so a column of length 1e-5 or less counts as collapsed: its
  // scale is 0 and it is not used to correct the others.
  constexpr f32 kSmallSq = 1e-10f;
  V3 c0 = col(m, 0);
  V3 c1 = col(m, 1);
  V3 c2 = col(m, 2);
  bool keep0 = false;
  bool keep1 = false;
  bool keep2 = false;
  f32 l = dot(c0, c0);
  if (l > kSmallSq) {
    s->x = KPL_Sqrtf(l);
    c0 = scaled(c0, 1.0f / s->x);
    keep0 = true;
  } else {
    s->x = 0.0f;
  }
  if (keep0) c1 = minus(c1, scaled(c0, dot(c1, c0)));
  l = dot(c1, c1);
  if (l > kSmallSq) {
    s->y = KPL_Sqrtf(l);
    c1 = scaled(c1, 1.0f / s->y);
    keep1 = true;
  } else {
    s->y = 0.0f;
  }
  if (keep1) c2 = minus(c2, scaled(c1, dot(c2, c1)));
  if (keep0) c2 = minus(c2, scaled(c0, dot(c2, c0)));
  l = dot(c2, c2);
  if (l > kSmallSq) {
    s->z = KPL_Sqrtf(l);
    keep2 = true;
  } else {
    s->z = 0.0f;
  }
  // A mirrored matrix does not reveal which axis was flipped, so all three signs change: a
  // diagonal of (-2, 1, 1) yields (-2, -1, -1). The sign is tested only if no column collapsed.
  if (keep0 && keep1 && keep2 && dot(c0, cross(c1, c2)) < 0.0f) {
    s->x = -s->x;
    s->y = -s->y;
    s->z = -s->z;
  }
}

// The same method as KPL_MtxGetScale without its test for collapsed columns, so the three columns
// must be linearly independent or a division by zero follows.
void KPL_MtxGetScaleTarvo(const Mtx m, Vec* s) {
  V3 c0 = col(m, 0);
  V3 c1 = col(m, 1);
  V3 c2 = col(m, 2);
  s->x = KPL_Sqrtf(dot(c0, c0));
  c0 = scaled(c0, 1.0f / s->x);
  c1 = minus(c1, scaled(c0, dot(c1, c0)));
  s->y = KPL_Sqrtf(dot(c1, c1));
  c1 = scaled(c1, 1.0f / s->y);
  c2 = minus(c2, scaled(c1, dot(c2, c1)));
  c2 = minus(c2, scaled(c0, dot(c2, c0)));
  s->z = KPL_Sqrtf(dot(c2, c2));
  c2 = scaled(c2, 1.0f / s->z);
  if (dot(c0, cross(c1, c2)) < 0.0f) {
    s->x = -s->x;
    s->y = -s->y;
    s->z = -s->z;
  }
}

void KPL_MkRotationMtx(Mtx m, const Vec* r) {
  const Vec one{1.0f, 1.0f, 1.0f};
  const Vec zero{0.0f, 0.0f, 0.0f};
  KPL_MtxSRT(m, &one, r, &zero, nullptr);
}

// Scales first, then turns about x, y and z, then translates. Each scale factor multiplies a whole
// column. A non-null ps is the parent's scale, to be cancelled.
void KPL_MtxSRT(Mtx m, const Vec* s, const Vec* r, const Vec* t, const Vec* ps) {
  const f32 sx = sinf(r->x), cx = cosf(r->x);
  const f32 sy = sinf(r->y), cy = cosf(r->y);
  const f32 sz = sinf(r->z), cz = cosf(r->z);
  m[0][0] = (cy * cz) * s->x;
  m[0][1] = (sy * sx * cz - sz * cx) * s->y;
  m[0][2] = (sy * cx * cz + sz * sx) * s->z;
  m[1][0] = (cy * sz) * s->x;
  m[1][1] = (sy * sx * sz + cz * cx) * s->y;
  m[1][2] = (sy * cx * sz - cz * sx) * s->z;
  m[2][0] = (-sy) * s->x;
  m[2][1] = (cy * sx) * s->y;
  m[2][2] = (cy * cx) * s->z;
  m[0][3] = t->x;
  m[1][3] = t->y;
  m[2][3] = t->z;
  if (ps != nullptr) compensate(m, ps);
}

void KPL_MtxSRTQuat(Mtx m, const Vec* s, const Quaternion* q, const Vec* t, const Vec* ps) {
  C_MTXQuat(m, q);
  const f32 sc[3] = {s->x, s->y, s->z};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) m[i][j] = m[i][j] * sc[j];
  }
  if (ps != nullptr) compensate(m, ps);
  // Written last because C_MTXQuat fills the translation column with zeros.
  m[0][3] = t->x;
  m[1][3] = t->y;
  m[2][3] = t->z;
}

// Computes k * a + b over all twelve elements. Each one depends only on its own position, so dst
// may be a or b.
void KPL_MtxScaledAdd(const Mtx a, const Mtx b, Mtx dst, f32 k) {
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 4; ++j) dst[i][j] = k * a[i][j] + b[i][j];
  }
}

// The small term moves the divisor away from zero on the side of its sign, so the result keeps the
// sign of v and is slightly too small in magnitude.
f32 KPL_MtxReciprocal(f32 v) {
  const f32 eps = lbl_80478ACC;
  return v >= 0.0f ? 1.0f / (v + eps) : 1.0f / (v - eps);
}

// Must run before the first KPL_VecAlloc, since it gives the pool its element size; the matrix
// pool has the same rule.
void KPL_VecInitAllocData(void) { KPL_ObjAllocInit(&s_vec_alloc, sizeof(Vec), 4); }
void KPL_MtxInitAllocData(void) { KPL_ObjAllocInit(&s_mtx_alloc, sizeof(Mtx), 4); }
KPL_ObjAllocData* KPL_VecGetAllocData(void) { return &s_vec_alloc; }
KPL_ObjAllocData* KPL_MtxGetAllocData(void) { return &s_mtx_alloc; }

Vec* KPL_VecAlloc(void) {
  auto* v = static_cast<Vec*>(KPL_ObjAlloc(&s_vec_alloc));
  KPL_ASSERT_LINE(kMtxFile, 887, v != nullptr, "vec");
  return v;
}

// Accepts null. Other pointers must come from KPL_VecAlloc, as they go back to that pool.
void KPL_VecFree(Vec* v) {
  if (v != nullptr) KPL_ObjFree(&s_vec_alloc, v);
}

MtxPtr KPL_MtxAlloc(void) {
  auto* m = static_cast<MtxPtr>(KPL_ObjAlloc(&s_mtx_alloc));
  KPL_ASSERT_LINE(kMtxFile, 918, m != nullptr, "mtx");
  return m;
}

void KPL_MtxFree(MtxPtr m) {
  if (m != nullptr) KPL_ObjFree(&s_mtx_alloc, m);
}

}  // extern "C"
