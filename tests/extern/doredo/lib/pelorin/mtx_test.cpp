/*
 * Checks the matrix, vector and quaternion routines. Several PS routines are held to exact bits
 * where their rounding differs from the plain C_ ones: a length built from an estimated reciprocal
 * root refined once, and products fused into sums. The others are checked through properties and
 * worked values, such as an inverse undoing its matrix or a projection sending known depths to
 * known places. Helpers compare either bit by bit, which tells 0 from -0, or within a tolerance;
 * several routines also run with input and output in the same object.
 */
#include "pelorin/mtx.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

constexpr f32 kPi = 3.14159265358979f;

// Comparing bit patterns tells 0.0f from -0.0f, which a float comparison takes as equal.
uint32_t bits(f32 f) { return std::bit_cast<uint32_t>(f); }

void ExpectMtxNear(const Mtx a, const Mtx b, f32 tol) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(a[i][j], b[i][j], tol) << "at " << i << "," << j;
}

void ExpectMtxBits(const Mtx a, const Mtx b) { EXPECT_EQ(0, std::memcmp(a, b, sizeof(Mtx))); }

void ExpectQuatNear(const Quaternion& a, const Quaternion& b, f32 tol) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
  EXPECT_NEAR(a.w, b.w, tol);
}

// A general affine matrix with no special structure.
void SampleMtx(Mtx m) {
  const f32 v[3][4] = {{0.8f, -0.3f, 0.5f, 10.0f}, {0.2f, 1.1f, -0.4f, -3.5f}, {-0.6f, 0.25f, 0.9f, 7.0f}};
  std::memcpy(m, v, sizeof(Mtx));
}

// The console's refinement of its reciprocal square root estimate r0, written out from
// the estimate values the console is known to produce.
f32 RefinedFromEstimate(f32 s, double r0) {
  // One Newton step, r = (3 - s * r0 * r0) * r0 / 2. The factors are rounded to float one by one
  // because the expected bits depend on each rounding; the error of r0 is roughly squared, so
  // 0.9998 comes to about 0.99999995.
  const f32 d = static_cast<f32>(0.5 * r0);
  const f32 e = -static_cast<f32>(r0 * r0);
  return std::fma(s, e, 3.0f) * d;
}

// ---- Bit-exact paired-single routines -----------------------------------------------

TEST(PSVec, MagMatchesConsoleRounding) {
  const Vec unit = {1.0f, 0.0f, 0.0f};
  // The length is the squared length s times the refined reciprocal root of s, so even a unit
  // vector falls one step below 1 here, while the plain routine is exact.
  EXPECT_EQ(bits(PSVECMag(&unit)), bits(0.99999994f));
  EXPECT_EQ(C_VECMag(&unit), 1.0f);

  const Vec v345 = {3.0f, 4.0f, 0.0f};
  EXPECT_EQ(PSVECMag(&v345), 5.0f);

  // A zero length needs its own path, since its reciprocal root is infinite and infinity times 0
  // is not a number.
  const Vec zero = {0.0f, -0.0f, 0.0f};
  EXPECT_EQ(bits(PSVECMag(&zero)), bits(0.0f));
  EXPECT_EQ(bits(PSVECDistance(&v345, &v345)), bits(0.0f));
}

TEST(PSVec, EstimateTableMatchesKnownValues) {
  // s = 1 and s = 4 land in the two halves of the table (odd and even exponent).
  const Vec one = {0.0f, 1.0f, 0.0f};
  EXPECT_EQ(bits(PSVECMag(&one)), bits(RefinedFromEstimate(1.0f, 0.99981689453125) * 1.0f));
  const Vec two = {0.0f, 0.0f, 2.0f};
  EXPECT_EQ(bits(PSVECMag(&two)), bits(RefinedFromEstimate(4.0f, 0.499908447265625) * 4.0f));

  Vec n;
  PSVECNormalize(&two, &n);
  // Normalising multiplies each component by the refined root itself, about 0.5 for s = 4, without
  // going through the length.
  EXPECT_EQ(bits(n.z), bits(2.0f * RefinedFromEstimate(4.0f, 0.499908447265625)));
  EXPECT_EQ(bits(n.x), bits(0.0f));
}

