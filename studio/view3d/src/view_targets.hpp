// Where a move's effects stand relative to the two creatures: the box that takes a missing
// target's place and how its hit pushes and tilts it, the frames the target and the user
// show around the move's lead-ins, the target point effects aim at, and the clock of one
// effect model. Plain inputs (the move's sequences, models and frame numbers, no device),
// so that the tests and the fuzz target reach every rule without a GPU.
#pragma once

#include <stdint.h>

#include <vector>

#include "view_moves.hpp"

namespace studio {

// The box's hit reaction at one frame; all 0 outside the reaction.
struct BoxPose {
  float push = 0, tilt = 0, flash = 0;
};
// The reaction t frames after the target's lead-in ends (24 frames from t = 0).
BoxPose box_pose_at(float t);
// The box's pose at timeline frame f (0 without the box or before the target's part).
BoxPose box_pose(const MoveSet& mv, const VaskModel* user, const VaskModel* tmodel, int f);
// A box-local point placed by the pose, in battle space, for a target standing at target_x.
void box_point(const BoxPose& b, float target_x, const float in[3], float out[3]);
// A joint code of the box (-10 base, -11 up and forward, other codes up) in battle space,
// with its rotation; the scale is 1.
void box_joint(int code, const BoxPose& b, float target_x, float p[3], float r[3], float s[3]);

// One frame of a model: its animation (-1 none) and the frame within it.
struct AnimAt {
  int anim = -1;
  double frame = 0;
};
// The lead rule: frame F of an animation of n frames (n >= 1) whose lead-in is L frames;
// before the lead ends it counts back from the animation's end.
int lead_frame(int F, int L, int n);
// The idle rule: frame F of an idle of `idle_whole` whole frames as a loop one frame
// longer, whose frame 0 falls where a lead-in of L frames ends.
int idle_frame(int F, int L, int idle_whole);

// The target's clock over plain lengths: F the target part's first frame (no_script: idle
// all along), lead its lead-in, reaction its animation (-1 none) of reaction_len whole
// frames, idle its idle animation (-1 none) of idle_len frames, phase the idle's carried
// phase.
AnimAt target_clock(int f, bool no_script, int F, int lead, int reaction, int reaction_len, int idle, float idle_len,
                    double phase);
// The same from the move and the target model.
AnimAt target_anim_at(const MoveSet& mv, const VaskModel* user, const VaskModel* tmodel, int f, double phase);
// The user's animation and whole frame at timeline frame f of the played animation anim.
void user_anim_at(const MoveSet& mv, const VaskModel* user, int anim, int f, int& out_anim, int& out_frame);
// The point index of the target's slot that aims the camera and effects.
int target_aim_index(const VaskWzx* target_script);

// A joint's battle placement: position, Euler rotation and scale.
struct Placement {
  float p[3] = {}, r[3] = {}, s[3] = {1, 1, 1};
};
// Room for one model's joint matrices, grown when a model has more joints.
struct JointScratch {
  std::vector<float> world, scale;
};
// A target model joint at frame f of the target's clock, in battle space.
bool target_joint(const MoveSet& mv, const VaskModel* user, const VaskModel& t, int f, double phase, int joint,
                  float target_x, JointScratch& js, Placement& out);
// The target's point that the camera and effects aim at: the slot's aim joint, else the
// centre of its bounds.
void target_aim(const MoveSet& mv, const VaskModel* user, const VaskModel& t, int f, double phase, float target_x,
                JointScratch& js, float out[3]);
// What the two sides are at a frame: their models (target null: the box), where they stand,
// the target's idle phase and how carrying effect models move them (null: not carried;
// `carry_d` the target's offset, `carry_m` the user's 3x3-by-rows-then-translation).
struct Sides {
  const VaskModel* user = nullptr;
  const VaskModel* target = nullptr;
  float user_x = -40, target_x = 40;
  double phase = 0;
  const float* carry_d = nullptr;
  const float* carry_m = nullptr;
};
// A joint code of the target (box) or the user at frame f, in battle space.
bool owner_joint(const MoveSet& mv, const Sides& sides, bool box, int code, int f, JointScratch& js, Placement& out);

// The entries of a sequence due at frame f of `anim`, in schedule order: waiting (state 0)
// and starting by the frame's first tick. None unless the sequence runs for `anim` and f has
// reached its first frame.
void due_entries(const MoveSeq& s, int anim, int f, std::vector<int>& out);

// Where one effect model is in its own time at a frame.
struct FxClock {
  bool done = true;  // not shown
  int anim_frame = 0, tex_frame = 0;
  bool tex_runs = false;
};
struct FxTiming {
  int start = 0, lag = 0, rate = 1;
  int len = 0, tex_len = 0;
  bool has_anim = false, has_tex = false, held = false;
  int stop = INT32_MAX;
};
FxClock fx_clock(const FxTiming& m, int f);
// The rate of a model that asks for the alternative rate: the value of VASK_FLAG4_RATE, at
// least 1 (an unset or non-number value counts as 1).
int fx_rate_from(const char* value);

}  // namespace studio
