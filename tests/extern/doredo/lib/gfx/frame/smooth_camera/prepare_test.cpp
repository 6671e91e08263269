// The picture between two steps: the re-aimed projection projBlend · lookAt · view⁻¹, which
// blocks are written and which are left as drawn, the aligned slots and their sorted table,
// the limit of the blend buffer, and the switches that leave out cameras or models.
#include <gtest/gtest.h>

#include "doredo/gx/gx.hpp"
#include "doredo/gx/shader_info.hpp"
#include "support/scoped_env.h"
#include "smooth_fixture.hpp"

namespace prepare_test {
namespace {

using namespace smooth_fixture;

class Prepare : public SmoothTest {
 protected:
  // The camera turns 10 degrees in place between the two steps; one model moves 1 in x.
  Step before, now;
  uint32_t piece = 0;
  void SetUp() override {
    SmoothTest::SetUp();
    before.camera(1, turned_view(0, {0, 1, 5}));
    now.camera(1, turned_view(10, {0, 1, 5}));
    before.model(0, 1, 1, 0x30, translate({0, 0, -10}));
    piece = now.model(0, 1, 1, 0x30, translate({1, 0, -10}));
  }
  static Proj written_proj(uint32_t block, const Step& s) {
    Proj p{};
    const int64_t copy = copy_of(s.packet.vaskBlocks[block].uniformOffset);
    EXPECT_GE(copy, 0);
    if (copy < 0) return p;
    for (int e = 0; e < 16; ++e) p[e] = copy_float(uint32_t(copy), s.packet.vaskBlocks[block].projOffset + 4 * e);
    return p;
  }
  // In doubles: the projection in the shaders' form for the camera at `f` of its turn: the
  // eyes, the points one unit ahead and the up axes of both views lerped, looked along, and
  // undone by the new view.
  static std::array<double, 16> expected_proj(double f) {
    const Mtx v0 = turned_view(0, {0, 1, 5}), v1 = turned_view(10, {0, 1, 5});
    auto lerp3 = [&](V3 a, V3 b) { return V3{a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f}; };
    auto ahead = [](const Mtx& v) { return V3{0 - v[8], 1 - v[9], 5 - v[10]}; };
    auto up = [](const Mtx& v) { return V3{v[4], v[5], v[6]}; };
    const V3 u = lerp3(up(v0), up(v1));
    const double ul = std::sqrt(u.x * u.x + u.y * u.y + u.z * u.z);
    sc::Mat4d view;
    EXPECT_TRUE(sc::look_at(
        {0, 1, 5}, {lerp3(ahead(v0), ahead(v1)).x, lerp3(ahead(v0), ahead(v1)).y, lerp3(ahead(v0), ahead(v1)).z},
        {u.x / ul, u.y / ul, u.z / ul}, view));
    const sc::Aff inv = sc::rigid_inverse(sc::aff_from_floats(v1.data()));
    sc::Mat4d inv4{};
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 4; ++c) inv4[r][c] = inv[r][c];
    }
    inv4[3][3] = 1;
    const Proj p = perspective();
    sc::Mat4d p4{};
    for (int e = 0; e < 16; ++e) p4[e / 4][e % 4] = p[e];
    const sc::Mat4d aimed = sc::mul(p4, sc::mul(view, inv4));
    std::array<double, 16> out{};
    for (int e = 0; e < 16; ++e) out[e] = (e / 4 == 2 ? -1.0 : 1.0) * aimed[e / 4][e % 4];
    return out;
  }
};

