// The view's particle system: reset for a model, one game frame of keys, move entries and
// joint following, and the clock that keeps it on the shown half-frame (replaying a move
// from its start when it is stepped back).
#include <math.h>

#include <algorithm>

#include "view_particles.hpp"
#include "viewer_impl.hpp"

namespace studio {

namespace {

constexpr int kBankSlots = 64;
constexpr int kMaxKeys = 1024;

}  // namespace

void Viewer::Impl::particles_model() {
  live.clear();
  move_nodes.clear();
  keys.clear();
  moves.move_banks.clear();
  sim_anim = sim_frame = -1;
  first_keys = true;
  ptex.clear();
  ptextures.clear();
  bolt_tex.clear();
  billboard_now.clear();
  billboard_inst.clear();
  leaves_now.clear();
  leaf_inst.clear();
  warps_now.clear();
  warp_pics.clear();
  // After-image buffers are sized to a model's meshes: a new model needs new ones.
  ghosts.clear();
  if (ps == nullptr) ps = vask_particles_create();
  if (ps == nullptr) return;
  for (int s = 0; s < kBankSlots; ++s) vask_particles_set_bank(ps, s, nullptr);
  vask_particles_reset(ps, 1);
  vask_particles_set_bank(ps, 0, model.particles);
  const size_t joints = size_t(std::max(model.joint_count, 0));
  jw.assign(joints * 12, 0.0f);
  js.assign(joints * 3, 0.0f);
  if (model.particles) bank_textures(model.particles, 0);
}

void Viewer::Impl::particles_restart() {
  live.clear();
  move_nodes.clear();
  sim_anim = sim_frame = -1;
  first_keys = true;
  if (ps == nullptr) return;
  vask_particles_reset(ps, 1);
}

void Viewer::Impl::particles_move_banks() {
  if (ps == nullptr) return;
  for (const auto& [bank, slot] : moves.move_banks) {
    if (slot < 1 || slot >= kBankSlots) continue;
    vask_particles_set_bank(ps, slot, bank);
    // Pictures are made once per slot until the next model or move.
    if (ptex.lower_bound(uint32_t(slot) << 16) == ptex.lower_bound(uint32_t(slot + 1) << 16)) bank_textures(bank, slot);
  }
}

void Viewer::Impl::particles_frame(int anim, int f, bool both) {
  auto found = keys.find(anim);
  if (found == keys.end()) {
    std::vector<VaskParticleKey> list(kMaxKeys);
    const int n = std::clamp(vask_model_particle_keys(&model, anim, list.data(), kMaxKeys), 0, kMaxKeys);
    list.resize(size_t(n));
    found = keys.emplace(anim, std::move(list)).first;
  }
  const bool first = first_keys;
  first_keys = false;
  if (particles_on && model.particles) {
    const int rounds = f == 0 && first ? 2 : 1;
    for (int r = 0; r < rounds; ++r)
      for (const VaskParticleKey& k : found->second) {
        if (k.frame != f) continue;
        const int h = vask_particles_start(ps, 0, k.emitter);
        if (h != 0) live.push_back(LiveGen{h, k.joint});
      }
  }
  move_entries(anim, f);
  vask_particles_reclaim(ps);
  // Generators that have ended follow nothing any more: dropping them keeps a model left
  // idle for hours as quick as a fresh one.
  live.erase(std::remove_if(live.begin(), live.end(),
                            [&](const LiveGen& g) { return !vask_particles_node_alive(ps, g.handle); }),
             live.end());
  int ua = -1, uf = 0;
  user_anim(anim, f, ua, uf);
  bool have_world = false;
  if ((!live.empty() || !move_nodes.empty()) && !jw.empty() &&
      vask_model_joint_world(&model, ua, float(uf), jw.data(), js.data())) {
    have_world = true;
    for (const LiveGen& g : live) {
      if (g.joint < 0 || g.joint >= model.joint_count) continue;
      const float* w = &jw[size_t(g.joint) * 12];
      const float p[3] = {w[11] + kUserX, w[7], -w[3]};
      vask_particles_set_position(ps, g.handle, p);
    }
  }
  seq_follow(ua, uf, f, have_world);
  vask_particles_step(ps);
  if (both) vask_particles_step(ps);
}

void Viewer::Impl::particle_clock(int anim, double tl_t, int frame, bool held_now) {
  const MoveSeq& s = moves.seq;
  const bool move = s.wzx != nullptr && s.running && s.anim == anim;
  if (ps == nullptr || !((particles_on && model.particles) || move || !move_nodes.empty())) return;
  const int len = int(std::max(0.0f, vask_model_animation_length(&model, anim)));
  const int L2 = particle_loop2(len, move, MoveSet::half_lead(s, user_side(), target_side()), moves.move_tail);
  const int hf = rate > 0 && !held_now ? int(floor(2 * tl_t)) : 2 * frame + 1;
  const ParticleRun run = particle_run(sim_anim, sim_frame, anim, hf, L2, held_now, move, warm);
  if (run.replay) {
    fx_clear();
    particles_restart();
    moves.seq.armed = true;
    moves.seq_begin(anim, user_side(), target_side());
    particles_move_banks();
  }
  sim_anim = anim;
  for (int k = 0; k < run.n; ++k) {
    const int c = particle_step_at(hf, run.n, k, L2);
    if (c % 2 == 0) particles_frame(anim, c / 2, false);
    else vask_particles_step(ps);
  }
  sim_frame = hf;
}

}  // namespace studio
