/*
 * Compares the engine's random numbers, cosine table, curves, vectors, splines and matrix makers
 * with values worked out by hand or made by the console library. The random draws share one seed
 * in memory, and each draw moves it on, so a test sets the seed again before it repeats a
 * sequence. Cosine lookups need their table built first. The spline tests run on the engine's
 * heap, because they also count allocations and log lines.
 */
#include "kx/kx_math.h"

#include <stdint.h>
#include <string.h>

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "kx/kx_spline.h"
#include "kpl/mtx.h"
#include "kx_test_support.h"

namespace {

void seed(uint32_t s) { *lbl_80478C94 = s; }

TEST(KxRandom, DrawsFromSeedZero) {
  seed(0);
  // A draw advances the seed and returns its upper half. From seed 0 the new seed is just the
  // added constant, 2531011, and 2531011 >> 16 is 38.
  EXPECT_EQ(KXrand(), 38u);
  EXPECT_EQ(*lbl_80478C94, 2531011u);
  EXPECT_EQ(KXrand(), 7719u);

  seed(0);
  // Two draws make one 32-bit number, the first as its low half and the second as its high half.
  // An argument of 0 returns it whole; any other is the modulus.
  EXPECT_EQ(_fadeEffectGetRandom(0), 38u + 7719u * 65536u);
  seed(0);
  EXPECT_EQ(_fadeEffectGetRandom(1000), (38u + 7719u * 65536u) % 1000u);

  seed(0);
  EXPECT_FLOAT_EQ(KXrandf(), 38.0f / 65536.0f);
  seed(0);
  // Adding two draws from 0 up to 1 and taking 1 away gives a value between -1 and 1, here about
  // -0.88.
  EXPECT_FLOAT_EQ(fn_800E0BA0(), 38.0f / 65536.0f + 7719.0f / 65536.0f - 1.0f);
}

TEST(KxRandom, BootSeedFromTheClockOrTheFixedHook) {
  VaskHook_FixedRngSeed = 0x1234ABCD;
  VaskHook_FixedRngSeedSet = 1;
  testing::internal::CaptureStdout();
  fn_800E0C78();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "[rng] boot seed 0x1234ABCD (fixed, VaskHook_FixedRngSeed)\n");
  EXPECT_EQ(*lbl_80478C94, 0x1234ABCDu);
  // With the flag cleared the stored seed is ignored. The clock's seed differs from run to run, so
  // only the end of the line is compared.
  VaskHook_FixedRngSeedSet = 0;
  testing::internal::CaptureStdout();
  fn_800E0C78();
  EXPECT_NE(testing::internal::GetCapturedStdout().find(" (clock)\n"), std::string::npos);
}

TEST(KxMath, CosineTableFoldsTheAngle) {
  KXmathInitCosTable();
  // The table has two entries per degree: entry 180 is 90 degrees and entry 120 is 60 degrees. An
  // angle between entries takes a stored entry, so 45.2 reads entry 90, and 240 degrees reads the
  // entry for 60 with its sign turned.
  EXPECT_FLOAT_EQ(lbl_804011B8[0], 1.0f);
  EXPECT_NEAR(lbl_804011B8[180], 0.0f, 1e-6f);
  struct Case {
    float degrees;
    float expected;
  };
  for (const Case c : {Case{0, 1.0f}, Case{60, 0.5f}, Case{120, 0.5f}, Case{240, -0.5f}, Case{90, 0.0f},
                       Case{45.2f, lbl_804011B8[90]}}) {
    EXPECT_NEAR(fn_800E0CA0(c.degrees), c.expected, 1e-6f) << c.degrees;
  }
  EXPECT_EQ(fn_800E0CA0(60), lbl_804011B8[120]);
  EXPECT_EQ(fn_800E0CA0(240), -lbl_804011B8[120]);
}

