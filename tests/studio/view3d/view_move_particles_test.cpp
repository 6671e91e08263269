// A move's particle nodes and the frame's particle runs without a device: the joint an
// entry hangs on, the effect model it links to, the offsets a starting node is given by its
// follow mode, where a node is put each frame, the quads' vertices and how they split into
// runs, and the two debug lines.
#include <gtest/gtest.h>

#include <math.h>

#include <string>
#include <vector>

#include "../../support/studio_model_writer.h"
#include "../../support/wzx_writer.h"
#include "vask/formats.hpp"
#include "view_move_particles.hpp"

using namespace studio;

namespace {

VaskModel mp_owner() {
  VaskModel m{};
  m.joint_count = 9;
  for (auto& row : m.slot_points)
    for (int32_t& p : row) p = -1;
  m.slot_points[2][3] = 6;
  m.slot_points[2][4] = 30;  // not one of its joints
  return m;
}

void mp_expect3(const float* got, float x, float y, float z, const std::string& what) {
  EXPECT_NEAR(got[0], x, 1e-4) << what;
  EXPECT_NEAR(got[1], y, 1e-4) << what;
  EXPECT_NEAR(got[2], z, 1e-4) << what;
}

VaskParticleQuad mp_quad(uint32_t kind, uint8_t link, int textured, float x) {
  VaskParticleQuad q{};
  const float c[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int k = 0; k < 4; ++k) {
    q.pos[k][0] = x + c[k][0], q.pos[k][1] = c[k][1], q.pos[k][2] = 3;
    q.uv[k][0] = c[k][0], q.uv[k][1] = c[k][1];
    q.colour[k][0] = uint8_t(10 * k);
  }
  q.kind = kind;
  q.link = link;
  q.textured = textured;
  q.prim[3] = 200;
  q.alpha_mode = 0x3F, q.alpha_ref0 = 4, q.alpha_ref1 = 9;
  return q;
}

const int kTexA = 1, kTexB = 2, kWhite = 3;
const void* mp_find(const void*, uint32_t key) {
  if (key == (1u << 16 | 2u << 8 | 3u)) return &kTexA;
  if (key == (1u << 16 | 2u << 8 | 4u)) return &kTexB;
  return nullptr;
}

}  // namespace

TEST(ViewMoveParticles, AnEntryHangsOnItsLinkedModelsPartOrItsOwnersSlotPoint) {
  const VaskModel owner = mp_owner();
  VaskModel linked{};
  linked.joint_count = 4;
  struct Case {
    int attach, part;
    bool box, has_owner, has_linked;
    bool ok;
    int joint;
  } cases[] = {
      {3, 2, false, true, true, true, 2},  // the linked model's part
      {3, 4, false, true, true, false, -1},  // not one of its joints: nothing to follow
      {16, 0, false, true, false, true, -2},  // the owner's centre
      {3, 0, false, true, false, true, 6},  // the slot's point
      {4, 0, false, true, false, false, -1},  // a point that is no joint
      {17, 0, false, true, false, false, -1},
      {-1, 0, false, true, false, false, -1},
      {3, 0, false, false, false, false, -1},  // no user model
      {0, 0, true, false, false, true, -10},  // the box's codes
      {1, 0, true, false, false, true, -11},
      {4, 0, true, false, false, true, -11},
      {5, 0, true, false, false, true, -11},
      {2, 0, true, false, false, true, -12},
      {16, 0, true, false, false, true, -2},
      {3, 0, true, true, false, true, 6},  // a target model's own points
      // The box has a point for every other value too.
      {17, 0, true, false, false, true, -12},
      {-1, 0, true, false, false, true, -12},
  };
  for (const Case& c : cases) {
    VaskWzxEntry e{};
    e.attach = c.attach;
    e.part = c.part;
    int j = 99;
    EXPECT_EQ(node_joint(e, c.has_owner ? &owner : nullptr, 2, c.box, c.has_linked ? &linked : nullptr, j), c.ok)
        << c.attach << " " << c.box;
    EXPECT_EQ(j, c.joint) << c.attach << " " << c.box;
  }
}

