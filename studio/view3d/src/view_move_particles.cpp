// A move's particle nodes and the frame's particle runs, over plain inputs.
#include "view_move_particles.hpp"

#include "view_layers.hpp"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>

namespace studio {

// Decides where a move's effects hang and turns quads, bolts, the box and full-screen layers into
// triangles for the particle program. linked_fx, node_joint, node_start and node_place lead from
// an entry to a joint, then to a first placement and to the placement on later frames. The run
// builders append six vertices per quad to the caller's list and describe them in a PRun by first
// vertex and count, so several can fill one list in turn. Effects are worked out in battle space
// and go to the view as (-z, y, x - user_x); screen_run alone builds its corners directly in view
// space. No state is kept here: scratch space and lists belong to the caller.
int linked_fx(const FxList& list, const VaskWzxEntry& e, bool box) {
  // Without the link flag or a positive key the entry isn't tied to an effect model.
  if ((e.flags & 1u) == 0 || e.link_key <= 0) return -1;
  // Searched from the back, so the latest of several matches wins: with matches at 1 and 3 the
  // result is 3. The test-then-decrement form also copes with an empty list, where an unsigned
  // index would wrap.
  for (size_t i = list.count; i-- > 0;)
    if (list.fms[i].key == e.link_key && list.fms[i].box == box) return int(i);
  return -1;
}

// Chooses the joint in order of precedence: a part of the linked effect model, the code -2 for
// attach 16, a point of the box, then the owner's table. False leaves joint at -1 and means there
// is nothing to hang on. The negative codes aren't indices and must not reach a joint array.
bool node_joint(const VaskWzxEntry& e, const VaskModel* owner, int slot, bool box, const VaskModel* linked,
                int& joint) {
  joint = -1;
  if (linked != nullptr) {
    if (e.part < 0 || e.part >= linked->joint_count) return false;
    joint = e.part;
    return true;
  }
  // Tested before the owner, so it works for a side without a model too.
  if (e.attach == 16) {
    joint = -2;
    return true;
  }
  if (box && owner == nullptr) {
    // The box has three points: attach 0 gives -10, attach 1, 4 and 5 give -11, and every other
    // value, negative ones included, gives -12.
    joint = e.attach == 0 ? -10 : (e.attach == 1 || e.attach == 4 || e.attach == 5) ? -11 : -12;
    return true;
  }
  if (e.attach < 0 || e.attach > 15 || owner == nullptr) return false;
  // The slot is forced into the table's 17 rows, so slot 20 reads row 16. The entry found there
  // comes from the model's data and is checked against its joint count before use.
  const int j = owner->slot_points[std::clamp(slot, 0, 16)][e.attach];
  if (j < 0 || j >= owner->joint_count) return false;
  joint = j;
  return true;
}

// Works out which parts of the placement the node must be given and which the joint will supply.
// The term (s - 1) * off is what scaling adds to the emitter's offset: an offset of 3 at scale 2
// shifts the node by 3, and at scale 1 by nothing.
NodeSets node_start(int follow, const float bp[3], const float br[3], float s, const float js[3], const float off[3]) {
  NodeSets n;
  if (follow < 1 || follow > 7) {
    for (int k = 0; k < 3; ++k) n.pos[k] = bp[k] + (s - 1) * off[k], n.rot[k] = br[k], n.scale[k] = s;
    n.set_scale = n.set_rot = true;
    return n;
  }
  // When the joint supplies the scale, its factor counts towards the offset as well: s = 2 on a
  // joint of 0.5 gives kk = 1 and no shift. set_scale is then false, though n.scale is still
  // filled.
  const bool scaled = mode_has_scale(follow);
  for (int k = 0; k < 3; ++k) {
    const float kk = scaled ? s * js[k] : s;
    n.pos[k] = (kk - 1) * off[k];
    // A mode that takes its position from the joint gets just the offset's shift; adding the base
    // place too would count the position twice.
    if (!mode_has_position(follow)) n.pos[k] += bp[k];
    n.scale[k] = s;
    n.rot[k] = br[k];
  }
  n.set_scale = !scaled;
  n.set_rot = !mode_has_rotation(follow);
  return n;
}

// Placement of a side's node at frame f, in battle space. The user's real joints are read from the
// pose already computed; the target, the box and the code -2 go through owner_joint. False means
// no placement for this frame.
bool node_place(const MoveSet& mv, const Sides& sides, const MoveNode& n, int f, const UserPose& pose, JointScratch& js,
                Placement& out) {
  out = Placement{};
  if (!n.box && n.joint != -2) {
    // The pose the particle step has just worked out, whichever animation is shown.
    if (pose.world == nullptr || sides.user == nullptr || n.joint < 0 || n.joint >= pose.joints) return false;
    // Each joint is a 3 by 4 matrix stored by rows, so its translation is at 3, 7 and 11. Reading
    // it as (w[11] + user_x, w[7], -w[3]) undoes the battle-to-view mapping.
    const float* w = pose.world + 12 * size_t(n.joint);
    out.p[0] = w[11] + sides.user_x, out.p[1] = w[7], out.p[2] = -w[3];
    // Rotation and scale come from the part chain, not from the matrix. The pose must therefore
    // name the same animation and frame the matrices were made with.
    vask_model_part_chain(sides.user, pose.anim, pose.frame, n.joint, out.r, out.s);
    out.r[1] += 1.57079632679f;  // a quarter turn to face the target
    return true;
  }
  // Particles hang on the bare joints: a carrying model moves the creature's drawing only.
  Sides bare = sides;
  bare.carry_d = bare.carry_m = nullptr;
  return owner_joint(mv, bare, n.box, n.joint, f, js, out);
}

// One log line for a node. Just the first scale component is printed, and snprintf cuts a line
// that would outgrow the buffer.
std::string fxnode_line(int f, const MoveNode& n, const Placement& p) {
  char line[256];
  snprintf(line, sizeof line, "frame %d node %d part %d at %.3f,%.3f,%.3f rot %.3f,%.3f,%.3f scale %.3f", f, n.handle,
           n.joint, double(p.p[0]), double(p.p[1]), double(p.p[2]), double(p.r[0]), double(p.r[1]), double(p.r[2]),
           double(p.s[0]));
  return line;
}


// Appends the quads in their given order, which blending depends on, and starts a new run wherever
// the drawing state changes. The last run already in the list may be extended, so it has to end
// exactly at the end of verts.
void particle_runs(const VaskParticleQuad* quads, size_t n, float user_x, const PGroups& groups,
                   std::vector<ParticleVertex>& verts, std::vector<PRun>& runs) {
  if (quads == nullptr || n == 0) return;
  size_t at = verts.size();
  // Sized once for all quads, so the pointer taken next stays valid through the loop. at is both
  // the write position and the first vertex of a new run.
  verts.resize(at + 6 * n);
  ParticleVertex* out = verts.data();
  // Quads come in long stretches of one picture: the last lookup is kept.
  uint32_t last_key = 0;
  const void* last_group = nullptr;
  bool have_last = false;
  for (size_t i = 0; i < n; ++i) {
    const VaskParticleQuad& q = quads[i];
    const void* group = groups.white;
    // A key outside the picture tables' ranges names no picture: the quad is drawn white.
    if (q.textured != 0 && q.bank >= 0 && q.bank <= 0xFFFF && q.group >= 0 && q.group <= 0xFF && q.image >= 0 &&
        q.image <= 0xFF) {
      // The range tests above keep the three fields from overlapping: bank 1, group 2, image 3
      // packs to 0x00010203.
      const uint32_t key = uint32_t(q.bank) << 16 | uint32_t(q.group) << 8 | uint32_t(q.image);
      // have_last is needed because 0 is a valid key. A lookup that found nothing is remembered as
      // well, and its quads stay white.
      if (!have_last || key != last_key) {
        last_key = key;
        last_group = groups.find != nullptr ? groups.find(groups.ctx, key) : nullptr;
        have_last = true;
      }
      if (last_group != nullptr) group = last_group;
    }
    // Blend sits in bits 22 and 23 and noz in bit 28: kind 0x10400000 gives blend 1 with noz set.
    const uint32_t blend = (q.kind >> 22) & 3;
    const bool noz = (q.kind >> 28 & 1) != 0;
    const int pass = q.link == 1 ? 1 : 0;
    // A solid run is never extended, so particles that follow the box start their own run even
    // when the rest matches.
    if (runs.empty() || runs.back().solid || runs.back().blend != blend || runs.back().noz != noz ||
        runs.back().tex != group || runs.back().pass != pass) {
      PRun r;
      r.first = uint32_t(at);
      r.blend = blend;
      r.noz = noz;
      r.tex = group;
      r.pass = pass;
      runs.push_back(r);
    }
    // The four corners once, then the two triangles over them.
    ParticleVertex c[4];
    // Packed with the mode lowest, then the two references: 0x3F, 0x10 and 0x20 become 0x20103F.
    const uint32_t alpha = uint32_t(q.alpha_mode) | uint32_t(q.alpha_ref0) << 8 | uint32_t(q.alpha_ref1) << 16;
    for (int k = 0; k < 4; ++k) {
      ParticleVertex& v = c[k];
      v.pos[0] = -q.pos[k][2], v.pos[1] = q.pos[k][1], v.pos[2] = q.pos[k][0] - user_x;
      v.uv[0] = q.uv[k][0], v.uv[1] = q.uv[k][1];
      memcpy(v.ras, q.colour[k], 4);
      memcpy(v.prim, q.prim, 4);
      memcpy(v.env, q.env, 4);
      memcpy(v.mat, q.mat, 4);
      v.kind = q.kind;
      v.alpha = alpha;
    }
    ParticleVertex* o = out + at;
    for (int k = 0; k < 6; ++k) o[k] = c[kTri[k]];
    at += 6;
    runs.back().count += 6;
  }
}

// Appends the target's box as one solid run. Corners are built around the box's own origin, placed
// in battle space by box_point and then mapped to the view.
void box_run(const BoxPose& b, float target_x, float user_x, const uint8_t* box_fade, const void* white, int pass,
             std::vector<ParticleVertex>& verts, std::vector<PRun>& runs) {
  PRun r;
  r.first = uint32_t(verts.size());
  // Six faces of two triangles each. The number isn't counted from kBoxFaces, so the two have to
  // change together.
  r.count = 36;
  r.tex = white;
  r.solid = true;
  r.pass = pass;
  for (const BoxFace& face : kBoxFaces) {
    const float* n = face.normal;
    // Two axes across the face with u x v = n, so that the corners run anticlockwise seen
    // from outside and the back faces are the ones culled.
    const float a[3] = {fabsf(n[1]) > 0.5f ? 1.0f : 0.0f, fabsf(n[1]) > 0.5f ? 0.0f : 1.0f, 0};
    // u = a x n and v = n x u: the normal (0, 0, 1) with a = (0, 1, 0) gives u = (1, 0, 0) and v =
    // (0, 1, 0). Upright normals take the x axis for a instead, since a parallel axis would make u
    // zero.
    const float u[3] = {a[1] * n[2] - a[2] * n[1], a[2] * n[0] - a[0] * n[2], a[0] * n[1] - a[1] * n[0]};
    const float v[3] = {n[1] * u[2] - n[2] * u[1], n[2] * u[0] - n[0] * u[2], n[0] * u[1] - n[1] * u[0]};
    static const float kCorner[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    uint8_t colour[4];
    box_face_colour(face.shade, b.flash, box_fade, colour);
    ParticleVertex c[4];
    for (int k = 0; k < 4; ++k) {
      float local[3], battle[3];
      // The box is 14 wide and stands on its origin: the added 7 in y puts the top face at 14 and
      // the bottom face at 0.
      for (int i = 0; i < 3; ++i)
        local[i] = 7 * n[i] + (i == 1 ? 7.0f : 0.0f) + 7 * (kCorner[k][0] * u[i] + kCorner[k][1] * v[i]);
      box_point(b, target_x, local, battle);
      ParticleVertex& x = c[k];
      memset(static_cast<void*>(&x), 0, sizeof x);
      x.pos[0] = -battle[2], x.pos[1] = battle[1], x.pos[2] = battle[0] - user_x;
      memcpy(x.prim, colour, 4);
      x.alpha = 63;  // both alpha compares always pass
    }
    for (int k = 0; k < 6; ++k) verts.push_back(c[kTri[k]]);
  }
  runs.push_back(r);
}

// Splits a view matrix, three rows of four, into the camera's axes and its place. It relies on the
// rotation being orthonormal, so that its transpose is its inverse. With no rotation and a
// translation of (0, 0, -10) the eye is at (0, 0, 10).
CameraAxes camera_axes(const float rows[12]) {
  CameraAxes c;
  for (int k = 0; k < 3; ++k) {
    c.right[k] = rows[k];
    c.up[k] = rows[4 + k];
    c.back[k] = rows[8 + k];
    // The eye is -R^T t.
    c.eye[k] = -(rows[k] * rows[3] + rows[4 + k] * rows[7] + rows[8 + k] * rows[11]);
  }
  return c;
}

// Appends one quad facing the camera at distance d, with hw and hh as half its width and height.
// It gets a run of its own with noz set and pass 1, so it isn't mixed with the particles before
// it.
void screen_run(const CameraAxes& c, float d, float hw, float hh, const uint8_t prim[4], const uint8_t env[4],
                uint32_t kind, const void* tex, std::vector<ParticleVertex>& verts, std::vector<PRun>& runs) {
  PRun r;
  r.first = uint32_t(verts.size());
  r.count = 6;
  r.noz = true;
  r.tex = tex;
  r.pass = 1;
  static const float kCorner[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  ParticleVertex q[4];
  for (int k = 0; k < 4; ++k) {
    ParticleVertex& v = q[k];
    memset(static_cast<void*>(&v), 0, sizeof v);
    const float x = kCorner[k][0], y = kCorner[k][1];
    // back points from the scene to the eye, so subtracting it goes forward into the view.
    for (int i = 0; i < 3; ++i) v.pos[i] = c.eye[i] - c.back[i] * d + hw * x * c.right[i] + hh * y * c.up[i];
    // v is flipped because pictures start at the top: the lower left corner (-1, -1) gets (0, 1).
    v.uv[0] = (x + 1) / 2, v.uv[1] = (1 - y) / 2;
    memcpy(v.prim, prim, 4);
    memcpy(v.env, env, 4);
    v.kind = kind;
    v.alpha = 63;
  }
  for (int k = 0; k < 6; ++k) verts.push_back(q[kTri[k]]);
  runs.push_back(r);
}

// Appends the bolts live at box_frame. Each one is created, stepped up to this frame, turned into
// quads and freed again, so the result depends on the frame and the seed and not on which frames
// were shown before.
void bolt_runs(const MoveSet& mv, const Sides& sides, int box_frame, int once, uint32_t cam_seed, const float eye[3],
               const BoltGroups& groups, JointScratch& js, std::vector<ParticleVertex>& verts,
               std::vector<PRun>& runs) {
  if (once < 0 || box_frame < 0) return;
  // A bolt is run from its start on every frame; past this many frames it has long ended.
  constexpr int64_t kMaxBoltFrames = 1 << 16;
  constexpr int kMaxBoltQuads = 1 << 16;
  // The eye arrives in view space while the bolts are built in battle space, so the mapping is
  // undone here.
  const float eye_b[3] = {eye[2] + sides.user_x, eye[1], -eye[0]};
  std::vector<float> xyz, uv;
  std::vector<uint8_t> rgba;
  for (const MoveSeq* S : {&mv.seq, &mv.tseq, &mv.aseq}) {
    if (S->wzx == nullptr || !S->running || S->anim != once || box_frame < S->first_frame) continue;
    // Moves on for skipped entries too, so a bolt's seed doesn't depend on which other entries are
    // bolts.
    uint32_t counter = 0;
    for (size_t e = 0; e < S->start.size(); ++e, counter += 0x9E3779B1u) {
      VaskWzxBolt rec{};
      if (!vask_wzx_bolt(S->wzx, int(e), &rec)) continue;
      const int64_t sf = (int64_t(S->start[e]) + 1) / 2 + S->first_frame;
      if (box_frame < sf || box_frame - sf >= kMaxBoltFrames) continue;
      VaskBolt* bolt = vask_bolt_create(&rec, counter ^ cam_seed ^ (S->box ? 0x55u : 0u));
      bool live = bolt != nullptr;
      // The end is inclusive: on the start frame one update of two ticks has already run. A bolt
      // that dies on the way gives no quads.
      for (int64_t k = 0; live && k <= box_frame - sf; ++k) live = vask_bolt_update(bolt, 2) != 0;
      float owner[3] = {S->box ? sides.target_x : sides.user_x, 0, 0};
      Placement p;
      // The joint is taken at the current frame, so the bolt stays with its owner as it moves.
      // Part 0, or a joint that can't be placed, leaves the side's spot on the battle line.
      if (rec.part > 0 && owner_joint(mv, sides, S->box, rec.part, box_frame, js, p))
        owner[0] = p.p[0], owner[1] = p.p[1], owner[2] = p.p[2];
      // The count without outputs stops at `max` like the filled call: it is asked with room.
      const int nq = live ? std::clamp(vask_bolt_quads(bolt, eye_b, owner, nullptr, nullptr, nullptr, kMaxBoltQuads), 0,
                                       kMaxBoltQuads)
                          : 0;
      if (nq > 0) {
        // Four corners per quad, with 3 floats of position, 2 of texture and 4 bytes of colour
        // each. The second call is limited to nq quads, the room made here.
        xyz.resize(size_t(nq) * 12);
        uv.resize(size_t(nq) * 8);
        rgba.resize(size_t(nq) * 16);
        const int got = std::clamp(vask_bolt_quads(bolt, eye_b, owner, xyz.data(), uv.data(), rgba.data(), nq), 0, nq);
        PRun r;
        r.first = uint32_t(verts.size());
        // Agrees with bits 22 and 23 of the kind written into the vertices below, where 0x00500400
        // also gives 1.
        r.blend = 1;
        r.tex = groups.find != nullptr ? groups.find(groups.ctx, S->wzx, int(e), rec) : nullptr;
        for (int q = 0; q < got; ++q) {
          ParticleVertex c[4];
          for (int k = 0; k < 4; ++k) {
            ParticleVertex& v = c[k];
            memset(static_cast<void*>(&v), 0, sizeof v);
            const float* b = &xyz[size_t(q) * 12 + size_t(k) * 3];
            v.pos[0] = -b[2], v.pos[1] = b[1], v.pos[2] = b[0] - sides.user_x;
            v.uv[0] = uv[size_t(q) * 8 + size_t(k) * 2], v.uv[1] = uv[size_t(q) * 8 + size_t(k) * 2 + 1];
            memcpy(v.ras, &rgba[size_t(q) * 16 + size_t(k) * 4], 4);
            // Textured, a trail, added.
            v.kind = 0x00500400u;
            v.alpha = 63;
          }
          for (int k = 0; k < 6; ++k) verts.push_back(c[kTri[k]]);
          r.count += 6;
        }
        runs.push_back(r);
      }
      vask_bolt_free(bolt);
    }
  }
}

// Maps k frames since the start onto an animation frame. With length 30, a looping k of 65 gives
// frame 5, while a single play ends at k = 30 with false. An animation number the model doesn't
// have returns true with out_anim -1, so the model is still shown.
bool billboard_frame(int anim, int animation_count, int len, bool loop, int64_t k, int& out_anim, int& out_frame) {
  out_anim = -1;
  out_frame = 0;
  if (anim < 0 || anim >= animation_count) return true;
  // An empty animation counts as one frame, which also keeps the remainder below from dividing by
  // zero.
  len = std::max(len, 1);
  if (loop) {
    // The second remainder brings a negative k into range: -1 with length 30 gives 29.
    k = ((k % len) + len) % len;
  } else if (k >= len) {
    return false;
  }
  out_anim = anim;
  out_frame = int(std::max<int64_t>(k, 0));
  return true;
}

// Places a model flat in front of the near plane and stretches its bounds to the view's size. With
// cam_near 1 and a field of 90 degrees, d is 1.1 and h is 2.2, so a model 4 high is scaled by
// 0.55. The model's origin, not the middle of its bounds, lands on the view's axis.
void billboard_pose(const CameraAxes& c, float cam_near, float fov, float aspect, const float bmin[3],
                    const float bmax[3], float out[12]) {
  const float d = 1.1f * cam_near;
  // A model without width or height would otherwise divide by zero.
  const float bx = std::max(bmax[0] - bmin[0], 0.0001f), by = std::max(bmax[1] - bmin[1], 0.0001f);
  const float h = 2 * d * tanf(fov / 2), w = h * aspect;
  for (int r = 0; r < 3; ++r) {
    out[3 * r + 0] = c.right[r] * (w / bx);
    out[3 * r + 1] = c.up[r] * (h / by);
    // The depth axis is zeroed, so the whole model lies in one plane just past the near distance.
    out[3 * r + 2] = 0;
    out[9 + r] = c.eye[r] - c.back[r] * d;
  }
}

// Finds the point the leaves start from at frame sf. The side's spot on the battle line is written
// first, so each early return still leaves a usable origin.
void leaf_origin(const MoveSet& mv, const Sides& sides, const MoveSeq& s, const VaskWzxLeaves& rec, int sf,
                 JointScratch& js, float out[3]) {
  out[0] = s.box ? sides.target_x : sides.user_x, out[1] = 0, out[2] = 0;
  if (s.box && sides.target == nullptr) {
    // Half the box's height of 14, so the point is its middle.
    static const float kUp[3] = {0, 7, 0};
    box_point(box_pose(mv, sides.user, nullptr, sf), sides.target_x, kUp, out);
    return;
  }
  const VaskModel* side = s.box ? sides.target : sides.user;
  if (side == nullptr || rec.attach < 0 || rec.attach > 15) return;
  // Leaves take their point from the row of the sequence's part, not of its slot.
  const int joint = side->slot_points[std::clamp(s.part, 0, 16)][rec.attach];
  if (joint < 0 || joint >= side->joint_count) return;
  Placement p;
  if (owner_joint(mv, sides, s.box, joint, sf, js, p)) out[0] = p.p[0], out[1] = p.p[1], out[2] = p.p[2];
}

// Converts a pose of nine axis values and a translation from battle to view space. in and out must
// not overlap: the first values are overwritten before the last ones are read from them.
void pose_to_view(const float in[12], float user_x, float out[12]) {
  for (int k = 0; k < 3; ++k) {
    out[k] = -in[6 + k];
    out[3 + k] = in[3 + k];
    out[6 + k] = in[k];
  }
  out[9] = -in[11], out[10] = in[10], out[11] = in[9] - user_x;
}

// Gives a distortion's size, strength and centre at box_frame, or false outside its life. The
// centre is in view space.
bool warp_at(const MoveSet& mv, const Sides& sides, const MoveSeq& s, const VaskWzxWarp& rec, int64_t sf, int box_frame,
             JointScratch& js, WarpAt& out) {
  out = WarpAt{};
  if (rec.frames <= 0 || box_frame < sf) return false;
  // rec.frames counts two ticks to a view frame: with 20, five frames after the start tk is 10 and
  // pr 0.5, and the warp is over after ten frames.
  const int64_t tk = 2 * (int64_t(box_frame) - sf);
  if (tk >= rec.frames) return false;
  const float pr = float(double(tk) / double(rec.frames));
  const float frames = float(rec.frames);
  // The size climbs in a straight line to frames * size at the peak and then falls towards zero.
  // With 20 frames, size 2 and peak 0.25 it reaches 40 and is down to about 26.7 at pr 0.5. A peak
  // of 0 skips the climb, which would divide by zero.
  if (rec.peak != 0 && rec.peak >= pr) out.half = frames * rec.size * pr / rec.peak;
  else out.half = frames * rec.size * (1 - pr) / (1 - rec.peak);
  // Strength falls evenly from the very start and doesn't wait for the peak: at pr 0.5 half is
  // left.
  out.strength = (1 - pr) * rec.strength;
  // Unusable values in the record would otherwise carry infinities or NaN into the drawing.
  if (!std::isfinite(out.half) || !std::isfinite(out.strength)) return false;
  const int at = rec.follow != 0 ? box_frame : int(std::clamp<int64_t>(sf, INT32_MIN, INT32_MAX));
  float p[3] = {s.box ? sides.target_x : sides.user_x, 0, 0};
  if (s.box && sides.target == nullptr) {
    static const float kUp[3] = {0, 7, 0};
    box_point(box_pose(mv, sides.user, nullptr, at), sides.target_x, kUp, p);
  } else {
    Placement q;
    // If the point can't be worked out, the side's spot on the battle line stands.
    if (owner_joint(mv, sides, s.box, -2, at, js, q)) p[0] = q.p[0], p[1] = q.p[1], p[2] = q.p[2];
  }
  out.c[0] = -p[2], out.c[1] = p[1], out.c[2] = p[0] - sides.user_x;
  return true;
}

// Sums up the quads of one exact kind for the log: count, ranges of the centres in battle space,
// edge lengths and alpha. Without a match it returns false and leaves out as it was, which also
// spares the means a division by zero.
bool ptcl_kind_line(const VaskParticleQuad* quads, size_t n, uint32_t want, int frame, std::string& out) {
  int count = 0;
  double xmin = 1e30, xmax = -1e30, ymin = 1e30, ymax = -1e30, ysum = 0, zmin = 1e30, zmax = -1e30;
  double emin = 1e30, emax = 0;
  int amin = 255, amax = 0;
  int64_t asum = 0;
  for (size_t i = 0; quads != nullptr && i < n; ++i) {
    const VaskParticleQuad& q = quads[i];
    if (q.kind != want) continue;
    ++count;
    double c[3], d2 = 0;
    for (int k = 0; k < 3; ++k) {
      // Corners 0 and 2 are opposite, so their midpoint is the quad's centre. The edge is measured
      // from corner 0 to corner 1.
      c[k] = (double(q.pos[0][k]) + double(q.pos[2][k])) / 2;
      const double d = double(q.pos[1][k]) - double(q.pos[0][k]);
      d2 += d * d;
    }
    const double edge = sqrt(d2);
    xmin = std::min(xmin, c[0]), xmax = std::max(xmax, c[0]);
    ymin = std::min(ymin, c[1]), ymax = std::max(ymax, c[1]), ysum += c[1];
    zmin = std::min(zmin, c[2]), zmax = std::max(zmax, c[2]);
    emin = std::min(emin, edge), emax = std::max(emax, edge);
    amin = std::min(amin, int(q.prim[3])), amax = std::max(amax, int(q.prim[3]));
    asum += q.prim[3];
  }
  if (count == 0) return false;
  char line[320];
  snprintf(line, sizeof line,
           "frame %d kind %08X: %d  x %.1f..%.1f  y %.1f..%.1f (mean %.1f)  z %.1f..%.1f  edge %.2f..%.2f  prim a "
           "%d..%d (mean %d)",
           frame, want, count, xmin, xmax, ymin, ymax, ysum / count, zmin, zmax, emin, emax, amin, amax,
           int(asum / count));
  out = line;
  return true;
}

}  // namespace studio
