// A small scene written through the GX interface and decoded by the command processor.
#include <bit>

#include "gx_api_fixture.hpp"

namespace gxapi_test {
namespace {

using ::testing::ElementsAre;

// The leading space lets the results be joined straight onto an "xf" line: f(1) is " 3f800000".
std::string f(f32 v) { return fmt::format(" {:08x}", std::bit_cast<u32>(v)); }

using GXScene = GXApiTest;

TEST_F(GXScene, ColouredTriangleDecodesToItsRegisterLoadsAndDraw) {
  const Mtx model = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, -5}};
  GXLoadPosMtxImm(model, GX_PNMTX0);
  GXSetCurrentMtx(GX_PNMTX0);
  GXClearVtxDesc();
  GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
  GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
  GXSetNumChans(1);
  GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
  // Matrix, channel count and blend writes went out as they were called, but the descriptor and
  // format have waited for this call.
  GXBegin(GX_TRIANGLES, GX_VTXFMT0, 3);
  for (int i = 0; i < 3; ++i) {
    GXPosition3f32(static_cast<f32>(i), 1.0f, 0.0f);
    GXColor4u8(0xFF, 0x80, static_cast<u8>(i), 0xFF);
  }
  GXEnd();
  GXSetDrawDone();

  const u32 genMode = sGXData.genMode;
  const u32 cmode0 = sGXData.cmode0;
  // Descriptor 0x2200 is direct position (bit 9) plus direct colour (bit 13). In format word
  // 40016009 the low 9 is XYZ floats, 1 | 4 << 1, and 0x16000 is RGBA with type 5 at bit 14. Each
  // vertex is 16 bytes, 12 of position and 4 of colour, and the draw line holds three of them.
  EXPECT_THAT(
      take(),
      ElementsAre("xf 0000 12" + f(1) + f(0) + f(0) + f(0) + f(0) + f(1) + f(0) + f(0) + f(0) + f(0) + f(1) + f(-5),
                  fmt::format("cp 30 {:08x}", sGXData.matIdxA), fmt::format("xf 1018 1 {:08x}", sGXData.matIdxA),
                  "xf 1009 1 00000001", fmt::format("bp {:08x}", cmode0),
                  // The deferred state precedes the draw: gen mode, descriptor, format.
                  fmt::format("bp {:08x}", genMode), "cp 50 00002200", "cp 60 00000000", "xf 1008 1 00000001",
                  "cp 70 40016009", "cp 80 80000000", "cp 90 00000000",
                  "draw 90 0 3 00 00 00 00 3f 80 00 00 00 00 00 00 ff 80 00 ff 3f 80 00 00 3f 80 00 "
                  "00 00 00 00 00 ff 80 01 ff 40 00 00 00 3f 80 00 00 00 00 00 00 ff 80 02 ff",
                  "bp 45000002", "drawdone"));
  // Bits 4 to 6 hold the channel count, which also went to xf 1009 directly.
  EXPECT_EQ((genMode >> 4) & 7, 1u);
}

}  // namespace
}  // namespace gxapi_test
