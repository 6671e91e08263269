// The move's battle camera without a device: the owner records it starts with for the user
// and for the target (a model or the box), the points it aims at, when it follows a play,
// and its stepping to a frame, which replays from the move's first frame whenever the
// timeline goes back and so gives a frame the same shot however the timeline reached it.
#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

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

// A script with a lead-in of `lead_ticks` and a value entry that runs on for `run_ticks`.
VaskWzx* cam_script(int32_t lead_ticks, int32_t run_ticks, int32_t mode = 3, int32_t value = 0, int32_t slot = 0) {
  wzxw::File f;
  f.slot = slot;
  f.mode = mode;
  f.value = value;
  wzxw::Entry lead;
  lead.type = 1;
  lead.own_index = 1;
  lead.timing[1] = lead_ticks;
  lead.payload = wzxw::value(1, 0);
  wzxw::Entry later = lead;
  later.timing[1] = -run_ticks;
  f.entries = {lead, later};
  const wzxw::Bytes b = wzxw::write(f);
  VaskWzx* w = vask_wzx_read(b.data(), b.size());
  EXPECT_NE(w, nullptr);
  return w;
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

// A species model with joints and animations as the user, its moves begun on animation 1.
class ViewBattleCameraWalk : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(vask::parse_species_model(modeltest::creature_file(0, false), false, &user_));
    ASSERT_GT(user_.joint_count, 1);
    ASSERT_GT(user_.animation_count, 1);
    sides_.user = &user_;
  }
  void TearDown() override {
    for (VaskBattleCamera* c : cams_) vask_bcam_free(c);
    vask_model_free(&user_);
  }
  // Loads a user script (and a target script over the box) for animation 1 and begins it.
  void begin(MoveSet& mv, VaskWzx* target = nullptr) {
    mv.set_move_effect(cam_script(8, 40), target, 7, 1, 1, &user_, nullptr);
    mv.seq.armed = true;
    ASSERT_TRUE(mv.seq_begin(1, &user_, nullptr));
  }
  struct Shot {
    float eye[3] = {}, at[3] = {}, fov = 0;
    bool operator==(const Shot& o) const { return memcmp(this, &o, sizeof o) == 0; }
  };
  // The camera of a walk that stands at frame f (the camera made with the seed on first use).
  Shot walk(const MoveSet& mv, VaskBattleCamera*& cam, int& frame, int f, uint32_t seed = 0x9E3779B9u) {
    if (cam == nullptr) cams_.push_back(cam = vask_bcam_create(seed));
    EXPECT_TRUE(cam_step(cam, mv, sides_, seed, f, frame, js_));
    Shot s;
    EXPECT_EQ(vask_bcam_get(cam, s.eye, s.at, &s.fov), 1);
    return s;
  }

  VaskModel user_{};
  Sides sides_;
  JointScratch js_;
  std::vector<VaskBattleCamera*> cams_;
};

TEST_F(ViewBattleCameraWalk, TheUsersOwnerRecordStandsAtItsPlaceWithItsSlot) {
  MoveSet mv;
  begin(mv);
  mv.seq.slot = 3;
  user_.size_class = 2;
  user_.model_id = 0x1234;
  user_.slot_time_count[3] = 20;  // more than the record holds
  for (int i = 0; i < 16; ++i) user_.slot_times[3][i] = 100 + i;
  VaskCamOwner o;
  user_cam_owner(mv, user_, -40, js_, o);
  EXPECT_EQ(o.pos[0], -40);
  EXPECT_EQ(o.pos[1], 0);
  EXPECT_NEAR(o.rot_y, 1.5707963, 1e-6);
  EXPECT_EQ(o.facing, -1);
  EXPECT_EQ(o.is_vexlorn, 1);
  EXPECT_EQ(o.partners, 0);
  EXPECT_EQ(o.species, 0x1234);
  EXPECT_EQ(o.size_class, 2);
  EXPECT_EQ(o.slot, 3);
  EXPECT_EQ(o.tp_count, 16);
  EXPECT_EQ(o.tp[15], 115);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(o.box_max[k], user_.bounds_max[k]);
  float aim[3];
  user_cam_aim(mv, user_, 0, -40, js_, aim);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(o.aim[k], aim[k]) << "aimed as at frame 0";
}

