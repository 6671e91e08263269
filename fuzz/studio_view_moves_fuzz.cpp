// A move in the 3D view from arbitrary scripts: the input is read as the user's, the
// target's and the after part's scripts (two 16-bit lengths, a byte of move and animation
// choices, then the three files) over a writer-made creature and a target that is the box,
// and the move's timing, fades, after-images, screen blur, environment map, overlays, the
// box's pose, the target's and the user's clocks, the effect models' carry moves and the
// particle clock's runs are worked out for a play of 120 frames stepped forward and back
// (no device); the particle entries' joints, start offsets and placements are worked out,
// and the input's bytes are also read as particle quads that become the frame's vertices,
// runs and debug line; the box, the bolts, the billboards' frames, the leaves' origins and
// the warps are worked out for each frame and the battle camera is walked over the play
// forward and back, over the box and over the creature as the target. No crash, no hang.
#include <stdint.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/studio_model_writer.h"
#include "vask/formats.hpp"
#include "view_battle_camera.hpp"
#include "view_fx_models.hpp"
#include "view_layers.hpp"
#include "view_move_particles.hpp"
#include "view_particles.hpp"
#include "view_targets.hpp"

namespace {

const VaskModel* user_model() {
  static VaskModel m{};
  static const bool ok = vask::parse_kpl_model(modeltest::creature_model(0), &m);
  return ok ? &m : nullptr;
}

// The effect models of the input's model entries, with the creature as each one's model.
std::vector<studio::FxModel> g_fx;
std::vector<const VaskModel*> g_fx_models;

VaskWzx* read_part(const uint8_t* p, size_t n) { return n > 0 ? vask_wzx_read(p, n) : nullptr; }

void frame(const studio::MoveSet& mv, int f, int once, std::vector<studio::GhostAt>& ghosts) {
  const VaskModel* user = user_model();
  const studio::BoxPose box = studio::box_pose(mv, user, nullptr, f);
  float p[3], r[3], s[3];
  studio::box_joint(-11, box, 40, p, r, s);
  static std::vector<studio::ParticleVertex> box_verts;
  static std::vector<studio::PRun> box_runs;
  box_verts.clear();
  box_runs.clear();
  studio::box_run(box, 40, -40, nullptr, nullptr, f & 1, box_verts, box_runs);
  {
    static studio::JointScratch bjs;
    studio::Sides sides;
    sides.user = user_model();
    const float eye[3] = {10, 20, 300};
    studio::bolt_runs(mv, sides, f, once, 0x9E3779B9u, eye, studio::BoltGroups{}, bjs, box_verts, box_runs);
    // The billboards', leaves' and warps' arithmetic over each sequence's records.
    for (const studio::MoveSeq* S : {&mv.seq, &mv.tseq, &mv.aseq}) {
      if (S->wzx == nullptr) continue;
      for (size_t e = 0; e < S->start.size() && e < 64; ++e) {
        const int64_t sf = (int64_t(S->start[e]) + 1) / 2 + S->first_frame;
        VaskWzxBillboard bb{};
        if (vask_wzx_billboard(S->wzx, int(e), &bb)) {
          int a = 0, k = 0;
          (void)studio::billboard_frame(bb.anim, 2, 10, bb.loop != 0, int64_t(f) - sf, a, k);
        }
        VaskWzxLeaves lv{};
        if (vask_wzx_leaves(S->wzx, int(e), &lv)) {
          float origin[3];
          studio::leaf_origin(mv, sides, *S, lv, int(std::clamp<int64_t>(sf, -100000, 100000)), bjs, origin);
        }
        VaskWzxWarp wp{};
        studio::WarpAt at;
        if (vask_wzx_warp(S->wzx, int(e), &wp)) (void)studio::warp_at(mv, sides, *S, wp, sf, f, bjs, at);
      }
    }
  }
  // The creature stands in as a target model too, so that the target's clock meets a reaction.
  (void)studio::target_anim_at(mv, user, user, f, 3.5);
  int a = 0, whole = 0;
  studio::user_anim_at(mv, user, once, f, a, whole);
  (void)studio::target_aim_index(mv.tseq.wzx);
  static std::vector<int> due;
  for (const studio::MoveSeq* s : {&mv.seq, &mv.tseq, &mv.aseq}) studio::due_entries(*s, once, f, due);
  if (user != nullptr) {
    static studio::JointScratch js;
    studio::Sides sides;
    sides.user = user;
    const studio::FxList list{g_fx.data(), g_fx_models.data(), g_fx.size()};
    float d[3], M[12];
    if (studio::carry_offset(list, true, true, f, d)) sides.carry_d = d;
    if (studio::carry_user_xf(list, true, f, M)) sides.carry_m = M;
    studio::Placement at;
    for (int code : {-12, -11, -2, 0, 1}) {
      (void)studio::owner_joint(mv, sides, true, code, f, js, at);
      (void)studio::owner_joint(mv, sides, false, code, f, js, at);
    }
    float aim[3];
    studio::target_aim(mv, user, *user, f, 0, 40, js, aim);
  }
  studio::FadesNow fades;
  studio::fades_at(mv, f, once, fades);
  studio::after_images(mv, f, once, f * 0.97, ghosts);
  (void)studio::screen_blur(mv, f, once);
  studio::EnvNow env;
  studio::env_at(mv, f, once, true, env);
  (void)studio::env_stage_flags(env.em.mode, env.em.type);
  (void)studio::overlays_at(mv, f, once);
}

// Every model entry of a sequence set up as an effect model over the creature (or the box).
void fx_models_of(const studio::MoveSeq& s, bool user_seq) {
  if (s.wzx == nullptr) return;
  const VaskModel* user = user_model();
  if (user == nullptr) return;
  for (int32_t i : s.order) {
    VaskWzxEntry e{};
    if (!vask_wzx_entry(s.wzx, i, &e) || e.type != 2) continue;
    studio::FxModel fm;
    studio::fx_model_setup(s, e, *user, s.box ? nullptr : user, 3, studio::FxEnv{}, -40, 40, 1, user_seq, fm);
    const studio::FxTiming t = studio::fx_timing(fm);
    float frame = 0;
    for (int f = 0; f < 8; ++f) (void)studio::fx_clock(t, f), (void)studio::carry_frame(fm, f, frame);
    studio::Placement at;
    for (int j : {-1, 0, 2})
      (void)studio::fx_joint(fm, *user, j, 6, studio::fx_joint_shift(fm, nullptr), false, fm.off_pos, fm.off_rot,
                             fm.off_scl, at);
    // The carry queries walk every model; a few dozen are plenty to reach their rules.
    if (g_fx.size() < 32) {
      g_fx.push_back(fm);
      g_fx_models.push_back(user);
    }
  }
}

// Every particle entry of a sequence: the joint its node hangs on, its start offsets and
// its placement at a few frames.
void particle_entries_of(const studio::MoveSet& mv, const studio::MoveSeq& s) {
  if (s.wzx == nullptr) return;
  const VaskModel* user = user_model();
  const studio::FxList list{g_fx.data(), g_fx_models.data(), g_fx.size()};
  static studio::JointScratch js;
  studio::Sides sides;
  sides.user = user;
  for (int32_t i : s.order) {
    VaskWzxEntry e{};
    if (!vask_wzx_entry(s.wzx, i, &e) || e.type != 3) continue;
    const int fx = studio::linked_fx(list, e, s.box);
    const VaskModel* linked = fx >= 0 ? g_fx_models[size_t(fx)] : nullptr;
    int j = -1;
    if (!studio::node_joint(e, s.box ? nullptr : user, s.slot, s.box, linked, j)) continue;
    const float bp[3] = {-40, 0, 0}, br[3] = {0, 1.5f, 0}, jsc[3] = {e.value_f, 1, 2}, off[3] = {1, -2, 3};
    (void)studio::node_start(e.follow, bp, br, s.scale, jsc, off);
    const studio::MoveNode n{1, j, s.box, fx};
    studio::Placement p;
    for (int f : {0, 7, 60}) {
      studio::UserPose pose;
      if ((f & 1) != 0 && user != nullptr && user->joint_count > 0) {
        static std::vector<float> world, scale;
        world.assign(size_t(user->joint_count) * 12, 0.0f);
        scale.assign(size_t(user->joint_count) * 3, 1.0f);
        if (vask_model_joint_world(user, s.anim, float(f), world.data(), scale.data())) {
          pose.world = world.data();
          pose.joints = user->joint_count;
          pose.anim = s.anim;
          pose.frame = float(f);
        }
      }
      (void)studio::node_place(mv, sides, n, f, pose, js, p);
      (void)studio::fxnode_line(f, n, p);
    }
  }
}

// The input's bytes as the particle system's quads of a frame.
void quads_of(const uint8_t* data, size_t size) {
  static std::vector<VaskParticleQuad> quads;
  quads.resize(std::min<size_t>(size / sizeof(VaskParticleQuad), 256));
  if (!quads.empty()) memcpy(quads.data(), data, quads.size() * sizeof(VaskParticleQuad));
  static const int white = 0, textured = 1;
  studio::PGroups groups{&white, [](const void*, uint32_t key) -> const void* { return key & 1 ? &textured : nullptr; },
                         nullptr};
  static std::vector<studio::ParticleVertex> verts;
  static std::vector<studio::PRun> runs;
  verts.clear();
  runs.clear();
  studio::particle_runs(quads.data(), quads.size(), -40, groups, verts, runs);
  std::string line;
  if (!quads.empty()) (void)studio::ptcl_kind_line(quads.data(), quads.size(), quads[0].kind, 3, line);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  const size_t a = size_t(data[0] | data[1] << 8), b = size_t(data[2] | data[3] << 8);
  const uint8_t choice = data[4];
  const uint8_t* p = data + 5;
  size_t left = size - 5;
  const size_t na = a < left ? a : left;
  left -= na;
  const size_t nb = b < left ? b : left;
  left -= nb;
  const VaskModel* user = user_model();
  const int anim = choice & 1;
  static const int kMoves[4] = {1, 214, 215, 353};
  studio::MoveSet mv;
  mv.user_delay = (choice >> 3) & 3;
  mv.set_move_effect(read_part(p, na), read_part(p + na, nb), kMoves[(choice >> 1) & 3], 1, anim, user, nullptr);
  mv.set_move_after(read_part(p + na + nb, left), user, nullptr);
  (void)mv.target_half_frames(nullptr);
  int slot = 0;
  (void)mv.target_reaction(user, &slot);
  (void)mv.timeline_extra(anim, user, nullptr);
  mv.seq.armed = true;
  mv.seq_begin(anim, user, nullptr);
  g_fx.clear();
  g_fx_models.clear();
  fx_models_of(mv.seq, true);
  fx_models_of(mv.tseq, false);
  fx_models_of(mv.aseq, false);
  particle_entries_of(mv, mv.seq);
  particle_entries_of(mv, mv.tseq);
  particle_entries_of(mv, mv.aseq);
  quads_of(data, size);
  std::vector<studio::GhostAt> ghosts;
  for (int f = 0; f < 120; ++f) frame(mv, f, anim, ghosts);
  for (int f = 119; f >= 0; --f) frame(mv, f, anim, ghosts);
  // The particle clock over the same play, held and stepped, forward then back.
  const int loop2 = studio::particle_loop2(studio::anim_floor(user, anim), mv.seq.running,
                                           studio::MoveSet::half_lead(mv.seq, user, nullptr), mv.move_tail);
  int sim_anim = -1, sim_frame = -1;
  for (int k = 0; k < 240; ++k) {
    const int f = k < 120 ? k : 239 - k;
    const int hf = 2 * f + 1;
    const studio::ParticleRun run =
        studio::particle_run(sim_anim, sim_frame, anim, hf, loop2, (choice & 0x20) != 0, mv.seq.running, choice >> 6);
    for (int i = 0; i < run.n && i < 4096; ++i) (void)studio::particle_step_at(hf, run.n, i, loop2);
    sim_anim = anim;
    sim_frame = hf;
  }
  // The battle camera over the same play, with the box and with the creature as the target,
  // as the view walks it: frame by frame forward, then back in long strides, each of which
  // replays it from the first frame.
  if (user != nullptr && studio::cam_follows(mv, anim)) {
    static studio::JointScratch cam_js;
    const uint32_t seed = uint32_t(choice) * 0x9E3779B9u;
    for (const VaskModel* target : {static_cast<const VaskModel*>(nullptr), user}) {
      studio::Sides sides;
      sides.user = user;
      sides.target = target;
      VaskBattleCamera* cam = vask_bcam_create(seed);
      int cam_frame = -1;
      for (int f = 0; f < 120; ++f) (void)studio::cam_step(cam, mv, sides, seed, f, cam_frame, cam_js);
      for (int f = 119; f >= 0; f -= 13) (void)studio::cam_step(cam, mv, sides, seed, f, cam_frame, cam_js);
      float eye[3], at[3], fov = 0;
      (void)vask_bcam_get(cam, eye, at, &fov);
      vask_bcam_free(cam);
    }
  }
  (void)mv.timeline_extra(anim, user, nullptr);
  return 0;
}
