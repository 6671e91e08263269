// Polygons into meshes on writer-made models: the corners of each primitive kind, colour
// formats, envelope weights and the vertices they pose, and the decoder's debug lines.
#include <math.h>

#include <gtest/gtest.h>

#include "studio/core/model_test_support.h"

namespace {

using kpltest::Bytes;
using kpltest::DisplayList;
using modeltest::Builder;
using vask_test::Model;
using vask_test::stderr_of;

const kpltest::VtxAttr kPosDirect{modeltest::kPos, modeltest::kDirect, 1, modeltest::kF32, 0, 0, 0};
const kpltest::VtxAttr kMtx{modeltest::kPnmtx, modeltest::kDirect, 0, 0, 0, 0, 0};

// Vertex i of a primitive sits at x = i.
void numbered(DisplayList& dl, int n) {
  for (int i = 0; i < n; ++i) dl.f32(float(i)).f32(0).f32(0);
}

TEST(StudioModelMesh, PrimitiveCorners) {
  struct Case {
    uint8_t prim;
    int n;
    std::vector<int> corners;  // empty: no mesh
  };
  const Case cases[] = {
      {modeltest::kStrip, 5, {0, 1, 2, 2, 1, 3, 2, 3, 4}},
      {modeltest::kFan, 4, {0, 1, 2, 0, 2, 3}},
      {modeltest::kQuads, 6, {0, 1, 2, 0, 2, 3}},
      {0x88, 4, {0, 1, 2, 0, 2, 3}},
      {modeltest::kTriangles, 7, {0, 1, 2, 3, 4, 5}},
      {modeltest::kLines, 4, {}},
      {modeltest::kPoints, 3, {}},
  };
  for (const Case& c : cases) {
    Builder B;
    const int root = B.joint(-1, {});
    DisplayList dl;
    dl.prim(c.prim, uint16_t(c.n));
    numbered(dl, c.n);
    DisplayList tri;
    tri.prim(modeltest::kTriangles, 3);
    numbered(tri, 3);
    // A second polygon after it: its index counts the first even when that makes no mesh.
    B.dobj(root, 0, {B.pobj({kPosDirect}, dl), B.pobj({kPosDirect}, tri)});
    Model m;
    ASSERT_TRUE(m.parse(B.finish())) << int(c.prim);
    ASSERT_EQ(m->mesh_count, c.corners.empty() ? 1 : 2) << int(c.prim);
    EXPECT_EQ(m.in().skins.back().pobj, 1);
    if (c.corners.empty()) continue;
    const VaskMesh& me = m->meshes[0];
    ASSERT_EQ(me.vertex_count, int32_t(c.corners.size())) << int(c.prim);
    for (size_t i = 0; i < c.corners.size(); ++i)
      EXPECT_EQ(me.vertices[i].pos[0], float(c.corners[i])) << int(c.prim) << " " << i;
  }
}

TEST(StudioModelMesh, ColourFormats) {
  struct Case {
    uint32_t format;
    Bytes bytes;
    int rgba[4];
  };
  const Case cases[] = {
      {modeltest::kRGB565, {0x84, 0x10}, {131, 129, 131, 255}}, {modeltest::kRGB565, {0xF8, 0x00}, {255, 0, 0, 255}},
      {modeltest::kRGBA4, {0x12, 0x34}, {17, 34, 51, 68}},      {modeltest::kRGBX8, {10, 20, 30, 0}, {10, 20, 30, 0}},
      {modeltest::kRGBA6, {0x00, 0x00, 0x3F}, {0, 0, 0, 255}},
  };
  for (const Case& c : cases) {
    Builder B;
    const int root = B.joint(-1, {});
    DisplayList dl;
    dl.prim(modeltest::kTriangles, 3);
    for (int i = 0; i < 3; ++i) {
      dl.f32(float(i)).f32(0).f32(0);
      for (uint8_t b : c.bytes) dl.u8(b);
    }
    B.dobj(root, 0, {B.pobj({kPosDirect, modeltest::clr_direct(c.format)}, dl)});
    Model m;
    ASSERT_TRUE(m.parse(B.finish()));
    ASSERT_EQ(m->mesh_count, 1);
    EXPECT_EQ(m->meshes[0].has_colours, 1);
    for (int k = 0; k < 4; ++k)
      EXPECT_EQ(m->meshes[0].vertices[2].clr[k], float(c.rgba[k]) / 255.0f) << c.format << " " << k;
  }
}

// A root with five children J1 to J5, each moved along x and with its inverse bind matrix.
struct Skeleton {
  Builder B;
  int root;
  int j[6];
  Skeleton() {
    root = B.joint(-1, {});
    j[0] = root;
    for (int i = 1; i <= 5; ++i) {
      kpltest::Joint d;
      d.position[0] = float(i);
      const float inv[12] = {1, 0, 0, -float(i), 0, 1, 0, 0, 0, 0, 1, 0};
      d.mtx = kpltest::matrix34(B.a, inv);
      j[i] = B.joint(root, d);
    }
  }
  uint32_t at(int i) { return B.joint_at(j[i]); }
};

TEST(StudioModelMesh, EnvelopeWeights) {
  Skeleton S;
  const uint32_t not_a_joint = S.B.a.floats({0, 0, 0, 0});
  const uint32_t envs =
      kpltest::envelopes(S.B.a, {{{S.at(1), 0.25f}, {S.at(2), 0.5f}, {S.at(3), 0.25f}},
                                 {{S.at(1), 0.1f}, {S.at(2), 0.3f}, {S.at(3), 0.2f}, {S.at(4), 0.3f}, {S.at(5), 0.1f}},
                                 {{S.at(1), 0.5f}, {not_a_joint, 0.3f}, {S.at(2), 0.2f}}});
  DisplayList dl;
  dl.prim(modeltest::kTriangles, 3);
  for (uint8_t pnmtx : {0, 3, 7}) dl.u8(pnmtx).f32(1).f32(2).f32(3);
  S.B.dobj(S.root, 0, {S.B.pobj({kMtx, kPosDirect}, dl, 0x2000, envs)});
  Model m;
  ASSERT_TRUE(m.parse(S.B.finish()));
  ASSERT_EQ(m->mesh_count, 1);
  const vask::MeshSkin& sk = m.in().skins[0];
  EXPECT_EQ(sk.kind, vask::SKIN_ENVELOPE);
  ASSERT_EQ(sk.infl.size(), 3u);
  struct Want {
    int joints[4];
    float weights[4];
  };
  const Want want[3] = {{{2, 1, 3, -1}, {0.5f, 0.25f, 0.25f, 0}},
                        {{2, 4, 3, 1}, {float(0.3 / 0.9), float(0.3 / 0.9), float(0.2 / 0.9), float(0.1 / 0.9)}},
                        {{1, 2, -1, -1}, {float(0.5 / 0.7), float(0.2 / 0.7), 0, 0}}};
  for (int c = 0; c < 3; ++c)
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(sk.infl[size_t(c)].joint[k], want[c].joints[k]) << c << " " << k;
      EXPECT_NEAR(sk.infl[size_t(c)].weight[k], want[c].weights[k], 1e-6) << c << " " << k;
    }
  // Weights of several entries leave the decoded position alone.
  EXPECT_EQ(m->meshes[0].vertices[0].pos[0], 1.0f);
}

