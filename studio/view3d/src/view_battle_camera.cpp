// The move's battle camera over plain inputs: owner records, aim points and stepping.
#include "view_battle_camera.hpp"

#include <math.h>
#include <string.h>

#include <algorithm>

namespace studio {

namespace view_battle_camera_local {
namespace {

// The user's record takes this positive and the target's negative, so the two owners stand half a
// turn apart.
constexpr float kQuarterTurn = 1.57079632679f;
// Without a script or a readable header the flags are 0, and the camera still starts.
uint32_t header_flags(const VaskWzx* w) {
  VaskWzxHeader h{};
  return w != nullptr && vask_wzx_header(w, &h) ? h.flags : 0u;
}

// Turns a model point a quarter turn into battle space: (x, y, z) becomes (z + user_x, y, -x). A
// centre of (1, 5, 2) with user_x -20 gives (-18, 5, -1). user_cam_aim turns its joint the same
// way, so both aim points agree.
void bounds_centre_user(const VaskModel& u, float user_x, float out[3]) {
  float q[3];
  for (int k = 0; k < 3; ++k) q[k] = (u.bounds_min[k] + u.bounds_max[k]) / 2;
  out[0] = q[2] + user_x, out[1] = q[1], out[2] = -q[0];
}

// The point swings round the box's base on a radius of 7: at tilt 0 it is (target_x + push, 7, 0),
// and a tilt trades height for distance along x.
void box_aim(const MoveSet& mv, const Sides& sides, int f, float out[3]) {
  const BoxPose b = box_pose(mv, sides.user, nullptr, f);
  out[0] = sides.target_x + 7 * sinf(b.tilt) + b.push;
  out[1] = 7 * cosf(b.tilt);
  out[2] = 0;
}

}  // namespace
}  // namespace view_battle_camera_local

void user_cam_aim(const MoveSet& mv, const VaskModel& user, int f, float user_x, JointScratch& js, float out[3]) {
  using namespace view_battle_camera_local;
  // The slot indexes the model's tables, so it is held to 0..16 first.
  const int slot = std::clamp(mv.seq.slot, 0, 16);
  const int joint = user.slot_points[slot][target_aim_index(mv.seq.wzx)];
  int anim = -1, whole = 0;
  user_anim_at(mv, &user, mv.seq.anim, f, anim, whole);
  if (joint >= 0 && joint < user.joint_count) {
    const size_t n = size_t(user.joint_count);
    // The scratch only grows and is kept between frames: 12 floats a joint for a 3x4 matrix and 3
    // for its scale.
    if (js.world.size() < 12 * n) js.world.resize(12 * n);
    if (js.scale.size() < 3 * n) js.scale.resize(3 * n);
    // When the joints can't be worked out, control falls through to the centre of the bounds, as
    // it does for a joint out of range.
    if (vask_model_joint_world(&user, anim, float(whole), js.world.data(), js.scale.data())) {
      const float* w = &js.world[size_t(joint) * 12];
      // Elements 3, 7 and 11 are the matrix's translation.
      out[0] = w[11] + user_x, out[1] = w[7], out[2] = -w[3];
      return;
    }
  }
  bounds_centre_user(user, user_x, out);
}

void target_cam_aim(const MoveSet& mv, const Sides& sides, int f, JointScratch& js, float out[3]) {
  using namespace view_battle_camera_local;
  if (sides.target != nullptr) {
    target_aim(mv, sides.user, *sides.target, f, sides.phase, sides.target_x, js, out);
    return;
  }
  box_aim(mv, sides, f, out);
}

void user_cam_owner(const MoveSet& mv, const VaskModel& user, float user_x, JointScratch& js, VaskCamOwner& out) {
  using namespace view_battle_camera_local;
  memset(&out, 0, sizeof out);
  out.pos[0] = user_x;
  out.rot_y = kQuarterTurn;
  memcpy(out.box_min, user.bounds_min, sizeof out.box_min);
  memcpy(out.box_max, user.bounds_max, sizeof out.box_max);
  out.size_class = user.size_class;
  out.facing = -1;
  out.is_vexlorn = 1;
  out.species = user.model_id;
  const int slot = std::clamp(mv.seq.slot, 0, 16);
  out.slot = mv.seq.slot;
  out.tp_count = std::clamp(user.slot_time_count[slot], 0, 16);
  memcpy(out.tp, user.slot_times[slot], sizeof out.tp);
  // Frame 0, because the camera starts on the user at the move's start.
  user_cam_aim(mv, user, 0, user_x, js, out.aim);
}

void target_cam_owner(const MoveSet& mv, const Sides& sides, int f, JointScratch& js, VaskCamOwner& out) {
  using namespace view_battle_camera_local;
  memset(&out, 0, sizeof out);
  out.pos[0] = sides.target_x;
  out.rot_y = -kQuarterTurn;
  out.facing = 1;
  out.is_vexlorn = 1;
  out.species = -1;
  VaskWzxHeader h{};
  // This slot stands only when there is no target model; with one, the clamped slot of the
  // target's sequence replaces it below.
  if (mv.tseq.wzx != nullptr && vask_wzx_header(mv.tseq.wzx, &h)) out.slot = h.slot;
  if (const VaskModel* t = sides.target) {
    memcpy(out.box_min, t->bounds_min, sizeof out.box_min);
    memcpy(out.box_max, t->bounds_max, sizeof out.box_max);
    out.size_class = t->size_class;
    out.species = t->model_id;
    const int slot = std::clamp(mv.tseq.slot, 0, 16);
    out.slot = slot;
    out.tp_count = std::clamp(t->slot_time_count[slot], 0, 16);
    memcpy(out.tp, t->slot_times[slot], sizeof out.tp);
  } else {
    // The box is 14 units a side and stands on the ground, so the height of 7 that box_aim uses is
    // its middle.
    const float lo[3] = {-7, 0, -7}, hi[3] = {7, 14, 7};
    memcpy(out.box_min, lo, sizeof lo);
    memcpy(out.box_max, hi, sizeof hi);
    out.tp_count = 3;
    memcpy(out.tp, kBoxTimes, sizeof out.tp);
  }
  target_cam_aim(mv, sides, f, js, out.aim);
}

bool cam_follows(const MoveSet& mv, int once) {
  return once >= 0 && mv.seq.wzx != nullptr && mv.seq.running && mv.seq.anim == once;
}

bool cam_step(VaskBattleCamera* cam, const MoveSet& mv, const Sides& sides, uint32_t seed, int f, int& cam_frame,
              JointScratch& js) {
  using namespace view_battle_camera_local;
  if (cam == nullptr || sides.user == nullptr || mv.seq.wzx == nullptr || !mv.seq.running) return false;
  f = std::clamp(f, 0, kCamLastFrame);
  // Each update builds on the one before, so the camera can't be stepped backwards. Going from
  // frame 40 to 42 runs 41 and 42 only; going from 40 to 10 resets with the same seed and replays
  // 1 to 10.
  if (f < cam_frame || cam_frame < 0) {
    vask_bcam_reset(cam, seed);
    VaskCamOwner o;
    user_cam_owner(mv, *sides.user, sides.user_x, js, o);
    vask_bcam_start(cam, &o, 1, header_flags(mv.seq.wzx));
    cam_frame = 0;
  }
  // Without a target script, or with the box off, the camera aims at the user for the whole move.
  const bool target = mv.tseq.wzx != nullptr && mv.box_on;
  for (int c = cam_frame + 1; c <= f; ++c) {
    float aim[3];
    // At the shot frame the start takes the place of the update, so the target's shot begins here
    // and is first updated on the next frame.
    if (target && c == mv.tshot) {
      VaskCamOwner o;
      target_cam_owner(mv, sides, c, js, o);
      vask_bcam_start(cam, &o, 1, header_flags(mv.tseq.wzx));
      cam_frame = c;
      continue;
    }
    if (target && c > mv.tshot) target_cam_aim(mv, sides, c, js, aim);
    else user_cam_aim(mv, *sides.user, c, sides.user_x, js, aim);
    vask_bcam_update(cam, 2, aim);
    cam_frame = c;
  }
  return true;
}

}  // namespace studio
