// The view's particle clock over plain numbers: how many half-frame steps one call runs to
// reach the shown half-frame, where they begin around the animation's loop, and whether a
// move must be replayed from its start. Kept apart from the device so that the tests and
// the fuzz target reach every case.
#pragma once

#include <stdint.h>

namespace studio {

// A looping animation's clock runs at most this many half-frames in one call.
constexpr int kParticleCatchUp = 60;

struct ParticleRun {
  int n = 0;  // half-frames to run, ending at the target half-frame
  bool replay = false;  // the move restarts from its first frame first
};
// sim_anim/sim_frame: where the system stands; anim/hf: what to reach; loop2 the loop's
// length in half-frames (at least 2); held: the play stands still (stepped or held);
// move: the user's script runs on anim; warm: the warm-up frames of a new animation.
ParticleRun particle_run(int sim_anim, int sim_frame, int anim, int hf, int loop2, bool held, bool move, int warm);
// The half-frame of step k (0-based) of a run of n ending at hf, around a loop of loop2.
int particle_step_at(int hf, int n, int k, int loop2);
// The loop's length in half-frames: the animation's whole frames, with a move's lead-in or
// tail when its script runs on it.
int particle_loop2(int len_frames, bool move, int lead, int tail);

}  // namespace studio