TEST(PSVec, LengthsStayCloseToTrueLengthOverManyMagnitudes) {
  // The factor 1.37 walks through varied mantissas and exponents, while the squares stay well
  // inside the float range. The tolerance is relative, a few rounding steps.
  for (f32 x = 1e-6f; x < 1e6f; x *= 1.37f) {
    const Vec v = {x, 0.5f * x, -0.25f * x};
    const f32 exact = C_VECMag(&v);
    EXPECT_NEAR(PSVECMag(&v), exact, exact * 4e-7f) << x;
    const Vec o = {0.0f, 0.0f, 0.0f};
    EXPECT_EQ(bits(PSVECDistance(&v, &o)), bits(PSVECMag(&v)));
    Vec n;
    PSVECNormalize(&v, &n);
    EXPECT_NEAR(C_VECMag(&n), 1.0f, 4e-7f) << x;
  }
}

TEST(PSVec, SquareMagFusesTheZTerm) {
  // z*z = 1 + 2^-11 + 2^-24 needs one bit more than a float: rounded on its own it
  // loses the 2^-24, fused with x*x = 2^-24 it becomes exact.
  const f32 z = 1.0f + 0x1p-12f;
  const f32 x = 0x1p-12f;
  const Vec v = {x, 0.0f, z};
  EXPECT_EQ(PSVECSquareMag(&v), 1.0f + 0x1p-11f + 0x1p-23f);
  // Here 2^-24 is half a rounding step and is lost twice, once in z*z and once when x*x is added.
  EXPECT_EQ(C_VECSquareMag(&v), 1.0f + 0x1p-11f);

  const Vec a = {x + 1.0f, 2.0f, z + 3.0f}, b = {1.0f, 2.0f, 3.0f};
  const Vec d = {(x + 1.0f) - 1.0f, 0.0f, (z + 3.0f) - 3.0f};
  EXPECT_EQ(PSVECSquareDistance(&a, &b), PSVECSquareMag(&d));
}

TEST(PSVec, NormalizeOfZeroIsNotANumber) {
  const Vec zero = {0.0f, 0.0f, 0.0f};
  Vec ps, c;
  // Unlike the length, normalising has no special result for zero, so a caller that may hold a
  // zero vector must check first.
  PSVECNormalize(&zero, &ps);
  C_VECNormalize(&zero, &c);
  EXPECT_TRUE(std::isnan(ps.x) && std::isnan(ps.y) && std::isnan(ps.z));
  EXPECT_TRUE(std::isnan(c.x) && std::isnan(c.y) && std::isnan(c.z));
}

TEST(PSMtx, MultVecFusesTheZProduct) {
  Mtx m;
  C_MTXIdentity(m);
  const Vec p = {1.5f, -2.25f, 1e7f};
  Vec out;
  PSMTXMultVec(m, &p, &out);
  EXPECT_EQ(out.x, p.x);
  EXPECT_EQ(out.y, p.y);
  EXPECT_EQ(out.z, p.z);

  // Row 0 = (2^-12, 0, 1 + 2^-12, 0) on (2^-12, 0, 1 + 2^-12): the fused m02*z + m00*x
  // keeps the low bit the plain product rounds away.
  m[0][0] = 0x1p-12f;
  m[0][2] = 1.0f + 0x1p-12f;
  const Vec q = {0x1p-12f, 0.0f, 1.0f + 0x1p-12f};
  PSMTXMultVec(m, &q, &out);
  EXPECT_EQ(out.x, 1.0f + 0x1p-11f + 0x1p-23f);
  Vec plain;
  C_MTXMultVec(m, &q, &plain);
  EXPECT_EQ(plain.x, 1.0f + 0x1p-11f);
}