TEST(ViewMoveParticles, TheLaterOfTwoSameKeyModelsOfTheSideIsLinked) {
  FxModel fms[4];
  fms[0].key = 7;
  fms[1].key = 7;
  fms[2].key = 7, fms[2].box = true;  // the other side
  fms[3].key = 8;
  const FxList list{fms, nullptr, 4};
  VaskWzxEntry e{};
  e.flags = 1;
  e.link_key = 7;
  EXPECT_EQ(linked_fx(list, e, false), 1);
  EXPECT_EQ(linked_fx(list, e, true), 2);
  e.link_key = 9;
  EXPECT_EQ(linked_fx(list, e, false), -1);
  e.link_key = 7, e.flags = 0;
  EXPECT_EQ(linked_fx(list, e, false), -1) << "without flags bit 0 no model is linked";
  e.flags = 1, e.link_key = 0;
  fms[0].key = 0;
  EXPECT_EQ(linked_fx(list, e, false), -1) << "a key of 0 links nothing";
}

TEST(ViewMoveParticles, FollowModesSetTheOffsetsScaleAndRotationTheyDoNotTake) {
  const float bp[3] = {-40, 1, 2}, br[3] = {0, 1.5f, 0}, js[3] = {2, 3, 4}, off[3] = {1, 2, 3};
  struct Case {
    int follow;
    float pos[3];
    bool scale, rot;
  } cases[] = {
      // Without a mode (9 counts as none): base + (s - 1) x off, and both set.
      {0, {-40 + 1, 1 + 2, 2 + 3}, true, true},
      {9, {-40 + 1, 1 + 2, 2 + 3}, true, true},
      // Position only: (s - 1) x off without the base; scale and rotation from the base.
      {1, {1, 2, 3}, true, true},
      // Rotation and scale: (s x js - 1) x off with the base added; neither set.
      {5, {-40 + 3 * 1, 1 + 5 * 2, 2 + 7 * 3}, false, false},
      // Rotation only: the base added, the scale set.
      {2, {-40 + 1, 1 + 2, 2 + 3}, true, false},
      {7, {3, 10, 21}, false, false},
  };
  for (const Case& c : cases) {
    const NodeSets n = node_start(c.follow, bp, br, 2, js, off);
    mp_expect3(n.pos, c.pos[0], c.pos[1], c.pos[2], "position " + std::to_string(c.follow));
    EXPECT_EQ(n.set_scale, c.scale) << c.follow;
    EXPECT_EQ(n.set_rot, c.rot) << c.follow;
    mp_expect3(n.scale, 2, 2, 2, "scale");
    mp_expect3(n.rot, 0, 1.5f, 0, "rotation");
  }
}

TEST(ViewMoveParticles, AUsersJointNodeWaitsForTheFramesJointMatricesButTheCentreDoesNot) {
  MoveSet mv;
  VaskModel user{};
  user.joint_count = 3;
  user.bounds_min[0] = -2, user.bounds_max[0] = 4;
  user.bounds_min[1] = 0, user.bounds_max[1] = 10;
  user.bounds_min[2] = -1, user.bounds_max[2] = 3;
  Sides sides;
  sides.user = &user;
  const float M[12] = {2, 0, 0, 0, 2, 0, 0, 0, 2, 5, 5, 5};
  sides.carry_m = M;  // carrying moves the drawing, not the particles
  JointScratch js;
  Placement p;
  const UserPose none;
  EXPECT_FALSE(node_place(mv, sides, MoveNode{1, 0, false, -1}, 4, none, js, p));
  ASSERT_TRUE(node_place(mv, sides, MoveNode{1, -2, false, -1}, 4, none, js, p));
  mp_expect3(p.p, -40 + 1, 5, -1, "the user's centre");
  mp_expect3(p.r, 0, 1.5707963f, 0, "turned to face the target");
  // The box's points need no joint matrices.
  ASSERT_TRUE(node_place(mv, sides, MoveNode{1, -11, true, -1}, 4, none, js, p));
  mp_expect3(p.p, 33, 11.2f, 0, "the box's front point before the hit");
  // With the frame's matrices a user's joint is where they put it (translation z, y, -x on
  // the battle line), whatever the move's own animation; a joint past them is left alone.
  float world[3 * 12] = {};
  world[12 + 3] = 0.5f, world[12 + 7] = 2, world[12 + 11] = -3;
  const UserPose pose{world, 3, 0, 6};
  ASSERT_TRUE(node_place(mv, sides, MoveNode{1, 1, false, -1}, 4, pose, js, p));
  mp_expect3(p.p, -40 - 3, 2, -0.5f, "the user's joint 1");
  mp_expect3(p.r, 0, 1.5707963f, 0, "turned to face the target");
  EXPECT_FALSE(node_place(mv, sides, MoveNode{1, 3, false, -1}, 4, pose, js, p));
}

