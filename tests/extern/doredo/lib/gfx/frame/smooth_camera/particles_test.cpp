// Particles of the screen pass: moved back by their centre's move, locked to a camera they
// move with, drawn as recorded when their slot was reused or they jumped, and blended corner
// by corner where both frames' chunks pair.
#include <gtest/gtest.h>

#include "support/scoped_env.h"
#include "smooth_fixture.hpp"

namespace particles_test {
namespace {

using namespace smooth_fixture;

// Each test builds one Step per recorded frame, tags a block in it as a particle, plans the newer
// step against the older one, and then reads the plan and its counters. A negative blockModel
// entry means the block is drawn as recorded, otherwise it indexes models.
class Particles : public SmoothTest {
 protected:
  // Each call writes the same particle key, so blocks of successive steps count as one particle
  // unless guard or life says otherwise. The centre `at` is in world space and `pos` takes it to
  // the view: at x = 1 with the default matrix it lies at (1, 0, -12).
  static uint32_t particle(Step& s, uint32_t cam, V3 at, uint32_t guard = 5, uint32_t life = 100,
                           const Mtx& pos = translate({0, 0, -12})) {
    const uint32_t i = s.block(cam);
    VaskSmoothBlock& b = s.b(i);
    b.particle = 0xABCD00000042ull, b.particleGuard = guard, b.particleLife = life;
    b.particleAtValid = true;
    b.particleAt = {float(at.x), float(at.y), float(at.z)};
    s.set_pos(i, 0, pos);
    return i;
  }
  static Step camera_step(V3 eye = {0, 0, 0}, uint32_t frame = 1) {
    Step s;
    s.camera(1, look(eye, {eye.x, eye.y, eye.z - 1}));
    s.packet.frameIndex = frame;
    return s;
  }
};

// The matrix is the same in both steps and the centre alone moves, from 0 to 1. The blend
// therefore starts from the new matrix shifted by 0 - 1 = -1 in x, which puts the new centre back
// at 0, while the depth of -12 stays.
TEST_F(Particles, AMovedParticleBlendsFromWhereItsCentreWas) {
  Step before = camera_step(), now = camera_step();
  particle(before, 0, {0, 0, 0});
  const uint32_t i = particle(now, 0, {1, 0, 0});
  plan(now, before);
  const int32_t m = sc::state().blockModel.at(i);
  // A negative index would turn into a huge size_t in the lookup below, so the test stops here.
  ASSERT_GE(m, 0);
  const sc::ModelBlend& blend = sc::state().models[size_t(m)];
  EXPECT_EQ(blend.mask, 1u);
  EXPECT_EQ(blend.fromPos[0][3], -1.0f) << "moved back by the centre's move";
  EXPECT_EQ(blend.fromPos[0][11], -12.0f);
  EXPECT_EQ(sc::stats().particleBlended, 1u);
  EXPECT_EQ(sc::stats().particleTagged, 1u);
}

// Life counts down while a slot keeps its particle, so 100 to 90 is the same one and 100 to 110 is
// a reused slot. The first row lets life fall as usual, so that the guard alone, 5 to 6, marks the
// reuse. Without history, or with the switch set, the particle is still tagged but enters none of
// the outcome counters.
TEST_F(Particles, ParticlesThatCannotBlendAreDrawnAsRecorded) {
  struct Case {
    const char* what;
    uint32_t guard2, life2;
    V3 at2;
    V3 eye2;
    bool history;
    const char* noParticles;
    uint64_t blended, reused, jumped, fresh, held;
  };
  const Case cases[] = {
      {"a new guard", 6, 90, {1, 0, 0}, {}, true, nullptr, 0, 1, 0, 0, 0},
      {"more life than before", 5, 110, {1, 0, 0}, {}, true, nullptr, 0, 1, 0, 0, 0},
      {"jumped far in the view", 5, 90, {20, 0, 0}, {}, true, nullptr, 0, 0, 1, 0, 0},
      {"the camera was cut", 5, 90, {1, 0, 0}, {40, 0, 0}, true, nullptr, 0, 0, 0, 0, 1},
      {"no history", 5, 90, {1, 0, 0}, {}, false, nullptr, 0, 0, 0, 0, 0},
      {"the test switch", 5, 90, {1, 0, 0}, {}, true, "1", 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vasktest::ScopedEnv env;
    env.set("VASK_SMOOTH_TEST_NOPARTICLES", c.noParticles);
    // The counters are compared exactly, so each row has to start from zero.
    sc::reset_for_tests();
    Step before = camera_step(), now = camera_step(c.eye2);
    particle(before, 0, {0, 0, 0});
    const uint32_t i = particle(now, 0, c.at2, c.guard2, c.life2);
    plan(now, before, c.history);
    const sc::Stats s = sc::stats();
    EXPECT_EQ(sc::state().blockModel.at(i), -1);
    EXPECT_EQ(s.particleTagged, 1u);
    EXPECT_EQ(s.particleBlended, c.blended);
    EXPECT_EQ(s.particleReused, c.reused);
    EXPECT_EQ(s.particleJumped, c.jumped);
    EXPECT_EQ(s.particleNew, c.fresh);
    EXPECT_EQ(s.particleHeld, c.held);
  }
}

TEST_F(Particles, AParticleMovingWithItsCameraIsLocked) {
  // The camera and the particle move 10 through the world; relative to the camera the
  // particle moves 1, at a depth of 12. The camera's first move is a cut, the next is not.
  Step s0 = camera_step({0, 0, 0}, 1), s1 = camera_step({10, 0, 0}, 2), s2 = camera_step({20, 0, 0}, 3);
  // Matrix times centre gives the place in the view: 0 + 0 = 0 here, then -9 + 10 = 1, then -18 +
  // 20 = 2. Life falls by one each step, so the slot does not look reused.
  particle(s0, 0, {0, 0, 0}, 5, 100, translate({0, 0, -12}));
  particle(s1, 0, {10, 0, 0}, 5, 99, translate({-10 + 1, 0, -12}));
  const uint32_t i = particle(s2, 0, {20, 0, 0}, 5, 98, translate({-20 + 2, 0, -12}));
  // This plan has to come first: it gives the second one the camera's earlier move of 10, against
  // which an equal move is no cut.
  plan(s1, s0);
  plan(s2, s1);
  ASSERT_EQ(sc::state().plan[0].cut, sc::Cut::None);
  EXPECT_EQ(sc::state().blockLocked.at(i), 1);
  // A locked block gets no model blend of its own.
  EXPECT_EQ(sc::state().blockModel.at(i), -1);
  EXPECT_EQ(sc::stats().lockedBlocks, 1u);
}

// Adds the particle's vertices to its block. When the quads of two consecutive frames pair, the
// corners are blended and the block blend is dropped.
class Corners : public Particles {
 protected:
  static constexpr uint32_t kId = 0x42;
  // A particle quad of half size `h` about the origin, in `chunks` draws `gap` bytes apart.
  static void quad(Step& s, float h, int chunks = 1, uint32_t gap = 0) {
    const gfx::VaskSmooth2DLayout layout = float_layout(4);
    const std::vector<std::array<float, 3>> corners = {{-h, -h, 0}, {h, -h, 0}, {h, h, 0}, {-h, h, 0}};
    if (chunks == 1) {
      s.chunk(gfx::detail::VaskParticleChunkKind, kId, 0, 0, 96, float_vertices(corners, 4), layout, 5);
      return;
    }
    // The second draw starts where the first one's two vertices end, plus `gap`; with a gap of 0
    // the two form one run from 96.
    s.chunk(gfx::detail::VaskParticleChunkKind, kId, 0, 0, 96, float_vertices({corners[0], corners[1]}, 4), layout, 5);
    s.chunk(gfx::detail::VaskParticleChunkKind, kId, 0, 1, 96 + 2 * layout.vtxSize + gap,
            float_vertices({corners[2], corners[3]}, 4), layout, 5);
  }
};

// The centre rests while the half size grows from 1 to 2, so the change shows in the vertices
// alone. The first corner's x goes from -1 to -2 and is -1.5 half way.
TEST_F(Corners, AGrowingParticleBlendsByItsCorners) {
  Step s0 = camera_step({}, 1), s1 = camera_step({}, 2), s2 = camera_step({}, 3);
  particle(s1, 0, {0, 0, 0});
  quad(s1, 1.0f);
  const uint32_t i = particle(s2, 0, {0, 0, 0});
  quad(s2, 2.0f);
  // Planning s1 makes its chunks the history that s2's chunks pair with.
  plan(s1, s0);
  plan(s2, s1);
  EXPECT_EQ(sc::state().blockModel.at(i), -1) << "an unmoved centre needs no block blend";
  ASSERT_EQ(sc::state().vtx2d.size(), 1u);
  EXPECT_EQ(sc::stats().cornerParticles, 1u);
  ASSERT_EQ(sc::prepare(s2.packet, 0.5f), 1u);
  ASSERT_EQ(written().vertices.size(), 1u);
  EXPECT_EQ(sc::read_component(written().vertices[0].second.data(), 4, 0), -1.5);
}

TEST_F(Corners, RunsThatDoNotPairKeepTheBlockBlend) {
  struct Case {
    const char* what;
    int chunks;
    uint32_t gap;
    uint32_t frame;
    const char* noCorners;
    bool corners;
  };
  const Case cases[] = {
      {"two chunks, contiguous", 2, 0, 3, nullptr, true},
      {"two chunks 8 bytes apart", 2, 8, 3, nullptr, false},
      {"after a skipped frame", 1, 0, 4, nullptr, false},
      {"the test switch", 1, 0, 3, "1", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vasktest::ScopedEnv env;
    env.set("VASK_SMOOTH_TEST_NOPARTICLECORNERS", c.noCorners);
    sc::reset_for_tests();
    // Frame 4 after frame 2 leaves out frame 3, and the chunks then no longer count as
    // consecutive.
    Step s0 = camera_step({}, 1), s1 = camera_step({}, 2), s2 = camera_step({}, c.frame);
    particle(s1, 0, {0, 0, 0});
    quad(s1, 1.0f, c.chunks);
    const uint32_t i = particle(s2, 0, {0.5, 0, 0});  // moved: a block blend first
    // The gap goes into the newer step alone; the older quad stays contiguous.
    quad(s2, 2.0f, c.chunks, c.gap);
    plan(s1, s0);
    plan(s2, s1);
    // Checks both directions: paired corners must remove the block blend, and corners that do not
    // pair must leave it in place.
    EXPECT_EQ(sc::state().blockModel.at(i) == -1, c.corners);
    EXPECT_EQ(sc::stats().cornerParticles, c.corners ? 1u : 0u);
    EXPECT_EQ(sc::state().vtx2d.size(), c.corners ? 1u : 0u);
  }
}

}  // namespace
}  // namespace particles_test