TEST(PSMtx, MultVecInPlaceMatchesSeparateOutput) {
  Mtx m;
  SampleMtx(m);
  const Vec p = {0.3f, -7.0f, 2.5f};
  Vec separate, inplace = p;
  PSMTXMultVec(m, &p, &separate);
  // The output overwrites the input, so all three components must be read before the first is
  // written.
  PSMTXMultVec(m, &inplace, &inplace);
  EXPECT_EQ(bits(separate.x), bits(inplace.x));
  EXPECT_EQ(bits(separate.y), bits(inplace.y));
  EXPECT_EQ(bits(separate.z), bits(inplace.z));
  Vec plain;
  C_MTXMultVec(m, &p, &plain);
  EXPECT_NEAR(separate.x, plain.x, 1e-5f);
  EXPECT_NEAR(separate.y, plain.y, 1e-5f);
  EXPECT_NEAR(separate.z, plain.z, 1e-5f);
}

TEST(PSForwarders, GiveTheSameBitsAsThePlainRoutines) {
  Mtx a, b, c1, c2;
  SampleMtx(a);
  C_MTXRotRad(b, 'y', 0.7f);
  PSMTXConcat(a, b, c1);
  C_MTXConcat(a, b, c2);
  ExpectMtxBits(c1, c2);
  EXPECT_EQ(PSMTXInverse(a, c1), C_MTXInverse(a, c2));
  ExpectMtxBits(c1, c2);

  const Vec u = {1.0f, 2.0f, 3.0f}, v = {-0.5f, 4.0f, 0.25f};
  Vec r1, r2;
  PSVECCrossProduct(&u, &v, &r1);
  C_VECCrossProduct(&u, &v, &r2);
  EXPECT_EQ(0, std::memcmp(&r1, &r2, sizeof(Vec)));
  EXPECT_EQ(PSVECDotProduct(&u, &v), C_VECDotProduct(&u, &v));

  const Quaternion p = {0.1f, 0.2f, 0.3f, 0.9f}, q = {-0.4f, 0.5f, 0.1f, 0.7f};
  Quaternion q1, q2;
  PSQUATMultiply(&p, &q, &q1);
  C_QUATMultiply(&p, &q, &q2);
  EXPECT_EQ(0, std::memcmp(&q1, &q2, sizeof(Quaternion)));
  PSQUATNormalize(&p, &q1);
  C_QUATNormalize(&p, &q2);
  EXPECT_EQ(0, std::memcmp(&q1, &q2, sizeof(Quaternion)));
}

// ---- Matrices -------------------------------------------------------------------------

TEST(Mtx, RotTrigAxesAndUnknownAxis) {
  Mtx lower, upper;
  C_MTXRotTrig(lower, 'y', 0.6f, 0.8f);
  C_MTXRotTrig(upper, 'Y', 0.6f, 0.8f);
  ExpectMtxBits(lower, upper);

  Mtx m, before;
  SampleMtx(m);
  SampleMtx(before);
  // An unknown axis must write nothing, which shows only because m was filled first.
  C_MTXRotTrig(m, 'w', 0.6f, 0.8f);
  ExpectMtxBits(m, before);

  // Right-handed: a quarter turn about z takes x to y, about x takes y to z, about y
  // takes z to x.
  struct Case {
    char axis;
    Vec in, out;
  } cases[] = {{'z', {1, 0, 0}, {0, 1, 0}}, {'X', {0, 1, 0}, {0, 0, 1}}, {'y', {0, 0, 1}, {1, 0, 0}}};
  for (const Case& c : cases) {
    C_MTXRotRad(m, c.axis, kPi / 2);
    Vec r;
    C_MTXMultVec(m, &c.in, &r);
    EXPECT_NEAR(r.x, c.out.x, 1e-6f) << c.axis;
    EXPECT_NEAR(r.y, c.out.y, 1e-6f) << c.axis;
    EXPECT_NEAR(r.z, c.out.z, 1e-6f) << c.axis;
  }
}

TEST(Mtx, AxisAngleAndQuaternionAgreeWithAxisRotations) {
  const Vec zAxis = {0.0f, 0.0f, 3.0f};  // not unit: both routines normalise it
  Mtx axis, rot, fromQuat;
  C_MTXRotAxisRad(axis, &zAxis, 0.9f);
  C_MTXRotRad(rot, 'z', 0.9f);
  ExpectMtxNear(axis, rot, 1e-6f);

  Quaternion q;
  C_QUATRotAxisRad(&q, &zAxis, 0.9f);
  // q and 2.5q give the same rotation only if the matrix routine divides by the squared length.
  C_QUATScale(&q, &q, 2.5f);  // C_MTXQuat accepts non-unit quaternions
  C_MTXQuat(fromQuat, &q);
  ExpectMtxNear(fromQuat, rot, 1e-6f);
}