TEST(ViewMoveParticles, QuadsBecomeSixVerticesInTheViewAndSplitIntoRuns) {
  const uint32_t add = 1u << 22, noz = 1u << 28;
  const std::vector<VaskParticleQuad> quads = {
      mp_quad(0, 0, 0, 0),         mp_quad(0, 0, 0, 1),  // run 0: pass 0, white
      mp_quad(0, 1, 0, 2),  // run 1: the overlay pass
      mp_quad(0, 0, 0, 3),  // run 2: the main pass again
      mp_quad(add, 0, 0, 4),  // run 3: additive
      mp_quad(add | noz, 0, 0, 5),  // run 4: no depth test
      mp_quad(0x400, 0, 1, 6),     mp_quad(0x400, 0, 1, 7),  // run 5: picture A
      mp_quad(0x400, 0, 1, 8),  // run 6: picture B
      mp_quad(0x400, 0, 1, 9),  // run 7: no such picture: white
  };
  std::vector<VaskParticleQuad> q = quads;
  for (int i : {6, 7, 8, 9}) q[size_t(i)].bank = 1, q[size_t(i)].group = 2, q[size_t(i)].image = 3;
  q[8].image = 4;
  q[9].image = 5;
  PGroups groups{&kWhite, mp_find, nullptr};
  std::vector<ParticleVertex> verts;
  std::vector<PRun> runs(1);
  runs[0].solid = true;  // a solid run (the box) before them is never joined
  runs[0].count = 36;
  verts.resize(36);
  particle_runs(q.data(), q.size(), -40, groups, verts, runs);
  ASSERT_EQ(verts.size(), 36 + 6 * q.size());
  struct Want {
    uint32_t first, count, blend;
    bool noz;
    const void* tex;
    int pass;
  } want[] = {{36, 12, 0, false, &kWhite, 0}, {48, 6, 0, false, &kWhite, 1}, {54, 6, 0, false, &kWhite, 0},
              {60, 6, 1, false, &kWhite, 0},  {66, 6, 1, true, &kWhite, 0},  {72, 12, 0, false, &kTexA, 0},
              {84, 6, 0, false, &kTexB, 0},   {90, 6, 0, false, &kWhite, 0}};
  ASSERT_EQ(runs.size(), 1 + std::size(want));
  for (size_t i = 0; i < std::size(want); ++i) {
    const PRun& r = runs[i + 1];
    EXPECT_EQ(r.first, want[i].first) << i;
    EXPECT_EQ(r.count, want[i].count) << i;
    EXPECT_EQ(r.blend, want[i].blend) << i;
    EXPECT_EQ(r.noz, want[i].noz) << i;
    EXPECT_EQ(r.tex, want[i].tex) << i;
    EXPECT_EQ(r.pass, want[i].pass) << i;
    EXPECT_FALSE(r.solid);
  }
  // The corners in the order of the two triangles, through the battle-to-view mapping.
  const int order[6] = {0, 1, 2, 0, 2, 3};
  for (int k = 0; k < 6; ++k) {
    const ParticleVertex& v = verts[size_t(36 + 6 + k)];  // the second quad, at x 1
    const float* b = q[1].pos[order[k]];
    mp_expect3(v.pos, -b[2], b[1], b[0] + 40, "corner");
    EXPECT_EQ(v.uv[0], q[1].uv[order[k]][0]);
    EXPECT_EQ(v.ras[0], q[1].colour[order[k]][0]);
    EXPECT_EQ(v.prim[3], 200);
    EXPECT_EQ(v.alpha, 0x3Fu | 4u << 8 | 9u << 16);
  }
}

TEST(ViewMoveParticles, TheKindLineSumsUpTheQuadsOfOneKindAndIsLeftOutForAMissingOne) {
  std::vector<VaskParticleQuad> q = {mp_quad(0x400, 0, 1, 0), mp_quad(7, 0, 0, 50), mp_quad(0x400, 0, 1, 4)};
  q[2].prim[3] = 101;
  for (auto& c : q[2].pos) c[1] += 2, c[0] += (c[0] - 4);  // twice as wide
  std::string line;
  ASSERT_TRUE(ptcl_kind_line(q.data(), q.size(), 0x400, 12, line));
  EXPECT_EQ(line,
            "frame 12 kind 00000400: 2  x 0.5..5.0  y 0.5..2.5 (mean 1.5)  z 3.0..3.0  edge 1.00..2.00  prim a "
            "101..200 (mean 150)");
  line = "untouched";
  EXPECT_FALSE(ptcl_kind_line(q.data(), q.size(), 0x12345, 12, line));
  EXPECT_EQ(line, "untouched");
  EXPECT_FALSE(ptcl_kind_line(nullptr, 0, 0, 12, line));
}