// Posed envelope corners against the sum of weight x world x inverse bind, the inverse
// binds being the writer's own matrices and the worlds the model's at that frame.
TEST(StudioModelMesh, PosedEnvelopesFollowTheirJoints) {
  Skeleton S;
  const uint32_t envs =
      kpltest::envelopes(S.B.a, {{{S.at(1), 0.25f}, {S.at(2), 0.75f}}, {{S.at(3), 0.6f}, {S.at(1), 0.4f}}});
  DisplayList dl;
  dl.prim(modeltest::kTriangles, 3);
  dl.u8(0).f32(1).f32(2).f32(3);
  dl.u8(3).f32(-2).f32(0.5f).f32(1);
  dl.u8(0).f32(0).f32(0).f32(4);
  S.B.dobj(S.root, 0, {S.B.pobj({kMtx, kPosDirect}, dl, 0x2000, envs)});
  kpltest::Curve rz;
  rz.type = 3;
  rz.keys = kpltest::encode_keys(0, 0, kpltest::keys_of(kpltest::kOpLinear, {0, 1.5f}, 10));
  kpltest::Curve ty;
  ty.type = 6;
  ty.keys = kpltest::encode_keys(0, 0, kpltest::keys_of(kpltest::kOpLinear, {0, 2}, 10));
  S.B.anims.push_back(S.B.joint_anim(10, {{S.j[1], {rz}}, {S.j[3], {ty}}, {S.j[2], {rz, ty}}}));
  Model m;
  ASSERT_TRUE(m.parse(S.B.finish()));
  ASSERT_EQ(m->mesh_count, 1);
  const float frame = 6.5f;
  std::vector<float> world(12 * size_t(m->joint_count));
  ASSERT_TRUE(vask_model_joint_world(m.get(), 0, frame, world.data(), nullptr));
  std::vector<VaskVertex> posed(3);
  VaskVertex* out[1] = {posed.data()};
  ASSERT_TRUE(vask_model_pose(m.get(), 0, frame, out));
  const std::vector<std::vector<std::pair<int, double>>> env = {
      {{1, 0.25}, {2, 0.75}}, {{3, 0.6}, {1, 0.4}}, {{1, 0.25}, {2, 0.75}}};
  for (int c = 0; c < 3; ++c) {
    const float* p = m->meshes[0].vertices[c].pos;
    double sum[3] = {0, 0, 0};
    for (const auto& [j, w] : env[size_t(c)]) {
      const double local[3] = {p[0] - double(j), p[1], p[2]};  // inverse bind: x - j
      const float* W = world.data() + 12 * j;
      for (int r = 0; r < 3; ++r)
        sum[r] += w * (W[4 * r] * local[0] + W[4 * r + 1] * local[1] + W[4 * r + 2] * local[2] + W[4 * r + 3]);
    }
    for (int r = 0; r < 3; ++r) EXPECT_NEAR(posed[size_t(c)].pos[r], sum[r], 1e-5) << c << " " << r;
  }
  // The frame moved something.
  EXPECT_GT(fabsf(posed[0].pos[0] - m->meshes[0].vertices[0].pos[0]) +
                fabsf(posed[0].pos[1] - m->meshes[0].vertices[0].pos[1]),
            0.1f);
}

