// A playing move's particle entries in the view: each starts its emitter from the move's
// bank in the view's particle system, hung on a joint of its side or of an effect model,
// and the nodes that follow are moved onto their joints every frame before the system
// steps. The frame's quads then become the particle program's vertices and runs.
#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>

#include "doredo/webgpu/api.hpp"
#include "studio/log.h"
#include "viewer_impl.hpp"

namespace studio {

namespace {

// Turns the state of a playing move at one frame into the things the view draws. seq_particle
// starts an emitter when its entry comes up and leaves a MoveNode behind; seq_follow later reads
// those nodes, drops the dead ones and moves the ones that are due. The ghost, billboard, leaves
// and warp passes rebuild their own list for the current frame, working from box_frame and once
// and keeping just the GPU objects between frames. particle_layers comes last in that path: it
// appends the box, the particles, the bolts and the full-screen layers to one vertex list and
// uploads it. The three sequences in moves are shared by these passes, so they must agree on when
// an entry is live.
constexpr float kQuarterTurn = 1.57079632679f;

// The switches of the particle nodes, read once per process so that a play can't change
// them half-way.
struct NodeEnv {
  // Kept apart from the text so that a variable set to an empty string still counts as set:
  // fx_joint_shift gets nullptr just when the variable is absent.
  bool has_shift = false;
  std::string shift;
  // Presence alone turns this on; even a value of 0 does.
  bool fxnode = false;
  // Separate from kind because kind 0 can be asked for too. The text is read as hexadecimal, and
  // text without hex digits gives 0.
  bool want_kind = false;
  uint32_t kind = 0;
  bool keep_root = false;
};
// A function-local static is filled on the first call, under the language's own lock, and later
// changes to the environment have no effect.
const NodeEnv& node_env() {
  static const NodeEnv env = [] {
    NodeEnv e;
    if (const char* v = getenv("VASK_FXJOINT_SHIFT")) e.has_shift = true, e.shift = v;
    e.fxnode = getenv("VASK_DEBUG_FXNODE") != nullptr;
    if (const char* v = getenv("VASK_DEBUG_PTCL_KIND")) e.want_kind = true, e.kind = uint32_t(strtoul(v, nullptr, 16));
    e.keep_root = fx_env_from_process().keep_root;
    return e;
  }();
  return env;
}

// Lookup callback for particle_runs, which passes the map back as a plain pointer. The key is
// bank, group and image packed together, so bank 2, group 1, image 3 is 0x00020103. The returned
// handle is borrowed: the map goes on owning the bind group and must outlive the runs that name
// it. A missing key gives nullptr, which makes the quad white.
const void* find_ptex(const void* ctx, uint32_t key) {
  const auto& groups = *static_cast<const std::map<uint32_t, wgpu::BindGroup>*>(ctx);
  const auto found = groups.find(key);
  return found == groups.end() ? nullptr : static_cast<const void*>(found->second.Get());
}

// The two sides as the view holds them at this frame: the models, their places on the
// battle line and how far the target's part has come.
Sides sides_of(const Viewer::Impl& v) {
  // Built afresh for each use, since the target's phase and the side models can change between
  // frames. Sides holds borrowed model pointers, so it shouldn't be kept past the call.
  Sides sides;
  sides.user = v.user_side();
  sides.target = v.target_side();
  sides.user_x = v.kUserX;
  sides.target_x = v.kTargetX;
  sides.phase = v.tgt_phase;
  return sides;
}

}  // namespace

// Starts entry i and decides its first placement. state becomes 2 when the entry has no usable
// bank or its emitter doesn't start, and 1 once it runs; a bad index or a sequence without a
// script leaves it untouched. The emitter must exist first, because every later step addresses it
// by its handle h.
void Viewer::Impl::seq_particle(MoveSeq& s, int i, int anim, float frame) {
  if (s.wzx == nullptr || i < 0 || size_t(i) >= s.state.size()) return;
  const size_t at = size_t(i);
  VaskWzxEntry e{};
  // The bank is asked for only after the entry itself could be read. A null bank is then simply
  // looked up like any other key and rejected by the test below.
  const VaskParticleBank* bank = vask_wzx_entry(s.wzx, i, &e) ? vask_wzx_bank(s.wzx, i) : nullptr;
  const auto slot = moves.move_banks.find(bank);
  if (ps == nullptr || bank == nullptr || slot == moves.move_banks.end()) {
    s.state[at] = 2;
    return;
  }
  const int h = vask_particles_start_link(ps, slot->second, e.emitter, int32_t(e.mode & 1u));
  if (h == 0) {
    logf(Level::Detail, "move", "%s entry %d: emitter %d didn't start", s.box ? "target" : "user", i, e.emitter);
    s.state[at] = 2;
    return;
  }
  s.state[at] = 1;
  if (at < s.handle.size()) s.handle[at] = h;
  vask_particles_node_flags(ps, h, e.mode);
  // The effect models and the target are placed on the timeline's whole frames.
  const int f = int(std::clamp(floorf(frame), float(INT32_MIN / 2), float(INT32_MAX / 2)));
  // The default place is the side's spot on the battle line, turned a quarter towards the other
  // side: positive for the user, negative for the target. A linked effect model overwrites both
  // arrays.
  float bp[3] = {s.box ? kTargetX : kUserX, 0, 0};
  float br[3] = {0, s.box ? -kQuarterTurn : kQuarterTurn, 0};
  const int fx = linked_fx(fx_list(), e, s.box);
  if (fx >= 0) {
    float scl[3];
    fx_place(fx_models[size_t(fx)], f, bp, br, scl);
  }
  float off[3] = {};
  vask_particles_node_position(ps, h, off);
  // Two single bits of mode, handed over with each scale. A mode of 0x220 has bits 5 and 9 set, so
  // both become 1.
  const int32_t apply = (e.mode >> 5) & 1u, motion = (e.mode >> 9) & 1u;
  // Entries with this flag sit at the origin, unturned and at scale 1, whatever side or effect
  // model they belong to. They return before a MoveNode is stored, so seq_follow doesn't touch
  // them.
  if ((e.flags & 4u) != 0) {
    const float zero[3] = {0, 0, 0}, one[3] = {1, 1, 1};
    vask_particles_node_set(ps, h, 0, zero, 0, 0);
    vask_particles_node_set(ps, h, 1, zero, 0, 0);
    vask_particles_node_set(ps, h, 2, one, apply, motion);
    return;
  }
  // fx_sources runs parallel to fx_models: one index must name the same effect model in both.
  const VaskModel* linked = fx >= 0 ? fx_sources[size_t(fx)] : nullptr;
  int j = -1;
  // On failure the emitter keeps running with state 1 but gets no node and no placement here. On
  // success j may still be negative, a code for a point that isn't a model joint, which is why the
  // branches below test j >= 0.
  if (!node_joint(e, s.box ? target_side() : user_side(), s.slot, s.box, linked, j)) return;
  // Values outside 1 to 7 mean the node follows nothing; node_start then gives it a complete fixed
  // placement.
  const int follow = e.follow >= 1 && e.follow <= 7 ? e.follow : 0;
  // Of this placement just the scale is used below, to stretch the emitter's offset. When a joint
  // can't be worked out it is reset, so that a half-filled result doesn't reach node_start.
  Placement jp;
  if (follow != 0) {
    vask_particles_node_link(ps, h, follow, int32_t((e.flags >> 1) & 1u), 1, int32_t((e.mode >> 1) & 1u));
    if (j >= 0 && linked != nullptr) {
      const FxModel& fm = fx_models[size_t(fx)];
      float pos[3], rot[3], scl[3];
      fx_place(fx_models[size_t(fx)], f, pos, rot, scl);
      const NodeEnv& env = node_env();
      if (!fx_joint(fm, *linked, j, f, fx_joint_shift(fm, env.has_shift ? env.shift.c_str() : nullptr), env.keep_root,
                    pos, rot, scl, jp))
        jp = Placement{};
    } else if (j >= 0 && s.box && target_side() != nullptr) {
      if (!target_joint(moves, user_side(), *target_side(), f, tgt_phase, j, kTargetX, fx_js, jp)) jp = Placement{};
    } else if (j >= 0 && !s.box && has_model) {
      // The user's joint is taken at the unrounded frame, unlike the target and the effect models,
      // which use the whole frame f.
      vask_model_part_chain(&model, anim, frame, j, jp.r, jp.s);
    }
  }
  // The position is set in every case. Scale and rotation are set only where node_start says the
  // follow mode doesn't take them from the joint; setting them anyway would compete with the
  // linked values.
  const NodeSets ns = node_start(follow, bp, br, s.scale, jp.s, off);
  vask_particles_node_set(ps, h, 0, ns.pos, 0, 0);
  if (ns.set_scale) vask_particles_node_set(ps, h, 2, ns.scale, apply, motion);
  if (ns.set_rot) vask_particles_node_set(ps, h, 1, ns.rot, 0, 0);
  if (at < s.joint.size()) s.joint[at] = j;
  // Stored for follow 0 as well: seq_follow asks the particle system whether a node is due before
  // moving it.
  move_nodes.push_back(MoveNode{h, j, s.box, fx});
}

// Moves the nodes for frame f and removes the dead ones from move_nodes in the same pass. The
// user's joints come from jw, the world pose already worked out for this frame, so jw has to be
// filled before the call when have_world is true.
void Viewer::Impl::seq_follow(int anim, int pf, int f, bool have_world) {
  if (ps == nullptr) return;
  UserPose pose;
  if (have_world && has_model) {
    pose.world = jw.data();
    // Each joint takes 12 floats. The smaller of the two counts is used, so 240 floats with a
    // joint_count of 25 gives 20 joints, and node_place refuses anything past them.
    pose.joints = int(std::min(jw.size() / 12, size_t(std::max(model.joint_count, 0))));
  }
  pose.anim = anim;
  pose.frame = float(pf);
  const NodeEnv& env = node_env();
  Sides sides = sides_of(*this);
  // Survivors are written back over the front of the list in their old order. kept is at most k,
  // so no unread node is overwritten: of A, dead B and C, the list ends as A, C with kept 2.
  size_t kept = 0;
  for (size_t k = 0; k < move_nodes.size(); ++k) {
    const MoveNode n = move_nodes[k];
    if (!vask_particles_node_alive(ps, n.handle)) continue;
    // Kept before the tests that follow, so a node that isn't due, or whose joint can't be placed
    // this time, stays listed and is tried again next frame.
    move_nodes[kept++] = n;
    if (!vask_particles_node_due(ps, n.handle)) continue;
    Placement p;
    if (n.fx >= 0 && size_t(n.fx) < fx_models.size()) {
      const FxModel& fm = fx_models[size_t(n.fx)];
      float pos[3], rot[3], scl[3];
      fx_place(fx_models[size_t(n.fx)], f, pos, rot, scl);
      if (!fx_joint(fm, *fx_sources[size_t(n.fx)], n.joint, f,
                    fx_joint_shift(fm, env.has_shift ? env.shift.c_str() : nullptr), env.keep_root, pos, rot, scl, p))
        continue;
      if (env.fxnode) logf(Level::Info, "fxnode", "%s", fxnode_line(f, n, p).c_str());
    } else if (!node_place(moves, sides, n, f, pose, fx_js, p)) {
      continue;
    }
    vask_particles_node_follow(ps, n.handle, p.p, p.r, p.s);
  }
  move_nodes.resize(kept);
}

// Prepares one posed copy of the user's model per after-image: after_images names the times and
// strengths, and each copy gets its own vertex and camera buffers. ghosts grows to the largest
// number needed and is reused, so ghosts[k] belongs to ghost_now[k] for this frame alone.
void Viewer::Impl::ghosts_at(const CameraBlock& u) {
  after_images(moves, box_frame, once, anim_t, ghost_now);
  // Nothing to repeat without a model or a shown animation, nor while the move hides the user.
  if (!ghost_now.empty() && (!has_model || anim_last < 0 || (moves.user_hidden && once >= 0))) ghost_now.clear();
  if (ghost_now.size() > kMaxGhosts) ghost_now.resize(kMaxGhosts);
  const size_t meshes = size_t(std::max(model.mesh_count, 0));
  while (ghosts.size() < ghost_now.size()) {
    Ghost g;
    // One buffer per mesh, 80 bytes a vertex and at least 16, so 100 vertices take 8000 bytes and
    // an empty mesh still gets a valid buffer. The upload below is sized by sizeof(VaskVertex), so
    // the 80 has to follow that type.
    for (size_t i = 0; i < meshes; ++i)
      g.vb.push_back(make_buffer(std::max<uint64_t>(80 * uint64_t(std::max(model.meshes[i].vertex_count, 0)), 16),
                                 WGPUBufferUsage_Vertex | WGPUBufferUsage_CopyDst));
    // Each ghost needs its own uniform buffer: queued writes land before the submitted draws run,
    // so with a shared one all ghosts would take the last alpha.
    g.ub = make_buffer(kCameraBytes, WGPUBufferUsage_Uniform | WGPUBufferUsage_CopyDst);
    WGPUBindGroupEntry e{};
    e.binding = 0;
    e.buffer = g.ub.Get();
    e.size = kCameraBytes;
    WGPUBindGroupDescriptor d{};
    d.layout = layout0.Get();
    d.entryCount = 1;
    d.entries = &e;
    g.cg = wgpu::BindGroup::Acquire(doredo::webgpu::api().wgpuDeviceCreateBindGroup(device.Get(), &d));
    ghosts.push_back(std::move(g));
  }
  // Scratch space shared by the ghosts. The pointers in out are taken after each resize, because a
  // resize may move the data, and one ghost's pose is uploaded before the next overwrites it.
  ghost_posed.resize(meshes);
  std::vector<VaskVertex*> out(meshes);
  for (size_t i = 0; i < meshes; ++i) {
    ghost_posed[i].resize(size_t(std::max(model.meshes[i].vertex_count, 0)));
    out[i] = ghost_posed[i].data();
  }
  for (size_t k = 0; k < ghost_now.size(); ++k) {
    Ghost& g = ghosts[k];
    if (g.vb.size() != meshes) continue;  // made for another model: nothing to draw into
    if (!vask_model_pose_view(&model, anim_last, ghost_now[k].time, has_billboards ? view : nullptr, out.data()))
      continue;
    for (size_t i = 0; i < meshes; ++i)
      if (!ghost_posed[i].empty())
        write_buffer(g.vb[i], ghost_posed[i].data(), ghost_posed[i].size() * sizeof(VaskVertex));
    // The camera is the same as the main picture's; just the ghost strength differs.
    CameraBlock ug = u;
    ug.ghost[0] = ghost_now[k].alpha;
    write_buffer(g.ub, &ug, sizeof ug);
  }
}

// Collects the billboard looks live at box_frame and poses each to fill the view. billboard_now
// holds raw pointers into billboard_inst, which owns the instances, so it has to be refilled after
// anything removes from that map.
void Viewer::Impl::billboards_at(const float mv_rows[12], float cam_near, float fov, float aspect) {
  billboard_now.clear();
  if (box_frame < 0 || once < 0) return;
  const CameraAxes cam = camera_axes(mv_rows);
  for (MoveSeq* S : {&moves.seq, &moves.tseq, &moves.aseq}) {
    // A sequence counts when it has a script, is running, belongs to the animation being played
    // and has reached its first frame. The same test stands in the leaves, warp and bolt passes.
    if (S->wzx == nullptr || !S->running || S->anim != once || box_frame < S->first_frame) continue;
    // Once the target's part has taken over, the user's looks leave the screen.
    if (S == &moves.seq && moves.tseq.wzx != nullptr && moves.box_on && box_frame >= moves.tseq.first_frame) continue;
    for (size_t e = 0; e < S->start.size(); ++e) {
      VaskWzxBillboard rec{};
      if (!vask_wzx_billboard(S->wzx, int(e), &rec)) continue;
      // Entry starts count two to a view frame and are rounded up: start 5 with first_frame 10
      // gives (5 + 1) / 2 + 10 = 13, and start 4 gives 12. The 64-bit sum keeps large starts from
      // overflowing.
      const int64_t sf = (int64_t(S->start[e]) + 1) / 2 + S->first_frame;
      if (box_frame < sf) continue;
      // The instance is stored even if its model can't be read, so loading is tried once per
      // script and entry, not on each frame.
      std::unique_ptr<Inst>& in = billboard_inst[{S->wzx, int(e)}];
      if (!in) {
        in = std::make_unique<Inst>();
        if (vask_wzx_model(S->wzx, int(e), &in->model)) inst_build(*in);
      }
      if (in->model.mesh_count <= 0) continue;
      const int len = int(floorf(std::max(0.0f, vask_model_animation_length(&in->model, rec.anim))));
      // A false result means the animation has run out. True with anim still -1 means the look is
      // drawn without an animation.
      int anim = -1, frame = 0;
      if (!billboard_frame(rec.anim, in->model.animation_count, len, rec.loop != 0, box_frame - sf, anim, frame))
        continue;
      float pose[12];
      billboard_pose(cam, cam_near, fov, aspect, in->model.bounds_min, in->model.bounds_max, pose);
      inst_pose(*in, anim, float(frame), pose, false, -2, 0);
      billboard_now.push_back(in.get());
    }
  }
}

// Reruns each live leaves entry from its first frame up to box_frame. No simulation is carried
// between frames, so jumping backwards or forwards gives the same leaves as playing straight
// through, at a cost that grows with the entry's age.
void Viewer::Impl::leaves_at() {
  leaves_now.clear();
  if (box_frame < 0 || once < 0) return;
  // A leaves entry is run from its start every frame; past this many frames it has ended.
  constexpr int64_t kMaxLeafFrames = 1 << 16;
  int pool = kLeafPool;
  std::vector<float> poses(size_t(kLeavesPerEntry) * 12);
  for (MoveSeq* S : {&moves.seq, &moves.tseq, &moves.aseq}) {
    if (S->wzx == nullptr || !S->running || S->anim != once || box_frame < S->first_frame) continue;
    if (S == &moves.seq && moves.tseq.wzx != nullptr && moves.box_on && box_frame >= moves.tseq.first_frame) continue;
    // Advances in the loop header, so skipped entries count too and an entry's seed depends on its
    // index alone. It wraps at 32 bits: entry 2 gets 0x0BD794EE.
    uint32_t counter = 0;
    for (size_t e = 0; e < S->start.size(); ++e, counter += 0x85EBCA77u) {
      VaskWzxLeaves rec{};
      if (!vask_wzx_leaves(S->wzx, int(e), &rec)) continue;
      const int64_t sf = (int64_t(S->start[e]) + 1) / 2 + S->first_frame;
      if (box_frame < sf || box_frame - sf >= kMaxLeafFrames) continue;
      const int n = leaf_share(rec.count, pool);
      if (n <= 0) continue;
      // The simulation must be created with the granted share, not the count asked for, so that it
      // matches the instances built below.
      rec.count = n;
      float origin[3], d[3], M[12];
      // Taken at the start frame sf, not at box_frame: the leaves leave from where the joint was
      // then and don't follow it.
      leaf_origin(moves, sides_at(int(sf), d, M), *S, rec, int(sf), fx_js, origin);
      // The same cam_seed gives the same leaves on every rerun. The extra value for the target
      // keeps equal entries of the two sides apart.
      const uint32_t seed = counter ^ cam_seed ^ (S->box ? 0x77u : 0u);
      VaskLeaves* leaves = vask_leaves_create(&rec, origin, S->scale, seed);
      if (leaves == nullptr) continue;
      bool live = true;
      // The end is inclusive, so one update has run on the start frame itself, and at sf + 3 there
      // have been four, each of two ticks.
      for (int64_t k = 0; live && k <= box_frame - sf; ++k) live = vask_leaves_update(leaves, 2) != 0;
      float alpha = 1;
      // An entry that has ended yields no leaves. The clamp keeps the count within the room in
      // poses.
      const int got = live ? std::clamp(vask_leaves_get(leaves, poses.data(), &alpha), 0, kLeavesPerEntry) : 0;
      vask_leaves_free(leaves);
      if (got <= 0) continue;
      auto& list = leaf_inst[{S->wzx, int(e)}];
      // Built once per script and entry, with the share granted at that time. Loading may stop
      // early, so the loop below is limited by the list's length as well as by got.
      if (list.empty()) {
        for (int i = 0; i < n; ++i) {
          auto in = std::make_unique<Inst>();
          if (!vask_wzx_model(S->wzx, int(e), &in->model)) break;
          inst_build(*in);
          list.push_back(std::move(in));
        }
      }
      for (size_t i = 0; i < size_t(got) && i < list.size(); ++i) {
        Inst& in = *list[i];
        if (in.model.mesh_count <= 0) continue;
        // The alpha is baked into each part's material group, so the groups are rebuilt just when
        // it changes.
        if (alpha != in.alpha_set) {
          for (Part& p : in.parts) {
            in.model.meshes[p.mesh].alpha = alpha;
            p.group = material_group(&in.model.meshes[p.mesh], p.mbuf, nullptr, nullptr, nullptr, nullptr, &in.model,
                                     &in.textures);
          }
          in.alpha_set = alpha;
        }
        float pose[12];
        pose_to_view(&poses[i * 12], kUserX, pose);
        inst_pose(in, -1, 0, pose, true, -2, 0);
        leaves_now.push_back(&in);
      }
    }
  }
}

// Collects the distortions live at box_frame, each with its place and picture. Nothing is gathered
// when can_copy is false.
void Viewer::Impl::warps_at() {
  warps_now.clear();
  if (once < 0 || box_frame < 0 || !can_copy) return;
  for (MoveSeq* S : {&moves.seq, &moves.tseq, &moves.aseq}) {
    if (S->wzx == nullptr || !S->running || S->anim != once || box_frame < S->first_frame) continue;
    if (S == &moves.seq && moves.tseq.wzx != nullptr && moves.box_on && box_frame >= moves.tseq.first_frame) continue;
    for (size_t e = 0; e < S->start.size(); ++e) {
      VaskWzxWarp rec{};
      if (!vask_wzx_warp(S->wzx, int(e), &rec) || rec.tex_rgba == nullptr || rec.tex_width <= 0 ||
          rec.tex_height <= 0 || rec.tex_width > 4096 || rec.tex_height > 4096)
        continue;
      const int64_t sf = (int64_t(S->start[e]) + 1) / 2 + S->first_frame;
      WarpNow w;
      float d[3], M[12];
      // Must pick the same frame as warp_at does: the current one for a warp that follows its
      // side, otherwise the start frame. If the two differed, the sides would be posed at one time
      // and the point taken at another.
      const int placed = rec.follow != 0 ? box_frame : int(std::clamp<int64_t>(sf, INT32_MIN, INT32_MAX));
      if (!warp_at(moves, sides_at(placed, d, M), *S, rec, sf, box_frame, fx_js, w.at)) continue;
      // Made on first use and then reused. WarpNow takes its own reference to the texture.
      wgpu::Texture& pic = warp_pics[{S->wzx, int(e)}];
      if (!pic) pic = make_texture(rec.tex_width, rec.tex_height, rec.tex_rgba);
      w.pic = pic;
      warps_now.push_back(w);
    }
  }
}

// Builds a second look for every part, with the environment picture added as one more texture
// stage. env_groups and env_bufs are indexed like parts, so they must be rebuilt when the parts or
// textures change.
void Viewer::Impl::env_build() {
  std::vector<wgpu::Texture> pictures = textures;
  pictures.push_back(env_tex);
  // The environment picture is appended after the model's own, so its index is the old count: with
  // five textures it is 5.
  const int e = int(textures.size());
  env_groups.assign(parts.size(), wgpu::BindGroup());
  env_bufs.assign(parts.size(), wgpu::Buffer());
  const uint32_t flags = env_stage_flags(env.em.mode, env.em.type);
  for (size_t i = 0; i < parts.size(); ++i) {
    Part& p = parts[i];
    if (p.mesh < 0 || p.mesh >= model.mesh_count) continue;
    // A copy, so that the extra stage doesn't reach the model's own mesh.
    VaskMesh mesh = model.meshes[p.mesh];
    const int n = std::clamp(mesh.stage_count, 0, 8);
    // Eight stages leave no room: the part keeps its own look.
    if (n >= 8) {
      env_groups[i] = p.group;
      continue;
    }
    VaskTexStage st{};
    st.texture = e;
    st.flags = flags;
    st.blending = env.value;
    st.su = st.sv = 1;
    mesh.stages[n] = st;
    mesh.stage_count = n + 1;
    // A negative first material value means the part has no values of its own, and the mesh copy
    // is enough. Otherwise its current stage values are copied and extended, or the part would
    // fall back to its initial look.
    if (p.mat[0] < 0) {
      env_groups[i] = material_group(&mesh, env_bufs[i], nullptr, nullptr, nullptr, nullptr, &model, &pictures);
      continue;
    }
    int32_t tex[8];
    float blend[8], xf[32];
    memcpy(tex, p.tex, sizeof tex);
    memcpy(blend, p.blend, sizeof blend);
    memcpy(xf, p.xf, sizeof xf);
    tex[n] = e;
    blend[n] = env.value;
    // Four transform values per stage, here ones then zeros: the third stage, n = 2, fills xf[8]
    // to xf[11].
    xf[4 * n] = 1, xf[4 * n + 1] = 1, xf[4 * n + 2] = 0, xf[4 * n + 3] = 0;
    env_groups[i] = material_group(&mesh, env_bufs[i], tex, blend, xf, p.mat, &model, &pictures);
  }
}

// cam_live is cleared first, so each early return leaves the move's camera off. The camera state
// is created on first need and then carried on by cam_step, which works with cam_frame.
void Viewer::Impl::cam_to(int f) {
  cam_live = false;
  if (!has_model || !cam_follows(moves, once)) return;
  if (bcam == nullptr) bcam = vask_bcam_create(cam_seed);
  Sides sides = sides_of(*this);
  cam_live = cam_step(bcam, moves, sides, cam_seed, f, cam_frame, fx_js);
}

// Fills pverts and pruns for the frame and uploads the vertices. The order of the calls is the
// order of the runs: box, particles, bolts, the previous picture, then the fade over them all. The
// runs hold borrowed bind group handles and offsets into pverts.
void Viewer::Impl::particle_layers(const float mv_rows[12], float fov, float aspect, bool blur_ok, float sb) {
  pverts.clear();
  pruns.clear();
  blur_now = false;
  // The box stands in for a target without a model.
  const bool box_drawn = moves.box_on && target_side() == nullptr && !(moves.box_hidden && once >= 0);
  if (box_drawn) {
    const BoxPose b = box_pose(moves, user_side(), nullptr, box_frame);
    box_run(b, kTargetX, kUserX, fades_now.box_fade_on ? fades_now.box_fade : nullptr, pwhite.Get(),
            int(overlays_now.target), pverts, pruns);
  }
  // Particles live in battle space: the camera's rows are taken through the battle-to-view
  // mapping (x, y, z) -> (-z, y, x - kUserX).
  float view[12];
  // Substituting the mapping into a row moves its x factor, negated, to z and its z factor to x:
  // the row (1, 0, 0, 0) becomes (0, 0, -1, 0).
  for (int r = 0; r < 3; ++r) {
    const float* m = mv_rows + 4 * r;
    view[4 * r + 0] = m[2];
    view[4 * r + 1] = m[1];
    view[4 * r + 2] = -m[0];
    view[4 * r + 3] = m[3] - m[2] * kUserX;
  }
  // The usual perspective scale: a field of 90 degrees gives 1, and with an aspect of 2 proj
  // starts at 0.5.
  const float fl = 1.0f / tanf(fov / 2);
  const float proj[4] = {fl / aspect, 0, fl, 0};
  // The first call only counts. The second may return fewer quads than that, so the list is cut to
  // what was really written.
  const int n = ps != nullptr ? std::max(0, vask_particles_quads(ps, view, proj, nullptr, 0)) : 0;
  quads.resize(size_t(n));
  const int got = n > 0 ? std::clamp(vask_particles_quads(ps, view, proj, quads.data(), n), 0, n) : 0;
  quads.resize(size_t(got));
  const NodeEnv& env = node_env();
  std::string line;
  if (env.want_kind && box_frame >= 0 && ptcl_kind_line(quads.data(), quads.size(), env.kind, box_frame, line))
    logf(Level::Info, "ptcl", "%s", line.c_str());
  PGroups groups;
  groups.white = pwhite.Get();
  groups.find = find_ptex;
  groups.ctx = &ptex;
  particle_runs(quads.data(), quads.size(), kUserX, groups, pverts, pruns);
  const CameraAxes cam = camera_axes(mv_rows);
  Sides sides = sides_of(*this);
  BoltGroups bolts;
  bolts.ctx = this;
  // Captures nothing, so it can serve as a plain function pointer; the viewer comes in through
  // ctx. An entry without a usable picture stores the white group, which also spares the check on
  // later frames.
  bolts.find = [](void* ctx, const VaskWzx* script, int entry, const VaskWzxBolt& rec) -> const void* {
    Impl& m = *static_cast<Impl*>(ctx);
    wgpu::BindGroup& g = m.bolt_tex[{script, entry}];
    if (!g) {
      const bool picture = rec.tex_rgba != nullptr && rec.tex_width > 0 && rec.tex_height > 0 &&
                           rec.tex_width <= 4096 && rec.tex_height <= 4096;
      g = picture ? m.particle_group(m.make_texture(rec.tex_width, rec.tex_height, rec.tex_rgba)) : m.pwhite;
    }
    return g.Get();
  };
  bolt_runs(moves, sides, box_frame, once, cam_seed, cam.eye, bolts, fx_js, pverts, pruns);
  // Distance of the full-screen quads from the eye: a tenth of the scene's radius but at least 2,
  // so radius 50 gives 5.
  const float d = std::max(2.0f, 0.1f * radius);
  if (blur_ok && sb > 0) {
    if (!prev) {
      WGPUTextureDescriptor td{};
      td.usage = WGPUTextureUsage_CopyDst | WGPUTextureUsage_TextureBinding;
      td.dimension = WGPUTextureDimension_2D;
      td.size = {uint32_t(w), uint32_t(h), 1};
      td.format = format;
      td.mipLevelCount = 1;
      td.sampleCount = 1;
      // A new texture holds no picture yet, so nothing is drawn from it in this call.
      prev = wgpu::Texture::Acquire(doredo::webgpu::api().wgpuDeviceCreateTexture(device.Get(), &td));
      prev_group = particle_group(prev);
      prev_frame = -1;
    } else if (prev_frame == box_frame || prev_frame == box_frame - 1) {
      // Half the view's height at distance d, so the quad covers the view exactly. It is drawn
      // when the kept picture is from this frame or the one before; after a jump from frame 40 to
      // 90 the old picture stays off.
      const float hh = d * tanf(fov / 2);
      // Strength 0.5 gives 127, and strengths above 1 stop at 255.
      const uint8_t a = uint8_t(std::min(255.0f, floorf(sb * 255)));
      const uint8_t prim[4] = {255, 255, 255, a}, envc[4] = {0, 0, 0, a};
      screen_run(cam, d, hh * aspect, hh, prim, envc, 0x480, prev_group.Get(), pverts, pruns);
    }
    blur_now = true;
  }
  if (fades_now.fade_on[0] && fades_now.fade[0][3] != 0) {
    // The factor 1.2 goes into the height once and into the width twice, 1.44 in all, so the fade
    // reaches past the view's edges.
    const float hh = d * tanf(fov / 2) * 1.2f;
    const uint8_t none[4] = {0, 0, 0, 0};
    screen_run(cam, d, hh * (float(w) / float(std::max(h, 1))) * 1.2f, hh, fades_now.fade[0], none, 0, pwhite.Get(),
               pverts, pruns);
  }
  if (pverts.empty()) return;
  const uint64_t bytes = uint64_t(pverts.size()) * sizeof(ParticleVertex);
  // The buffer starts at 65536 bytes or more and is replaced only when the frame needs more room.
  if (!pvbuf || pvcap < bytes) {
    pvcap = std::max<uint64_t>(bytes, 65536);
    pvbuf = make_buffer(pvcap, WGPUBufferUsage_Vertex | WGPUBufferUsage_CopyDst);
  }
  write_buffer(pvbuf, pverts.data(), size_t(bytes));
}

}  // namespace studio
