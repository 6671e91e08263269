/*
 * Checks initialisation, flushing, draw-done signalling and the registers derived from other
 * state. Setters leave dirty bits in sGXData, a flush turns them into commands in a fixed order,
 * and handing the stream to the decoder is a separate step. Tests of that step start a frame and
 * read handler.log(); the others read the unsent bytes with take(). Some write fields of the
 * record directly and call the internal update function, to check its output alone.
 */
#include <atomic>

#include "gx_api_fixture.hpp"

namespace gxapi_test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

using GXManage = GXApiTest;

TEST_F(GXManage, InitStartsTheStreamWithTheFormatAndTransformPrefix) {
  // The stream must be empty, so that the first lines decoded are the ones GXInit wrote.
  fifo::clear_buffer();
  GXInit(nullptr, 0);
  const Bytes bytes = take_bytes();
  const auto lines = decode(bytes);
  ASSERT_GE(lines.size(), 11u);
  const std::vector<std::string> prefix(lines.begin(), lines.begin() + 11);
  EXPECT_THAT(prefix, ElementsAre("cp 80 80000000", "cp 81 80000000", "cp 82 80000000", "cp 83 80000000",
                                  "cp 84 80000000", "cp 85 80000000", "cp 86 80000000", "cp 87 80000000",
                                  "xf 1000 1 0000003f", "xf 1012 1 00000001", "bp 5800000f"));
  // The defaults that follow reach the record and the stream.
  EXPECT_EQ(sGXData.lpSize, 0x22000000u | 6u | 6u << 8);
  EXPECT_EQ(sGXData.vcdLo, 0x200u);
  EXPECT_EQ(sGXData.alphaRead, GX_READ_FF);
  EXPECT_EQ(sGXData.dlSaveContext, 1);
  EXPECT_EQ(__gx, &sGXData);
  EXPECT_THAT(lines, Contains("bp 590d5755"));  // the scissor box offset 0, 0
  EXPECT_THAT(lines, Contains("xf 1040 1 00000280"));
  // The deferred state waits for the first flush.
  EXPECT_NE(sGXData.dirtyState & GX_DIRTY_VCD, 0u);
  EXPECT_NE(sGXData.dirtyState & GX_DIRTY_GEN_MODE, 0u);
}

TEST_F(GXManage, FlushSendsPendingStateOnceAndNeverHandsOver) {
  GXFlush();  // the fixture has flushed already
  EXPECT_THAT(take_bytes(), IsEmpty());
  fifo::begin_frame();
  GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
  GXFlush();
  // Nothing was handed over: the handler has seen nothing.
  EXPECT_THAT(handler.log(), IsEmpty());
  EXPECT_THAT(take(), ElementsAre("cp 50 00002200", "cp 60 00000000", "xf 1008 1 00000001"));
}

