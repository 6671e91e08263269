// Building and combining 3x4 matrices. Plain float arithmetic, each product and sum
// rounded in the order of the formula, so that results do not depend on the compiler.
#include "pelorin/mtx.h"

#include <cmath>

namespace {

// Element by element, so a call with src equal to dst changes nothing. The methods that build
// their result in a local matrix use it as their last step.
void copy_mtx(const Mtx src, Mtx dst) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j) dst[i][j] = src[i][j];
}

void set_row(Mtx m, int i, f32 a, f32 b, f32 c, f32 d) {
  m[i][0] = a;
  m[i][1] = b;
  m[i][2] = c;
  m[i][3] = d;
}

// Determinant of the 3x3 block, in the order the console library sums it.
f32 det3(const Mtx m) {
  // For a diagonal block of 2, 3 and 4 only the first product is non-zero, giving 24.
  return m[0][0] * m[1][1] * m[2][2] + m[0][1] * m[1][2] * m[2][0] + m[0][2] * m[1][0] * m[2][1] -
         m[2][0] * m[1][1] * m[0][2] - m[1][0] * m[0][1] * m[2][2] - m[0][0] * m[2][1] * m[1][2];
}

// Adjugate of the 3x3 block scaled by inv: out[i][j] is element (i, j) of the inverse.
void inverse_block(const Mtx m, f32 inv, f32 out[3][3]) {
  // The caller passes inv as 1 / det3(m) and must have ruled out a zero determinant first. With a
  // diagonal of 2, 4 and 5, inv is 1/40 and out[0][0] is 20/40 = 0.5.
  out[0][0] = (m[1][1] * m[2][2] - m[2][1] * m[1][2]) * inv;
  out[0][1] = -(m[0][1] * m[2][2] - m[2][1] * m[0][2]) * inv;
  out[0][2] = (m[0][1] * m[1][2] - m[1][1] * m[0][2]) * inv;
  out[1][0] = -(m[1][0] * m[2][2] - m[2][0] * m[1][2]) * inv;
  out[1][1] = (m[0][0] * m[2][2] - m[2][0] * m[0][2]) * inv;
  out[1][2] = -(m[0][0] * m[1][2] - m[1][0] * m[0][2]) * inv;
  out[2][0] = (m[1][0] * m[2][1] - m[2][0] * m[1][1]) * inv;
  out[2][1] = -(m[0][0] * m[2][1] - m[2][0] * m[0][1]) * inv;
  out[2][2] = (m[0][0] * m[1][1] - m[1][0] * m[0][1]) * inv;
}

}  // namespace

extern "C" {

void C_MTXIdentity(Mtx m) {
  set_row(m, 0, 1.0f, 0.0f, 0.0f, 0.0f);
  set_row(m, 1, 0.0f, 1.0f, 0.0f, 0.0f);
  set_row(m, 2, 0.0f, 0.0f, 1.0f, 0.0f);
}

void C_MTXCopy(const Mtx src, Mtx dst) {
  if (src == dst) return;
  copy_mtx(src, dst);
}

void C_MTXTrans(Mtx m, f32 x, f32 y, f32 z) {
  set_row(m, 0, 1.0f, 0.0f, 0.0f, x);
  set_row(m, 1, 0.0f, 1.0f, 0.0f, y);
  set_row(m, 2, 0.0f, 0.0f, 1.0f, z);
}

void C_MTXTransApply(const Mtx src, Mtx dst, f32 x, f32 y, f32 z) {
  // The copy brings over the 3x3 block. The sums below then rewrite the last column, each reading
  // only its own element, so src may be dst. The translation acts after src.
  if (src != dst) copy_mtx(src, dst);
  dst[0][3] = src[0][3] + x;
  dst[1][3] = src[1][3] + y;
  dst[2][3] = src[2][3] + z;
}

void C_MTXScale(Mtx m, f32 x, f32 y, f32 z) {
  set_row(m, 0, x, 0.0f, 0.0f, 0.0f);
  set_row(m, 1, 0.0f, y, 0.0f, 0.0f);
  set_row(m, 2, 0.0f, 0.0f, z, 0.0f);
}

// Row i is multiplied by s[i], translation included, so the scale acts after src: an x translation
// of 5 with x = 2 becomes 10.
void C_MTXScaleApply(const Mtx src, Mtx dst, f32 x, f32 y, f32 z) {
  const f32 s[3] = {x, y, z};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j) dst[i][j] = src[i][j] * s[i];
}