TEST(StudioModelMesh, DebugLines) {
  Skeleton S;
  // Envelope 0: J1; 1: J2; 2: J2 and J3 halves.
  const uint32_t envs = kpltest::envelopes(S.B.a, {{{S.at(1), 1}}, {{S.at(2), 1}}, {{S.at(2), 0.5f}, {S.at(3), 0.5f}}});
  DisplayList slots;
  slots.prim(modeltest::kStrip, 16);
  for (int i = 0; i < 16; ++i) slots.u8(i < 12 ? 3 : 6).f32(float(i)).f32(0).f32(0);
  DisplayList skin;
  skin.prim(modeltest::kTriangles, 45);
  for (int i = 0; i < 45; ++i) skin.u8(i < 5 ? 0 : i < 33 ? 3 : 6).f32(float(i)).f32(1).f32(0);
  DisplayList indexed;
  indexed.prim(modeltest::kTriangles, 3).u16(0).u16(1).u16(2);
  const uint32_t pos = S.B.a.floats({0, 0, 0, 1, 0, 0, 0, 1, 0});
  S.B.dobj(S.root, 0,
           {S.B.pobj({kMtx, kPosDirect}, slots, 0x2000, envs), S.B.pobj({kMtx, kPosDirect}, skin, 0x2000, envs),
            S.B.pobj({modeltest::pos_index16(pos)}, indexed)});
  const Bytes file = S.B.finish();
  Model m;
  const std::string parse_lines = stderr_of([&] {
    vasktest::ScopedEnv env;
    env.set("VASK_DEBUG_SKIN", "");
    ASSERT_TRUE(m.parse(file));
  });
  EXPECT_NE(parse_lines.find("  matrix slots (PNMTXIDX) used by joint 0's part: 3x12 6x4\n"), std::string::npos)
      << parse_lines;
  EXPECT_NE(parse_lines.find("pobj joint 0 kind 0000 envelopes 0: [va 9 typ 3 cnt 1 comp 4 frac 0 stride 12]\n"),
            std::string::npos)
      << parse_lines;
  ASSERT_EQ(m->mesh_count, 3);
  std::vector<std::vector<VaskVertex>> buffers(3);
  std::vector<VaskVertex*> out;
  for (int i = 0; i < 3; ++i) {
    buffers[size_t(i)].resize(size_t(m->meshes[i].vertex_count));
    out.push_back(buffers[size_t(i)].data());
  }
  const std::string pose_lines = stderr_of([&] {
    vasktest::ScopedEnv env;
    env.set("VASK_DEBUG_SKIN", "1");
    vask_model_pose(m.get(), -1, 0, out.data());
  });
  EXPECT_NE(pose_lines.find("skin mesh 1: "), std::string::npos) << pose_lines;
  const size_t line = pose_lines.find("skin mesh 1: ");
  const std::string mesh1 = pose_lines.substr(line, pose_lines.find('\n', line) - line);
  EXPECT_EQ(mesh1.substr(mesh1.size() - 11), "j2x40 j3x12") << mesh1;
  // Switches are looked up each time: without them, nothing.
  EXPECT_EQ(stderr_of([&] { vask_model_pose(m.get(), -1, 0, out.data()); }), "");
}

