// An effect model without a device: what its entry makes of it (side, clock, follow mode,
// followed joint and base), how a followed joint's placement is taken over, the undoing of
// its own root and the model matrix it is drawn with.
#include <gtest/gtest.h>

#include <math.h>

#include "../../support/studio_model_writer.h"
#include "vask/formats.hpp"
#include "view_fx_models.hpp"

using namespace studio;

namespace {

VaskWzxEntry fxm_entry(int follow, int attach = 2) {
  VaskWzxEntry e{};
  e.type = 2;
  e.key = 5;
  e.follow = follow;
  e.attach = attach;
  e.model_anim = -1;
  e.model_tex_anim = -1;
  return e;
}

VaskModel fxm_owner() {
  VaskModel m{};
  m.joint_count = 9;
  for (auto& row : m.slot_points)
    for (int32_t& p : row) p = -1;
  m.slot_points[1][2] = 6;
  m.slot_points[1][3] = 40;  // not one of its joints
  return m;
}

void fxm_expect3(const float* got, float x, float y, float z, const char* what) {
  EXPECT_NEAR(got[0], x, 1e-4) << what;
  EXPECT_NEAR(got[1], y, 1e-4) << what;
  EXPECT_NEAR(got[2], z, 1e-4) << what;
}

constexpr float kQ = 1.5707963f;

}  // namespace

TEST(ViewFxModels, FollowModesKeepTheBaseForWhatTheyDoNotTake) {
  const VaskModel owner = fxm_owner();
  const VaskModel fxm{};
  MoveSeq s;
  s.slot = 1;
  s.scale = 2;
  const float jp[3] = {1, 2, 3}, jr[3] = {0, 0, 0.5f}, js[3] = {3, 3, 3};
  struct Case {
    int follow;
    int sel, joint;
    float pos[3], rot[3], scl[3];
  } cases[] = {
      {9, 0, -1, {-40, 0, 0}, {0, kQ, 0}, {2, 2, 2}},  // out of range: does not follow
      {0, 0, -1, {-40, 0, 0}, {0, kQ, 0}, {2, 2, 2}},
      {1, 1, 6, {1, 2, 3}, {0, kQ, 0}, {2, 2, 2}},  // position from the joint
      {5, 5, 6, {-40, 0, 0}, {0, 0, 0.5f}, {3, 3, 3}},  // rotation and scale from it
      {7, 7, 6, {1, 2, 3}, {0, 0, 0.5f}, {3, 3, 3}},
  };
  for (const Case& c : cases) {
    FxModel fm;
    fx_model_setup(s, fxm_entry(c.follow), fxm, &owner, 30, FxEnv{}, -40, 40, 1, true, fm);
    EXPECT_EQ(fm.sel, c.sel) << c.follow;
    EXPECT_EQ(fm.joint, c.joint) << c.follow;
    float pos[3], rot[3], scl[3];
    fx_follow(fm, jp, jr, js, pos, rot, scl);
    fxm_expect3(pos, c.pos[0], c.pos[1], c.pos[2], "position");
    fxm_expect3(rot, c.rot[0], c.rot[1], c.rot[2], "rotation");
    fxm_expect3(scl, c.scl[0], c.scl[1], c.scl[2], "scale");
  }
  // A point that is not one of the owner's joints is followed by none; 16 is the centre.
  FxModel fm;
  fx_model_setup(s, fxm_entry(1, 3), fxm, &owner, 30, FxEnv{}, -40, 40, 1, true, fm);
  EXPECT_EQ(fm.joint, -1);
  fx_model_setup(s, fxm_entry(1, 16), fxm, &owner, 30, FxEnv{}, -40, 40, 1, true, fm);
  EXPECT_EQ(fm.joint, -2);
}

TEST(ViewFxModels, TheBoxOffersItsThreePointsAndTheTargetSideRunsAhead) {
  const VaskModel fxm{};
  MoveSeq s;
  s.box = true;
  struct Case {
    int attach, joint;
  } cases[] = {{0, -10}, {1, -11}, {4, -11}, {5, -11}, {2, -12}, {15, -12}, {16, -2}};
  for (const Case& c : cases) {
    FxModel fm;
    fx_model_setup(s, fxm_entry(1, c.attach), fxm, nullptr, 0, FxEnv{}, -40, 40, 1, false, fm);
    EXPECT_EQ(fm.joint, c.joint) << c.attach;
    EXPECT_EQ(fm.lag, -1);
    EXPECT_TRUE(fm.box);
  }
  FxModel fm;
  fx_model_setup(s, fxm_entry(0), fxm, nullptr, 0, FxEnv{}, -40, 40, 1, false, fm);
  fxm_expect3(fm.off_pos, 40, 0, 0, "the target's base");
  fxm_expect3(fm.off_rot, 0, -kQ, 0, "turned to face the user");
}