// The caller supplies sine and cosine, which must belong to the same angle. With 'z', sinA 1 and
// cosA 0, the point (1, 0, 0) goes to (0, 1, 0). An axis letter outside the cases leaves m
// untouched.
void C_MTXRotTrig(Mtx m, char axis, f32 sinA, f32 cosA) {
  switch (axis) {
    case 'x':
    case 'X':
      set_row(m, 0, 1.0f, 0.0f, 0.0f, 0.0f);
      set_row(m, 1, 0.0f, cosA, -sinA, 0.0f);
      set_row(m, 2, 0.0f, sinA, cosA, 0.0f);
      break;
    case 'y':
    case 'Y':
      set_row(m, 0, cosA, 0.0f, sinA, 0.0f);
      set_row(m, 1, 0.0f, 1.0f, 0.0f, 0.0f);
      set_row(m, 2, -sinA, 0.0f, cosA, 0.0f);
      break;
    case 'z':
    case 'Z':
      set_row(m, 0, cosA, -sinA, 0.0f, 0.0f);
      set_row(m, 1, sinA, cosA, 0.0f, 0.0f);
      set_row(m, 2, 0.0f, 0.0f, 1.0f, 0.0f);
      break;
    default: break;
  }
}

void C_MTXRotRad(Mtx m, char axis, f32 rad) { C_MTXRotTrig(m, axis, std::sin(rad), std::cos(rad)); }

void C_MTXRotAxisRad(Mtx m, const Vec* axis, f32 rad) {
  Vec v;
  // The formula below holds only for a unit axis. Normalising into a local leaves the caller's
  // vector as it was.
  C_VECNormalize(axis, &v);
  const f32 s = std::sin(rad);
  const f32 c = std::cos(rad);
  const f32 t = 1.0f - c;
  const f32 x = v.x, y = v.y, z = v.z;
  set_row(m, 0, t * x * x + c, t * x * y - s * z, t * x * z + s * y, 0.0f);
  set_row(m, 1, t * x * y + s * z, t * y * y + c, t * y * z - s * x, 0.0f);
  set_row(m, 2, t * x * z - s * y, t * y * z + s * x, t * z * z + c, 0.0f);
}

void C_MTXQuat(Mtx m, const Quaternion* q) {
  const f32 x = q->x, y = q->y, z = q->z, w = q->w;
  // Dividing by the squared length lets a quaternion of any non-zero length give a pure rotation.
  // For (0, 0, 1, 1) s is 1 and the first row becomes 0, -1, 0: a quarter turn about z.
  const f32 s = 2.0f / (x * x + y * y + z * z + w * w);
  set_row(m, 0, 1.0f - s * (y * y + z * z), s * (x * y - w * z), s * (x * z + w * y), 0.0f);
  set_row(m, 1, s * (x * y + w * z), 1.0f - s * (x * x + z * z), s * (y * z - w * x), 0.0f);
  set_row(m, 2, s * (x * z - w * y), s * (y * z + w * x), 1.0f - s * (x * x + y * y), 0.0f);
}

// Mirrors in the plane through p with normal n. The normal is used as given, so it must have unit
// length. With p = (0, 5, 0) and n = (0, 1, 0), pn2 is 10 and y becomes 10 - y: 5 stays and 7 goes
// to 3.
void C_MTXReflect(Mtx m, const Vec* p, const Vec* n) {
  const f32 nx = n->x, ny = n->y, nz = n->z;
  const f32 pn2 = 2.0f * C_VECDotProduct(p, n);
  set_row(m, 0, 1.0f - 2.0f * nx * nx, -2.0f * nx * ny, -2.0f * nx * nz, pn2 * nx);
  set_row(m, 1, -2.0f * ny * nx, 1.0f - 2.0f * ny * ny, -2.0f * ny * nz, pn2 * ny);
  set_row(m, 2, -2.0f * nz * nx, -2.0f * nz * ny, 1.0f - 2.0f * nz * nz, pn2 * nz);
}