TEST(StudioModelMesh, SkippedPrimitiveKind) {
  Builder B;
  const int root = B.joint(-1, {});
  DisplayList dl;
  dl.prim(modeltest::kStrip, 3);
  numbered(dl, 3);
  dl.prim(modeltest::kTriangles, 3);
  numbered(dl, 3);
  B.dobj(root, 0, {B.pobj({kPosDirect}, dl)});
  const Bytes file = B.finish();
  for (const char* value : {"0x98", "152", "0230"}) {
    vasktest::ScopedEnv env;
    env.set("VASK_DEBUG_SKIP_PRIM", value);
    Model m;
    ASSERT_TRUE(m.parse(file));
    EXPECT_EQ(m->meshes[0].vertex_count, 3) << value;
  }
  Model all;
  ASSERT_TRUE(all.parse(file));
  EXPECT_EQ(all->meshes[0].vertex_count, 6);
}

// Three positions for lists of indices.
uint32_t three_points(Builder& B) { return B.floats({0, 0, 0, 1, 0, 0, 0, 1, 0}); }

// A primitive that promises more vertices than the rest of the data holds (each vertex
// takes its index's two bytes) ends the list: the triangle before it is kept.
TEST(StudioModelMesh, APrimitivePromisingMoreVerticesThanTheDataHoldsEndsTheList) {
  Builder B;
  const int root = B.joint(-1, {});
  DisplayList dl;
  dl.prim(modeltest::kTriangles, 3).u16(0).u16(1).u16(2);
  dl.prim(modeltest::kTriangles, 60000);
  B.dobj(root, 0, {B.pobj({modeltest::pos_index16(three_points(B))}, dl)});
  Model m;
  ASSERT_TRUE(m.parse(B.finish()));
  ASSERT_EQ(m->mesh_count, 1);
  EXPECT_EQ(m->meshes[0].vertex_count, 3);
}

// The list's length bounds where primitives start, not where their vertices end: thirty
// one-byte vertices behind a header at the list's start run past a list of 32 bytes into
// the data after it, and are read from there.
TEST(StudioModelMesh, APrimitiveMayRunPastItsListIntoTheData) {
  Builder B;
  const int root = B.joint(-1, {});
  const kpltest::VtxAttr pos8{modeltest::kPos, modeltest::kIndex8, 1, modeltest::kF32, 0, 12, three_points(B)};
  DisplayList dl;
  dl.prim(modeltest::kTriangles, 30);
  for (int i = 0; i < 30; ++i) dl.u8(uint8_t(i % 3));
  ASSERT_EQ(dl.n32(), 2);
  const uint32_t p = B.pobj({pos8}, dl);
  B.a.u16(p + 14, 1);  // the list claims one 32-byte unit
  B.dobj(root, 0, {p});
  Model m;
  ASSERT_TRUE(m.parse(B.finish()));
  ASSERT_EQ(m->mesh_count, 1);
  ASSERT_EQ(m->meshes[0].vertex_count, 30);
  EXPECT_EQ(m->meshes[0].vertices[28].pos[0], 1.0f);
  EXPECT_EQ(m->meshes[0].vertices[29].pos[1], 1.0f);
}

