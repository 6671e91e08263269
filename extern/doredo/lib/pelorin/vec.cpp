// Three-component vectors.
#include "pelorin/mtx.h"

#include <cmath>

extern "C" {

// Componentwise arithmetic on the caller's vectors, with C linkage and no null checks. Lengths and
// distances build on the squared forms; the half angle and the reflection build on normalising. An
// output may be the same vector as an input, because each component is written after its last
// read.
void C_VECAdd(const Vec* a, const Vec* b, Vec* ab) {
  ab->x = a->x + b->x;
  ab->y = a->y + b->y;
  ab->z = a->z + b->z;
}

void C_VECSubtract(const Vec* a, const Vec* b, Vec* a_b) {
  a_b->x = a->x - b->x;
  a_b->y = a->y - b->y;
  a_b->z = a->z - b->z;
}

void C_VECScale(const Vec* src, Vec* dst, f32 scale) {
  dst->x = src->x * scale;
  dst->y = src->y * scale;
  dst->z = src->z * scale;
}

// A zero vector gives not-a-number components, as on the console.
void C_VECNormalize(const Vec* src, Vec* unit) {
  const f32 inv = 1.0f / std::sqrt(src->x * src->x + src->y * src->y + src->z * src->z);
  unit->x = src->x * inv;
  unit->y = src->y * inv;
  unit->z = src->z * inv;
}

f32 C_VECSquareMag(const Vec* v) { return v->x * v->x + v->y * v->y + v->z * v->z; }

f32 C_VECMag(const Vec* v) { return std::sqrt(C_VECSquareMag(v)); }

f32 C_VECDotProduct(const Vec* a, const Vec* b) { return a->x * b->x + a->y * b->y + a->z * b->z; }

void C_VECCrossProduct(const Vec* a, const Vec* b, Vec* axb) {
  // Kept in locals until all three are known: were axb also a, an early write to x would spoil y
  // and z.
  const f32 x = a->y * b->z - a->z * b->y;
  const f32 y = a->z * b->x - a->x * b->z;
  const f32 z = a->x * b->y - a->y * b->x;
  axb->x = x;
  axb->y = y;
  axb->z = z;
}

f32 C_VECSquareDistance(const Vec* a, const Vec* b) {
  Vec d;
  C_VECSubtract(a, b, &d);
  return C_VECSquareMag(&d);
}

f32 C_VECDistance(const Vec* a, const Vec* b) { return std::sqrt(C_VECSquareDistance(a, b)); }

void C_VECHalfAngle(const Vec* a, const Vec* b, Vec* half) {
  Vec na, nb, h;
  C_VECNormalize(a, &na);
  C_VECNormalize(b, &nb);
  // The sum is negated, so the result points back against the inputs: (0,0,-1) and (-1,0,0) give
  // (1,0,1) before scaling.
  h.x = -na.x - nb.x;
  h.y = -na.y - nb.y;
  h.z = -na.z - nb.z;
  // Opposite inputs cancel to zero, which is returned as it is rather than divided by its length.
  if (C_VECSquareMag(&h) > 0.0f) C_VECNormalize(&h, half);
  else *half = h;
}

void C_VECReflect(const Vec* src, const Vec* normal, Vec* dst) {
  Vec i, n;
  C_VECNormalize(src, &i);
  i.x = -i.x;
  i.y = -i.y;
  i.z = -i.z;
  C_VECNormalize(normal, &n);
  // With src (1,-1,0) and normal (0,1,0), i is (-0.707,0.707,0), twoCos 1.414 and the result
  // (0.707,0.707,0).
  const f32 twoCos = 2.0f * C_VECDotProduct(&i, &n);
  Vec r;
  r.x = twoCos * n.x - i.x;
  r.y = twoCos * n.y - i.y;
  r.z = twoCos * n.z - i.z;
  C_VECNormalize(&r, dst);
}

}  // extern "C"
