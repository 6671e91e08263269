// Where a move's effects stand without a device: the box's hit pose and its points, the
// target's clock around its lead-in and reaction, the user's lead and idle frames, the
// target point effects aim at, and when an effect model shows and which frames it plays.
#include <gtest/gtest.h>

#include "../../support/studio_model_writer.h"
#include "../../support/wzx_writer.h"
#include "vask/formats.hpp"
#include "view_targets.hpp"

using namespace studio;

namespace {

VaskWzx* targets_script(int32_t mode, int32_t value, int32_t lead_ticks = 0, int32_t slot = 0) {
  wzxw::File f;
  f.slot = slot;
  f.mode = mode;
  f.value = value;
  wzxw::Entry e;
  e.type = 1;
  e.own_index = 1;
  e.timing[1] = lead_ticks;
  e.payload = wzxw::value(1, 0);
  f.entries = {e};
  const wzxw::Bytes b = wzxw::write(f);
  VaskWzx* w = vask_wzx_read(b.data(), b.size());
  EXPECT_NE(w, nullptr);
  return w;
}

}  // namespace

TEST(ViewMoveTargets, TheBoxIsPushedAndTiltedByItsHitAndFlashesAtItsStart) {
  struct Case {
    float t, push, tilt, flash;
  } cases[] = {
      {-1, 0, 0, 0},
      {0, 0, 0, 1},
      {1.5f, 2, 0.12f, 0.625f},
      {3, 4, 0.24f, 0.25f},
      {24, 0, 0, 0},
      {13.5f, 1, 0.06f, 0},
      {23.9f, 4 * (0.1f / 21) * (0.1f / 21), 0.24f * (0.1f / 21) * (0.1f / 21), 0},
  };
  for (const Case& c : cases) {
    const BoxPose b = box_pose_at(c.t);
    EXPECT_NEAR(b.push, c.push, 1e-5) << c.t;
    EXPECT_NEAR(b.tilt, c.tilt, 1e-6) << c.t;
    EXPECT_NEAR(b.flash, c.flash, 1e-6) << c.t;
  }
}

TEST(ViewMoveTargets, TheBoxsPoseStartsAfterTheTargetsLeadIn) {
  MoveSet mv;
  EXPECT_EQ(box_pose(mv, nullptr, nullptr, 10).flash, 0) << "no target script";
  mv.tseq.wzx = targets_script(3, 0, 8);  // a lead-in of 8 ticks, 4 frames
  mv.tseq.box = true;
  mv.tseq.first_frame = 10;
  EXPECT_EQ(box_pose(mv, nullptr, nullptr, 14).flash, 0) << "the box is off";
  mv.box_on = true;
  EXPECT_EQ(box_pose(mv, nullptr, nullptr, 13).flash, 0) << "still in the lead-in";
  EXPECT_EQ(box_pose(mv, nullptr, nullptr, 14).flash, 1);
  EXPECT_NEAR(box_pose(mv, nullptr, nullptr, 17).push, 4, 1e-6);
  EXPECT_EQ(box_pose(mv, nullptr, nullptr, 14 + 24).push, 0);
  EXPECT_EQ(box_pose(mv, nullptr, nullptr, -1).flash, 0);
}

TEST(ViewMoveTargets, TheBoxsJointsLieOnItsFaceAndMoveWithThePush) {
  float p[3], r[3], s[3];
  box_joint(-11, BoxPose{}, 40, p, r, s);
  EXPECT_NEAR(p[0], 33, 1e-5);
  EXPECT_NEAR(p[1], 11.2, 1e-5);
  EXPECT_NEAR(p[2], 0, 1e-6);
  EXPECT_NEAR(r[1], -1.5707963, 1e-6);
  EXPECT_EQ(s[0] + s[1] + s[2], 3);
  const BoxPose hit = box_pose_at(3);
  box_joint(-11, hit, 40, p, r, s);
  EXPECT_NEAR(p[0], 39.863, 1e-3);
  EXPECT_NEAR(p[1], 12.543, 1e-3);
  EXPECT_NEAR(r[0], -0.24, 1e-6);
  struct Case {
    int code;
    float x, y;
  } cases[] = {{-10, 40, 0}, {-12, 40, 7}, {-3, 40, 7}};
  for (const Case& c : cases) {
    box_joint(c.code, BoxPose{}, 40, p, r, s);
    EXPECT_NEAR(p[0], c.x, 1e-5) << c.code;
    EXPECT_NEAR(p[1], c.y, 1e-5) << c.code;
  }
}

