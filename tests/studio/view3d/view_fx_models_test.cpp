// An effect model without a device: what its entry makes of it (side, clock, follow mode,
// followed joint and base), how a followed joint's placement is taken over, the undoing of
// its own root and the model matrix it is drawn with.
#include <gtest/gtest.h>

#include <math.h>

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
      {9, 0, -1, {-40, 0, 0}, {0, kQ, 0}, {2, 2, 2}},       // out of range: does not follow
      {0, 0, -1, {-40, 0, 0}, {0, kQ, 0}, {2, 2, 2}},
      {1, 1, 6, {1, 2, 3}, {0, kQ, 0}, {2, 2, 2}},          // position from the joint
      {5, 5, 6, {-40, 0, 0}, {0, 0, 0.5f}, {3, 3, 3}},      // rotation and scale from it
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