TEST(KxMath, Interpolation) {
  EXPECT_FLOAT_EQ(KXlerpGetLinearInterpolationFloat(2, 4, 0.25f), 2.5f);
  EXPECT_FLOAT_EQ(KXlerpGetLinearInterpolationFloat(2, 4, -1), 2.0f);
  EXPECT_FLOAT_EQ(KXlerpGetLinearInterpolationFloat(2, 4, 3), 4.0f);

  // The end point is at index 1, and the two inner control points follow it. Halfway along, the
  // ends weigh 0.125 each and the inner points 0.375 each, so x is 0.375 + 1 = 1.375. The
  // parameter 1.5 is held at 1 and gives the end point itself.
  const KXvec bezier[4] = {{0, 0, 0}, {8, 16, 24}, {1, 0, 0}, {0, 2, 0}};
  KXvec out;
  KXbezierCalculateVector(&out, bezier, 1.5f);
  EXPECT_FLOAT_EQ(out.x, 8);
  EXPECT_FLOAT_EQ(out.z, 24);
  KXbezierCalculateVector(&out, bezier, 0.5f);
  EXPECT_FLOAT_EQ(out.x, 0.375f * 1 + 0.125f * 8);
  EXPECT_FLOAT_EQ(out.y, 0.375f * 2 + 0.125f * 16);
  EXPECT_FLOAT_EQ(out.z, 0.125f * 24);

  const KXvec hermite[4] = {{1, 1, 1}, {5, 5, 5}, {9, 9, 9}, {9, 9, 9}};
  KXvec curve[4] = {{-1, -1, -1}, {-1, -1, -1}, {-1, -1, -1}, {-1, -1, -1}};
  // Two points are just the start and the end; entries past the count keep their -1.
  fn_800E09E8(curve, hermite, 2);
  EXPECT_FLOAT_EQ(curve[0].x, 1);
  EXPECT_FLOAT_EQ(curve[1].x, 5);
  EXPECT_FLOAT_EQ(curve[2].x, -1);
  // Both tangents equal the distance between the ends, so the curve is a straight line and four
  // points divide it evenly.
  const KXvec straight[4] = {{0, 0, 0}, {3, 0, 0}, {3, 0, 0}, {3, 0, 0}};
  fn_800E09E8(curve, straight, 4);
  EXPECT_NEAR(curve[1].x, 1.0f, 1e-6f);
  EXPECT_NEAR(curve[2].x, 2.0f, 1e-6f);
}

TEST(KxMath, VectorsAndQuaternions) {
  const KXvec x = {1, 0, 0};
  const KXvec z = {0, 0, 1};
  KXquat q;
  fn_800E0718(&q, &z, 1.5707964f);
  KXvec r;
  KXvecTransformQuat(&r, &q, &x);
  EXPECT_NEAR(r.x, 0, 1e-6f);
  EXPECT_NEAR(r.y, 1, 1e-6f);
  EXPECT_NEAR(r.z, 0, 1e-6f);

  KXvec n;
  const KXvec zero = {0.0f, 2.0f, -3.0f};
  fn_800E00E0(&n, &zero);
  // The first component is 0, and -0.0f compares equal to it, so the sign bit has to be tested.
  EXPECT_TRUE(std::signbit(n.x));
  EXPECT_EQ(n.y, -2.0f);
  EXPECT_EQ(n.z, 3.0f);
  // The vector is divided by the length passed in, not by its own of about 3.6: -3 / 2 is -1.5.
  vecNormalize(&n, &zero, 2.0f);
  EXPECT_EQ(n.z, -1.5f);

  Mtx m;
  fn_800E05C0(m, 1, 2, 3);
  KXmtxRotateZ(m, 1.5707964f);  // m = translation x rotation
  // The rotation applies to the point first: (1, 0, 0) turns to (0, 1, 0), and the translation
  // then makes it (1, 3, 3). The later translation is applied last and just adds 10 to x.
  KXvecTransform(&r, m, &x);
  EXPECT_NEAR(r.x, 1, 1e-6f);
  EXPECT_NEAR(r.y, 3, 1e-6f);
  fn_800E03E8(m, 10, 0, 0);  // m = translation x m
  KXvecTransform(&r, m, &x);
  EXPECT_NEAR(r.x, 11, 1e-5f);
}

class KxSpline : public kxtest::EngineHeap {};

TEST_F(KxSpline, CubicSplinesKeyEveryThirdPoint) {
  KXspline* s = KXsplineCreate(1, 1, 7);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->kind, 1);
  // Eight points are offered to a spline with room for seven, and the eighth is dropped. Points 0,
  // 3 and 6 carry the keys, so their values 0, 1.5 and 3 are kept.
  for (int i = 0; i < 8; ++i) {
    const KXvec v = {float(i), 0, 0};
    KXsplineAddControlVectorValue(s, &v, float(i) * 0.5f);
  }
  EXPECT_EQ(s->valueCount, 7);
  EXPECT_EQ(s->keyCount, 3);
  EXPECT_FLOAT_EQ(s->values[0], 0.0f);
  EXPECT_FLOAT_EQ(s->values[1], 1.5f);
  EXPECT_FLOAT_EQ(s->values[2], 3.0f);
  EXPECT_FLOAT_EQ(s->firstValue, 0.0f);
  EXPECT_FLOAT_EQ(s->lastValue, 3.0f);
  // Vectors are stored as plain floats, three to a point, so this is the x of point 6.
  EXPECT_FLOAT_EQ(s->vectors[6 * 3], 6.0f);
  const uint32_t allocs = _kxmemActiveAllocs;
  KXsplineFree(s);
  // The spline holds two allocations, and freeing it gives back both.
  EXPECT_EQ(_kxmemActiveAllocs, allocs - 2);
  KXsplineFree(nullptr);
}

