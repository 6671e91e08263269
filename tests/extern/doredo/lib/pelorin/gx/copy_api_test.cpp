/*
 * Calls the copy functions of the GX interface and decodes the bytes they write, comparing them in
 * order with the expected register and subcommand lines. Texture copies must reach the stream,
 * while display copies must leave it empty. The video scaling tests need no stream: they check
 * plain arithmetic on line counts, scale factors and render modes by its return values and output
 * structures.
 */
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "doredo/gx/fifo.hpp"
#include "pelorin/gx.h"
#include "tex_fixture.hpp"

namespace {

using gxtex_test::bp_line;
using gxtex_test::ptrf;
using gxtex_test::sub_line;
using gxtex_test::u32f;
using gxtex_test::u8f;
using ::testing::ElementsAre;

using GXCopy = gxtex_test::GXTexTest;
using GXCopyDeathTest = gxtex_test::GXTexTest;

// Room for two destinations, sDest and sDest + 32, both on a 32-byte boundary.
alignas(32) uint8_t sDest[64];

// Alpha and red share the first register, green and blue the second: 0x44 and 0x11 become 0x4411.
// The third holds 24 bits of depth under its register number, so 0x12345678 loses its top byte and
// arrives as 0x345678.
TEST_F(GXCopy, ClearValuesGoToTheirRegisters) {
  sGXData.bpSent = 0;
  GXSetCopyClear(GXColor{0x11, 0x22, 0x33, 0x44}, 0x00FFFFFF);
  GXSetCopyClear(GXColor{0, 0, 0, 0}, 0x12345678);
  EXPECT_THAT(decoded(), ElementsAre(bp_line(0x4F004411), bp_line(0x50002233), bp_line(0x51FFFFFF), bp_line(0x4F000000),
                                     bp_line(0x50000000), bp_line(0x51345678)));
  EXPECT_EQ(sGXData.bpSent, 1);
}

// Of the old value 0x4003 only the low bits 3 survive. The register number 0x52 goes into the top
// byte and the clear flag is 0x800, so the second copy, without a clear, must take that bit out
// again. Source and size appear once for both copies; each copy adds just its destination and the
// execute register.
TEST_F(GXCopy, ATextureCopyTravelsAsSubcommandsAndTheExecuteRegister) {
  sGXData.cpTex = 0x00004003;  // a display-copy bit and settings of the console's own
  GXSetTexCopySrc(10, 20, 320, 240);
  GXSetTexCopyDst(160, 120, GX_TF_RGBA8, GX_TRUE);
  GXCopyTex(sDest, GX_TRUE);
  EXPECT_EQ(sGXData.cpTex, 0x52000803u);
  GXCopyTex(sDest + 32, GX_FALSE);
  EXPECT_EQ(sGXData.cpTex, 0x52000003u);
  EXPECT_THAT(decoded(), ElementsAre(sub_line(0x0035, {u32f(10), u32f(20), u32f(320), u32f(240)}),
                                     sub_line(0x0036, {u32f(160), u32f(120), u32f(GX_TF_RGBA8), u8f(1)}),
                                     sub_line(0x0037, {ptrf(sDest)}), bp_line(0x52000803),
                                     sub_line(0x0037, {ptrf(sDest + 32)}), bp_line(0x52000003)));
}

TEST_F(GXCopyDeathTest, ATextureCopyIsHandedToTheProcessorAtOnce) {
  // What is published can no longer be patched: the copy's bytes are out of the game's hands.
  EXPECT_DEATH(
      {
        doredo::gx::fifo::begin_frame();
        GXCopyTex(sDest, GX_FALSE);
        doredo::gx::fifo::patch_u32(0, 0);
      },
      "below the published watermark");
}

// The line count returned is 0 for any scale tried here, so a caller cannot use it as a height.
TEST_F(GXCopy, DisplayCopiesWriteNothing) {
  u8 pattern[12][2] = {};
  u8 vfilter[7] = {};
  GXSetDispCopySrc(0, 0, 640, 480);
  GXSetDispCopyDst(640, 480);
  GXSetCopyFilter(GX_FALSE, pattern, GX_TRUE, vfilter);
  GXSetDispCopyGamma(GX_GM_2_2);
  EXPECT_EQ(GXSetDispCopyYScale(1.0f), 0u);
  EXPECT_EQ(GXSetDispCopyYScale(2.0f), 0u);
  GXCopyDisp(sDest, GX_TRUE);
  EXPECT_THAT(decoded(), ElementsAre());
}

// The counts fit (height - 1) * 256 / scale + 1, where scale is the low 9 bits of 256 / yScale.
// For 1.25 the scale is 204, with the odd part 51: 510 lines give 639 and one more because 51
// divides 510, while 480 lines give 602 and no extra.
TEST(GXVideoScaling, NumberOfXfbLines) {
  struct Case {
    const char* what;
    u16 efbHeight;
    f32 yScale;
    u16 lines;
  };
  const Case cases[] = {
      {"unscaled", 480, 1.0f, 480},
      {"scale 204 with an odd part that divides the height", 510, 1.25f, 640},
      {"scale 204 with an odd part that does not", 480, 1.25f, 602},
      {"at most 1024 lines", 480, 100.0f, 1024},
      // 256 / yScale truncates to a multiple of 512: no division, the console's quotient 0.
      {"a scale of 0", 480, 300.0f, 1},
      {"a scale of 512", 480, 0.5f, 1},
      {"not a number", 480, std::numeric_limits<f32>::quiet_NaN(), 1},
      // 256 / 0 saturates to the largest integer, whose low 9 bits are 511.
      {"a yScale of 0", 480, 0.0f, 240},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(GXGetNumXfbLines(c.efbHeight, c.yScale), c.lines);
  }
}

// At 2.0 the scale is 128, and 240 lines give 239 * 256 / 128 + 1 = 479, one short of 480. At 479
// / 480 the scale truncates to 256 and gives 480 lines, one too many; 478 / 480 gives 478.
TEST(GXVideoScaling, YScaleFactor) {
  EXPECT_EQ(GXGetYScaleFactor(480, 480), 1.0f);
  // Too few lines at 2.0, enough at the next step: the last scale below the target.
  EXPECT_EQ(GXGetYScaleFactor(240, 480), 2.0f);
  // Too many lines at 479 / 480: stepped down, then the last one still below 479 lines.
  EXPECT_EQ(GXGetYScaleFactor(480, 479), 478.0f / 480.0f);
}

TEST(GXVideoScaling, RenderModesAndOverscan) {
  EXPECT_EQ(GXPal528IntDf.fbWidth, 704);
  EXPECT_EQ(GXPal528IntDf.efbHeight, 528);
  EXPECT_EQ(GXPal528IntDf.viTVmode, 4u);
  EXPECT_EQ(GXMpal480IntDf.viTVmode, 4u);
  EXPECT_EQ(GXNtsc480IntDf.viTVmode, 0u);
  EXPECT_EQ(GXNtsc480Int.vfilter[3], 22);
  EXPECT_EQ(GXNtsc480IntDf.sample_pattern[11][1], 6);

  struct Case {
    const char* what;
    u32 tvMode;
    u32 xfbMode;
    u16 xfbHeight;
    u16 expectEfb, expectXfb;
  };
  const Case cases[] = {
      {"double-strike", VI_TVMODE_NTSC_INT, VI_XFBMODE_DF, 480, 464, 464},
      {"single field", VI_TVMODE_NTSC_INT, VI_XFBMODE_SF, 480, 464, 472},
      {"progressive", 2, VI_XFBMODE_SF, 480, 464, 464},
      {"no external frame buffer", VI_TVMODE_NTSC_INT, VI_XFBMODE_DF, 0, 480, 0xFFF0},
  };
  // The horizontal margin of 16 comes off both sides, so 640 becomes 608. An interlaced single
  // field loses the vertical margin once, 480 - 8 = 472; the other modes lose it twice. With an
  // xfbHeight of 0 the efbHeight stays as it was and 0 - 16 wraps to 0xFFF0 in 16 bits.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GXRenderModeObj in = GXNtsc480IntDf;
    in.viTVmode = c.tvMode;
    in.xFBmode = c.xfbMode;
    in.xfbHeight = c.xfbHeight;
    GXRenderModeObj out{};
    GXAdjustForOverscan(&in, &out, 16, 8);
    EXPECT_EQ(out.fbWidth, 608);
    EXPECT_EQ(out.efbHeight, c.expectEfb);
    EXPECT_EQ(out.xfbHeight, c.expectXfb);
    EXPECT_EQ(out.viXOrigin, 56);
    EXPECT_EQ(out.viYOrigin, 8);
    EXPECT_EQ(out.viWidth, 608);
    EXPECT_EQ(out.viHeight, 464);
    EXPECT_EQ(out.vfilter[3], 12);
  }

  // The output may be the input.
  GXRenderModeObj mode = GXNtsc480IntDf;
  GXAdjustForOverscan(&mode, &mode, 16, 8);
  EXPECT_EQ(mode.efbHeight, 464);
}

}  // namespace