TEST_F(ViewBattleCameraWalk, TheUserIsAimedAtItsSlotsJointElseItsCentre) {
  MoveSet mv;
  begin(mv);
  mv.seq.slot = 0;
  Placement want;
  vask_wzx_free(mv.seq.wzx);
  mv.seq.wzx = nullptr;
  // Mode 5 with a value of 0..15 names the slot's point, anything else (a negative value
  // too, which must not reach below the row) point 2; a joint outside the model aims at the
  // centre of its bounds.
  struct Case {
    int mode, value, point, joint;
    bool centre;
  } cases[] = {{5, 7, 7, 1, false}, {5, 16, 2, 1, false}, {5, -3, 2, 1, false},
               {3, 7, 2, 0, false}, {5, 4, 4, 99, true},  {5, 4, 4, -1, true}};
  for (const Case& c : cases) {
    vask_wzx_free(mv.seq.wzx);
    mv.seq.wzx = cam_script(8, 40, c.mode, c.value);
    for (int i = 0; i < 16; ++i) user_.slot_points[0][i] = -1;
    user_.slot_points[0][c.point] = c.joint;
    float aim[3];
    user_cam_aim(mv, user_, 12, -40, js_, aim);
    ASSERT_TRUE(owner_joint(mv, sides_, false, c.centre ? -2 : c.joint, 12, js_, want));
    for (int k = 0; k < 3; ++k) EXPECT_EQ(aim[k], want.p[k]) << c.mode << " " << c.value << " axis " << k;
  }
}

TEST_F(ViewBattleCameraWalk, TheTargetsOwnerRecordIsTheBoxOrItsModel) {
  MoveSet mv;
  begin(mv, cam_script(8, 20, 3, 0, 20));
  ASSERT_TRUE(mv.box_on);
  ASSERT_NE(mv.tseq.wzx, nullptr);
  // The box at the height of its hit: tilted and pushed.
  const int hit = mv.tseq.first_frame + MoveSet::half_lead(mv.tseq, &user_, nullptr) + 3;
  const BoxPose b = box_pose(mv, &user_, nullptr, hit);
  ASSERT_GT(b.push, 0);
  VaskCamOwner o;
  target_cam_owner(mv, sides_, hit, js_, o);
  EXPECT_EQ(o.pos[0], 40);
  EXPECT_NEAR(o.rot_y, -1.5707963, 1e-6);
  EXPECT_EQ(o.facing, 1);
  EXPECT_EQ(o.is_vexlorn, 1);
  EXPECT_EQ(o.species, -1);
  EXPECT_EQ(o.slot, 20) << "the box keeps the header's slot";
  EXPECT_EQ(o.size_class, 0);
  EXPECT_EQ(o.box_min[0], -7);
  EXPECT_EQ(o.box_min[1], 0);
  EXPECT_EQ(o.box_max[1], 14);
  EXPECT_EQ(o.box_max[2], 7);
  EXPECT_EQ(o.tp_count, 3);
  EXPECT_EQ(o.tp[1], 16);
  EXPECT_EQ(o.tp[2], 40);
  EXPECT_NEAR(o.aim[0], 40 + 7 * sinf(b.tilt) + b.push, 1e-4);
  EXPECT_NEAR(o.aim[1], 7 * cosf(b.tilt), 1e-4);
  EXPECT_EQ(o.aim[2], 0);
  // A target model gives its own record, its slot clamped.
  sides_.target = &user_;
  user_.model_id = 77;
  mv.tseq.slot = 20;
  VaskCamOwner m;
  target_cam_owner(mv, sides_, hit, js_, m);
  EXPECT_EQ(m.species, 77);
  EXPECT_EQ(m.slot, 16);
  EXPECT_EQ(m.box_min[1], user_.bounds_min[1]);
  float aim[3];
  target_aim(mv, &user_, user_, hit, 0, 40, js_, aim);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(m.aim[k], aim[k]);
}