TEST_F(Prepare, TheCameraIsReAimedThroughTheBlendedView) {
  plan(now, before);
  ASSERT_EQ(sc::state().plan[0].cut, sc::Cut::None);
  for (double f : {0.0, 0.25, 0.5, 0.75}) {
    SCOPED_TRACE(f);
    ASSERT_EQ(sc::prepare(now.packet, float(f)), 1u);
    const Proj got = written_proj(piece, now);
    const std::array<double, 16> want = expected_proj(f);
    for (int e = 0; e < 16; ++e) EXPECT_NEAR(got[e], want[e], 2e-6) << e;
  }
  // Below 0 is 0, and 1 is the step as recorded: nothing to write.
  ASSERT_EQ(sc::prepare(now.packet, -0.5f), 1u);
  const Proj below = written_proj(piece, now);
  ASSERT_EQ(sc::prepare(now.packet, 0.0f), 1u);
  EXPECT_EQ(written_proj(piece, now), below);
  written() = Written{};
  EXPECT_EQ(sc::prepare(now.packet, 1.0f), 0u);
  EXPECT_EQ(sc::prepare(now.packet, 1.5f), 0u);
  EXPECT_EQ(written().ensures, 0);
  EXPECT_TRUE(written().uniforms.empty());
}

TEST_F(Prepare, TheModelBlendStartsFromTheCarriedMatrix) {
  plan(now, before);
  ASSERT_EQ(sc::prepare(now.packet, 0.5f), 1u);
  const int64_t copy = copy_of(now.b(piece).uniformOffset);
  ASSERT_GE(copy, 0);
  const Mtx m = copy_mtx(uint32_t(copy), 16 + 64);
  // The old matrix seen from the new view, blended half way to the new one.
  const Mtx carried =
      mul(mul(turned_view(10, {0, 1, 5}),
              sc::aff_to_floats(sc::rigid_inverse(sc::aff_from_floats(turned_view(0, {0, 1, 5}).data())))),
          translate({0, 0, -10}));
  Mtx want{};
  sc::blend_matrix(carried.data(), translate({1, 0, -10}).data(), 0.5, want.data());
  for (int e = 0; e < 12; ++e) EXPECT_NEAR(m[e], want[e], 1e-5) << e;
  EXPECT_EQ(sc::last_model_writes(), 1u);
  EXPECT_EQ(sc::stats().modelBlockWrites, 1u);
  EXPECT_EQ(sc::stats().blocks, 1u);
}

TEST_F(Prepare, BlocksOutsideThePlanAreLeftAsDrawn) {
  // A block of another projection, a block of a cut camera, a block too short for anything.
  const uint32_t loose = now.block(0);
  now.b(loose).projIsCamera = false;
  now.b(loose).modelPObj = 9;
  const uint32_t cutCam = now.camera(2, turned_view(0));
  before.camera(2, turned_view(90));
  const uint32_t onCut = now.block(cutCam);
  const uint32_t shortBlock = now.block(0, 40);
  plan(now, before);
  ASSERT_EQ(sc::state().plan[cutCam].cut, sc::Cut::Rotation);
  ASSERT_EQ(sc::prepare(now.packet, 0.5f), 1u);
  EXPECT_GE(copy_of(now.b(piece).uniformOffset), 0);
  EXPECT_EQ(copy_of(now.b(loose).uniformOffset), -1);
  EXPECT_EQ(copy_of(now.b(onCut).uniformOffset), -1);
  EXPECT_EQ(copy_of(now.b(shortBlock).uniformOffset), -1);
  const sc::Stats s = sc::stats();
  EXPECT_EQ(s.looseBlocks, 1u);
  EXPECT_EQ(s.looseSameFrustum, 1u) << "its projection is the camera's but for the depth row";
  EXPECT_EQ(s.looseTagged, 1u);
}

