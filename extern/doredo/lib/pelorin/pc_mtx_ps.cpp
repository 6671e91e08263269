// The paired-single entry points whose console results need no bit-exact emulation:
// each forwards to the plain routine of the same name.
#include "pelorin/mtx.h"

extern "C" {

// Gives the paired-single names of the matrix, vector and quaternion calls by handing the
// arguments on, unchanged and in order, to the plain C routines. No state is kept and nothing is
// checked here, so the rules on overlapping arguments, null pointers and zero counts are those of
// the routine called.
void PSMTXIdentity(Mtx m) { C_MTXIdentity(m); }
void PSMTXCopy(const Mtx src, Mtx dst) { C_MTXCopy(src, dst); }
// The order of a and b matters, since a matrix product changes when its factors are swapped.
void PSMTXConcat(const Mtx a, const Mtx b, Mtx ab) { C_MTXConcat(a, b, ab); }
void PSMTXConcatArray(const Mtx a, const Mtx* srcBase, Mtx* dstBase, u32 count) {
  C_MTXConcatArray(a, srcBase, dstBase, count);
}
void PSMTXTranspose(const Mtx src, Mtx xPose) { C_MTXTranspose(src, xPose); }
// The result must be passed back: it tells the caller whether an inverse could be made.
BOOL PSMTXInverse(const Mtx src, Mtx inv) { return C_MTXInverse(src, inv); }
BOOL PSMTXInvXpose(const Mtx src, Mtx invX) { return C_MTXInvXpose(src, invX); }
void PSMTXRotRad(Mtx m, char axis, f32 rad) { C_MTXRotRad(m, axis, rad); }
// Sine comes before cosine. Both are f32, so a swapped pair would compile without complaint.
void PSMTXRotTrig(Mtx m, char axis, f32 sinA, f32 cosA) { C_MTXRotTrig(m, axis, sinA, cosA); }
void PSMTXRotAxisRad(Mtx m, const Vec* axis, f32 rad) { C_MTXRotAxisRad(m, axis, rad); }
void PSMTXTrans(Mtx m, f32 x, f32 y, f32 z) { C_MTXTrans(m, x, y, z); }
void PSMTXTransApply(const Mtx src, Mtx dst, f32 x, f32 y, f32 z) { C_MTXTransApply(src, dst, x, y, z); }
void PSMTXScale(Mtx m, f32 x, f32 y, f32 z) { C_MTXScale(m, x, y, z); }
void PSMTXScaleApply(const Mtx src, Mtx dst, f32 x, f32 y, f32 z) { C_MTXScaleApply(src, dst, x, y, z); }
void PSMTXQuat(Mtx m, const Quaternion* q) { C_MTXQuat(m, q); }
void PSMTXReflect(Mtx m, const Vec* p, const Vec* n) { C_MTXReflect(m, p, n); }
// Writes the ROMtx layout, a different type from Mtx; PSMTXROMultVecArray is the call here that
// reads it.
void PSMTXReorder(const Mtx src, ROMtx dest) { C_MTXReorder(src, dest); }
void PSMTXMultVecArray(const Mtx m, const Vec* srcBase, Vec* dstBase, u32 count) {
  C_MTXMultVecArray(m, srcBase, dstBase, count);
}
void PSMTXMultVecSR(const Mtx m, const Vec* src, Vec* dst) { C_MTXMultVecSR(m, src, dst); }
void PSMTXMultVecArraySR(const Mtx m, const Vec* srcBase, Vec* dstBase, u32 count) {
  C_MTXMultVecArraySR(m, srcBase, dstBase, count);
}
void PSMTXROMultVecArray(const ROMtx m, const Vec* srcBase, Vec* dstBase, u32 count) {
  C_MTXROMultVecArray(m, srcBase, dstBase, count);
}

void PSVECAdd(const Vec* a, const Vec* b, Vec* ab) { C_VECAdd(a, b, ab); }
void PSVECSubtract(const Vec* a, const Vec* b, Vec* a_b) { C_VECSubtract(a, b, a_b); }
// Here the factor comes last, after the destination, as in PSQUATScale.
void PSVECScale(const Vec* src, Vec* dst, f32 scale) { C_VECScale(src, dst, scale); }
f32 PSVECDotProduct(const Vec* a, const Vec* b) { return C_VECDotProduct(a, b); }
void PSVECCrossProduct(const Vec* a, const Vec* b, Vec* axb) { C_VECCrossProduct(a, b, axb); }

void PSQUATAdd(const Quaternion* p, const Quaternion* q, Quaternion* r) { C_QUATAdd(p, q, r); }
void PSQUATSubtract(const Quaternion* p, const Quaternion* q, Quaternion* r) { C_QUATSubtract(p, q, r); }
void PSQUATMultiply(const Quaternion* p, const Quaternion* q, Quaternion* pq) { C_QUATMultiply(p, q, pq); }
// Like the product, the quotient depends on the order of p and q.
void PSQUATDivide(const Quaternion* p, const Quaternion* q, Quaternion* r) { C_QUATDivide(p, q, r); }
void PSQUATScale(const Quaternion* q, Quaternion* r, f32 scale) { C_QUATScale(q, r, scale); }
f32 PSQUATDotProduct(const Quaternion* p, const Quaternion* q) { return C_QUATDotProduct(p, q); }
void PSQUATNormalize(const Quaternion* src, Quaternion* unit) { C_QUATNormalize(src, unit); }
void PSQUATInverse(const Quaternion* src, Quaternion* inv) { C_QUATInverse(src, inv); }

}  // extern "C"
