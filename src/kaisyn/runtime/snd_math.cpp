// Vector and affine-matrix helpers of the 3D layer.
#include "kaisyn/synth.h"

#include <math.h>

extern "C" {

// Applies and inverts affine transforms held as a 3x3 matrix m plus a translation t, and provides
// cross product and normalisation. Nothing is kept between calls. Vector inputs are copied, or
// results finished in a local, before out is written, so out may be the same object as an input.
void salApplyMatrix(SND_FMATRIX* mat, SND_FVECTOR* in, SND_FVECTOR* out) {
  const SND_FVECTOR v = *in;
  out->x = mat->m[0][0] * v.x + mat->m[0][1] * v.y + mat->m[0][2] * v.z + mat->t[0];
  out->y = mat->m[1][0] * v.x + mat->m[1][1] * v.y + mat->m[1][2] * v.z + mat->t[1];
  out->z = mat->m[2][0] * v.x + mat->m[2][1] * v.y + mat->m[2][2] * v.z + mat->t[2];
}

void salCrossProduct(SND_FVECTOR* out, SND_FVECTOR* a, SND_FVECTOR* b) {
  const SND_FVECTOR r = {a->y * b->z - a->z * b->y, a->z * b->x - a->x * b->z, a->x * b->y - a->y * b->x};
  *out = r;
}

f32 salNormalizeVector(SND_FVECTOR* vec) {
  // The length from before the division is returned, so one call yields both distance and
  // direction.
  const f32 l = sqrtf(vec->x * vec->x + vec->y * vec->y + vec->z * vec->z);
  vec->x /= l;
  vec->y /= l;
  vec->z /= l;
  return l;
}

void salInvertMatrix(SND_FMATRIX* out, SND_FMATRIX* in) {
  const f32(*m)[3] = in->m;
  // These first-row cofactors serve twice, in the determinant and as the first column of the
  // inverse.
  const f32 c00 = m[1][1] * m[2][2] - m[1][2] * m[2][1];
  const f32 c01 = m[1][2] * m[2][0] - m[1][0] * m[2][2];
  const f32 c02 = m[1][0] * m[2][1] - m[1][1] * m[2][0];
  const f32 det = m[0][0] * c00 + m[0][1] * c01 + m[0][2] * c02;
  const f32 inv = 1.0f / det;
  SND_FMATRIX r;
  r.m[0][0] = c00 * inv;
  r.m[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) * inv;
  r.m[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) * inv;
  r.m[1][0] = c01 * inv;
  r.m[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) * inv;
  r.m[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) * inv;
  r.m[2][0] = c02 * inv;
  r.m[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) * inv;
  r.m[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) * inv;
  for (int i = 0; i < 3; ++i) {
    // The inverse must undo the translation after the rotation, hence -(r.m * t): an identity m
    // with t = (1, 2, 3) gives (-1, -2, -3).
    r.t[i] = -(r.m[i][0] * in->t[0] + r.m[i][1] * in->t[1] + r.m[i][2] * in->t[2]);
  }
  *out = r;
}

}  // extern "C"
