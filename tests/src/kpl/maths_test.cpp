// The library maths and the generator the whole game draws from: the console's sequence,
// the replay's posted state, the trace window, the square root and matrix decomposition.
#include <gtest/gtest.h>
#include <math.h>
#include <stdlib.h>

#include "kpl/mtx.h"
#include "pc_main.h"
#include "pc_vi.h"
#include "support/scoped_env.h"

namespace {

// The state word that makes the next draw return `draw`: the generator run backwards.
u32 seed_before(u32 next_seed) {
  // next_seed is the state after the draw, and the draw is its upper 16 bits. The forward step is
  // seed x 214013 + 2531011, so seed_before(2745024) gives 1.
  const u32 a = 214013u;
  u32 inverse = a;  // Newton's iteration for the inverse of an odd number modulo 2^32
  // An odd number squared is 1 modulo 8, so starting from a itself gives 3 correct bits. Each
  // round doubles them: 6, 12, 24, 48, which covers the 32 needed.
  for (int i = 0; i < 5; ++i) inverse *= 2u - a * inverse;
  // The increment comes off before the multiplication is undone. Unsigned wrap-around keeps this
  // right even when next_seed is smaller than the increment.
  return (next_seed - 2531011u) * inverse;
}

class KplRandom : public testing::Test {
 protected:
  void SetUp() override {
    // The generator reaches its state through this pointer, and one test aims it at a local
    // variable, so it has to be set back along with the seed.
    lbl_80478C94 = &lbl_80478C90;
    lbl_80478C90 = 1;
    VaskHook_RngFrameStatePending = 0;
    VaskHook_RngBeforeDraw = nullptr;
  }
  // Running the set-up again leaves later tests without a hook, a pending state or a pointer to a
  // dead local.
  void TearDown() override { SetUp(); }
};

TEST_F(KplRandom, FirstDrawsFromSeedOneAreTheConsoles) {
  // 1 x 214013 + 2531011 = 2745024, whose upper half is 41.
  EXPECT_EQ(KPL_Rand(), 41);
  EXPECT_EQ(lbl_80478C90, 2745024u);
  // 51235 is above 32767, so a draw keeps all sixteen upper bits.
  EXPECT_EQ(KPL_Rand(), 51235);
  EXPECT_EQ(lbl_80478C90, 3357800067u);
  EXPECT_EQ(KPL_Rand(), 6334);
}

TEST_F(KplRandom, FloatDrawIsTheUpperHalfOverTwoToTheSixteen) {
  EXPECT_FLOAT_EQ(KPL_Randf(), 41.0f / 65536.0f);
  // The largest draw, 65535, gives 65535 / 65536, so the result stays below 1.
  lbl_80478C90 = seed_before(0xFFFF0000u);
  EXPECT_LT(KPL_Randf(), 1.0f);
}

TEST_F(KplRandom, RangedDrawTruncatesTowardZero) {
  // The draw is 65535, and -3 x 65535 / 65536 is about -2.99995. Truncation gives -2, where
  // rounding down would give -3.
  lbl_80478C90 = seed_before(0xFFFF1234u);
  EXPECT_EQ(KPL_Randi(-3), -2);
  // The draw above moved the state on, so it is set again to get the same draw.
  lbl_80478C90 = seed_before(0xFFFF1234u);
  EXPECT_EQ(KPL_Randi(3), 2);
  lbl_80478C90 = 1;
  EXPECT_EQ(KPL_Randi(1000), 0);  // 1000 x 41 / 65536
}

// The hook is a plain function pointer without a context argument, so what it saw is kept here.
u32 s_seen_seed = 0;
void note_seed(u32* seed) { s_seen_seed = *seed; }

TEST_F(KplRandom, PostedStateIsTakenOnceBeforeTheHook) {
  // This seed must lose to the posted state 1; the draw of 41 shows that it did.
  lbl_80478C90 = 777;
  VaskHook_RngFrameState = 1;
  VaskHook_RngFrameStatePending = 1;
  VaskHook_RngBeforeDraw = note_seed;
  EXPECT_EQ(KPL_Rand(), 41);
  // The hook sees 1, so it runs after the posted state is taken and before the generator steps.
  EXPECT_EQ(s_seen_seed, 1u);
  EXPECT_EQ(VaskHook_RngFrameStatePending, 0);
  EXPECT_EQ(KPL_Rand(), 51235);
  EXPECT_EQ(s_seen_seed, 2745024u);
}

TEST_F(KplRandom, DrawsGoThroughTheSeedPointer) {
  u32 other = 1;
  lbl_80478C94 = &other;
  EXPECT_EQ(KPL_Rand(), 41);
  EXPECT_EQ(other, 2745024u);
  EXPECT_EQ(lbl_80478C90, 1u);
}

TEST(KplRandomTrace, WindowCoversItsFramesInclusive) {
  // The frame counter is global; it is put back at the end.
  const u32 saved = pc_vi_heartbeat;
  struct Case {
    const char* value;
    u32 frame;
    int active;
  };
  // Both ends of a range count. A value that is no range, such as "1" or "x", traces at whatever
  // frame is tried here.
  const Case cases[] = {{"100-200", 99, 0},  {"100-200", 100, 1}, {"100-200", 200, 1},
                        {"100-200", 201, 0}, {"1", 5, 1},         {"x", 123456, 1}};
  for (const Case& c : cases) {
    vasktest::ScopedEnv env;
    env.set("VASK_RNG_TRACE", c.value);
    // The reset stands between changing the variable and asking, so no case answers with the value
    // of the one before.
    pc_rng_trace_reset();
    pc_vi_heartbeat = c.frame;
    EXPECT_EQ(pc_rng_trace_active() != 0, c.active != 0) << c.value << " at " << c.frame;
  }
  {
    vasktest::ScopedEnv env;
    env.set("VASK_RNG_TRACE", nullptr);
    pc_rng_trace_reset();
    EXPECT_EQ(pc_rng_trace_active(), 0);
  }
  pc_vi_heartbeat = saved;
  pc_rng_trace_reset();
}

TEST(KplMaths, ConsoleSquareRoot) {
  EXPECT_EQ(KPL_Sqrtf(4.0f), 2.0f);
  EXPECT_NEAR(KPL_Sqrtf(2.0f), 1.41421356f, 1e-7f);
  EXPECT_EQ(KPL_Sqrtf(0.0f), 0.0f);
  // A negative input comes back unchanged, as zero does, instead of turning into NaN.
  EXPECT_EQ(KPL_Sqrtf(-3.0f), -3.0f);
  const f32 saved = lbl_80478AC0;
  // For NaN the function returns this global's value; 123 is a marker that no calculation here
  // would produce.
  lbl_80478AC0 = 123.0f;
  EXPECT_EQ(KPL_Sqrtf(NAN), 123.0f);
  lbl_80478AC0 = saved;
}

class KplMatrix : public testing::Test {
 protected:
  void SetUp() override {
    saved_ = lbl_80478AC8;
    lbl_80478AC8 = 1e-5f;
  }
  void TearDown() override { lbl_80478AC8 = saved_; }
  f32 saved_ = 0.0f;
};

TEST_F(KplMatrix, RotationComesBackFromItsMatrix) {
  Mtx m;
  // Three different angles, so that swapped axes would show.
  const Vec r{0.1f, 0.2f, 0.3f};
  KPL_MkRotationMtx(m, &r);
  Vec back{};
  KPL_MtxGetRotation(m, &back);
  EXPECT_NEAR(back.x, 0.1f, 1e-5f);
  EXPECT_NEAR(back.y, 0.2f, 1e-5f);
  EXPECT_NEAR(back.z, 0.3f, 1e-5f);
}

TEST_F(KplMatrix, ZeroColumnGivesNoRotation) {
  Mtx m = {{0, 0, 1, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}};
  // The nines prove that the zeros are written and not merely left over.
  Vec back{9, 9, 9};
  KPL_MtxGetRotation(m, &back);
  EXPECT_EQ(back.x, 0.0f);
  EXPECT_EQ(back.y, 0.0f);
  EXPECT_EQ(back.z, 0.0f);
}

TEST_F(KplMatrix, ComposedMatrixGivesBackScaleAndTranslation) {
  Mtx m;
  const Vec s{2.0f, 3.0f, 4.0f}, r{0.3f, -0.2f, 0.5f}, t{1.0f, -2.0f, 5.0f};
  // Rotation keeps the length of a column, so the scales 2, 3 and 4 are still the lengths of the
  // three columns.
  KPL_MtxSRT(m, &s, &r, &t, nullptr);
  Vec scale{}, translate{};
  KPL_MtxGetScale(m, &scale);
  KPL_MtxGetTranslate(m, &translate);
  EXPECT_NEAR(scale.x, 2.0f, 1e-5f);
  EXPECT_NEAR(scale.y, 3.0f, 1e-5f);
  EXPECT_NEAR(scale.z, 4.0f, 1e-5f);
  EXPECT_EQ(translate.x, 1.0f);
  EXPECT_EQ(translate.y, -2.0f);
  EXPECT_EQ(translate.z, 5.0f);
}

TEST_F(KplMatrix, MirroredAxisGivesThreeNegativeScales) {
  // Only x is mirrored, but the negative determinant is reported as a minus on all three axes;
  // three minus signs multiply to the same sign as one.
  Mtx m = {{-1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
  Vec scale{};
  KPL_MtxGetScale(m, &scale);
  EXPECT_LT(scale.x, 0.0f);
  EXPECT_LT(scale.y, 0.0f);
  EXPECT_LT(scale.z, 0.0f);
}

TEST(KplQuaternion, EulerAnglesAboutOneAxis) {
  const Vec e{0.0f, 0.0f, 1.0f};
  Quaternion q{};
  EulerToQuat(&e, &q);
  EXPECT_NEAR(q.x, 0.0f, 1e-6f);
  EXPECT_NEAR(q.y, 0.0f, 1e-6f);
  // A quaternion holds half the angle, so one radian about z gives sin 0.5 and cos 0.5.
  EXPECT_NEAR(q.z, sinf(0.5f), 1e-6f);
  EXPECT_NEAR(q.w, cosf(0.5f), 1e-6f);
}

// Opposite quaternions have no single arc between them: the first half turns p to the
// quaternion perpendicular to it, the second half from there to q.
TEST(KplQuaternion, OppositeEndsPassThroughThePerpendicular) {
  const Quaternion p{0.0f, 0.0f, 0.0f, 1.0f}, q{0.0f, 0.0f, 0.0f, -1.0f};
  Quaternion out{};
  fn_801AD7CC(&p, &q, &out, 0.0f);
  EXPECT_FLOAT_EQ(out.w, 1.0f);
  fn_801AD7CC(&p, &q, &out, 0.5f);
  // A zero dot product means perpendicular to p. Which perpendicular is chosen is left open.
  EXPECT_NEAR(out.x * p.x + out.y * p.y + out.z * p.z + out.w * p.w, 0.0f, 1e-6f);
  EXPECT_NEAR(out.x * out.x + out.y * out.y + out.z * out.z + out.w * out.w, 1.0f, 1e-6f);
  fn_801AD7CC(&p, &q, &out, 0.25f);
  // A quarter of the way is half of the first 90 degree turn, so w is cos 45 degrees, which equals
  // sin 45 degrees.
  EXPECT_NEAR(out.w, sinf(0.7853982f), 1e-6f);
  fn_801AD7CC(&p, &q, &out, 1.0f);
  EXPECT_NEAR(out.w, -1.0f, 1e-6f);
  EXPECT_NEAR(out.z, 0.0f, 1e-6f);
}

TEST(KplHermite, MeetsItsEndPoints) {
  EXPECT_FLOAT_EQ(splGetHelmite(0.5f, 0.0f, 3.0f, 7.0f, 1.0f, -1.0f), 3.0f);
  // At time 2 with a first argument of 0.5 the curve is at its end, so that argument is one over
  // the length of the interval.
  EXPECT_NEAR(splGetHelmite(0.5f, 2.0f, 3.0f, 7.0f, 1.0f, -1.0f), 7.0f, 1e-5f);
}

}  // namespace