TEST(ViewMoveParticles, TheNodeLineNamesTheFrameNodeJointAndPlacement) {
  Placement p;
  p.p[0] = 1, p.p[1] = -2.5f, p.p[2] = 3;
  p.r[1] = 1.5f;
  p.s[0] = 2;
  EXPECT_EQ(fxnode_line(9, MoveNode{4, 2, false, 0}, p),
            "frame 9 node 4 part 2 at 1.000,-2.500,3.000 rot 0.000,1.500,0.000 scale 2.000");
}

TEST(ViewMoveParticles, TheBoxIsOneOpaqueRunOfSixShadedFacesAroundItsCentre) {
  static const int white = 0;
  std::vector<ParticleVertex> verts;
  std::vector<PRun> runs;
  box_run(BoxPose{}, 40, -40, nullptr, &white, 1, verts, runs);
  ASSERT_EQ(verts.size(), 36u);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_TRUE(runs[0].solid);
  EXPECT_EQ(runs[0].count, 36u);
  EXPECT_EQ(runs[0].pass, 1);
  EXPECT_EQ(runs[0].tex, &white);
  // The top face first: at height 14, the base colour; the bottom last at half shade.
  for (int k = 0; k < 6; ++k) {
    EXPECT_NEAR(verts[size_t(k)].pos[1], 14, 1e-4);
    EXPECT_EQ(verts[size_t(k)].prim[0], 204);
    EXPECT_EQ(verts[size_t(k)].prim[1], 196);
    EXPECT_EQ(verts[size_t(k)].prim[2], 184);
    EXPECT_EQ(verts[size_t(k)].alpha, 63u);
    EXPECT_NEAR(verts[size_t(30 + k)].pos[1], 0, 1e-4);
    EXPECT_EQ(verts[size_t(30 + k)].prim[0], 102);
  }
  // Every face's first triangle turns anticlockwise seen from outside: its normal points
  // away from the box's centre (in the view, x 0, y 7, z 80).
  for (int f = 0; f < 6; ++f) {
    const float* a = verts[size_t(6 * f)].pos;
    const float* b = verts[size_t(6 * f + 1)].pos;
    const float* c = verts[size_t(6 * f + 2)].pos;
    const float u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    const float n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    const float out[3] = {a[0] - 0, a[1] - 7, a[2] - 80};
    EXPECT_GT(n[0] * out[0] + n[1] * out[1] + n[2] * out[2], 0) << "face " << f;
  }
  // At the hit's flash the faces go near white, and the box's own fade halves them.
  BoxPose hit;
  hit.flash = 1;
  const uint8_t half[4] = {64, 64, 64, 255};
  verts.clear();
  box_run(hit, 40, -40, nullptr, &white, 0, verts, runs);
  EXPECT_EQ(verts[0].prim[0], 247);
  verts.clear();
  box_run(BoxPose{}, 40, -40, half, &white, 0, verts, runs);
  EXPECT_EQ(verts[0].prim[0], 102);
}

TEST(ViewMoveParticles, AScreenQuadFacesTheCameraInFrontOfItsEye) {
  // A camera at (0, 0, 10) looking down -z.
  const float rows[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, -10};
  const CameraAxes cam = camera_axes(rows);
  EXPECT_NEAR(cam.eye[2], 10, 1e-5);
  static const int tex = 0;
  const uint8_t prim[4] = {255, 0, 0, 128}, env[4] = {1, 2, 3, 4};
  std::vector<ParticleVertex> verts;
  std::vector<PRun> runs;
  screen_run(cam, 2, 3, 1.5f, prim, env, 0x480, &tex, verts, runs);
  ASSERT_EQ(verts.size(), 6u);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_TRUE(runs[0].noz);
  EXPECT_EQ(runs[0].pass, 1);
  EXPECT_FALSE(runs[0].solid);
  // Corners in the triangles' order: (-1, -1), (1, -1), (1, 1), (-1, -1), (1, 1), (-1, 1).
  const float want[6][4] = {{-3, -1.5f, 0, 1}, {3, -1.5f, 1, 1}, {3, 1.5f, 1, 0},
                            {-3, -1.5f, 0, 1}, {3, 1.5f, 1, 0},  {-3, 1.5f, 0, 0}};
  for (int k = 0; k < 6; ++k) {
    mp_expect3(verts[size_t(k)].pos, want[k][0], want[k][1], 8, "corner");
    EXPECT_EQ(verts[size_t(k)].uv[0], want[k][2]);
    EXPECT_EQ(verts[size_t(k)].uv[1], want[k][3]);
    EXPECT_EQ(verts[size_t(k)].prim[3], 128);
    EXPECT_EQ(verts[size_t(k)].env[2], 3);
    EXPECT_EQ(verts[size_t(k)].kind, 0x480u);
  }
}