TEST(Mtx, ConcatAppliesRightOperandFirstAndAllowsAliasing) {
  Mtx a, b, ab;
  C_MTXTrans(a, 1.0f, 2.0f, 3.0f);
  C_MTXScale(b, 2.0f, 2.0f, 2.0f);
  C_MTXConcat(a, b, ab);
  const Vec p = {1.0f, 1.0f, 1.0f};
  Vec r;
  C_MTXMultVec(ab, &p, &r);
  // Scaling first gives (2, 2, 2) and then (3, 4, 5); the other order would give (4, 6, 8).
  EXPECT_EQ(r.x, 3.0f);
  EXPECT_EQ(r.y, 4.0f);
  EXPECT_EQ(r.z, 5.0f);

  SampleMtx(a);
  C_MTXRotRad(b, 'x', 0.3f);
  C_MTXTransApply(b, b, 4.0f, -1.0f, 2.0f);
  C_MTXConcat(a, b, ab);
  Mtx inA, inB;
  C_MTXCopy(a, inA);
  C_MTXCopy(b, inB);
  // The output is the left operand here and the right one in the next call, so neither may be
  // overwritten while still being read.
  C_MTXConcat(inA, b, inA);
  C_MTXConcat(a, inB, inB);
  ExpectMtxBits(inA, ab);
  ExpectMtxBits(inB, ab);
}

TEST(Mtx, InverseUndoesTheMatrix) {
  Mtx m, inv, prod, id;
  SampleMtx(m);
  ASSERT_EQ(C_MTXInverse(m, inv), 1);
  C_MTXConcat(m, inv, prod);
  C_MTXIdentity(id);
  ExpectMtxNear(prod, id, 1e-5f);

  Mtx same;
  SampleMtx(same);
  ASSERT_EQ(C_MTXInverse(same, same), 1);
  ExpectMtxBits(same, inv);

  // The normal matrix: transpose of the inverse block, no translation.
  Mtx ix;
  ASSERT_EQ(C_MTXInvXpose(m, ix), 1);
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) EXPECT_EQ(bits(ix[i][j]), bits(inv[j][i]));
    EXPECT_EQ(ix[i][3], 0.0f);
  }
}

TEST(Mtx, SingularInverseLeavesOutputAlone) {
  Mtx m, out, before;
  SampleMtx(m);
  // A row of zeros makes the determinant exactly 0, so the result does not hang on rounding. The
  // output is filled beforehand to show any partial write.
  m[1][0] = m[1][1] = m[1][2] = 0.0f;
  SampleMtx(out);
  SampleMtx(before);
  EXPECT_EQ(C_MTXInverse(m, out), 0);
  ExpectMtxBits(out, before);
  EXPECT_EQ(C_MTXInvXpose(m, out), 0);
  ExpectMtxBits(out, before);
}

TEST(Mtx, TransposeScaleApplyAndReflect) {
  Mtx m, t;
  SampleMtx(m);
  C_MTXTranspose(m, t);
  C_MTXTranspose(m, m);
  ExpectMtxBits(m, t);
  EXPECT_EQ(t[0][1], 0.2f);
  EXPECT_EQ(t[1][0], -0.3f);
  EXPECT_EQ(t[0][3], 0.0f);

  SampleMtx(m);
  // Scaling is applied after m, so it multiplies whole rows, translation included: 10 * 2 = 20.
  C_MTXScaleApply(m, t, 2.0f, 3.0f, -1.0f);
  EXPECT_EQ(t[0][3], 20.0f);
  EXPECT_EQ(t[1][1], 1.1f * 3.0f);
  EXPECT_EQ(t[2][0], 0.6f);

  // Mirror in the plane y = 2: (1, 5, 3) goes to (1, -1, 3).
  const Vec p = {0.0f, 2.0f, 0.0f}, n = {0.0f, 1.0f, 0.0f}, in = {1.0f, 5.0f, 3.0f};
  // The point lies 3 above the plane, and twice that distance is taken off: 5 - 6 = -1.
  C_MTXReflect(m, &p, &n);
  Vec r;
  C_MTXMultVec(m, &in, &r);
  EXPECT_EQ(r.x, 1.0f);
  EXPECT_EQ(r.y, -1.0f);
  EXPECT_EQ(r.z, 3.0f);
}