void C_MTXLookAt(Mtx m, const Point3d* camPos, const Vec* camUp, const Point3d* target) {
  Vec look, right, up;
  // Points from the target back to the camera, so what the camera sees lies at negative z, as the
  // projections with w = -z expect.
  look.x = camPos->x - target->x;
  look.y = camPos->y - target->y;
  look.z = camPos->z - target->z;
  C_VECNormalize(&look, &look);
  // camUp need not be perpendicular to the view, but it must not be parallel to it: the cross
  // product would be zero and give no right axis.
  C_VECCrossProduct(camUp, &look, &right);
  C_VECNormalize(&right, &right);
  C_VECCrossProduct(&look, &right, &up);
  // The last column moves camPos to the origin. From (0, 0, 10) towards the origin with y up, row
  // 2 is 0, 0, 1, -10, so the target lands at z = -10.
  set_row(m, 0, right.x, right.y, right.z, -C_VECDotProduct(&right, camPos));
  set_row(m, 1, up.x, up.y, up.z, -C_VECDotProduct(&up, camPos));
  set_row(m, 2, look.x, look.y, look.z, -C_VECDotProduct(&look, camPos));
}

void C_MTXConcat(const Mtx a, const Mtx b, Mtx ab) {
  // Built aside so that ab may be the same matrix as a or b. The product applies b first, then a.
  Mtx t;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) t[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
    // The missing fourth row counts as 0, 0, 0, 1, which is why a's own translation is added
    // whole.
    t[i][3] = a[i][0] * b[0][3] + a[i][1] * b[1][3] + a[i][2] * b[2][3] + a[i][3];
  }
  copy_mtx(t, ab);
}

void C_MTXConcatArray(const Mtx a, const Mtx* srcBase, Mtx* dstBase, u32 count) {
  // srcBase and dstBase may be the same array, but a must not be one of the destinations, or later
  // products would use the overwritten matrix.
  for (u32 i = 0; i < count; ++i) C_MTXConcat(a, srcBase[i], dstBase[i]);
}

void C_MTXTranspose(const Mtx src, Mtx xPose) {
  Mtx t;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) t[i][j] = src[j][i];
    // The translation is dropped, so the result undoes src only when src is a pure rotation.
    t[i][3] = 0.0f;
  }
  copy_mtx(t, xPose);
}

BOOL C_MTXInverse(const Mtx src, Mtx inv) {
  const f32 det = det3(src);
  // Only an exact zero is refused, and inv is then left unwritten; callers must look at the answer
  // before using it.
  if (det == 0.0f) return 0;
  f32 b[3][3];
  inverse_block(src, 1.0f / det, b);
  Mtx t;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) t[i][j] = b[i][j];
    // Undoes the translation in the inverted space. A scale of 2 with an x translation of 6 gives
    // 0.5 and -3, so 8 maps back to 1.
    t[i][3] = -b[i][0] * src[0][3] - b[i][1] * src[1][3] - b[i][2] * src[2][3];
  }
  copy_mtx(t, inv);
  return 1;
}

// Gives the matrix that keeps normals perpendicular to their surface under uneven scaling. It
// fails as C_MTXInverse does, leaving invX unwritten.
BOOL C_MTXInvXpose(const Mtx src, Mtx invX) {
  const f32 det = det3(src);
  if (det == 0.0f) return 0;
  f32 b[3][3];
  inverse_block(src, 1.0f / det, b);
  Mtx t;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) t[i][j] = b[j][i];
    t[i][3] = 0.0f;
  }
  copy_mtx(t, invX);
  return 1;
}

// Stores the matrix by columns, so the translation ends up in dest[3], the layout
// C_MTXROMultVecArray reads. The temporary lets both arguments share the same storage.
void C_MTXReorder(const Mtx src, ROMtx dest) {
  ROMtx t;
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 3; ++i) t[j][i] = src[i][j];
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 3; ++i) dest[j][i] = t[j][i];
}

}  // extern "C"