namespace {

// The bolt runs' first corner made directly from a seed, for the bolt of entry e run f frames.
bool mp_bolt_corner(const VaskWzx* w, int e, uint32_t seed, int frames, const float eye_b[3], float out[3], int& nq) {
  VaskWzxBolt rec{};
  if (!vask_wzx_bolt(w, e, &rec)) return false;
  VaskBolt* b = vask_bolt_create(&rec, seed);
  for (int k = 0; k < frames; ++k) vask_bolt_update(b, 2);
  const float owner[3] = {-40, 0, 0};
  nq = vask_bolt_quads(b, eye_b, owner, nullptr, nullptr, nullptr, 1 << 16);
  std::vector<float> xyz(size_t(std::max(nq, 1)) * 12), uv(size_t(std::max(nq, 1)) * 8);
  std::vector<uint8_t> rgba(size_t(std::max(nq, 1)) * 16);
  vask_bolt_quads(b, eye_b, owner, xyz.data(), uv.data(), rgba.data(), nq);
  vask_bolt_free(b);
  out[0] = -xyz[2], out[1] = xyz[1], out[2] = xyz[0] + 40;
  return true;
}

}  // namespace

TEST(ViewMoveParticles, BoltsAreMadeAgainFromTheirEntrysSeedAndRunUpToTheFrame) {
  wzxw::File f;
  for (int i = 0; i < 2; ++i) {
    wzxw::Entry e;
    e.type = 4;
    e.payload = wzxw::bolt(400, wzxw::BoltParams{});
    f.entries.push_back(e);
  }
  const wzxw::Bytes bytes = wzxw::write(f);
  MoveSet mv;
  mv.set_move_effect(vask_wzx_read(bytes.data(), bytes.size()), nullptr, 5, 1, 0, nullptr, nullptr);
  mv.seq.armed = true;
  ASSERT_TRUE(mv.seq_begin(0, nullptr, nullptr));
  Sides sides;
  JointScratch js;
  static const int white = 0;
  BoltGroups groups;
  groups.find = [](void*, const VaskWzx*, int, const VaskWzxBolt&) -> const void* { return &white; };
  const float eye[3] = {30, 10, 5};  // in the view's space
  const float eye_b[3] = {5 - 40, 10, -30};
  std::vector<ParticleVertex> verts;
  std::vector<PRun> runs;
  bolt_runs(mv, sides, 4, 0, 0x1234u, eye, groups, js, verts, runs);
  ASSERT_EQ(runs.size(), 2u);
  for (int e = 0; e < 2; ++e) {
    const PRun& r = runs[size_t(e)];
    EXPECT_EQ(r.blend, 1u);
    EXPECT_FALSE(r.noz);
    EXPECT_EQ(r.pass, 0);
    EXPECT_EQ(r.tex, &white);
    float corner[3];
    int nq = 0;
    // Entry e's counter is e x 0x9E3779B1; the user's side adds nothing; frames 0 to 3.
    ASSERT_TRUE(mp_bolt_corner(mv.seq.wzx, e, uint32_t(e) * 0x9E3779B1u ^ 0x1234u, 4, eye_b, corner, nq));
    ASSERT_GT(nq, 0);
    EXPECT_EQ(r.count, uint32_t(6 * nq));
    mp_expect3(verts[r.first].pos, corner[0], corner[1], corner[2], "the bolt's first corner");
    EXPECT_EQ(verts[r.first].kind, 0x00500400u);
  }
  // Before the sequence's first frame, or with nothing playing, there are none.
  verts.clear();
  runs.clear();
  bolt_runs(mv, sides, 0, 0, 0x1234u, eye, groups, js, verts, runs);
  bolt_runs(mv, sides, 4, -1, 0x1234u, eye, groups, js, verts, runs);
  EXPECT_TRUE(runs.empty());
}

