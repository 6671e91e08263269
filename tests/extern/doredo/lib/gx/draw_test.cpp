/*
 * Feeds hand-built GX command streams through the command processor and checks what arrives at a
 * recording backend: index lists, vertex ranges, merged records, and how often pipelines, bind
 * groups and uniforms are built. Most tests fill a Stream, run it, then read backend.draws and the
 * backend's counters; the first few call prepare_idx_buffer and color_channel directly. State
 * lives in the global g_gxState and in the fixture's backend, so a second run in one test
 * continues from the first unless fresh() comes between. Tests clear backend.lastIsDraw where two
 * draws must stay apart, because compatible neighbours otherwise merge into one record.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "doredo/gx/attr_fmt.hpp"
#include "doredo/gx/draw.hpp"
#include "doredo/gx/gx.hpp"
#include "gx_state_fixture.hpp"
#include "pelorin/gx_enum.h"

namespace doredo::gx {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using testing::Stream;
using Draws = testing::GXStateTest;

// One vertex only: Stream::draw takes the bytes of a single vertex and sends them once per vertex,
// so a draw of n vertices carries 2n bytes.
const std::vector<uint8_t> kVertex = {1, 2};  // xy u8

// The consecutive indices that plain triangles need once they share a record with indexed
// primitives; iota(0, 9) gives 0 to 8.
std::vector<uint16_t> iota(uint16_t first, uint32_t count) {
  std::vector<uint16_t> out(count);
  std::iota(out.begin(), out.end(), first);
  return out;
}

// ---- Index generation ----

struct IndexCase {
  const char* name;
  uint8_t prim;
  uint32_t vtxStart;
  uint32_t vtxCount;
  std::vector<uint16_t> indices;
};

TEST(IndexGeneration, EachPrimitiveBecomesATriangleList) {
  // Ten quad vertices make two quads, and the last two vertices are dropped. Every second strip
  // triangle swaps its first two vertices to keep the winding, so vertices 1, 2, 3 come out as 2,
  // 1, 3. Lines and points get one fixed six-index quad whatever their start and count, because
  // the instance count carries how many there are.
  const IndexCase cases[] = {
      {"quads, two and a remainder", GX_QUADS, 0, 10, {0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4}},
      {"quads from an offset", GX_QUADS, 8, 4, {8, 9, 10, 10, 11, 8}},
      {"triangles", GX_TRIANGLES, 5, 3, {5, 6, 7}},
      {"strip", GX_TRIANGLESTRIP, 0, 5, {0, 1, 2, 2, 1, 3, 2, 3, 4}},
      {"strip of two", GX_TRIANGLESTRIP, 0, 2, {0, 1}},
      {"fan from an offset", GX_TRIANGLEFAN, 10, 5, {10, 11, 12, 10, 12, 13, 10, 13, 14}},
      {"lines", GX_LINES, 7, 9, {0, 1, 3, 3, 2, 0}},
      {"line strip", GX_LINESTRIP, 0, 3, {0, 1, 3, 3, 2, 0}},
      {"points", GX_POINTS, 0, 1, {0, 1, 3, 3, 2, 0}},
      {"empty strip", GX_TRIANGLESTRIP, 0, 0, {}},
  };
  for (const IndexCase& c : cases) {
    std::vector<uint16_t> buffer = {0xAAAA};  // appended to, not replaced
    // The returned count covers only the indices added by this call, not the entry already in the
    // buffer.
    const uint32_t count = fifo::prepare_idx_buffer(buffer, c.prim, c.vtxStart, c.vtxCount);
    EXPECT_EQ(count, c.indices.size()) << c.name;
    // Skips the entry that was there before the call.
    EXPECT_EQ(std::vector<uint16_t>(buffer.begin() + 1, buffer.end()), c.indices) << c.name;
  }
}

TEST(IndexGeneration, CountsAboveSixteenBitsAreKept) {
  std::vector<uint16_t> buffer;
  // A strip of 65,535 vertices makes 196,599 indices: more than a 16-bit count holds.
  EXPECT_EQ(fifo::prepare_idx_buffer(buffer, GX_TRIANGLESTRIP, 0, 0xFFFF), 3u * 0xFFFF - 6);
  // The strip has 65,533 triangles, numbered from 0, so the last is number 65,532 (0xFFFC). That
  // is even, and its vertices keep their order.
  EXPECT_THAT(std::vector<uint16_t>(buffer.end() - 3, buffer.end()), ElementsAre(0xFFFC, 0xFFFD, 0xFFFE));
}

TEST(IndexGenerationDeath, UnsupportedPrimitiveIsFatal) {
  // The threadsafe style runs the test again in a new process for the death check, instead of
  // continuing in a fork of this one.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  std::vector<uint16_t> buffer;
  // The message prints the type in decimal: 0x88 is 136.
  EXPECT_DEATH(fifo::prepare_idx_buffer(buffer, 0x88, 0, 3), "unsupported primitive type 136");
}

TEST(ColorChannel, ChannelsMapToTheirIndex) {
  // The colour, the alpha and the combined id of a channel all give the same index.
  EXPECT_EQ(color_channel(GX_COLOR0), 0u);
  EXPECT_EQ(color_channel(GX_ALPHA0), 0u);
  EXPECT_EQ(color_channel(GX_COLOR0A0), 0u);
  EXPECT_EQ(color_channel(GX_COLOR1), 1u);
  EXPECT_EQ(color_channel(GX_ALPHA1), 1u);
  EXPECT_EQ(color_channel(GX_COLOR1A1), 1u);
}

TEST(ColorChannelDeath, OtherChannelsAreFatal) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(color_channel(GX_COLOR_ZERO), "unimplemented color channel GX_COLOR_ZERO");
  EXPECT_DEATH(color_channel(GX_COLOR_NULL), "unimplemented color channel GX_COLOR_NULL");
  // An id without a name is printed as a number. The parentheses are escaped because the expected
  // message is a regular expression.
  EXPECT_DEATH(color_channel(9), "unimplemented color channel GXChannelID\\(9\\)");
}

// ---- Vertex sizing ----

TEST_F(Draws, VertexSizeComesFromTheStateAndIsRecomputedAfterAFormatChange) {
  Stream s;
  // Value 1 in a two-bit attribute field means the data is in the vertex itself. The first layout
  // takes 12 bytes for three floats and 4 for the colour, 16 in all; the second takes 2 + 4 = 6.
  s.cp(0x50, (1u << 9) | (1u << 13))  // position and colour 0 direct
      .cp(0x70, 1 | (4u << 1) | (5u << 14))  // xyz f32, rgba8
      .draw(GX_TRIANGLES, 0, 3, std::vector<uint8_t>(16, 0))
      .cp(0x70, 0 | (5u << 14))  // xy u8, rgba8: the same format gets smaller vertices
      .draw(GX_TRIANGLES, 0, 3, std::vector<uint8_t>(6, 0));
  // A stale size would show here: the second draw would be read as 3 * 16 = 48 bytes although the
  // stream holds only 18 for it.
  EXPECT_EQ(run(s).bytesProcessed, s.bytes.size());
  ASSERT_EQ(backend.draws.size(), 2u);
  EXPECT_EQ(backend.draws[0].vertRange.size, 48u);
  EXPECT_EQ(backend.draws[1].vertRange.size, 18u);
  // The size is remembered per format index, and both draws use index 0, so comparing the index
  // alone cannot tell that the layout changed.
  EXPECT_EQ(g_gxState.lastVtxFmt, 0);
  EXPECT_EQ(g_gxState.lastVtxSize, 6);
}

// ---- Recorded draws ----

TEST_F(Draws, PrimitivesGetIndexListsAndLinesAndPointsAreInstanced) {
  struct Case {
    uint8_t prim;
    uint16_t vtxCount;
    uint32_t indexCount;
    uint32_t instanceCount;
  };
  // Triangles go out without indices. Seven line vertices make three whole lines, and a strip of
  // four makes three segments. A line strip of no vertices must give 0 instances, not wrap below
  // zero, while its six indices stay.
  const Case cases[] = {
      {GX_TRIANGLES, 6, 0, 1}, {GX_QUADS, 8, 12, 1},    {GX_TRIANGLESTRIP, 4, 6, 1}, {GX_TRIANGLEFAN, 4, 6, 1},
      {GX_LINES, 7, 6, 3},     {GX_LINESTRIP, 4, 6, 3}, {GX_LINESTRIP, 0, 6, 0},     {GX_POINTS, 5, 6, 5},
  };
  for (const Case& c : cases) {
    backend.lastIsDraw = false;  // keep every draw on its own
    Stream s;
    testing::position_xy_u8(s).draw(c.prim, 0, c.vtxCount, kVertex);
    run(s);
    ASSERT_FALSE(backend.draws.empty());
    const DrawData& d = backend.draws.back();
    EXPECT_EQ(d.vtxCount, c.vtxCount) << int(c.prim);
    EXPECT_EQ(d.indexCount, c.indexCount) << int(c.prim);
    // Two bytes for each 16-bit index.
    EXPECT_EQ(d.idxRange.size, c.indexCount * 2) << int(c.prim);
    EXPECT_EQ(d.instanceCount, c.instanceCount) << int(c.prim);
    EXPECT_EQ(d.vertRange.size, c.vtxCount * 2u) << int(c.prim);
    // The shader finds its vertices by this byte offset, so it has to follow the range the
    // vertices were pushed to.
    EXPECT_EQ(d.immediateData.vtxStart, d.vertRange.offset);
    // Separate draws start on four bytes. The lines draw takes 7 * 2 = 14 bytes, so the draw after
    // it cannot simply follow on.
    EXPECT_EQ(d.vertRange.offset % 4, 0u);
  }
  EXPECT_EQ(backend.merged, 0u);
}

TEST_F(Draws, DrawRecordCarriesStateAndCache) {
  Stream s;
  // The matrix register counts rows of three per matrix, so 6 selects matrix 2. In the alpha
  // register, bit 8 turns the constant on and the low byte is its value.
  testing::position_xy_u8(s)
      .cp(0x30, 6)  // current matrix 2
      .bp(0x42000100 | 0x80)  // constant destination alpha 0x80
      .draw(GX_TRIANGLES, 0, 3, kVertex);
  run(s);
  ASSERT_EQ(backend.draws.size(), 1u);
  const DrawData& d = backend.draws[0];
  EXPECT_EQ(d.pipeline, 101u);
  EXPECT_EQ(d.bindGroups.textureBindGroup, 7u);
  EXPECT_EQ(d.uniformRange.size, 16u);
  EXPECT_EQ(d.immediateData.currentPnMtx, 2u);
  EXPECT_EQ(d.dstAlpha, 0x80u);
  // The draw has consumed the pending changes; bits left set would rebuild state for the next draw
  // and keep it from merging.
  EXPECT_EQ(g_gxState.dirty, 0);
  // 144 is GX_TRIANGLES (0x90) in decimal.
  EXPECT_THAT(backend.events, ElementsAre("populate 144 0"));
}

// ---- Merging ----

TEST_F(Draws, CompatibleDrawsMergeAndQuadsTurnTheMergeIndexed) {
  Stream s;
  testing::position_xy_u8(s)
      .draw(GX_TRIANGLES, 0, 3, kVertex)
      .draw(GX_TRIANGLES, 0, 6, kVertex)
      .draw(GX_QUADS, 0, 4, kVertex)
      .draw(GX_TRIANGLESTRIP, 0, 4, kVertex);
  run(s);
  ASSERT_EQ(backend.draws.size(), 1u);
  const DrawData& d = backend.draws[0];
  // 3 + 6 + 4 + 4 vertices, at two bytes each.
  EXPECT_EQ(d.vtxCount, 17u);
  EXPECT_EQ(d.vertRange.size, 34u);
  EXPECT_EQ(backend.verts.size(), 34u);  // contiguous, no padding between the parts
  EXPECT_EQ(backend.merged, 3u);
  // The two triangle draws had no indices of their own. When the quads join, the record becomes
  // indexed, so the nine vertices already in it need the indices 0 to 8 first.
  std::vector<uint16_t> expected = iota(0, 9);
  // The quad is based at vertex 9 and the strip at 9 + 4 = 13, so the strip's second triangle
  // reads 15, 14, 16.
  for (uint16_t i : {9, 10, 11, 11, 12, 9, 13, 14, 15, 15, 14, 16}) {
    expected.push_back(i);
  }
  EXPECT_EQ(d.indexCount, expected.size());
  EXPECT_EQ(backend.indices_of(d), expected);
}

struct MergeCase {
  const char* name;
  // Runs after the first draw has been recorded; it may add commands for the second stream or
  // change the backend directly.
  void (*between)(Stream&, testing::RecordingBackend&);
  uint8_t secondPrim;
  // Records expected in all, counting the first draw.
  size_t draws;
};

TEST_F(Draws, MergingNeedsTheSameFormatNoStateChangeAndAPlainLastDraw) {
  // Rewriting a register with the value it already holds does not block a merge; changing one bit
  // does. The format case sends an extra draw with format 1, and the closing draw goes back to
  // format 0, so neither joins its predecessor and three records remain.
  const MergeCase cases[] = {
      {"nothing between", [](Stream&, testing::RecordingBackend&) {}, GX_TRIANGLES, 1},
      {"a depth mode change", [](Stream& s, testing::RecordingBackend&) { s.bp(0x40000017 ^ 1); }, GX_TRIANGLES, 2},
      {"the same depth mode again", [](Stream& s, testing::RecordingBackend&) { s.bp(0x40000017); }, GX_TRIANGLES, 1},
      {"a register without dirty bits", [](Stream& s, testing::RecordingBackend&) { s.bp(0x4F00FF00); }, GX_TRIANGLES,
       1},
      {"another format", [](Stream& s, testing::RecordingBackend&) { s.cp(0x71, 0).draw(GX_TRIANGLES, 1, 3, kVertex); },
       GX_TRIANGLES, 3},
      {"another pass command", [](Stream&, testing::RecordingBackend& b) { b.lastIsDraw = false; }, GX_TRIANGLES, 2},
      {"lines", [](Stream&, testing::RecordingBackend&) {}, GX_LINES, 2},
      {"points", [](Stream&, testing::RecordingBackend&) {}, GX_POINTS, 2},
  };
  for (const MergeCase& c : cases) {
    // Each case counts its records from zero and must not inherit the register changes of the case
    // before.
    fresh();
    Stream first;
    testing::position_xy_u8(first).bp(0x40000017).draw(GX_TRIANGLES, 0, 3, kVertex);
    // The first stream has to run on its own: a hook that changes the backend acts at once, so
    // with a single stream it would take effect before either draw.
    run(first);
    Stream rest;
    c.between(rest, backend);
    rest.draw(c.secondPrim, 0, 4, kVertex);
    run(rest);
    EXPECT_EQ(backend.draws.size(), c.draws) << c.name;
  }
}

TEST_F(Draws, NothingMergesIntoLinesOrPoints) {
  Stream s;
  testing::position_xy_u8(s)
      .draw(GX_LINES, 0, 4, kVertex)
      .draw(GX_TRIANGLES, 0, 3, kVertex)
      .draw(GX_TRIANGLES, 0, 3, kVertex)
      .draw(GX_POINTS, 0, 2, kVertex)
      .draw(GX_QUADS, 0, 4, kVertex);
  run(s);
  // Lines, the merged triangles, points and quads. The draw after an instanced one starts a new
  // record even though it could merge with other triangles.
  ASSERT_EQ(backend.draws.size(), 4u);
  EXPECT_EQ(backend.draws[1].vtxCount, 6u);  // the two triangle draws merged with each other
  // One quad needs six indices, so the quads got a list of their own and did not join the points.
  EXPECT_EQ(backend.draws[3].indexCount, 6u);
  EXPECT_EQ(backend.merged, 1u);
}

// ---- The 16-bit index limit ----

TEST_F(Draws, MergesStopBeforeIndicesWouldWrap) {
  Stream s;
  testing::position_xy_u8(s)
      .draw(GX_QUADS, 0, 32768, kVertex)
      .draw(GX_QUADS, 0, 32768, kVertex)  // indices up to 65,535: still fits
      .draw(GX_QUADS, 0, 4, kVertex);  // would need index 65,536
  run(s);
  // Two times 32,768 vertices use the indices 0 to 65,535 exactly. One more quad would need
  // 65,536, which wraps to 0 in 16 bits and would point at the first vertex.
  ASSERT_EQ(backend.draws.size(), 2u);
  const DrawData& big = backend.draws[0];
  EXPECT_EQ(big.vtxCount, 65536u);
  // 16,384 quads with six indices each make 98,304 indices.
  EXPECT_EQ(big.indexCount, 65536u / 4 * 6);
  const std::vector<uint16_t> indices = backend.indices_of(big);
  EXPECT_THAT(std::vector<uint16_t>(indices.end() - 6, indices.end()),
              ElementsAre(65532, 65533, 65534, 65534, 65535, 65532));
  // Indices count from the start of their own record, so the quad that opened a new one begins at
  // 0 again.
  EXPECT_THAT(backend.indices_of(backend.draws[1]), ElementsAre(0, 1, 2, 2, 3, 0));
}

TEST_F(Draws, UnindexedTrianglesMergePastTheLimitButGainNoIndicesThere) {
  Stream s;
  testing::position_xy_u8(s)
      .draw(GX_TRIANGLES, 0, 40002, kVertex)
      .draw(GX_TRIANGLES, 0, 40002, kVertex)  // no indices needed: merges
      .draw(GX_TRIANGLEFAN, 0, 5, kVertex);  // would index vertex 80,004: a draw of its own
  run(s);
  // The limit binds indices, not vertices: an unindexed record may pass 65,536 vertices, but from
  // then on nothing that needs indices can join it.
  ASSERT_EQ(backend.draws.size(), 2u);
  EXPECT_EQ(backend.draws[0].vtxCount, 80004u);
  EXPECT_EQ(backend.draws[0].indexCount, 0u);
  EXPECT_THAT(backend.indices_of(backend.draws[1]), ElementsAre(0, 1, 2, 0, 2, 3, 0, 3, 4));
}

TEST_F(Draws, ALongSingleStripKeepsEveryIndex) {
  Stream s;
  testing::position_xy_u8(s).draw(GX_TRIANGLESTRIP, 0, 0xFFFF, kVertex);
  run(s);
  ASSERT_EQ(backend.draws.size(), 1u);
  const DrawData& d = backend.draws[0];
  // 196,599 indices, so neither the count nor the byte size of the range fits in 16 bits.
  EXPECT_EQ(d.indexCount, 3u * 0xFFFF - 6);
  EXPECT_EQ(d.idxRange.size, d.indexCount * 2);
  const std::vector<uint16_t> indices = backend.indices_of(d);
  // The highest index is the vertex count less one; a wrapped index would make the list disagree
  // with the strip's last vertex.
  EXPECT_EQ(*std::max_element(indices.begin(), indices.end()), 0xFFFE);
}

// ---- The draw cache ----

TEST_F(Draws, UnchangedStateReusesPipelineBindGroupAndUniform) {
  Stream s;
  testing::position_xy_u8(s).draw(GX_TRIANGLES, 0, 3, kVertex);
  run(s);
  // Without this the second draw would merge into the first, and there would be no second record
  // to compare.
  backend.lastIsDraw = false;
  run(Stream().draw(GX_TRIANGLES, 0, 3, kVertex));
  ASSERT_EQ(backend.draws.size(), 2u);
  // One build of each serves both draws.
  EXPECT_EQ(backend.populates, 1u);
  EXPECT_EQ(backend.uniformBuilds, 1u);
  EXPECT_EQ(backend.bindGroupBuilds, 1u);
  EXPECT_EQ(backend.draws[1].pipeline, backend.draws[0].pipeline);
  EXPECT_EQ(backend.draws[1].uniformRange, backend.draws[0].uniformRange);
}

// A backend that keeps no draw: the GX state and the cached pipeline, bindings and
// uniform block are made as for one that records, and nothing is pushed of the draws.
class KeepingNothing final : public testing::RecordingBackend {
 public:
  bool records() override { return false; }
};

TEST_F(Draws, ABackendThatKeepsNothingGetsTheStateButNoDraws) {
  for (const uint8_t prim : {GX_QUADS, GX_TRIANGLES, GX_TRIANGLESTRIP, GX_TRIANGLEFAN, GX_LINES, GX_POINTS}) {
    fresh();
    KeepingNothing nothing;
    Stream s;
    // The register write between the draws touches only uniform state, hence two uniform builds
    // below against one pipeline and one bind group.
    testing::position_xy_u8(s).draw(prim, 0, 4, kVertex).bp(0x22000011).draw(prim, 0, 4, kVertex);
    run(s);
    // The recording backend's result is the reference for the run that keeps nothing, which starts
    // from the same fresh state and gets the same stream.
    const uint8_t dirty = g_gxState.dirty;
    fresh();
    set_draw_backend(&nothing);
    run(s);
    // Put back before the checks, because the other backend is a local that dies at the end of
    // this pass while the pointer to it would live on.
    set_draw_backend(&backend);
    EXPECT_EQ(g_gxState.dirty, dirty) << int(prim);
    EXPECT_EQ(nothing.populates, 1u) << int(prim);
    EXPECT_EQ(nothing.uniformBuilds, 2u) << int(prim);
    EXPECT_EQ(nothing.bindGroupBuilds, 1u) << int(prim);
    EXPECT_TRUE(nothing.draws.empty()) << int(prim);
    EXPECT_TRUE(nothing.indices.empty()) << int(prim);
  }
}

struct CacheCase {
  const char* name;
  // Applied between the two draws, through the stream or directly on the backend.
  void (*change)(Stream&, testing::RecordingBackend&);
  // Totals over both draws: 1 means the second draw reused what the first one built, 2 means it
  // built its own.
  uint32_t populates, bindGroupBuilds, uniformBuilds;
};

TEST_F(Draws, EachKindOfChangeRebuildsWhatDependsOnIt) {
  // A texture change always resolves the bindings again, but the uniform block is rebuilt only if
  // another bind group comes back. A pipeline change keeps the bind group unless the new shaders
  // sample other textures. The end of a frame drops bindings and uniforms and keeps the pipeline.
  const CacheCase cases[] = {
      {"uniform register", [](Stream& s, testing::RecordingBackend&) { s.bp(0x22000011); }, 1, 1, 2},
      {"pipeline register", [](Stream& s, testing::RecordingBackend&) { s.bp(0x40000001); }, 2, 1, 2},
      {"texture register, same bind group", [](Stream& s, testing::RecordingBackend&) { s.bp(0x80000001); }, 1, 2, 1},
      {"texture register, new bind group",
       [](Stream& s, testing::RecordingBackend& b) {
         s.bp(0x80000001);
         b.bindGroup = 8;
       },
       1, 2, 2},
      {"bind generation", [](Stream&, testing::RecordingBackend& b) { b.bindGeneration = 2; }, 1, 2, 1},
      {"render-target layout", [](Stream&, testing::RecordingBackend& b) { b.layoutKey = 9; }, 2, 1, 2},
      {"vertex format", [](Stream& s, testing::RecordingBackend&) { s.cp(0x71, 0); }, 2, 1, 2},
      {"sampled textures of the new shaders",
       [](Stream& s, testing::RecordingBackend& b) {
         s.bp(0x40000001);
         b.shaderInfo.sampledTextures = 3;
       },
       2, 2, 2},
      {"frame end", [](Stream&, testing::RecordingBackend&) { fifo::clear_draw_cache(); }, 1, 2, 2},
  };
  for (const CacheCase& c : cases) {
    fresh();
    Stream s;
    testing::position_xy_u8(s).draw(GX_TRIANGLES, 0, 3, kVertex);
    run(s);
    Stream next;
    c.change(next, backend);
    // Keeps the second draw from merging, so that it has to go through the cache.
    backend.lastIsDraw = false;
    // Only the vertex format case draws with format 1. The std::string makes this compare the text
    // and not two pointers.
    next.draw(GX_TRIANGLES, c.name == std::string("vertex format") ? 1 : 0, 3, kVertex);
    run(next);
    EXPECT_EQ(backend.populates, c.populates) << c.name;
    EXPECT_EQ(backend.bindGroupBuilds, c.bindGroupBuilds) << c.name;
    EXPECT_EQ(backend.resolves, c.bindGroupBuilds) << c.name;
    EXPECT_EQ(backend.uniformBuilds, c.uniformBuilds) << c.name;
    EXPECT_EQ(g_gxState.dirty, 0) << c.name;
  }
}

TEST_F(Draws, IndexedArraysGoUpOncePerInvalidation) {
  const uint8_t positions[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  Stream s;
  // Value 2 in the position field selects 8-bit indices, so each vertex in the stream is one byte
  // that picks an xy pair from the array.
  s.cp(0x50, 2u << 9)  // position by 8-bit index
      .cp(0x70, 0)
      .sub(0x10)
      .ptr(positions)
      .u32(sizeof positions)
      .u8(1)
      .draw(GX_TRIANGLES, 0, 3, {0})
      .bp(0x40000001)  // a state change, so that the next draw is a draw of its own
      .draw(GX_TRIANGLES, 0, 3, {1});
  run(s);
  ASSERT_EQ(backend.draws.size(), 2u);
  // Both draws read the same upload; the state change between them does not touch the array.
  EXPECT_EQ(backend.storagePushes, 1u);
  const uint32_t offset = g_gxState.arrays[GX_VA_POS].cachedRange.offset;
  EXPECT_EQ(g_gxState.arrays[GX_VA_POS].cachedRange.size, sizeof positions);
  // The record carries the offset of the cached upload, which is how the shader reaches the array.
  EXPECT_EQ(backend.draws[1].immediateData.arrayStart[0], offset);
  EXPECT_EQ(std::vector<uint8_t>(backend.storage.begin() + offset, backend.storage.begin() + offset + 8),
            std::vector<uint8_t>(positions, positions + 8));

  // The bytes in the array have not changed, yet the invalidation alone forces a new upload.
  run(Stream().u8(CP_CMD_INVAL_VTX).draw(GX_TRIANGLES, 0, 3, {2}));
  EXPECT_EQ(backend.storagePushes, 2u);
  EXPECT_EQ(backend.draws.size(), 3u);  // the invalidation marks the immediates dirty: no merge
  EXPECT_EQ(backend.draws[2].immediateData.arrayStart[0], g_gxState.arrays[GX_VA_POS].cachedRange.offset);
}

TEST_F(Draws, UbershaderStandsInUntilTheSpecialisedPipelineIsReady) {
  backend.uber = true;
  backend.uberHybrid = true;
  backend.shaderInfo.ubershader = true;
  // Bits 0 and 2: the textures the ubershader samples.
  backend.uberMask = 0x5;
  Stream s;
  testing::position_xy_u8(s).draw(GX_TRIANGLES, 0, 3, kVertex);
  run(s);
  EXPECT_EQ(backend.uberConversions, 1u);
  EXPECT_EQ(backend.lastResolved.sampledTextures, 0x5u);  // the ubershader samples by its own mask

  // Same frame: the fallback stays.
  backend.lastIsDraw = false;
  run(Stream().draw(GX_TRIANGLES, 0, 3, kVertex));
  // Still one: a draw in the same frame is served from the cache and does not ask for a pipeline
  // again.
  EXPECT_EQ(backend.populates, 1u);

  // A later frame asks again and finds the specialised pipeline compiled.
  backend.frame = 2;
  backend.specializedReady = true;
  backend.lastIsDraw = false;
  run(Stream().draw(GX_TRIANGLES, 0, 3, kVertex));
  EXPECT_EQ(backend.populates, 2u);
  EXPECT_EQ(backend.draws.back().pipeline, 42u);
  const fifo::UberCounters counters = fifo::uber_counters();
  // Three draws were made, but the second came from the cache and raised neither counter.
  EXPECT_EQ(counters.uberTaken, 1u);
  EXPECT_EQ(counters.specialized, 1u);
}

// ---- Fog range tables ----

TEST_F(Draws, FogRangeTableIsComputedOncePerKeyAndPushedOncePerFrame) {
  backend.fogRange = true;
  // One factor per target column: four columns make four floats, 16 bytes.
  backend.targetWidth = 4;
  g_gxState.renderViewport = {0, 0, 4, 4, 0, 1};
  // Each of the five table registers packs two 12-bit entries, the lower-numbered one in the low
  // half. Entry i is 64 * (i + 1), so divided by 64 it is simply i + 1, which keeps the expected
  // values below easy to follow.
  Stream s;
  testing::position_xy_u8(s)
      .bp(0xE8000000 | 342)  // centre at 0
      .bp(0xE9000000 | (128u << 12) | 64)  // k0 = 64, k1 = 128
      .bp(0xEA000000 | (256u << 12) | 192)
      .bp(0xEB000000 | (384u << 12) | 320)
      .bp(0xEC000000 | (512u << 12) | 448)  // k6 = 448, k7 = 512
      .bp(0xED000000 | (640u << 12) | 576)
      .draw(GX_TRIANGLES, 0, 3, kVertex);
  run(s);
  ASSERT_EQ(backend.draws.size(), 1u);
  EXPECT_EQ(backend.storagePushes, 1u);
  const DrawData d = backend.draws[0];  // a copy: later draws grow the vector
  // The base counts floats, while floats_of takes a byte offset and a byte size.
  const std::vector<float> factors = backend.floats_of({d.immediateData.fogRangeBase * 4, 16});
  // Column 0: the centre is at the left edge (-1), so V = 0.25 and the table position is
  // 6.75, between rangeK[7] / 64 = 8 and rangeK[6] / 64 = 7 (neighbours are swapped).
  const float val0 = 0.75f * 7.0f + 0.25f * 8.0f;
  // val0 is 5.25 + 2 = 7.25, so the factor is about 1.0006: hardly any correction near the centre.
  EXPECT_NEAR(factors[0], std::sqrt(0.25f * 0.25f + val0 * val0) / val0, 1e-5);
  // Column 3: V = 1.75 is beyond the table: position 0, between rangeK[1] / 64 and rangeK[0] / 64.
  EXPECT_NEAR(factors[3], std::sqrt(1.75f * 1.75f + 2.0f * 2.0f) / 2.0f, 1e-5);

  backend.lastIsDraw = false;
  run(Stream().draw(GX_TRIANGLES, 0, 3, kVertex));
  EXPECT_EQ(backend.storagePushes, 1u);  // same key in the same frame
  EXPECT_EQ(backend.draws[1].immediateData.fogRangeBase, d.immediateData.fogRangeBase);

  // Forgets what was pushed in this frame, as at a frame end.
  fifo::clear_draw_cache();
  backend.lastIsDraw = false;
  run(Stream().draw(GX_TRIANGLES, 0, 3, kVertex));
  EXPECT_EQ(backend.storagePushes, 2u);  // a new frame pushes the kept table again
  EXPECT_EQ(backend.floats_of({backend.draws[2].immediateData.fogRangeBase * 4, 16}), factors);

  backend.targetWidth = 6;
  backend.lastIsDraw = false;
  run(Stream().bp(0x40000001).draw(GX_TRIANGLES, 0, 3, kVertex));
  // The target width is part of the key, so a new width needs a new table.
  EXPECT_EQ(backend.storagePushes, 3u);
  // Six columns of four bytes; the table is the last thing in the storage.
  EXPECT_EQ(backend.storage.size() - backend.draws[3].immediateData.fogRangeBase * 4, 24u);
}

// ---- Draw log ----

TEST_F(Draws, DrawLogLineDescribesTheDraw) {
  backend.drawLog = true;
  Stream s;
  // One byte of matrix index and three 16-bit coordinates make the size 7 in the log. With 8
  // fraction bits the coordinates are divided by 256: 0x0100 is 1.00, 0xFE00 is -2.00 and 0x0080
  // is 0.50. The matrix is written as three rows of four, with the translation 5, 6, 7 in the last
  // column.
  s.cp(0x50, 1 | (1u << 9))  // matrix index and position direct
      .cp(0x70, 1 | (3u << 1) | (8u << 4))  // xyz s16, 8 fraction bits
      .xff(0x0000, {2, 0, 0, 5, 0, 3, 0, 6, 0, 0, 1, 7})
      .draw(GX_QUADS, 0, 1, {0, 0x01, 0x00, 0xFE, 0x00, 0x00, 0x80});  // tex0 unloaded: image0 all ones
  run(s);
  // A single vertex makes no whole quad, but the draw is logged all the same.
  ASSERT_EQ(backend.drawLogLines.size(), 1u);
  EXPECT_EQ(backend.drawLogLines[0],
            "prim 80 verts 1 size 7 pos3 3 (1.00 -2.00 0.50) mtx 0 scale (2.000 3.000) at (5.00 6.00 7.00) "
            "proj persp (0.0000 0.0000 0.0000 0.0000) tex0 1024x1024 fmt f data 0x0 id 0 stages 0 gens 0"
            "   ...ind 0 (0.0000 0.0000 / 0.0000 0.0000 / 0.0000 0.0000) exp 0; tg0 src 21 mtx 60 (0.0000 0.0000) "
            "post 125 (0.0000 0.0000)");
}

// ---- The indexed draw subcommand ----

TEST_F(Draws, IndexedDrawPushesTheGamesOwnIndices) {
  Stream s;
  testing::position_xy_u8(s).sub(0x41).u8(GX_TRIANGLES).u16(3).u32(3);
  for (uint8_t b : {2, 0, 1, 0, 0, 0}) {  // little-endian 2, 1, 0
    s.u8(b);
  }
  // The vertices follow the indices, one xy pair in each 16-bit write.
  s.u16(0x0102).u16(0x0304).u16(0x0506);
  run(s);
  ASSERT_EQ(backend.draws.size(), 1u);
  EXPECT_EQ(backend.draws[0].indexCount, 3u);
  // The list arrives in the stream's order; a plain triangle draw would have had no indices at
  // all.
  EXPECT_THAT(backend.indices_of(backend.draws[0]), ElementsAre(2, 1, 0));
  EXPECT_EQ(backend.draws[0].vertRange.size, 6u);
}

}  // namespace
}  // namespace doredo::gx