TEST(Mtx, LookAtLooksDownNegativeZ) {
  const Point3d cam = {0.0f, 0.0f, 5.0f}, target = {0.0f, 0.0f, 0.0f};
  const Vec up = {0.0f, 1.0f, 0.0f};
  Mtx m, expect;
  C_MTXLookAt(m, &cam, &up, &target);
  C_MTXTrans(expect, 0.0f, 0.0f, -5.0f);
  ExpectMtxNear(m, expect, 0.0f);

  const Point3d cam2 = {3.0f, 4.0f, -2.0f}, target2 = {1.0f, 0.0f, 6.0f};
  C_MTXLookAt(m, &cam2, &up, &target2);
  Vec r;
  // A viewing matrix takes the camera to the origin and the target onto the negative z axis at its
  // distance, here the root of 84.
  C_MTXMultVec(m, &cam2, &r);
  EXPECT_NEAR(C_VECMag(&r), 0.0f, 1e-5f);
  C_MTXMultVec(m, &target2, &r);
  EXPECT_NEAR(r.x, 0.0f, 1e-5f);
  EXPECT_NEAR(r.y, 0.0f, 1e-5f);
  EXPECT_NEAR(r.z, -C_VECDistance(&cam2, &target2), 1e-5f);
}

TEST(Mtx, VectorArraysAndReorderedForm) {
  Mtx m;
  SampleMtx(m);
  ROMtx ro;
  C_MTXReorder(m, ro);
  // The reordered form is stored by columns, four rows of three, so the indices swap.
  EXPECT_EQ(ro[3][1], m[1][3]);
  EXPECT_EQ(ro[0][2], m[2][0]);

  const Vec src[3] = {{1, 2, 3}, {-4, 0.5f, 2}, {0, 0, 0}};
  Vec one[3], arr[3], sr[3], roOut[3];
  for (int i = 0; i < 3; ++i) C_MTXMultVec(m, &src[i], &one[i]);
  C_MTXMultVecArray(m, src, arr, 3);
  C_MTXROMultVecArray(ro, src, roOut, 3);
  EXPECT_EQ(0, std::memcmp(one, arr, sizeof(arr)));
  EXPECT_EQ(0, std::memcmp(one, roOut, sizeof(arr)));

  C_MTXMultVecArraySR(m, src, sr, 3);
  for (int i = 0; i < 3; ++i) {
    // The SR form leaves out the translation; taking it off the full result rounds once more, so
    // the match is within a tolerance.
    EXPECT_NEAR(sr[i].x, one[i].x - m[0][3], 1e-5f);
    EXPECT_NEAR(sr[i].z, one[i].z - m[2][3], 1e-5f);
  }

  Mtx mats[2], outs[2];
  C_MTXRotRad(mats[0], 'x', 0.5f);
  C_MTXTrans(mats[1], 1.0f, 2.0f, 3.0f);
  C_MTXConcatArray(m, mats, outs, 2);
  Mtx single;
  C_MTXConcat(m, mats[1], single);
  ExpectMtxBits(outs[1], single);
}

// ---- Projections ----------------------------------------------------------------------

// Depth after the projection and the divide by w.
f32 ProjectedDepth(const Mtx44 m, f32 z) {
  // The x and y terms are left out because these projections have zeros there in the last two
  // rows.
  const f32 clipZ = m[2][2] * z + m[2][3];
  const f32 clipW = m[3][2] * z + m[3][3];
  return clipZ / clipW;
}