TEST(ViewMoveTargets, TheTargetShowsItsIdleThroughTheLeadInThenReactsThenIdlesAgain) {
  // Lead 4, a reaction of 20 frames, an idle of 30; the target's part starts at F = 50.
  const int F = 50;
  const auto at = [&](int f) { return target_clock(f, false, F, 4, 7, 20, 2, 30.0f, 5.0); };
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(at(F + i).anim, 2) << i;
    EXPECT_EQ(at(F + i).frame, 26 + i) << i;
  }
  EXPECT_EQ(at(F + 5).anim, 7);
  EXPECT_EQ(at(F + 5).frame, 0);
  EXPECT_EQ(at(F + 24).frame, 19);
  EXPECT_EQ(at(F + 25).anim, 2);
  EXPECT_EQ(at(F + 25).frame, 0);
  EXPECT_EQ(at(F + 27).frame, 2);
  // Before the part and without a script the idle goes on from its carried phase.
  EXPECT_EQ(at(F - 1).anim, 2);
  EXPECT_DOUBLE_EQ(at(3).frame, 8);
  EXPECT_DOUBLE_EQ(target_clock(27, true, 0, 0, -1, 0, 2, 30.0f, 5.0).frame, 2);
  // Without an idle: the reaction counts back through the lead-in; nothing at all after it.
  const AnimAt lead = target_clock(F + 1, false, F, 4, 7, 20, -1, 0, 0);
  EXPECT_EQ(lead.anim, 7);
  EXPECT_EQ(lead.frame, 16);
  EXPECT_EQ(target_clock(F + 30, false, F, 4, 7, 20, -1, 0, 0).anim, -1);
  // Without a reaction the target idles from where its part ends.
  EXPECT_EQ(target_clock(F + 1, false, F, 4, -1, 0, 2, 30.0f, 5.0).anim, 2);
  EXPECT_EQ(target_clock(F + 5, false, F, 4, -1, 0, 2, 30.0f, 5.0).frame, 0);
}

TEST(ViewMoveTargets, ATargetModelReactsWithItsSlotsAnimationAfterItsLeadIn) {
  VaskModel t{};
  ASSERT_TRUE(vask::parse_species_model(modeltest::creature_file(0, false), false, &t));
  ASSERT_GE(t.idle_animation, 0);
  const int reaction = vask_model_slot_animation(&t, 3);
  ASSERT_GE(reaction, 0);
  ASSERT_NE(reaction, t.idle_animation);
  MoveSet mv;
  EXPECT_EQ(target_anim_at(mv, nullptr, &t, 40, 0).anim, t.idle_animation) << "no target script";
  mv.tseq.wzx = targets_script(3, 0, 8, 3);
  mv.tseq.first_frame = 20;
  int slot = -1;
  ASSERT_EQ(mv.target_reaction(&t, &slot), reaction);
  const int lead = MoveSet::half_lead(mv.tseq, nullptr, &t);
  const int len = anim_floor(&t, reaction);
  ASSERT_GT(len, 1);
  EXPECT_EQ(target_anim_at(mv, nullptr, &t, 19, 0).anim, t.idle_animation);
  const AnimAt hit = target_anim_at(mv, nullptr, &t, 20 + lead + 1, 0);
  EXPECT_EQ(hit.anim, reaction);
  EXPECT_EQ(hit.frame, 0);
  EXPECT_EQ(target_anim_at(mv, nullptr, &t, 20 + lead + len, 0).frame, len - 1);
  const AnimAt after = target_anim_at(mv, nullptr, &t, 20 + lead + len + 1, 0);
  EXPECT_EQ(after.anim, t.idle_animation);
  EXPECT_EQ(after.frame, 0);
  vask_model_free(&t);
}

// The reaction is the animation of the slot the target part is timed on: a header slot
// the model's table doesn't cover falls back as the slot choice does (12 to 15 to slot 1,
// any other to slot 0), not to no reaction at all.
TEST(ViewMoveTargets, TheTargetReactsWithTheAnimationOfTheChosenSlot) {
  VaskModel t{};
  ASSERT_TRUE(vask::parse_species_model(modeltest::creature_file(0, false), false, &t));
  const int reaction = vask_model_slot_animation(&t, 3);
  ASSERT_GE(reaction, 0);
  ASSERT_NE(reaction, t.idle_animation);
  t.slot_count = 4;
  t.slot_animation[1] = reaction;
  t.slot_animation[0] = t.idle_animation;
  MoveSet mv;
  mv.tseq.first_frame = 20;
  struct Case {
    int header_slot;
    int anim;
  } cases[] = {{13, reaction}, {3, reaction}, {20, t.idle_animation}};
  for (const Case& c : cases) {
    mv.tseq.wzx = targets_script(3, 0, 8, c.header_slot);
    const int lead = MoveSet::half_lead(mv.tseq, nullptr, &t);
    EXPECT_EQ(target_anim_at(mv, nullptr, &t, 20 + lead + 1, 0).anim, c.anim) << "header slot " << c.header_slot;
    vask_wzx_free(mv.tseq.wzx);
    mv.tseq.wzx = nullptr;
  }
  vask_model_free(&t);
}