TEST(ViewFxModels, TheEntrysFlagsSetItsClock) {
  const VaskModel fxm{};
  MoveSeq s;
  s.part = 3;
  struct Case {
    bool user_seq;
    int delay, lag;
  } lags[] = {{true, 1, 1}, {true, 0, 2}, {false, 1, 2}};
  for (const Case& c : lags) {
    FxModel fm;
    fx_model_setup(s, fxm_entry(0), fxm, nullptr, 0, FxEnv{}, -40, 40, c.delay, c.user_seq, fm);
    EXPECT_EQ(fm.lag, c.lag) << c.user_seq << " " << c.delay;
  }
  s.part = 1;
  VaskWzxEntry e = fxm_entry(0);
  e.model_flags = 4 | 1;
  e.flags = 2;
  FxEnv env;
  env.flag4_rate = 3;
  FxModel fm;
  fx_model_setup(s, e, fxm, nullptr, 0, env, -40, 40, 1, true, fm);
  EXPECT_EQ(fm.rate, 3);
  EXPECT_TRUE(fm.overlay);
  EXPECT_TRUE(fm.once);
  EXPECT_EQ(fm.lag, 0);
  EXPECT_EQ(fm.stop, INT32_MAX) << "no half-end entry";
  env.flag4_rate = fx_rate_from("0");
  fx_model_setup(s, e, fxm, nullptr, 0, env, -40, 40, 1, true, fm);
  EXPECT_EQ(fm.rate, 1);
  // A world model keeps the battle origin.
  e.flags = 4;
  fx_model_setup(s, e, fxm, nullptr, 0, env, -40, 40, 1, true, fm);
  EXPECT_TRUE(fm.world);
  fxm_expect3(fm.off_pos, 0, 0, 0, "world");
  // A carrying model takes its carry joint and mode and follows nothing itself.
  e = fxm_entry(5);
  e.model_carry = 1;
  e.model_carry_joint = 3;
  e.model_flags = 2;
  fx_model_setup(s, e, fxm, nullptr, 0, env, -40, 40, 1, true, fm);
  EXPECT_TRUE(fm.carry && fm.held);
  EXPECT_EQ(fm.carry_joint, 3);
  EXPECT_EQ(fm.carry_sel, 5);
  EXPECT_EQ(fm.sel, 0);
  fxm_expect3(fm.off_scl, 1, 1, 1, "a scale-carrying mode leaves the scale to the joint");
}

TEST(ViewFxModels, TheModelMatrixDrawsBattleSpaceInTheUsersSpace) {
  const float pos[3] = {10, 2, 3}, rot[3] = {0, 0, 0}, one[3] = {1, 1, 1};
  float m[12];
  fx_model_matrix(pos, rot, one, -40, m);
  // A battle point (x, y, z) is drawn at (-z, y, x + 40).
  const float v[3] = {1, 2, 3};
  float out[3];
  for (int i = 0; i < 3; ++i) out[i] = m[4 * i] * v[0] + m[4 * i + 1] * v[1] + m[4 * i + 2] * v[2] + m[4 * i + 3];
  fxm_expect3(out, -6, 4, 51, "identity turn");
  // Turns apply about X first: (0, 1, 0) a quarter about X lies along z, which Z then keeps.
  const float r[3] = {kQ, 0, kQ}, up[3] = {0, 1, 0};
  euler_turn(r, up, out);
  fxm_expect3(out, 0, 0, 1, "X then Z");
}

TEST(ViewFxModels, TheRootIsUndoneOnlyForAFollowingModel) {
  FxModel fm;
  fm.sel = 1;
  fm.joint = 4;
  // Scale 2 and a turn about Y, moved by (1, 2, 3).
  const float c = cosf(0.3f), s = sinf(0.3f);
  const float J[12] = {2 * c, 0, 2 * s, 1, 0, 2, 0, 2, -2 * s, 0, 2 * c, 3};
  float inv[12];
  ASSERT_TRUE(root_inverse(fm, J, false, inv));
  const float p[3] = {0.5f, -1, 4};
  float q[3], back[3];
  for (int i = 0; i < 3; ++i) q[i] = J[4 * i] * p[0] + J[4 * i + 1] * p[1] + J[4 * i + 2] * p[2] + J[4 * i + 3];
  for (int i = 0; i < 3; ++i)
    back[i] = inv[4 * i] * q[0] + inv[4 * i + 1] * q[1] + inv[4 * i + 2] * q[2] + inv[4 * i + 3];
  fxm_expect3(back, p[0], p[1], p[2], "inverse");
  EXPECT_FALSE(root_inverse(fm, J, true, inv)) << "kept by the switch";
  const float flat[12] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0};
  EXPECT_FALSE(root_inverse(fm, flat, false, inv)) << "singular";
  fm.sel = 0;
  EXPECT_FALSE(root_inverse(fm, J, false, inv)) << "not following";
}