TEST(Projection, NearMapsToMinusOneFarToZero) {
  Mtx44 p, f, o;
  C_MTXPerspective(p, 60.0f, 4.0f / 3.0f, 1.0f, 100.0f);
  C_MTXFrustum(f, 1.0f, -1.0f, -2.0f, 2.0f, 1.0f, 100.0f);
  C_MTXOrtho(o, 1.0f, -1.0f, -2.0f, 2.0f, 1.0f, 100.0f);
  for (const auto* m : {&p, &f, &o}) {
    // With near 1 and far 100 the perspective depth row is -1/99 and -100/99: z = -1 gives -99/99
    // over w = 1, and z = -100 gives 0.
    EXPECT_NEAR(ProjectedDepth(*m, -1.0f), -1.0f, 1e-6f);
    EXPECT_NEAR(ProjectedDepth(*m, -100.0f), 0.0f, 1e-6f);
  }
  const f32 c = 1.0f / std::tan(30.0f * kPi / 180.0f);
  EXPECT_NEAR(p[1][1], c, 1e-5f);
  // The angle is the full vertical one, so half of it, 30 degrees, enters the cotangent; the width
  // term is divided by the aspect 4/3.
  EXPECT_NEAR(p[0][0], c * 0.75f, 1e-5f);
  EXPECT_EQ(p[3][2], -1.0f);
  EXPECT_EQ(f[0][0], 0.5f);
  EXPECT_EQ(o[0][0], 0.5f);
  EXPECT_EQ(o[3][3], 1.0f);
}

TEST(Projection, LightMatricesMapIntoTextureSpace) {
  // Scale and offset of one half put the view's edges at texture coordinates 0 and 1
  // (after the divide by the third row for the perspective forms).
  Mtx lf, lp, lo;
  C_MTXLightFrustum(lf, 1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 0.5f, -0.5f, 0.5f, 0.5f);
  C_MTXLightPerspective(lp, 90.0f, 1.0f, 0.5f, -0.5f, 0.5f, 0.5f);
  C_MTXLightOrtho(lo, 1.0f, -1.0f, -1.0f, 1.0f, 0.5f, -0.5f, 0.5f, 0.5f);
  // The top right corner at distance 1. The negative T scale turns the image over: 1 * -0.5 + 0.5
  // = 0 at the top, while S is 1.
  const Vec edge = {1.0f, 1.0f, -1.0f};
  for (auto* m : {&lf, &lp}) {
    Vec r;
    C_MTXMultVec(*m, &edge, &r);
    EXPECT_NEAR(r.x / r.z, 1.0f, 1e-6f);
    EXPECT_NEAR(r.y / r.z, 0.0f, 1e-6f);
  }
  Vec r;
  C_MTXMultVec(lo, &edge, &r);
  EXPECT_NEAR(r.x, 1.0f, 1e-6f);
  EXPECT_NEAR(r.y, 0.0f, 1e-6f);
  EXPECT_EQ(r.z, 1.0f);
}

// ---- Vectors --------------------------------------------------------------------------

TEST(Vec, BasicOperations) {
  const Vec a = {1.0f, 2.0f, 3.0f}, b = {4.0f, -5.0f, 6.0f};
  Vec r;
  C_VECAdd(&a, &b, &r);
  EXPECT_EQ(r.y, -3.0f);
  C_VECSubtract(&a, &b, &r);
  EXPECT_EQ(r.x, -3.0f);
  C_VECScale(&a, &r, 2.0f);
  EXPECT_EQ(r.z, 6.0f);
  EXPECT_EQ(C_VECDotProduct(&a, &b), 12.0f);
  EXPECT_EQ(C_VECSquareDistance(&a, &b), 9.0f + 49.0f + 9.0f);
  Vec x = {1, 0, 0}, y = {0, 1, 0};
  C_VECCrossProduct(&x, &y, &x);  // in place
  EXPECT_EQ(x.z, 1.0f);
  EXPECT_EQ(x.x, 0.0f);
}