TEST(ViewMoveTargets, OwnerJointsPlaceEachSideInBattleSpace) {
  VaskModel t{};
  ASSERT_TRUE(vask::parse_species_model(modeltest::creature_file(0, false), false, &t));
  ASSERT_GT(t.joint_count, 1);
  MoveSet mv;
  JointScratch js;
  Sides sides;
  sides.target = &t;
  sides.user = &t;
  // A target joint: the model's joint world matrix turned to face the user from x = 40.
  Placement got;
  ASSERT_TRUE(owner_joint(mv, sides, true, 1, 5, js, got));
  std::vector<float> w(size_t(12 * t.joint_count)), sc(size_t(3 * t.joint_count));
  const AnimAt at = target_anim_at(mv, nullptr, &t, 5, 0);
  ASSERT_TRUE(vask_model_joint_world(&t, at.anim, float(at.frame), w.data(), sc.data()));
  EXPECT_NEAR(got.p[0], 40 - w[12 + 11], 1e-4);
  EXPECT_NEAR(got.p[1], w[12 + 7], 1e-4);
  EXPECT_NEAR(got.p[2], w[12 + 3], 1e-4);
  EXPECT_FALSE(owner_joint(mv, sides, true, t.joint_count, 5, js, got));
  EXPECT_FALSE(owner_joint(mv, sides, true, -5, 5, js, got));
  // The target's centre, moved by a carrying model's offset.
  const float d[3] = {1, 2, 3};
  sides.carry_d = d;
  ASSERT_TRUE(owner_joint(mv, sides, true, -2, 5, js, got));
  EXPECT_NEAR(got.p[0], 40 - (t.bounds_min[2] + t.bounds_max[2]) / 2 + 1, 1e-4);
  EXPECT_NEAR(got.p[1], (t.bounds_min[1] + t.bounds_max[1]) / 2 + 2, 1e-4);
  EXPECT_NEAR(got.r[1], -1.5707963, 1e-6);
  // The user's joints need the move's animation; its centre does not, and a carry moves it.
  EXPECT_FALSE(owner_joint(mv, sides, false, 1, 5, js, got));
  const float lift[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 5, 0};
  sides.carry_m = lift;
  ASSERT_TRUE(owner_joint(mv, sides, false, -2, 5, js, got));
  EXPECT_NEAR(got.p[0], (t.bounds_min[2] + t.bounds_max[2]) / 2 - 40, 1e-4);
  EXPECT_NEAR(got.p[1], (t.bounds_min[1] + t.bounds_max[1]) / 2 + 5, 1e-4);
  EXPECT_NEAR(got.p[2], -(t.bounds_min[0] + t.bounds_max[0]) / 2, 1e-4);
  EXPECT_NEAR(got.r[1], 1.5707963, 1e-6);
  // Without a target model the box's points stand in.
  sides.target = nullptr;
  ASSERT_TRUE(owner_joint(mv, sides, true, -11, 5, js, got));
  EXPECT_NEAR(got.p[0], 33, 1e-5);
  // The aim falls back on the target's centre when its slot has no such joint.
  float aim[3];
  mv.tseq.wzx = targets_script(5, 7);
  t.slot_points[0][7] = -1;
  target_aim(mv, nullptr, t, 5, 0, 40, js, aim);
  EXPECT_NEAR(aim[1], (t.bounds_min[1] + t.bounds_max[1]) / 2, 1e-4);
  t.slot_points[0][7] = 1;
  target_aim(mv, nullptr, t, 5, 0, 40, js, aim);
  EXPECT_NEAR(aim[0], 40 - w[12 + 11], 1e-4);
  vask_model_free(&t);
}

TEST(ViewMoveTargets, TheUsersLeadAndIdleFramesWrapIntoTheirAnimations) {
  // An idle of 30 frames loops over 31 and meets frame 0 where a lead of 12 ends.
  EXPECT_EQ(idle_frame(0, 12, 30), 19);
  EXPECT_EQ(idle_frame(12, 12, 30), 0);
  EXPECT_EQ(idle_frame(11, 12, -5), 0);
  struct Case {
    int F, L, n, want;
  } cases[] = {{0, 12, 10, 8}, {11, 12, 10, 9}, {12, 12, 10, 0}, {25, 0, 10, 9},
               {-3, 0, 10, 0}, {-3, -2, 10, 0}, {5, 0, 0, 0},    {3, 25, 10, 8}};
  for (const Case& c : cases) EXPECT_EQ(lead_frame(c.F, c.L, c.n), c.want) << c.F << " lead " << c.L;
  // Without any sequence the played animation is clamped (no model: one frame).
  MoveSet mv;
  int a = 0, fr = 0;
  user_anim_at(mv, nullptr, 19, 25, a, fr);
  EXPECT_EQ(a, 19);
  EXPECT_EQ(fr, 0);
}

