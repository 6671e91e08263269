// The move's battle camera without a device: the owner records it starts with for the user
// and for the box, the box's aim under its pose, and a frame's shot that is the same
// however the timeline reached it.
#include <gtest/gtest.h>

#include <math.h>

#include <vector>

#include "../../support/studio_model_writer.h"
#include "../../support/wzx_writer.h"
#include "vask/formats.hpp"
#include "view_battle_camera.hpp"

using namespace studio;

namespace {

VaskWzx* bc_script(int32_t lead_ticks) {
  wzxw::File f;
  wzxw::Entry e;
  e.type = 1;
  e.own_index = 1;
  e.timing[1] = lead_ticks;
  e.payload = wzxw::value(1, 0);
  f.entries.push_back(e);
  const wzxw::Bytes b = wzxw::write(f);
  return vask_wzx_read(b.data(), b.size());
}

struct BcMove {
  VaskModel user{};
  MoveSet mv;
  Sides sides;
  bool ok = false;
  explicit BcMove(bool target) {
    if (!vask::parse_kpl_model(modeltest::creature_model(0), &user)) return;
    mv.set_move_effect(bc_script(6), target ? bc_script(0) : nullptr, 7, 1, 1, &user, nullptr);
    mv.seq.armed = true;
    ok = mv.seq_begin(1, &user, nullptr);
    sides.user = &user;
  }
  ~BcMove() { vask_model_free(&user); }
};

struct Shot {
  float eye[3], at[3], fov;
};
Shot bc_shot(const VaskBattleCamera* c) {
  Shot s{};
  EXPECT_NE(vask_bcam_get(c, s.eye, s.at, &s.fov), 0);
  return s;
}

}  // namespace

TEST(ViewBattleCamera, AFramesShotIsTheSameHoweverTheTimelineReachedIt) {
  for (bool target : {false, true}) {
    BcMove m(target);
    ASSERT_TRUE(m.ok);
    JointScratch js;
    VaskBattleCamera* cam = vask_bcam_create(7);
    int at = -1;
    ASSERT_TRUE(cam_step(cam, m.mv, m.sides, 0x9E3779B9u, 40, at, js));
    EXPECT_EQ(at, 40);
    const Shot direct = bc_shot(cam);
    ASSERT_TRUE(cam_step(cam, m.mv, m.sides, 0x9E3779B9u, 30, at, js));
    EXPECT_EQ(at, 30);
    ASSERT_TRUE(cam_step(cam, m.mv, m.sides, 0x9E3779B9u, 40, at, js));
    const Shot again = bc_shot(cam);
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(again.eye[k], direct.eye[k]) << target;
      EXPECT_EQ(again.at[k], direct.at[k]) << target;
    }
    EXPECT_EQ(again.fov, direct.fov);
    // Frame by frame from a fresh start.
    at = -1;
    for (int f = 0; f <= 40; ++f) ASSERT_TRUE(cam_step(cam, m.mv, m.sides, 0x9E3779B9u, f, at, js));
    const Shot walked = bc_shot(cam);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(walked.eye[k], direct.eye[k]) << target;
    vask_bcam_free(cam);
  }
}

TEST(ViewBattleCamera, TheOwnerRecordsOfTheUserAndOfTheBox) {
  BcMove m(true);
  ASSERT_TRUE(m.ok);
  JointScratch js;
  VaskCamOwner u;
  user_cam_owner(m.mv, m.user, -40, js, u);
  EXPECT_EQ(u.pos[0], -40);
  EXPECT_NEAR(u.rot_y, 1.5707963f, 1e-6);
  EXPECT_EQ(u.facing, -1);
  EXPECT_EQ(u.is_vexlorn, 1);
  EXPECT_EQ(u.species, m.user.model_id);
  EXPECT_EQ(u.tp_count, m.user.slot_time_count[std::clamp(m.mv.seq.slot, 0, 16)]);
  EXPECT_EQ(u.box_max[1], m.user.bounds_max[1]);
  VaskCamOwner b;
  target_cam_owner(m.mv, m.sides, m.mv.tshot, js, b);
  EXPECT_EQ(b.pos[0], 40);
  EXPECT_EQ(b.facing, 1);
  EXPECT_EQ(b.species, -1);
  EXPECT_EQ(b.box_min[0], -7);
  EXPECT_EQ(b.box_max[1], 14);
  EXPECT_EQ(b.tp_count, 3);
  EXPECT_EQ(b.tp[1], 16);
  EXPECT_EQ(b.tp[2], 40);
  // The box's aim: 7 above its base, pushed and tilted by its pose.
  for (int f : {0, m.mv.tshot + 3, m.mv.tshot + 10}) {
    const BoxPose p = box_pose(m.mv, &m.user, nullptr, f);
    float aim[3];
    target_cam_aim(m.mv, m.sides, f, js, aim);
    EXPECT_NEAR(aim[0], 40 + 7 * sinf(p.tilt) + p.push, 1e-4) << f;
    EXPECT_NEAR(aim[1], 7 * cosf(p.tilt), 1e-4) << f;
    EXPECT_EQ(aim[2], 0);
  }
  // Without a running user script nothing is stepped.
  m.mv.seq.running = false;
  VaskBattleCamera* cam = vask_bcam_create(1);
  int at = -1;
  EXPECT_FALSE(cam_step(cam, m.mv, m.sides, 1, 10, at, js));
  EXPECT_EQ(at, -1);
  EXPECT_FALSE(cam_step(nullptr, m.mv, m.sides, 1, 10, at, js));
  vask_bcam_free(cam);
}