TEST_F(GXManage, DirtyStateIsSentInItsFixedOrder) {
  GXSetVtxAttrFmt(GX_VTXFMT3, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
  GXSetVtxDesc(GX_VA_NBT, GX_INDEX8);
  GXSetVtxDesc(GX_VA_TEX1, GX_DIRECT);
  GXSetNumChans(1);
  // Drops what the setters wrote directly, leaving the dirty state as the sole source of the next
  // bytes.
  take_bytes();
  __GXSetDirtyState();
  // General mode comes first, then the descriptor, the vertex counts and format 3. 0x18 is 2 << 2
  // for the normal with binormals plus 1 << 4 for one texture coordinate.
  EXPECT_THAT(take(), ElementsAre(fmt::format("bp {:08x}", sGXData.genMode), "cp 50 00001200", "cp 60 00000004",
                                  "xf 1008 1 00000018", "cp 73 40000009", "cp 83 80000000", "cp 93 00000000"));
  EXPECT_EQ(sGXData.dirtyState, 0u);
  EXPECT_EQ(sGXData.dirtyVAT, 0u);
}

// The lambdas below capture nothing, so their counters live at file scope, and a test resets those
// it reads. This one rises when a marker is decoded, so it is settled only after a drain or a
// blocking call.
std::atomic<int> sDrawDones{0};
int sIssued = 0;

TEST_F(GXManage, SetDrawDonePublishesThenCallsTheIssuedHook) {
  sDrawDones = 0;
  sIssued = 0;
  fifo::begin_frame();
  GXSetDrawDoneCallback([] { ++sDrawDones; });
  GXSetDrawDone();  // no hook yet: only published
  EXPECT_EQ(sIssued, 0);
  DoredoSetDrawDoneIssuedHook([] { ++sIssued; });
  GXSetDrawDone();
  // The hook has run by the time the call returns, before any drain.
  EXPECT_EQ(sIssued, 1);
  fifo::drain();
  EXPECT_EQ(sDrawDones, 2);
  EXPECT_THAT(handler.log(), Contains("bp 45000002"));
}

TEST_F(GXManage, DrawDoneReturnsOnlyAfterTheMarkerWasDecoded) {
  sDrawDones = 0;
  GXSetDrawDoneCallback([] { ++sDrawDones; });
  GXDrawDone();
  EXPECT_EQ(sDrawDones, 1);
  const auto log = handler.log();
  ASSERT_FALSE(log.empty());
  // No drain is needed here: the call itself waits, and the marker is the last command decoded.
  EXPECT_EQ(log.back(), "bp 45000002");
  EXPECT_EQ(fifo::get_buffer_size(), 0u);
}

TEST_F(GXManage, SetDrawDoneCallbackReturnsThePreviousOne) {
  GXDrawDoneCallback first = [] {};
  EXPECT_EQ(GXSetDrawDoneCallback(first), nullptr);
  EXPECT_EQ(GXSetDrawDoneCallback(nullptr), first);
}

TEST_F(GXManage, TextureScaleRegistersFollowTheTevOrderUnlessSetByHand) {
  sGXData.tImage0[1] = 0x88000000u | 63u | 31u << 10;  // 64 x 32
  sGXData.tMode0[1] = 0x80000000u | GX_REPEAT;  // S repeats, T clamps
  sGXData.texmapId[0] = GX_TEXMAP1;
  ASSERT_EQ((sGXData.tref[0] >> 3) & 7, 0u);  // stage 0 reads coordinate 0
  sGXData.tcsManEnab = 0;
  __GXSetSUTexRegs();
  // Registers 30 and 31 take width - 1 (0x3f) and height - 1 (0x1f) of map 1. Bit 16 marks a
  // repeating direction, so it is set for S and not for T.
  EXPECT_THAT(take(), ElementsAre("bp 3001003f", "bp 3100001f"));
  sGXData.tcsManEnab = 0xFF;
  __GXSetSUTexRegs();
  // A set bit in tcsManEnab leaves that coordinate to the caller, so bit 0 alone is enough to
  // silence stage 0.
  sGXData.tcsManEnab = 1;  // coordinate 0 by hand
  __GXSetSUTexRegs();
  EXPECT_THAT(take_bytes(), IsEmpty());
}

TEST_F(GXManage, BpMaskIsSentOnlyWhenTheIndirectMapsChange) {
  __GXUpdateBPMask();  // no indirect stages, mask already 0
  EXPECT_THAT(take_bytes(), IsEmpty());
  sGXData.genMode |= 1u << 16;  // one indirect stage
  sGXData.iref = 0x27000000u | 5u;  // map 5
  __GXUpdateBPMask();
  // The mask has one bit per texture map, so map 5 gives 1 << 5 = 0x20.
  EXPECT_THAT(take(), ElementsAre("bp 0f000020"));
  EXPECT_EQ(sGXData.bpSent, 1);
}

TEST_F(GXManage, SyncCallsSendTheirRegisters) {
  GXPixModeSync();
  GXTexModeSync();
  EXPECT_THAT(take(), ElementsAre("bp 43000040", "bp 63000000"));
}

}  // namespace
}  // namespace gxapi_test