namespace {

// A carrier of three joints in a chain, its one animation 30 frames long.
VaskModel fxm_carrier() {
  VaskModel m{};
  EXPECT_TRUE(vask::parse_kpl_model(modeltest::chain_model(3), &m));
  return m;
}

// Joint j's world matrix in the carrier at a frame, straight from the model.
std::vector<float> fxm_world(const VaskModel& m, int anim, float frame, int j) {
  std::vector<float> w(size_t(m.joint_count) * 12), s(size_t(m.joint_count) * 3);
  EXPECT_TRUE(vask_model_joint_world(&m, anim, frame, w.data(), s.data()));
  return std::vector<float>(w.begin() + 12 * j, w.begin() + 12 * j + 12);
}

FxModel fxm_carrying(bool box, int sel, int joint) {
  FxModel fm;
  fm.box = box;
  fm.carry = true;
  fm.carry_sel = sel;
  fm.carry_joint = joint;
  fm.anim = 0;
  fm.len = 30;
  fm.start = 10;
  return fm;
}

}  // namespace

TEST(ViewFxModels, ACarriersFrameTrailsItsStartByOneAndEndsUnlessHeld) {
  struct Case {
    int lag, rate, len, f;
    bool held, has_anim;
    bool ok;
    float frame;
  } cases[] = {
      {0, 1, 30, 9, false, true, false, 0},  // before its start
      {0, 1, 30, 10, false, true, true, 0},  {0, 1, 30, 14, false, true, true, 3},  // one behind
      {0, 3, 30, 14, false, true, true, 9},  {0, 1, 30, 39, false, true, true, 28},
      {0, 1, 30, 40, false, true, false, 0},  // ended
      {0, 1, 30, 70, true, true, true, 29},  // held on its last frame
      {-1, 1, 30, 10, false, true, true, 0},  // the target side runs a frame ahead
      {-1, 1, 30, 12, false, true, true, 2}, {0, 1, 0, 500, false, false, true, 489},  // no animation: never ends
  };
  for (const Case& c : cases) {
    FxModel fm = fxm_carrying(false, 1, 1);
    fm.lag = c.lag, fm.rate = c.rate, fm.len = c.len, fm.held = c.held;
    if (!c.has_anim) fm.anim = -1;
    float frame = -1;
    EXPECT_EQ(carry_frame(fm, c.f, frame), c.ok) << c.f << " lag " << c.lag;
    if (c.ok) EXPECT_EQ(frame, c.frame) << c.f << " lag " << c.lag;
  }
}

TEST(ViewFxModels, ACarrierMovesItsSideByItsJointScaledAndTurned) {
  VaskModel carrier = fxm_carrier();
  ASSERT_GE(carrier.joint_count, 3);
  const VaskModel* models[3] = {&carrier, &carrier, &carrier};
  FxModel list[3] = {fxm_carrying(false, 1, 2), fxm_carrying(true, 4, 2), fxm_carrying(true, 1, 2)};
  list[2].off_scl[0] = 2, list[2].off_scl[1] = 3, list[2].off_scl[2] = 4;
  list[2].off_rot[1] = -kQ;
  const FxList fl{list, models, 3};
  float d[3] = {9, 9, 9};
  EXPECT_FALSE(carry_offset(fl, false, true, 20, d)) << "nothing plays once";
  fxm_expect3(d, 0, 0, 0, "cleared");
  EXPECT_FALSE(carry_offset(fl, true, true, 5, d)) << "before the carrier starts";
  ASSERT_TRUE(carry_offset(fl, true, true, 20, d));
  // The first target-side carrier in mode 1 (the one in mode 4 is passed over), its joint
  // at frame 9 scaled per axis and turned by its base.
  const std::vector<float> J = fxm_world(carrier, 0, 9, 2);
  const float t[3] = {J[3] * 2, J[7] * 3, J[11] * 4};
  float want[3];
  euler_turn(list[2].off_rot, t, want);
  fxm_expect3(d, want[0], want[1], want[2], "target offset");
  EXPECT_GT(fabsf(d[0]) + fabsf(d[1]) + fabsf(d[2]), 0.5f);
  // A carrier joint the model lacks is passed over.
  list[2].carry_joint = 40;
  EXPECT_FALSE(carry_offset(fl, true, true, 20, d));
  vask_model_free(&carrier);
}