TEST(ViewMoveTargets, TheTargetIsAimedAtTheHeadersPointInModeFive) {
  struct Case {
    int mode, value, want;
  } cases[] = {{5, 7, 7}, {5, 16, 2}, {5, -1, 2}, {3, 7, 2}, {5, 0, 0}, {5, 15, 15}};
  for (const Case& c : cases) {
    VaskWzx* w = targets_script(c.mode, c.value);
    EXPECT_EQ(target_aim_index(w), c.want) << c.mode << " " << c.value;
    vask_wzx_free(w);
  }
  EXPECT_EQ(target_aim_index(nullptr), 2);
}

TEST(ViewMoveTargets, AnEffectModelShowsForItsOwnTimeSpan) {
  // Frames f = start + 0..3 of a still model without a texture animation.
  struct Case {
    const char* what;
    FxTiming m;
    bool shown[4];
  } cases[] = {
      {"lag 0 shows on its first frame", {10, 0}, {true, false, false, false}},
      {"lag 2 on its first three", {10, 2}, {true, true, true, false}},
      {"held stays", {10, 0, 1, 0, 0, false, false, true, 11}, {true, true, true, true}},
      {"animated until its end", {10, 0, 1, 3, 0, true}, {true, true, true, false}},
      {"stopped at its half's end", {10, 0, 1, 3, 0, true, false, false, 12}, {true, true, false, false}},
      {"three frames a frame", {10, 0, 3, 7, 0, true}, {true, true, true, false}},
      {"texture runs on", {10, 0, 1, 0, 3, false, true}, {true, true, true, false}},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(fx_clock(c.m, c.m.start - 1).done) << c.what;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(!fx_clock(c.m, c.m.start + i).done, c.shown[i]) << c.what << " at " << i;
  }
  // Frames: the rate steps the animation, clamped to its last frame; a held model keeps it.
  const FxTiming fast{10, 0, 3, 7, 0, true, false, true};
  EXPECT_EQ(fx_clock(fast, 11).anim_frame, 3);
  EXPECT_EQ(fx_clock(fast, 13).anim_frame, 6);
  EXPECT_EQ(fx_clock(fast, 40).anim_frame, 6);
  const FxTiming ahead{10, -1, 1, 5, 0, true};
  EXPECT_EQ(fx_clock(ahead, 10).anim_frame, 1) << "a target-side model runs a frame ahead";
  const FxTiming tex{10, 0, 1, 5, 3, true, true};
  EXPECT_EQ(fx_clock(tex, 14).tex_frame, 2);
  EXPECT_FALSE(fx_clock(tex, 14).tex_runs);
}

TEST(ViewMoveTargets, EntriesComeDueOnTheirTickInScheduleOrder) {
  MoveSeq s;
  s.wzx = targets_script(3, 0);
  s.anim = 4;
  s.first_frame = 10;
  s.start = {6, 0, 3, 2};
  s.order = {1, 3, 2, 0, 9, -1};  // out-of-range indices are passed over
  s.state = {0, 0, 1, 0};
  std::vector<int> due;
  due_entries(s, 4, 12, due);
  EXPECT_TRUE(due.empty()) << "not running";
  s.running = true;
  struct Case {
    int anim, f;
    std::vector<int> want;
  } cases[] = {{4, 9, {}}, {4, 10, {1}}, {4, 11, {1, 3}}, {4, 12, {1, 3}}, {4, 13, {1, 3, 0}}, {5, 13, {}}};
  for (const Case& c : cases) {
    due_entries(s, c.anim, c.f, due);
    EXPECT_EQ(due, c.want) << c.anim << " at " << c.f;
  }
  vask_wzx_free(s.wzx);
}

TEST(ViewMoveTargets, TheAlternativeRateCountsZeroAndNonsenseAsOne) {
  struct Case {
    const char* v;
    int want;
  } cases[] = {{nullptr, 1}, {"", 1}, {"3", 3}, {"0", 1}, {"-4", 1}, {"x", 1}, {"99999999999", 1 << 20}};
  for (const Case& c : cases) EXPECT_EQ(fx_rate_from(c.v), c.want) << (c.v ? c.v : "unset");
}
