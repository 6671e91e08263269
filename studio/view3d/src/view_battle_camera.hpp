// The battle camera that follows a playing move in the 3D view: the owner records it is
// started with for the user and for the target (or the box in its place), the points it
// aims at each frame, and the stepping up to a timeline frame that starts over whenever the
// timeline goes back, so that a frame's shot is the same however it is reached. Plain
// inputs (the move's sequences, the models and the effects core's camera, no device), so
// that the tests and the fuzz target reach it without a GPU.
#pragma once

#include <stdint.h>

#include "view_targets.hpp"

namespace studio {

// The user's aim point at timeline frame f in battle space: the aim joint of the user's
// slot (the user script's header names it) at the frame the user's model shows, else the
// centre of its bounds.
void user_cam_aim(const MoveSet& mv, const VaskModel& user, int f, float user_x, JointScratch& js, float out[3]);
// The target's aim point at f: its aim joint or the centre of its bounds, or the box's
// point 7 above its base under the box's pose.
void target_cam_aim(const MoveSet& mv, const Sides& sides, int f, JointScratch& js, float out[3]);
// The owner records the camera starts with: the user at the move's start, the target (or
// the box) at its shot frame f.
void user_cam_owner(const MoveSet& mv, const VaskModel& user, float user_x, JointScratch& js, VaskCamOwner& out);
void target_cam_owner(const MoveSet& mv, const Sides& sides, int f, JointScratch& js, VaskCamOwner& out);

// The last timeline frame the camera is stepped to; a later frame shows this one's shot, so
// that a timeline a script stretches cannot keep a frame busy replaying the camera.
constexpr int kCamLastFrame = 1 << 16;

// Whether the camera follows the play of animation `once`: the user's script is loaded,
// runs and belongs to that animation.
bool cam_follows(const MoveSet& mv, int once);

// Steps the camera up to timeline frame f (clamped to 0..kCamLastFrame) for a move whose
// user script runs: from the start (a reset with `seed` and the user's record) when f is
// before `cam_frame` or nothing was stepped yet, then a frame (two ticks) at a time,
// starting again for the target at its shot frame. `cam_frame` follows. False (nothing
// done) without a camera, a user model or a running user script.
bool cam_step(VaskBattleCamera* cam, const MoveSet& mv, const Sides& sides, uint32_t seed, int f, int& cam_frame,
              JointScratch& js);

}  // namespace studio