TEST_F(Prepare, SlotsFollowTheAlignmentAndTheTableIsSorted) {
  Step b2, n2;
  b2.camera(1, turned_view(0));
  n2.camera(1, turned_view(5));
  const uint32_t first = n2.block(0, 200);
  const uint32_t second = n2.block(0, 200);
  // Recorded in the other order of their uniform offsets.
  n2.b(first).uniformOffset = 4096;
  n2.b(second).uniformOffset = 512;
  plan(n2, b2);
  ASSERT_EQ(sc::prepare(n2.packet, 0.5f), 2u);
  const auto& map = sc::patch().map;
  ASSERT_EQ(map.size(), 2u);
  EXPECT_EQ(map[0], (std::pair<uint32_t, uint32_t>{512, 256}));
  EXPECT_EQ(map[1], (std::pair<uint32_t, uint32_t>{4096, 0}));
  ASSERT_EQ(written().uniforms.size(), 1u) << "one queue write for all blocks";
  EXPECT_EQ(written().uniforms[0].first, 0u);
  EXPECT_EQ(written().uniforms[0].second.size(), 512u);
  EXPECT_EQ(sc::stats().bytes, 512u);
}

TEST_F(Prepare, TheBlendBufferHoldsWhatFitsAndCountsTheRest) {
  Step b2, n2;
  b2.camera(1, turned_view(0));
  n2.camera(1, turned_view(5));
  for (int i = 0; i < 2100; ++i) n2.block(0, 8000);
  plan(n2, b2);
  written().alignment = 4096;
  EXPECT_EQ(sc::prepare(n2.packet, 0.5f), 2047u);
  EXPECT_EQ(sc::stats().overflow, 2100u - 2047u);
  EXPECT_LE(written().uniforms[0].second.size(), 0xFFE000u);
  // A device that cannot make the buffer gives nothing to redirect.
  written().ensureFails = true;
  EXPECT_EQ(sc::prepare(n2.packet, 0.5f), 0u);
}

TEST_F(Prepare, TheTestSwitchesLeaveOutCamerasOrModels) {
  struct Case {
    const char* only;
    bool projection, model;
  };
  for (const Case& c : {Case{"models", false, true}, Case{"camera", true, false}, Case{"other", true, true}}) {
    SCOPED_TRACE(c.only);
    vasktest::ScopedEnv env;
    env.set("VASK_SMOOTH_TEST_ONLY", c.only);
    sc::reset_for_tests();
    plan(now, before);
    ASSERT_EQ(sc::prepare(now.packet, 0.5f), 1u);
    const int64_t copy = copy_of(now.b(piece).uniformOffset);
    ASSERT_GE(copy, 0);
    const Proj recorded = [&] {
      Proj p;
      std::memcpy(p.data(), now.bytes(piece) + 16, 64);
      return p;
    }();
    EXPECT_EQ(written_proj(piece, now) != recorded, c.projection);
    EXPECT_EQ(copy_mtx(uint32_t(copy), 16 + 64) != translate({1, 0, -10}), c.model);
  }
}

TEST_F(Prepare, APlanOfOtherCamerasRedirectsNothing) {
  plan(now, before);
  now.camera(3, turned_view(0));
  EXPECT_EQ(sc::prepare(now.packet, 0.5f), 0u);
  EXPECT_TRUE(written().uniforms.empty());
}

// What one picture leaves for the device and the overrides.
struct Picture {
  uint32_t redirected = 0, modelWrites = 0;
  std::vector<uint8_t> bytes, vbytes;
  std::vector<std::pair<uint32_t, uint32_t>> map, vmap;
  std::vector<std::pair<uint64_t, std::vector<uint8_t>>> uniforms, vertices;
  uint64_t blocks = 0, bytesCounted = 0, modelBlockWrites = 0, texFollows = 0, p2Written = 0, p2VtxWritten = 0;
  uint64_t overflow = 0, looseBlocks = 0;
  bool operator==(const Picture&) const = default;
};

