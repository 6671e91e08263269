// The replay's redirections: nothing outside begin/end, bisection lookups of blocks and
// vertex starts, the bind group a draw takes for each case (with immediates of its own when
// its vertices moved or its block lies in an overflow buffer), the one write of those
// immediates at the end, and the counters that outlive a shutdown.
#include <gtest/gtest.h>

#include "smooth_fixture.hpp"

namespace overrides_test {
namespace {

using namespace smooth_fixture;

class Overrides : public SmoothTest {
 protected:
  // A picture with two redirected blocks (uniform offsets 0 and 8192) and one vertex piece
  // starting at 96.
  Step before, now;
  void SetUp() override {
    SmoothTest::SetUp();
    before.camera(1, turned_view(0));
    now.camera(1, turned_view(5));
    now.block(0, 200);
    now.block(0, 200);
    before.packet.frameIndex = 1;
    now.packet.frameIndex = 2;
    const gfx::VaskSmooth2DLayout layout = float_layout();
    before.chunk(0x80000001, 1, 0, 0, 96, float_vertices({{0, 0, 0}}), layout);
    now.chunk(0x80000001, 1, 0, 0, 96, float_vertices({{4, 0, 0}}), layout);
    now.packet.stats.lastVertSize = 500;
    plan(before, Step{});
    plan(now, before);
  }
};

using Immediates = doredo::gx::DrawImmediateData;

Immediates immediates(uint32_t vtxStart) {
  Immediates i;
  i.vtxStart = vtxStart;
  i.currentPnMtx = 3;
  i.arrayStart[2] = 77;
  return i;
}

TEST_F(Overrides, DisarmedOverridesChangeNothing) {
  ASSERT_EQ(sc::prepare(now.packet, 0.5f), 3u);
  uint32_t offset = 0, imm = 64, vtx = 96;
  WGPUBindGroup group = group_shared();
  EXPECT_FALSE(sc::override_uniform(offset, imm, immediates(96), group));
  EXPECT_FALSE(sc::override_vertices(vtx));
  EXPECT_EQ(offset, 0u);
  EXPECT_EQ(imm, 64u);
  EXPECT_EQ(vtx, 96u);
  EXPECT_EQ(group, group_shared());
  sc::begin_override();
  sc::end_override();
  EXPECT_FALSE(sc::override_uniform(offset, imm, immediates(96), group));
  // A picture with nothing to redirect leaves them disarmed.
  EXPECT_EQ(sc::prepare(now.packet, 1.0f), 0u);
  sc::begin_override();
  EXPECT_FALSE(sc::override_uniform(offset, imm, immediates(96), group));
  EXPECT_FALSE(sc::override_vertices(vtx));
  sc::end_override();
}

TEST_F(Overrides, EachDrawFindsItsCopyAndTheGroupThatHoldsIt) {
  ASSERT_EQ(sc::prepare(now.packet, 0.5f), 3u);
  const uint32_t copy0 = uint32_t(copy_of(0)), copy1 = uint32_t(copy_of(8192));
  const uint64_t ibase = 512;  // behind the two 256-byte slots
  sc::begin_override();
  struct Case {
    const char* what;
    uint32_t offset, vtxStart;
    WGPUBindGroup group;
    bool redirected;
    uint32_t wantOffset;
    WGPUBindGroup wantGroup;
    bool ownImmediates;
  };
  const Case cases[] = {
      {"a block, shared buffer", 0, 4, group_shared(), true, copy0, group_block(), false},
      {"the same block again", 0, 8, group_shared(), true, copy0, group_block(), false},
      {"another block", 8192, 4, group_shared(), true, copy1, group_block(), false},
      {"an unknown block", 100, 4, group_shared(), false, 100, group_shared(), false},
      {"moved vertices", 100, 96, group_shared(), true, 100, group_immediates(), true},
      {"a block and moved vertices", 0, 96, group_shared(), true, copy0, group_both(), true},
      {"a block in an overflow buffer", 8192, 4, group_overflow(), true, copy1, group_both(), true},
      {"moved vertices over an overflow block", 100, 96, group_overflow(), false, 100, group_overflow(), false},
  };
  uint32_t copies = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    uint32_t offset = c.offset, imm = 64;
    WGPUBindGroup group = c.group;
    EXPECT_EQ(sc::override_uniform(offset, imm, immediates(c.vtxStart), group), c.redirected);
    EXPECT_EQ(offset, c.wantOffset);
    EXPECT_EQ(group, c.wantGroup);
    if (c.ownImmediates) {
      EXPECT_EQ(imm, ibase + 256u * copies);
      ++copies;
    } else {
      EXPECT_EQ(imm, 64u);
    }
  }
  uint32_t vtx = 96;
  EXPECT_TRUE(sc::override_vertices(vtx));
  EXPECT_EQ(vtx, 512u) << "500 rounded up to 256";
  vtx = 97;
  EXPECT_FALSE(sc::override_vertices(vtx));
  EXPECT_EQ(vtx, 97u);

  // The copies reach the device in one write, each with its own vertex start.
  written().uniforms.clear();
  sc::end_override();
  ASSERT_EQ(written().uniforms.size(), 1u);
  const auto& [offset, bytes] = written().uniforms[0];
  EXPECT_EQ(offset, ibase);
  ASSERT_EQ(bytes.size(), 256u * copies);
  Immediates got[3];
  for (int k = 0; k < 3; ++k) std::memcpy(&got[k], bytes.data() + 256 * k, sizeof got[k]);
  EXPECT_EQ(got[0].vtxStart, 512u);
  EXPECT_EQ(got[1].vtxStart, 512u);
  EXPECT_EQ(got[2].vtxStart, 4u) << "an overflow block's draw keeps its vertices";
  EXPECT_EQ(got[0].currentPnMtx, 3u);
  EXPECT_EQ(got[0].arrayStart[2], 77u);
  uint32_t off = 0, imm = 64;
  WGPUBindGroup group = group_shared();
  EXPECT_FALSE(sc::override_uniform(off, imm, immediates(96), group)) << "disarmed again";
}

TEST_F(Overrides, ShutdownReleasesTheBufferAndKeepsTheCounters) {
  ASSERT_EQ(sc::prepare(now.packet, 0.5f), 3u);
  const sc::Stats before = sc::stats();
  EXPECT_EQ(before.blocks, 2u);
  EXPECT_GT(before.cameras, 0u);
  sc::shutdown();
  EXPECT_EQ(written().releases, 1);
  const sc::Stats after = sc::stats();
  EXPECT_EQ(after.blocks, before.blocks);
  EXPECT_EQ(after.cameras, before.cameras);
  EXPECT_EQ(after.p2VtxWritten, before.p2VtxWritten);
  EXPECT_TRUE(sc::state().plan.empty());
  EXPECT_EQ(sc::prepare(now.packet, 0.5f), 0u) << "no plan is left";
  sc::begin_override();
  uint32_t off = 0, imm = 64;
  WGPUBindGroup group = group_shared();
  EXPECT_FALSE(sc::override_uniform(off, imm, immediates(96), group));
  sc::end_override();
}

}  // namespace
}  // namespace overrides_test