TEST_F(ViewBattleCameraWalk, TheCameraFollowsOnlyARunningMoveOfThePlayedAnimation) {
  MoveSet idle;
  VaskBattleCamera* cam = vask_bcam_create(1);
  cams_.push_back(cam);
  int frame = -1;
  EXPECT_FALSE(cam_follows(idle, 1)) << "no script";
  EXPECT_FALSE(cam_step(cam, idle, sides_, 1, 10, frame, js_));
  EXPECT_EQ(frame, -1);
  MoveSet mv;
  begin(mv);
  EXPECT_TRUE(cam_follows(mv, 1));
  EXPECT_FALSE(cam_follows(mv, 0)) << "another animation";
  EXPECT_FALSE(cam_follows(mv, -1)) << "nothing plays once";
  mv.seq.running = false;
  EXPECT_FALSE(cam_follows(mv, 1)) << "the move stopped";
  EXPECT_FALSE(cam_step(cam, mv, sides_, 1, 10, frame, js_));
  EXPECT_EQ(frame, -1);
  mv.seq.running = true;
  ASSERT_TRUE(cam_step(cam, mv, sides_, 1, 10, frame, js_));
  EXPECT_EQ(frame, 10);
  EXPECT_EQ(vask_bcam_get(cam, nullptr, nullptr, nullptr), 1);
  // A frame past the last one stands at the last; a frame before the start starts over.
  ASSERT_TRUE(cam_step(cam, mv, sides_, 1, kCamLastFrame + 1000, frame, js_));
  EXPECT_EQ(frame, kCamLastFrame);
  ASSERT_TRUE(cam_step(cam, mv, sides_, 1, -5, frame, js_));
  EXPECT_EQ(frame, 0);
}

TEST_F(ViewBattleCameraWalk, SteppingBackReplaysTheCameraFromTheMovesFirstFrame) {
  MoveSet mv;
  begin(mv, cam_script(8, 20));
  ASSERT_GT(mv.tshot, 0);
  VaskBattleCamera* direct = nullptr;
  int direct_at = -1;
  const Shot at40 = walk(mv, direct, direct_at, 40);
  const Shot at30 = walk(mv, direct, direct_at, 30);
  EXPECT_EQ(walk(mv, direct, direct_at, 40), at40) << "stepped back to 30 and on to 40";
  EXPECT_FALSE(at30 == at40) << "the camera moves between the frames";
  // Walked frame by frame on a camera of its own, and reached again after a long step back.
  VaskBattleCamera* stepped = nullptr;
  int stepped_at = -1;
  Shot s;
  for (int f = 0; f <= 40; ++f) s = walk(mv, stepped, stepped_at, f);
  EXPECT_EQ(s, at40);
  walk(mv, stepped, stepped_at, 0);
  EXPECT_EQ(walk(mv, stepped, stepped_at, 30), at30);
  // The seed of the play steers the replay: the same seed again gives the same camera.
  VaskBattleCamera* again = nullptr;
  int again_at = -1;
  EXPECT_EQ(walk(mv, again, again_at, 40), at40);
}

TEST_F(ViewBattleCameraWalk, TheHitHandsTheShotOverToTheTarget) {
  MoveSet with;
  begin(with, cam_script(8, 20));
  MoveSet without;
  begin(without);
  ASSERT_GT(with.tshot, 1);
  const int hit = with.tshot;
  VaskBattleCamera* a = nullptr;
  VaskBattleCamera* b = nullptr;
  int fa = -1, fb = -1;
  EXPECT_EQ(walk(with, a, fa, hit - 1), walk(without, b, fb, hit - 1)) << "the user's shot until the hit";
  const Shot handed = walk(with, a, fa, hit);
  EXPECT_FALSE(handed == walk(without, b, fb, hit)) << "a new shot from the target";
  // Without the box shown the target's part leaves the camera alone.
  with.box_on = false;
  VaskBattleCamera* c = nullptr;
  int fc = -1;
  EXPECT_EQ(walk(with, c, fc, hit + 5), walk(without, b, fb, hit + 5));
}