Picture take(const FramePacket& step, float f) {
  written() = Written{};
  const sc::Stats a = sc::stats();
  Picture p;
  p.redirected = sc::prepare(step, f);
  const sc::Stats b = sc::stats();
  const sc::Patch& patch = sc::patch();
  p.modelWrites = sc::last_model_writes();
  p.bytes.assign(patch.bytes.data(), patch.bytes.data() + patch.bytes.size());
  p.vbytes = patch.vbytes, p.map = patch.map, p.vmap = patch.vmap;
  p.uniforms = written().uniforms, p.vertices = written().vertices;
  p.blocks = b.blocks - a.blocks, p.bytesCounted = b.bytes - a.bytes;
  p.modelBlockWrites = b.modelBlockWrites - a.modelBlockWrites, p.texFollows = b.texFollows - a.texFollows;
  p.p2Written = b.p2Written - a.p2Written, p.p2VtxWritten = b.p2VtxWritten - a.p2VtxWritten;
  p.overflow = b.overflow - a.overflow, p.looseBlocks = b.looseBlocks - a.looseBlocks;
  return p;
}

// Later pictures between the same two steps reuse the first one's layout and write only what
// blends; each must still be, byte for byte, the picture a first one at its fraction makes.
TEST_F(Prepare, LaterPicturesOfAStepAreThePicturesAFirstOneMakes) {
  // Beside the turning camera and the moved piece: a piece of two slots, a rigid piece whose
  // texture matrices follow it, a block of the camera alone, a value bar, a 2D matrix, a vertex
  // piece, and on the first piece colours, scrolls, texture and indirect matrices that blend.
  const uint32_t twoSlots = now.model(0, 2, 2, 0x31, translate({0, 1, -12}), 0b101);
  before.model(0, 2, 2, 0x31, translate({0, 0.5, -12}), 0b101);
  now.set_pos(twoSlots, 2, yaw(20, {0, 2, -12}));
  before.set_pos(twoSlots, 2, yaw(10, {0, 2, -12}));
  const uint32_t follower = now.model(0, 3, 3, 0x32, yaw(15, {2, 0, -9}));
  before.model(0, 3, 3, 0x32, yaw(5, {2, 0, -9}));
  now.b(follower).texPosMask = 0b01, now.b(follower).texNrmMask = 0b10;
  now.set_tex(follower, 0, translate({0.5, 0, 0}));
  now.set_tex(follower, 1, yaw(30));
  now.block(0);
  before.block(0);
  uint32_t scroller = 0;
  for (Step* s : {&before, &now}) {
    scroller = s->block(0, 16 + 1504 + 960);
    VaskSmoothBlock& b = s->b(scroller);
    b.modelJObj = 4, b.modelPObj = 4, b.modelRoot = 0x33, b.modelSlots = 1, b.postMtxOffset = 16 + 1504;
    s->set_pos(scroller, 0, translate({-2, 0, s == &now ? -8.0 : -8.5}));
    for (int k = 0; k < 20; ++k) s->set_post(scroller, k, translate({0.1 * k, 0, 0}));
  }
  for (Step* s : {&before, &now}) {
    const uint32_t bar = s->block(0xFFFFFFFF, 16 + 544);
    VaskSmoothBlock& b = s->b(bar);
    b.projIsCamera = false;
    b.piece2dKind = 0x100, b.piece2dId = 7, b.piece2dValue = s == &now ? 40.0f : 30.0f;
    b.piece2dXValid = true, b.piece2dMinX = 10.0f;
  }
  const uint32_t flat = now.block(0xFFFFFFFF, 16 + 544);
  now.b(flat).projIsCamera = false;
  now.set_pos(flat, 1, translate({4, 0, 0}));
  const uint32_t chunkBlock = now.block(0xFFFFFFFF, 64);
  now.b(chunkBlock).projIsCamera = false;
  const gfx::VaskSmooth2DLayout layout = float_layout(4);
  before.chunk(0x80000200, 5, 0, 0, 512, float_vertices({{0, 0, 0}, {1, 0, 0}}, 4), layout);
  now.chunk(0x80000200, 5, 0, 0, 512, float_vertices({{0.5, 0, 0}, {1.5, 0, 0}}, 4), layout);
  // The first piece's colours and indirect matrix.
  VaskSmoothBlock& first = now.b(piece);
  first.colorAt = 16 + 1200, first.indAt = 16 + 1300;
  // The vertex pieces pair with the chunks of the step planned before.
  Step start;
  start.camera(1, turned_view(0, {0, 1, 5}));
  start.packet.frameIndex = 1, before.packet.frameIndex = 2, now.packet.frameIndex = 3;
  plan(before, start);
  plan(now, before);
  sc::PlanState& s = sc::state();
  ASSERT_EQ(s.plan[0].cut, sc::Cut::None);
  ASSERT_GE(s.blockModel.at(piece), 0);
  ASSERT_GE(s.blockModel.at(follower), 0);
  sc::ModelBlend& m = s.models[size_t(s.blockModel[piece])];
  m.colorFloats = 3;
  m.fromColor[0] = 0.25f, m.fromColor[1] = 1.0f, m.fromColor[2] = -2.0f;
  m.uvMtxMask = 0b100;
  m.fromUvMtx[2] = yaw(40, {1, 1, 0});
  m.indBlend = true;
  for (int e = 0; e < 24; ++e) m.fromInd[e] = float(e) * 0.5f;
  ASSERT_GE(s.blockModel.at(scroller), 0);
  sc::ModelBlend& scroll = s.models[size_t(s.blockModel[scroller])];
  scroll.texMask = 0b1001;
  scroll.fromTex[0] = translate({-0.05, 0, 0}), scroll.fromTex[3] = yaw(-10);
  now.set_float(piece, 16 + 1200 + 4, 3.0f);
  s.block2dMtx.assign(now.packet.vaskBlocks.size(), -1);
  s.block2dMtx[flat] = 0;
  s.mtx2d.assign(1, sc::Matrix2DBlend{1, translate({0, 0, 0})});

  const uint64_t reusesBefore = sc::patch().kept.reuses;
  std::vector<Picture> later;
  for (float f : {0.25f, 0.5f, 0.75f, 0.1f, 0.5f}) later.push_back(take(now.packet, f));
  EXPECT_EQ(sc::patch().kept.reuses - reusesBefore, 4u) << "every picture after the first reused its layout";
  ASSERT_GT(later[0].redirected, 5u);
  EXPECT_GT(later[0].texFollows, 0u);
  EXPECT_GT(later[0].p2Written, 0u);
  EXPECT_GT(later[0].p2VtxWritten, 0u);
  size_t i = 0;
  for (float f : {0.25f, 0.5f, 0.75f, 0.1f, 0.5f}) {
    SCOPED_TRACE(f);
    sc::forget_kept_picture();
    const Picture alone = take(now.packet, f);
    EXPECT_TRUE(alone == later[i]) << "picture " << i;
    EXPECT_EQ(alone.bytes, later[i].bytes);
    EXPECT_EQ(alone.map, later[i].map);
    ++i;
  }
  EXPECT_NE(later[0].bytes, later[1].bytes) << "the pictures differ from each other";

  // A new plan, a picture at 1 and a failed device each start the layout anew.
  plan(before, start);
  plan(now, before);
  const uint64_t reuses = sc::patch().kept.reuses;
  const Picture replanned = take(now.packet, 0.5f);
  EXPECT_EQ(sc::patch().kept.reuses, reuses);
  EXPECT_TRUE(take(now.packet, 0.5f) == replanned);
  EXPECT_EQ(sc::patch().kept.reuses, reuses + 1);
  take(now.packet, 1.0f);
  EXPECT_TRUE(take(now.packet, 0.5f) == replanned);
  EXPECT_EQ(sc::patch().kept.reuses, reuses + 1);
  written().ensureFails = true;
  EXPECT_EQ(sc::prepare(now.packet, 0.5f), 0u);
  EXPECT_TRUE(sc::patch().map.empty()) << "nothing left for the overrides";
  written().ensureFails = false;
  EXPECT_TRUE(take(now.packet, 0.5f) == replanned);
  EXPECT_EQ(sc::patch().kept.reuses, reuses + 1);
}

}  // namespace
}  // namespace prepare_test
