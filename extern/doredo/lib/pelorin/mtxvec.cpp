// Transforming points and directions by a 3x4 matrix.
#include "pelorin/mtx.h"

extern "C" {

void C_MTXMultVec(const Mtx m, const Vec* src, Vec* dst) {
  // All three inputs are read before the first write, so dst may be src; the array form relies on
  // this to work in place.
  const f32 x = src->x, y = src->y, z = src->z;
  dst->x = m[0][0] * x + m[0][1] * y + m[0][2] * z + m[0][3];
  dst->y = m[1][0] * x + m[1][1] * y + m[1][2] * z + m[1][3];
  dst->z = m[2][0] * x + m[2][1] * y + m[2][2] * z + m[2][3];
}

void C_MTXMultVecArray(const Mtx m, const Vec* srcBase, Vec* dstBase, u32 count) {
  for (u32 i = 0; i < count; ++i) C_MTXMultVec(m, &srcBase[i], &dstBase[i]);
}

// Leaves out the last column, as directions have no position to move. For surface normals under
// uneven scaling, pass a matrix from C_MTXInvXpose.
void C_MTXMultVecSR(const Mtx m, const Vec* src, Vec* dst) {
  const f32 x = src->x, y = src->y, z = src->z;
  dst->x = m[0][0] * x + m[0][1] * y + m[0][2] * z;
  dst->y = m[1][0] * x + m[1][1] * y + m[1][2] * z;
  dst->z = m[2][0] * x + m[2][1] * y + m[2][2] * z;
}

void C_MTXMultVecArraySR(const Mtx m, const Vec* srcBase, Vec* dstBase, u32 count) {
  for (u32 i = 0; i < count; ++i) C_MTXMultVecSR(m, &srcBase[i], &dstBase[i]);
}

// Expects the layout of C_MTXReorder: the first index is the column and m[3] is the translation.
// An ordinary Mtx would be read with its elements in the wrong places.
void C_MTXROMultVecArray(const ROMtx m, const Vec* srcBase, Vec* dstBase, u32 count) {
  for (u32 i = 0; i < count; ++i) {
    const f32 x = srcBase[i].x, y = srcBase[i].y, z = srcBase[i].z;
    dstBase[i].x = x * m[0][0] + y * m[1][0] + z * m[2][0] + m[3][0];
    dstBase[i].y = x * m[0][1] + y * m[1][1] + z * m[2][1] + m[3][1];
    dstBase[i].z = x * m[0][2] + y * m[1][2] + z * m[2][2] + m[3][2];
  }
}

}  // extern "C"