TEST(ViewMoveParticles, ABillboardPlaysItsAnimationOnceOrLoopsAndWithoutOneStays) {
  struct Case {
    int anim, count, len;
    bool loop;
    int64_t k;
    bool drawn;
    int out_anim, out_frame;
  } cases[] = {
      {1, 2, 10, false, 3, true, 1, 3},    {1, 2, 10, false, 9, true, 1, 9},
      {1, 2, 10, false, 10, false, -1, 0},  // played once: gone
      {1, 2, 10, true, 23, true, 1, 3},  // looping
      {2, 2, 10, false, 50, true, -1, 0},  // not one of the model's animations: still
      {-1, 2, 10, false, 50, true, -1, 0}, {0, 2, 0, false, 0, true, 0, 0},  // shorter than a frame counts as one
      {0, 2, 0, false, 1, false, -1, 0},
  };
  for (const Case& c : cases) {
    int a = 9, f = 9;
    EXPECT_EQ(billboard_frame(c.anim, c.count, c.len, c.loop, c.k, a, f), c.drawn) << c.anim << " " << c.k;
    if (!c.drawn) continue;
    EXPECT_EQ(a, c.out_anim) << c.k;
    EXPECT_EQ(f, c.out_frame) << c.k;
  }
}

TEST(ViewMoveParticles, ABillboardStretchesOverTheViewJustInFrontOfTheNearPlane) {
  // A camera at (0, 0, 10) looking down -z; near 1, a field of view of 90 degrees, 2:1.
  const float rows[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, -10};
  const CameraAxes cam = camera_axes(rows);
  const float lo[3] = {-1, -2, -5}, hi[3] = {1, 2, 5};
  float pose[12];
  billboard_pose(cam, 1, 1.5707963f, 2, lo, hi, pose);
  // At 1.1 in front, the view is 2.2 high and 4.4 wide: x scales by 4.4 / 2, y by 2.2 / 4.
  const float want[12] = {2.2f, 0, 0, 0, 0.55f, 0, 0, 0, 0, 0, 0, 8.9f};
  for (int i = 0; i < 12; ++i) EXPECT_NEAR(pose[i], want[i], 1e-5) << i;
}