TEST(Vec, HalfAngleAndReflect) {
  const Vec a = {2.0f, 0.0f, 0.0f}, b = {0.0f, 0.0f, 5.0f};
  Vec h;
  C_VECHalfAngle(&a, &b, &h);
  // Both inputs count negated and at unit length, so lengths 2 and 5 do not matter and the result
  // points away from their sum.
  EXPECT_NEAR(h.x, -std::sqrt(0.5f), 1e-6f);
  EXPECT_NEAR(h.z, -std::sqrt(0.5f), 1e-6f);

  // Opposite directions: the sum is zero and comes back unnormalised.
  const Vec c = {-1.0f, 0.0f, 0.0f}, d = {1.0f, 0.0f, 0.0f};
  C_VECHalfAngle(&c, &d, &h);
  EXPECT_EQ(h.x, 0.0f);
  EXPECT_EQ(h.y, 0.0f);

  // A ray coming down at 45 degrees onto the floor leaves upwards at 45 degrees.
  const Vec in = {1.0f, -1.0f, 0.0f}, floor = {0.0f, 3.0f, 0.0f};
  Vec r;
  C_VECReflect(&in, &floor, &r);
  // The input of length root 2 and the normal of length 3 are both normalised, so the outcome has
  // length 1.
  EXPECT_NEAR(r.x, std::sqrt(0.5f), 1e-6f);
  EXPECT_NEAR(r.y, std::sqrt(0.5f), 1e-6f);
}

// ---- Quaternions ----------------------------------------------------------------------

TEST(Quat, MultiplyInverseAndDivide) {
  const Vec ax = {1.0f, 2.0f, -0.5f};
  Quaternion p, q, r, back;
  C_QUATRotAxisRad(&p, &ax, 0.8f);
  const Vec ay = {0.0f, 1.0f, 0.0f};
  C_QUATRotAxisRad(&q, &ay, -1.3f);
  C_QUATScale(&q, &q, 3.0f);  // non-unit
  C_QUATMultiply(&q, &p, &r);
  C_QUATDivide(&r, &q, &back);  // inverse(q) * (q * p) = p
  ExpectQuatNear(back, p, 1e-6f);

  const Quaternion zero = {0.0f, 0.0f, 0.0f, 0.0f};
  // Its squared length, 2e-6, is small enough to count as zero, and the answer is the zero
  // quaternion rather than a magnified one.
  const Quaternion tiny = {0.001f, 0.001f, 0.0f, 0.0f};
  C_QUATNormalize(&tiny, &r);
  EXPECT_EQ(0, std::memcmp(&r, &zero, sizeof(r)));
  const Quaternion two = {0.0f, 2.0f, 0.0f, 0.0f};
  C_QUATNormalize(&two, &r);
  EXPECT_EQ(r.y, 1.0f);

  C_QUATInverse(&zero, &r);
  EXPECT_EQ(r.w, 0.0f);
  EXPECT_FALSE(std::isnan(r.x));
  const Quaternion plain = {1.0f, 0.0f, 0.0f, 1.0f};
  C_QUATInverse(&plain, &r);
  // The inverse is the conjugate over the squared length, here 2; for the zero quaternion that
  // division must not happen.
  EXPECT_EQ(r.x, -0.5f);
  EXPECT_EQ(r.w, 0.5f);
}

TEST(Quat, MatrixRoundTripCoversEveryBranch) {
  // Angles near pi make the trace negative, so that each axis takes the other branch.
  struct Case {
    Vec axis;
    f32 angle;
  } cases[] = {{{1, 0, 0}, 0.5f}, {{1, 0, 0}, 3.0f}, {{0, 1, 0}, 3.0f},
               {{0, 0, 1}, 3.0f}, {{1, 2, 3}, 2.9f}, {{-2, 1, 0.5f}, 1.1f}};
  // The trace is 1 + 2 cos(angle): about 2.76 at 0.5 and -0.98 at 3.0.
  for (const Case& c : cases) {
    Quaternion q, back;
    C_QUATRotAxisRad(&q, &c.axis, c.angle);
    Mtx m;
    C_MTXQuat(m, &q);
    C_QUATMtx(&back, m);
    // q and -q are the same rotation, and the matrix cannot tell which one it came from, so the
    // signs are matched first.
    if (back.w * q.w < 0.0f) C_QUATScale(&back, &back, -1.0f);
    ExpectQuatNear(back, q, 2e-6f);
  }
}

