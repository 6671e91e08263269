// 2D pieces: value bars scaled about their left end, 2D matrices and vertex pieces of
// consecutive frames, and how a picture writes them (the vertex pieces behind the step's
// vertices, padded to whole words, never after a spill).
#include <gtest/gtest.h>

#include <algorithm>

#include "smooth_fixture.hpp"

namespace pieces_2d_test {
namespace {

using namespace smooth_fixture;

// Passed as the camera index for blocks that belong to no camera of the step.
constexpr uint32_t kNoCamera = 0xFFFFFFFF;

// Value bars: a bar is recorded at its full new length, so a picture between two steps shows an
// in-between value by scaling the block's matrix, leaving the vertices alone.
class Pieces2D : public SmoothTest {
 protected:
  // Kind and id are what the bars of two steps have in common; value, left end and variant decide
  // whether they may blend. The matrix of slot 0 is left as the fixture makes it, so a test reads
  // the pure scale from the copy.
  static uint32_t bar(Step& s, uint32_t kind, float value, float minX = 10.0f, uint32_t variant = 0) {
    const uint32_t i = s.block(kNoCamera, 16 + 544);
    VaskSmoothBlock& b = s.b(i);
    b.projIsCamera = false;
    b.piece2dKind = kind, b.piece2dId = 7, b.piece2dValue = value, b.piece2dVariant = variant;
    b.piece2dXValid = true, b.piece2dMinX = minX, b.piece2dSlot = 0;
    return i;
  }
};

TEST_F(Pieces2D, ABarBlendsItsValueAboutItsLeftEnd) {
  Step before, now;
  bar(before, 0x100, 30);
  const uint32_t i = bar(now, 0x100, 45);
  plan(now, before);
  ASSERT_EQ(sc::state().block2d.at(i), 0);
  ASSERT_GT(sc::prepare(now.packet, 0.5f), 0u);
  const int64_t copy = copy_of(now.b(i).uniformOffset);
  // The lookup gives -1 for a block without a copy, which must not be used as an offset.
  ASSERT_GE(copy, 0);
  // The matrix of slot 0 lies behind the first 16 bytes and the 64 bytes of the projection.
  const Mtx m = copy_mtx(uint32_t(copy), 16 + 64);
  const double k = 37.5 / 45.0;
  EXPECT_FLOAT_EQ(m[0], float(k));
  EXPECT_FLOAT_EQ(m[3], float(10.0 * (1.0 - k))) << "the left end stays at x = 10";
  EXPECT_EQ(m[5], 1.0f);
  EXPECT_EQ(sc::stats().p2Blended, 1u);
  EXPECT_EQ(sc::stats().p2Written, 1u);
}

// The scale divides by the new value, so a bar may start at 0 but not end there. Kinds 0x537 and
// 0x53D stand for bars that grow: 45 to 30 counts as a swap to something else, as does a changed
// left end or variant. The bar to 0 is neither swapped nor new.
TEST_F(Pieces2D, BarsThatCannotBlendAreDrawnAsRecorded) {
  struct Case {
    const char* what;
    uint32_t kind;
    float from, to;
    float minX2;
    uint32_t variant2;
    bool history;
    bool blends;
    uint64_t swapped, fresh;
  };
  const Case cases[] = {
      {"0 to 45 blends", 0x100, 0, 45, 10, 0, true, true, 0, 0},
      {"30 to 0 does not", 0x100, 30, 0, 10, 0, true, false, 0, 0},
      {"a growing bar that drops", 0x537, 45, 30, 10, 0, true, false, 1, 0},
      {"a growing bar that grows", 0x53D, 30, 45, 10, 0, true, true, 0, 0},
      {"the left end moved", 0x100, 30, 45, 11, 0, true, false, 1, 0},
      {"another variant", 0x100, 30, 45, 10, 1, true, false, 1, 0},
      {"no history", 0x100, 30, 45, 10, 0, false, false, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The counters are compared exactly, so what earlier rows counted has to go.
    sc::reset_for_tests();
    Step before, now;
    bar(before, c.kind, c.from);
    const uint32_t i = bar(now, c.kind, c.to, c.minX2, c.variant2);
    plan(now, before, c.history);
    EXPECT_EQ(sc::state().block2d.at(i) >= 0, c.blends);
    EXPECT_EQ(sc::stats().p2Swapped, c.swapped);
    EXPECT_EQ(sc::stats().p2New, c.fresh);
  }
  // A piece whose vertices gave no left end has no span.
  sc::reset_for_tests();
  Step before, now;
  bar(before, 0x100, 30);
  const uint32_t i = bar(now, 0x100, 45);
  // The older bar keeps its left end; one missing in the new step is enough. The bar is then
  // counted under p2NoSpan and not as tagged.
  now.b(i).piece2dXValid = false;
  plan(now, before);
  EXPECT_EQ(sc::stats().p2NoSpan, 1u);
  EXPECT_EQ(sc::stats().p2Tagged, 0u);
}

// Three consecutive frames are needed here: planning `before` against the empty `first` records
// its chunks, and planning `now` then pairs with them. Tests add their blocks and chunks first and
// call plan_both afterwards.
class VertexPieces : public SmoothTest {
 protected:
  static constexpr uint32_t kKind = 0x80000200;
  Step first, before, now;
  void SetUp() override {
    SmoothTest::SetUp();
    first.packet.frameIndex = 1;
    before.packet.frameIndex = 2;
    now.packet.frameIndex = 3;
    // A picture needs a tagged block in its step (the draws of a piece have theirs).
    now.b(now.block(kNoCamera, 64)).projIsCamera = false;
  }
  // Plans the step before (so that its chunks are the history), then now.
  void plan_both(bool history = true) {
    plan(before, first);
    plan(now, before, history);
  }
  // Uses slot 1, so the matrix sits one 48-byte matrix further than a bar's, at 16 + 64 + 48.
  static uint32_t matrix_block(Step& s, const Mtx& m) {
    const uint32_t i = s.block(kNoCamera, 16 + 544);
    VaskSmoothBlock& b = s.b(i);
    b.projIsCamera = false;
    b.piece2dKind = kKind, b.piece2dId = 3, b.piece2dSlot = 1;
    s.set_pos(i, 1, m);
    return i;
  }
};

// A move of 10 blends, giving 10 * 0.25 = 2.5 at a quarter of the way. A move of 100 is taken for
// a different picture and gets no entry.
TEST_F(VertexPieces, ASmallMatrixMoveBlendsAndALargeOneDoesNot) {
  matrix_block(before, translate({0, 0, 0}));
  const uint32_t small = matrix_block(now, translate({10, 0, 0}));
  plan_both();
  EXPECT_EQ(sc::state().block2dMtx.at(small), 0);
  ASSERT_GT(sc::prepare(now.packet, 0.25f), 0u);
  EXPECT_FLOAT_EQ(copy_mtx(uint32_t(copy_of(now.b(small).uniformOffset)), 16 + 64 + 48)[3], 2.5f);

  sc::reset_for_tests();
  // A fresh step, since `now` already holds the small move. It is planned but never prepared, so
  // it can do without the tagged block from SetUp.
  Step n2;
  n2.packet.frameIndex = 3;
  const uint32_t large = matrix_block(n2, translate({100, 0, 0}));
  plan(before, first);
  plan(n2, before);
  EXPECT_EQ(sc::state().block2dMtx.at(large), -1);
  EXPECT_EQ(sc::stats().p2MtxBlocks, 0u);
}

// Two draws of one piece lie back to back, two vertices and then one, and so become one blend and
// one write, while each draw keeps its own entry from old to new vertex start. The x values 0 to
// 4, 8 to 12 and 0 to 4 give 2, 10 and 2 half way.
TEST_F(VertexPieces, MovedVerticesBlendBehindTheStepsOwn) {
  const gfx::VaskSmooth2DLayout layout = float_layout(4);
  const uint32_t vtx = layout.vtxSize;
  before.chunk(kKind, 3, 0, 0, 200, float_vertices({{0, 0, 0}, {8, 0, 0}}, 4), layout);
  before.chunk(kKind, 3, 0, 1, 200 + 2 * vtx, float_vertices({{0, 8, 0}}, 4), layout);
  const uint32_t c0 = now.chunk(kKind, 3, 0, 0, 200, float_vertices({{4, 0, 0}, {12, 0, 0}}, 4), layout);
  const uint32_t c1 = now.chunk(kKind, 3, 0, 1, 200 + 2 * vtx, float_vertices({{4, 8, 0}}, 4), layout);
  now.packet.stats.lastVertSize = 1000;
  plan_both();
  ASSERT_EQ(sc::state().vtx2d.size(), 1u);
  EXPECT_EQ(sc::stats().p2VtxDraws, 2u);
  const uint32_t moved = sc::prepare(now.packet, 0.5f);
  // Counts the redirected draws, whereas p2VtxWritten below counts the piece once.
  EXPECT_EQ(moved, 2u);
  const auto& vmap = sc::patch().vmap;
  ASSERT_EQ(vmap.size(), 2u);
  EXPECT_EQ(vmap[0], (std::pair<uint32_t, uint32_t>{200, 1024})) << "behind 1000, rounded up to 256";
  EXPECT_EQ(vmap[1], (std::pair<uint32_t, uint32_t>{200 + 2 * vtx, 1024 + 2 * vtx}));
  ASSERT_EQ(written().vertices.size(), 1u);
  const auto& [offset, bytes] = written().vertices[0];
  EXPECT_EQ(offset, 1024u);
  ASSERT_EQ(bytes.size(), 3u * vtx);
  EXPECT_EQ(sc::read_component(bytes.data(), 4, 0), 2.0);
  EXPECT_EQ(sc::read_component(bytes.data() + vtx, 4, 0), 10.0);
  EXPECT_EQ(sc::read_component(bytes.data() + 2 * vtx, 4, 0), 2.0);
  EXPECT_EQ(sc::stats().p2VtxWritten, 1u);
  (void)c0, (void)c1;
}

// WebGPU queue writes need an offset and a size that are multiples of 4, and three vertices of
// five bytes make 15. Positions are stored high byte first, so the low bytes of x are at 1, 6 and
// 11; they blend from 0, 10 and 20 towards 4, 14 and 24, giving 2, 12 and 22.
TEST_F(VertexPieces, PiecesOfOddLengthAreWrittenInWholeWords) {
  // Two signed 16-bit positions and one colour byte: five bytes a vertex.
  gfx::VaskSmooth2DLayout layout;
  layout.vtxSize = 5, layout.posType = 3, layout.posCount = 2, layout.posFrac = 0, layout.clrBytes = 1;
  layout.posBytes = 4;
  const std::vector<uint8_t> from = {0, 0, 0, 0, 9, 0, 10, 0, 0, 9, 0, 20, 0, 0, 9};
  const std::vector<uint8_t> to = {0, 4, 0, 0, 9, 0, 14, 0, 0, 9, 0, 24, 0, 0, 9};
  before.chunk(kKind, 3, 0, 0, 64, from, layout);
  now.chunk(kKind, 3, 0, 0, 64, to, layout);
  plan_both();
  ASSERT_EQ(sc::prepare(now.packet, 0.5f), 1u);
  ASSERT_EQ(written().vertices.size(), 1u);
  const auto& [offset, bytes] = written().vertices[0];
  EXPECT_EQ(offset % 4, 0u);
  EXPECT_EQ(bytes.size(), 16u) << "15 bytes padded to a whole word";
  EXPECT_EQ(bytes[1], 2);
  EXPECT_EQ(bytes[6], 12);
  EXPECT_EQ(bytes[11], 22);
}

// The plan does not look at the spill and still pairs the piece; prepare is what leaves it out.
TEST_F(VertexPieces, AStepWhoseVerticesSpilledWritesNoPiece) {
  const gfx::VaskSmooth2DLayout layout = float_layout();
  before.chunk(kKind, 3, 0, 0, 0, float_vertices({{0, 0, 0}}), layout);
  now.chunk(kKind, 3, 0, 0, 0, float_vertices({{4, 0, 0}}), layout);
  now.packet.spill[size_t(gfx::detail::SpillKind::Verts)].spilled = true;
  plan_both();
  ASSERT_EQ(sc::state().vtx2d.size(), 1u);
  EXPECT_EQ(sc::prepare(now.packet, 0.5f), 0u);
  EXPECT_TRUE(written().vertices.empty());
  EXPECT_TRUE(sc::patch().vmap.empty());
  EXPECT_EQ(sc::stats().overflow, 0u) << "with nothing to redirect the picture counts nothing";
  // With a block to redirect as well, the piece shows as an overflow.
  const uint32_t m = matrix_block(now, translate({4, 0, 0}));
  matrix_block(before, translate({0, 0, 0}));
  // The new blocks are not in the existing plan, so both steps are planned again, from cleared
  // counters and history.
  sc::reset_for_tests();
  plan_both();
  ASSERT_EQ(sc::state().block2dMtx.at(m), 0);
  // The one redirection is the matrix block; the vertex piece is left out and counted below as
  // overflow.
  EXPECT_EQ(sc::prepare(now.packet, 0.5f), 1u);
  EXPECT_TRUE(written().vertices.empty());
  EXPECT_EQ(sc::stats().overflow, 1u);
}

// Each row changes one thing against the contiguous pair. A gap of 3 bytes still counts as one
// run, 8 bytes do not. Changed texture coordinates mean another picture, and both of the step's
// chunks count as snapped, hence the 2; the other rows that do not blend count none.
TEST_F(VertexPieces, PiecesThatDoNotPairAreShownNewest) {
  const gfx::VaskSmooth2DLayout layout = float_layout();
  const uint32_t vtx = layout.vtxSize;
  struct Case {
    const char* what;
    uint32_t gap;  // bytes between the two chunks of the step
    float tex;  // the step's texture coordinates
    int chunksNow;  // 2, or 3 for a draw more
    uint32_t frame;  // the step's frame index
    bool blends;
    uint64_t snapped;
  };
  const Case cases[] = {
      {"contiguous", 0, 0, 2, 3, true, 0},         {"three bytes apart", 3, 0, 2, 3, true, 0},
      {"eight bytes apart", 8, 0, 2, 3, false, 0}, {"another picture", 0, 0.5f, 2, 3, false, 2},
      {"a draw more", 0, 0, 3, 3, false, 0},       {"after a skipped frame", 0, 0, 2, 4, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sc::reset_for_tests();
    Step b0, b1, b2;
    b0.packet.frameIndex = 1, b1.packet.frameIndex = 2, b2.packet.frameIndex = c.frame;
    b1.chunk(kKind, 3, 0, 0, 0, float_vertices({{0, 0, 0}}), layout);
    b1.chunk(kKind, 3, 0, 1, vtx, float_vertices({{0, 4, 0}}), layout);
    b2.chunk(kKind, 3, 0, 0, 0, float_vertices({{2, 0, 0}}, 0, c.tex), layout);
    b2.chunk(kKind, 3, 0, 1, vtx + c.gap, float_vertices({{2, 4, 0}}, 0, c.tex), layout);
    // The extra chunk follows the second without a gap, so the number of draws is what keeps the
    // run from pairing.
    if (c.chunksNow == 3) b2.chunk(kKind, 3, 0, 2, 2 * vtx, float_vertices({{2, 8, 0}}), layout);
    plan(b1, b0);
    plan(b2, b1);
    EXPECT_EQ(sc::state().vtx2d.size(), c.blends ? 1u : 0u);
    EXPECT_EQ(sc::stats().p2VtxSnapped, c.snapped);
  }
}

}  // namespace
}  // namespace pieces_2d_test