TEST(ViewFxModels, TheUsersCarrierTakesTheJointsPartsByItsMode) {
  VaskModel carrier = fxm_carrier();
  ASSERT_GE(carrier.joint_count, 3);
  const VaskModel* models[1] = {&carrier};
  const std::vector<float> J = fxm_world(carrier, 0, 4, 2);
  float M[12];
  FxModel fm = fxm_carrying(false, 1, 2);
  fm.off_rot[1] = kQ;  // the user's own base turn, under which the view's turn cancels
  fm.off_scl[0] = fm.off_scl[1] = fm.off_scl[2] = 2;
  const FxList fl{&fm, models, 1};
  EXPECT_FALSE(carry_user_xf(fl, false, 15, M));
  for (int mode : {1, 2, 3, 7}) {
    fm.carry_sel = mode;
    ASSERT_TRUE(carry_user_xf(fl, true, 15, M)) << mode;
    const bool pos = mode == 1 || mode == 7, rot = mode == 2 || mode == 7, scl = mode == 3 || mode == 7;
    for (int r = 0; r < 3; ++r) {
      EXPECT_NEAR(M[9 + r], pos ? J[4 * r + 3] * 2 : 0, 1e-3) << "mode " << mode << " translation " << r;
      for (int c = 0; c < 3; ++c) {
        const float len = sqrtf(J[c] * J[c] + J[4 + c] * J[4 + c] + J[8 + c] * J[8 + c]);
        float q = rot ? J[4 * r + c] / len : (r == c ? 1.0f : 0.0f);
        if (scl) q *= 2 * len;
        EXPECT_NEAR(M[3 * r + c], q, 1e-3) << "mode " << mode << " at " << r << "," << c;
      }
    }
  }
  fm.box = true;
  EXPECT_FALSE(carry_user_xf(fl, true, 15, M)) << "a target-side carrier moves the target only";
  fxm_expect3(M, 1, 0, 0, "identity row 0");
  vask_model_free(&carrier);
}

TEST(ViewFxModels, ParticlesLookUpAModelsJointsByItsShift) {
  FxModel user, target;
  target.box = true;
  EXPECT_EQ(fx_joint_shift(user, nullptr), 0);
  EXPECT_EQ(fx_joint_shift(target, nullptr), 2);
  EXPECT_EQ(fx_joint_shift(target, "0"), 0) << "the switch looks the target's joints up at their own frame";
  EXPECT_EQ(fx_joint_shift(user, "3"), 3);
  EXPECT_EQ(fx_joint_shift(user, "junk"), 0);
  struct Case {
    int anim, len, rate, start, lag, f, shift, frame;
  } cases[] = {
      {-1, 0, 1, 0, 0, 50, 0, 0},  // no animation: frame 0
      {0, 30, 1, 10, -1, 14, 2, 3}, {0, 30, 1, 10, -1, 14, 0, 5}, {0, 30, 1, 10, 0, 9, 0, 0},
      {0, 30, 3, 10, 0, 14, 0, 12}, {0, 30, 1, 10, 0, 90, 0, 29},
  };
  for (const Case& c : cases) {
    FxModel fm;
    fm.anim = c.anim, fm.len = c.len, fm.rate = c.rate, fm.start = c.start, fm.lag = c.lag;
    EXPECT_EQ(fx_joint_frame(fm, c.f, c.shift), c.frame) << c.f << " shift " << c.shift;
  }
}

TEST(ViewFxModels, AModelsJointIsPlacedByItsBaseUnlessItsRootIsUndone) {
  VaskModel carrier = fxm_carrier();
  FxModel fm;
  fm.anim = 0, fm.len = 30, fm.start = 0;
  const float pos[3] = {5, 1, 2}, rot[3] = {0, 0, 0}, scl[3] = {2, 2, 2};
  Placement at;
  EXPECT_FALSE(fx_joint(fm, carrier, 40, 4, 0, false, pos, rot, scl, at)) << "not one of its joints";
  ASSERT_TRUE(fx_joint(fm, carrier, 2, 4, 0, false, pos, rot, scl, at));
  const std::vector<float> J = fxm_world(carrier, 0, 4, 2);
  fxm_expect3(at.p, 5 + 2 * J[3], 1 + 2 * J[7], 2 + 2 * J[11], "base plus the scaled joint");
  // Following a joint, its own root is undone: joint 0 then lies on the base point.
  fm.sel = 1, fm.joint = 3;
  ASSERT_TRUE(fx_joint(fm, carrier, 0, 4, 0, false, pos, rot, scl, at));
  fxm_expect3(at.p, 5, 1, 2, "the root undone");
  vask_model_free(&carrier);
}