TEST(Quat, SlerpBranches) {
  const Vec z = {0.0f, 0.0f, 1.0f};
  Quaternion p, q, r, mid;
  C_QUATRotAxisRad(&p, &z, 0.0f);
  C_QUATRotAxisRad(&q, &z, kPi / 2);
  C_QUATRotAxisRad(&mid, &z, kPi / 4);
  C_QUATSlerp(&p, &q, &r, 0.5f);
  ExpectQuatNear(r, mid, 1e-6f);

  // Nearly parallel: plain linear interpolation.
  const Quaternion a = {0.0f, 0.0f, 0.0f, 1.0f};
  const Quaternion b = {0.0f, 0.0f, 0.0f, 0.999995f};
  // Near 1 the sine of the angle is close to 0, and the spherical form would divide by it.
  ASSERT_GT(C_QUATDotProduct(&a, &b), 0.99999f);
  C_QUATSlerp(&a, &b, &r, 0.25f);
  EXPECT_EQ(r.w, 0.75f * 1.0f + 0.25f * 0.999995f);

  // q and -q: the linear branch with the sign turned stays at q.
  const Quaternion neg = {-mid.x, -mid.y, -mid.z, -mid.w};
  C_QUATSlerp(&mid, &neg, &r, 0.3f);
  ExpectQuatNear(r, mid, 1e-7f);

  Quaternion closest;
  C_QUATMakeClosest(&neg, &mid, &closest);
  EXPECT_EQ(0, std::memcmp(&closest, &mid, sizeof(mid)));
  C_QUATMakeClosest(&mid, &mid, &closest);
  EXPECT_EQ(0, std::memcmp(&closest, &mid, sizeof(mid)));

  C_QUATLerp(&p, &q, &r, 0.5f);
  // The result is not normalised: 0.854 is the plain mean, while the unit quaternion would have w
  // = 0.924.
  EXPECT_NEAR(r.w, 0.5f * (1.0f + std::cos(kPi / 4)), 1e-6f);
}

TEST(Quat, ExpLogAndSquadControlPoints) {
  const Vec axis = {0.0f, 1.0f, 0.0f};
  Quaternion q, logq, back;
  C_QUATRotAxisRad(&q, &axis, 1.2f);
  C_QUATLogN(&q, &logq);
  // The logarithm holds the axis times half the angle, 1.2 / 2 = 0.6, with w at 0.
  EXPECT_NEAR(logq.y, 0.6f, 1e-6f);
  EXPECT_EQ(logq.w, 0.0f);
  C_QUATExp(&logq, &back);
  ExpectQuatNear(back, q, 1e-6f);

  const Quaternion ident = {0.0f, 0.0f, 0.0f, 1.0f};
  // The identity has no axis, and its ratio of angle to sine would be 0 / 0, so it needs a defined
  // result.
  C_QUATLogN(&ident, &logq);
  EXPECT_EQ(logq.x, 0.0f);
  C_QUATExp(&logq, &back);
  EXPECT_EQ(back.w, 1.0f);

  // Evenly spaced rotations about one axis: the control point is the key itself, and
  // squad through such keys is slerp.
  Quaternion k0, k1, k2, k3, a1, a2, s, sl;
  C_QUATRotAxisRad(&k0, &axis, 0.0f);
  C_QUATRotAxisRad(&k1, &axis, 0.5f);
  C_QUATRotAxisRad(&k2, &axis, 1.0f);
  C_QUATRotAxisRad(&k3, &axis, 1.5f);
  // A control point combines the steps to both neighbours; with equal steps they cancel.
  C_QUATCompA(&k0, &k1, &k2, &a1);
  C_QUATCompA(&k1, &k2, &k3, &a2);
  ExpectQuatNear(a1, k1, 1e-6f);
  ExpectQuatNear(a2, k2, 1e-6f);
  // Both inner interpolations then give the same rotation, so the outer blend between them has no
  // effect.
  C_QUATSquad(&k1, &a1, &a2, &k2, &s, 0.3f);
  C_QUATSlerp(&k1, &k2, &sl, 0.3f);
  ExpectQuatNear(s, sl, 1e-6f);
}

}  // namespace
