// The particle clock's arithmetic.
#include "view_particles.hpp"

#include <algorithm>

namespace studio {

ParticleRun particle_run(int sim_anim, int sim_frame, int anim, int hf, int loop2, bool held, bool move, int warm) {
  ParticleRun r;
  const int64_t L2 = std::max(loop2, 2);
  if (anim == sim_anim) {
    if (hf == sim_frame) return r;
    if (hf < sim_frame && held) {
      if (move) {
        r.replay = true;
        r.n = int(std::min<int64_t>(L2, int64_t(hf) + 1));
      }
      return r;
    }
    if (move) {
      r.n = int(std::max<int64_t>(0, int64_t(hf) - sim_frame));
    } else {
      // The second modulo keeps the distance from going negative when the loop wraps: from 118 to
      // 2 with L2 of 120, -116 + 120 gives 4 steps.
      const int64_t d = ((int64_t(hf) - sim_frame) % L2 + L2) % L2;
      r.n = int(std::min<int64_t>(d, kParticleCatchUp));
    }
    return r;
  }
  if (move) {
    r.n = int(std::min<int64_t>(L2, std::max<int64_t>(0, int64_t(hf) + 1)));
  } else {
    r.n = int(std::min<int64_t>(2 * int64_t(std::max(warm, 0)) + 2, INT32_MAX));
  }
  return r;
}

int particle_step_at(int hf, int n, int k, int loop2) {
  const int64_t L2 = std::max(loop2, 2);
  // A run can begin before the loop's seam: hf 1, n 4 and L2 120 give 118, 119, 0, 1 for k from 0
  // to 3.
  return int(((int64_t(hf) - n + 1 + k) % L2 + L2) % L2);
}

int particle_loop2(int len_frames, bool move, int lead, int tail) {
  int64_t frames = std::max(1, len_frames);
  if (move) frames += std::max({lead, tail, 0});
  // Clearing the lowest bit keeps the capped length even, so the loop still holds whole frames.
  return int(std::min<int64_t>(2 * frames, INT32_MAX & ~1));
}

}  // namespace studio