// A chain of display objects that links back to itself is read once, not 512 times.
TEST(StudioModelMesh, ADisplayObjectChainThatLinksBackIsReadOnce) {
  Builder B;
  const int root = B.joint(-1, {});
  DisplayList dl;
  dl.prim(modeltest::kTriangles, 3).u16(0).u16(1).u16(2);
  const uint32_t d = B.dobj(root, 0, {B.pobj({modeltest::pos_index16(three_points(B))}, dl)});
  B.link();
  B.a.ptr(d + 4, d);
  Model m;
  ASSERT_TRUE(m.parse(B.finish()));
  EXPECT_EQ(m->mesh_count, 1);
}

// Forty joints name one polygon of 30,000 vertices: the parse decodes at most 16 vertices
// for each byte of the file, so it stops with the meshes made until then.
TEST(StudioModelMesh, AFileThatNamesOneListAgainAndAgainStopsAtItsVertexBudget) {
  constexpr int kVertices = 30000, kJoints = 40;
  Builder B;
  const kpltest::VtxAttr pos8{modeltest::kPos, modeltest::kIndex8, 1, modeltest::kF32, 0, 12, three_points(B)};
  DisplayList dl;
  dl.prim(modeltest::kTriangles, kVertices);
  for (int i = 0; i < kVertices; ++i) dl.u8(uint8_t(i % 3));
  const uint32_t shared = B.pobj({pos8}, dl);
  const int root = B.joint(-1, {});
  B.dobj(root, 0, {shared});
  for (int j = 1; j < kJoints; ++j) B.dobj(B.joint(root, {}), 0, {shared});
  const Bytes file = B.finish();
  Model m;
  m.parse(file);
  EXPECT_GT(m->mesh_count, 0);
  EXPECT_LT(m->mesh_count, kJoints);
  EXPECT_LE(uint64_t(m->mesh_count) * kVertices, vask::kVerticesPerByte * file.size());
  for (int32_t i = 0; i < m->mesh_count; ++i) EXPECT_EQ(m->meshes[i].vertex_count, kVertices) << i;
}

}  // namespace

namespace {

// FNV-1a over the bytes of every posed corner.
uint64_t digest(const std::vector<std::vector<VaskVertex>>& meshes) {
  uint64_t h = 1469598103934665603ull;
  for (const std::vector<VaskVertex>& corners : meshes) {
    const auto* p = reinterpret_cast<const uint8_t*>(corners.data());
    for (size_t i = 0; i < corners.size() * sizeof(VaskVertex); ++i) h = (h ^ p[i]) * 1099511628211ull;
  }
  return h;
}

// Four-influence envelope corners, which share their ten envelopes among many corners,
// posed with and without a view (no joint of it faces the camera, so both give the same
// corners): the corners come out bit for bit as they always have.
TEST(StudioModelMesh, EnvelopeCornersKeepTheirBits) {
  Model m;
  ASSERT_TRUE(m.parse(modeltest::bench_model(2000, true)));
  std::vector<std::vector<VaskVertex>> corners;
  std::vector<VaskVertex*> out;
  for (int i = 0; i < m->mesh_count; ++i) corners.emplace_back(size_t(m->meshes[i].vertex_count));
  for (auto& c : corners) out.push_back(c.data());
  ASSERT_EQ(corners.size(), 2u);
  ASSERT_TRUE(vask_model_pose(m.get(), -1, 0, out.data()));
  EXPECT_EQ(digest(corners), 0x54cc5d4663d068eeull) << std::hex << digest(corners);
  const float view[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, -10};
  ASSERT_TRUE(vask_model_pose_view(m.get(), -1, 0, view, out.data()));
  EXPECT_EQ(digest(corners), 0x54cc5d4663d068eeull) << std::hex << digest(corners);
}

}  // namespace