TEST_F(KxSpline, PointCountsDecideTheKind) {
  struct Case {
    int32_t kind;
    uint8_t capacity;
    int32_t made;  // -1: none
    bool logged;
  };
  // Where the point count does not suit the kind asked for, the spline is made as another kind and
  // a line is logged. Six points are not one plus a multiple of three, so kind 1 becomes 3; two
  // points turn kinds 2 and 3 into 0. A single point makes no spline at all.
  for (const Case c : {Case{1, 6, 3, true}, Case{2, 2, 0, true}, Case{3, 2, 0, true}, Case{0, 5, 0, false},
                       Case{2, 4, 2, false}, Case{3, 1, -1, true}}) {
    const uint32_t lines = KXlogGetLineCount();
    KXspline* s = KXsplineCreate(c.kind, 0, c.capacity);
    EXPECT_EQ(KXlogGetLineCount() > lines, c.logged) << c.kind << "/" << int(c.capacity);
    if (c.made < 0) {
      EXPECT_EQ(s, nullptr);
      continue;
    }
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->kind, c.made) << c.kind << "/" << int(c.capacity);
    EXPECT_EQ(s->state, 0);
    EXPECT_EQ(s->secondaryVectors != nullptr, c.made == 3);
    // A scalar spline takes no vector points.
    const KXvec v = {1, 2, 3};
    KXsplineAddControlVectorValue(s, &v, 1);
    EXPECT_EQ(s->valueCount, 0);
    KXsplineFree(s);
  }
}

// The view and projection makers give again what they gave for the same arguments: after
// any argument changes (even only its sign bit), and after more distinct views than they
// keep, each answer is still the one the console library makes.
TEST(KxMatrixMakers, RepeatedArgumentsGiveTheLibrarysMatrix) {
  // Comparing bytes tells 0.0f from -0.0f, which == would not.
  const auto same = [](const void* a, const void* b, size_t n) { return memcmp(a, b, n) == 0; };
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 12; ++i) {
      // The round number is part of the eye, so each round asks for twelve new views, while the
      // projections below come back unchanged in later rounds.
      const KXvec eye = {f32(i) * 3.5f, 120.0f - f32(i), 400.0f + f32(round)};
      const KXvec up = {i == 5 ? -0.0f : 0.0f, i % 2 == 0 ? 1.0f : -1.0f, 0.0f};
      const KXvec target = {f32(i) * 3.5f, 14.0f, i == 7 ? -0.0f : 0.0f};
      Mtx made, expected;
      KXmtxLookAt(made, &eye, &up, &target);
      C_MTXLookAt(expected, reinterpret_cast<const Point3d*>(&eye), reinterpret_cast<const Vec*>(&up),
                  reinterpret_cast<const Point3d*>(&target));
      EXPECT_TRUE(same(made, expected, sizeof(Mtx))) << "view " << i << " round " << round;

      const f32 aspect = i == 3 ? -1.33333302f : 1.33333302f + f32(i % 4) * 0.25f;
      Mtx44 projection, expectedProjection;
      KXmtx44Perspective(projection, 30.0f + f32(i % 5), aspect, 0.1f, i % 2 == 0 ? 30000.0f : 2000.0f);
      C_MTXPerspective(expectedProjection, 30.0f + f32(i % 5), aspect, 0.1f, i % 2 == 0 ? 30000.0f : 2000.0f);
      EXPECT_TRUE(same(projection, expectedProjection, sizeof(Mtx44))) << "projection " << i << " round " << round;
    }
  }
  // The same eye again right after a different one.
  const KXvec eye = {1.0f, 2.0f, 3.0f}, up = {0.0f, 1.0f, 0.0f}, a = {0.0f, 0.0f, 0.0f}, b = {5.0f, 0.0f, 0.0f};
  Mtx first, other, again;
  KXmtxLookAt(first, &eye, &up, &a);
  KXmtxLookAt(other, &eye, &up, &b);
  KXmtxLookAt(again, &eye, &up, &a);
  // If the two targets gave the same matrix, the match below would prove nothing.
  EXPECT_FALSE(same(first, other, sizeof(Mtx)));
  EXPECT_TRUE(same(first, again, sizeof(Mtx)));
}

}  // namespace