TEST(ViewMoveParticles, ABattlePoseIsCarriedIntoTheViewsSpace) {
  const float in[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  float out[12];
  pose_to_view(in, -40, out);
  const float want[12] = {-7, -8, -9, 4, 5, 6, 1, 2, 3, -12, 11, 50};
  for (int k = 0; k < 12; ++k) EXPECT_EQ(out[k], want[k]) << k;
}

TEST(ViewMoveParticles, LeavesStartOnTheirSlotPointOrWhereTheirSideStands) {
  MoveSet mv;
  VaskModel user = mp_owner();
  Sides sides;
  JointScratch js;
  VaskWzxLeaves rec{};
  rec.attach = 16;
  MoveSeq s;
  s.part = 2;
  float at[3];
  leaf_origin(mv, sides, s, rec, 3, js, at);
  mp_expect3(at, -40, 0, 0, "where the user stands, without a model");
  sides.user = &user;
  rec.attach = 4;  // a point that is no joint
  leaf_origin(mv, sides, s, rec, 3, js, at);
  mp_expect3(at, -40, 0, 0, "no joint at that point");
  s.box = true;
  leaf_origin(mv, sides, s, rec, 3, js, at);
  mp_expect3(at, 40, 7, 0, "the box's point 7 above its base");
}

// The point is looked up in the row of the sequence's part number: a slot's row that names
// another joint, or none, is not the one read.
TEST(ViewMoveParticles, LeavesTakeTheirPointFromTheRowOfTheSequencesPart) {
  VaskModel user{};
  ASSERT_TRUE(vask::parse_kpl_model(modeltest::creature_model(0), &user));
  ASSERT_GT(user.joint_count, 1);
  for (auto& row : user.slot_points)
    for (int32_t& p : row) p = -1;
  user.slot_points[1][0] = 1;  // the body, at 1 above the ground in animation 0
  MoveSet mv;
  mv.seq.anim = 0;
  Sides sides;
  sides.user = &user;
  JointScratch js;
  VaskWzxLeaves rec{};
  rec.attach = 0;
  MoveSeq s;
  s.part = 1;
  s.slot = 0;
  float at[3];
  leaf_origin(mv, sides, s, rec, 0, js, at);
  EXPECT_NEAR(at[1], 1.0f, 0.02f) << "on the body";
  s.part = 2;  // a row without that point: where the user stands
  leaf_origin(mv, sides, s, rec, 0, js, at);
  mp_expect3(at, -40, 0, 0, "no point in the part's row");
  vask_model_free(&user);
}

// A warp sits on its owner's centre, and a model that carries the owner moves it with it:
// the user by the carry's transform, the target by its offset.
TEST(ViewMoveParticles, AWarpMovesWithTheCreatureAModelCarries) {
  MoveSet mv;
  VaskModel user{}, target{};
  for (int k = 0; k < 3; ++k) {
    user.bounds_min[k] = 0, user.bounds_max[k] = 2;  // centre (1, 1, 1)
    target.bounds_min[k] = 0, target.bounds_max[k] = 4;  // centre (2, 2, 2)
  }
  user.mesh_count = target.mesh_count = 1;
  JointScratch js;
  VaskWzxWarp rec{};
  rec.frames = 20;
  rec.size = 1;
  rec.peak = 0.5f;
  const float lift[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 3, 0};
  const float push[3] = {1, 2, 3};
  struct Case {
    bool box, carried;
    float want[3];
  } cases[] = {
      {false, false, {1, 1, 1}},
      {false, true, {1, 4, 1}},  // the user's centre lifted by 3
      {true, false, {-2, 2, 78}},
      {true, true, {-5, 4, 79}},  // the target's centre pushed by (1, 2, 3) in battle space
  };
  for (const Case& c : cases) {
    Sides sides;
    sides.user = &user;
    sides.target = &target;
    if (c.carried) sides.carry_m = lift, sides.carry_d = push;
    MoveSeq s;
    s.box = c.box;
    WarpAt w;
    ASSERT_TRUE(warp_at(mv, sides, s, rec, 1, 3, js, w));
    mp_expect3(w.c, c.want[0], c.want[1], c.want[2],
               std::string(c.box ? "target" : "user") + (c.carried ? " carried" : ""));
  }
}

TEST(ViewMoveParticles, AWarpGrowsToItsPeakThenShrinksAndWeakens) {
  MoveSet mv;
  Sides sides;
  JointScratch js;
  MoveSeq s;
  VaskWzxWarp rec{};
  rec.frames = 20;
  rec.size = 0.5f;
  rec.strength = 4;
  struct Case {
    float peak;
    int f;
    bool on;
    float half, strength;
  } cases[] = {
      {0.5f, 3, true, 20 * 0.5f * 0.2f / 0.5f, 0.8f * 4},  // tk 4, pr 0.2: growing
      {0.5f, 9, true, 20 * 0.5f * 0.2f / 0.5f, 0.2f * 4},  // tk 16, pr 0.8: shrinking
      {0.0f, 1, true, 20 * 0.5f, 4},  // peak 0 shrinks from the start
      {0.0f, 3, true, 20 * 0.5f * 0.8f, 0.8f * 4},
      {0.5f, 11, false, 0, 0},  // tk 20: over
      {0.5f, 0, false, 0, 0},  // before its frame
  };
  for (const Case& c : cases) {
    rec.peak = c.peak;
    WarpAt w;
    EXPECT_EQ(warp_at(mv, sides, s, rec, 1, c.f, js, w), c.on) << c.peak << " " << c.f;
    if (!c.on) continue;
    EXPECT_NEAR(w.half, c.half, 1e-4) << c.peak << " " << c.f;
    EXPECT_NEAR(w.strength, c.strength, 1e-4) << c.peak << " " << c.f;
    mp_expect3(w.c, 0, 0, 0, "where the user stands, without a model");
  }
  // On the target's side without a model it sits on the box's point 7 above its base.
  s.box = true;
  rec.peak = 0.5f;
  WarpAt w;
  ASSERT_TRUE(warp_at(mv, sides, s, rec, 1, 3, js, w));
  mp_expect3(w.c, 0, 7, 80, "the box's point in the view");
  rec.frames = 0;
  EXPECT_FALSE(warp_at(mv, sides, s, rec, 1, 3, js, w));
}
