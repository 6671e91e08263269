/*
 * Feeds hand-built command streams through the register decoder and checks what ends up in the
 * global GX state. Stream assembles the bytes, and the fixture's run and dirty_after execute them;
 * the latter yields the dirty bits that the stream raised. Expectations then read the state
 * through g, the logged warnings through lines and the recorded calls through backend. Steps
 * within a test build on each other, because the register caches and the state carry over from one
 * stream to the next. Matrix and light memory is also tested directly through copy_xf_data, where
 * the return value tells whether the load was accepted.
 */
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "doredo/gx/gx.hpp"
#include "doredo/gx/regs.hpp"
#include "gx_state_fixture.hpp"
#include "pelorin/gx_enum.h"

namespace doredo::gx {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::Stream;
using Regs = testing::GXStateTest;

// A namespace-scope reference, so the check lambdas in the handler table can read the state
// without capturing anything.
GXState& g = g_gxState;

// ---- Dispatch and the register caches ----

TEST_F(Regs, MaskedBpLoadChangesOnlyTheMaskedBitsOnce) {
  run(Stream().bp(0x00000C21));  // genMode: 1 texgen, 2 chans, 4 TEV stages
  // The mask lets through bit 19 alone. The old 0x000C21 therefore gains 0x080000 and nothing
  // else, although the load has all 24 bits set; the indirect stage count sits in bits 16 to 18
  // and stays 0.
  run(Stream().bp(0xFE080000).bp(0x00FFFFFF));
  EXPECT_EQ(g.bpRegCache[0x00], 0x00080C21u);
  EXPECT_EQ(g.numTexGens, 1);
  EXPECT_EQ(g.numIndStages, 0);
  EXPECT_EQ(g.bpRegCache[0xFE], 0xFFFFFFu);  // the mask is used up
  // A full load of zero must now clear bit 19 too, which shows that the mask did not outlive one
  // load.
  run(Stream().bp(0x00000000));
  EXPECT_EQ(g.bpRegCache[0x00], 0u);
}

TEST_F(Regs, RepeatedLoadsAreDroppedUnlessAnotherRegisterCarriesTheSameSetting) {
  EXPECT_EQ(dirty_after(Stream().bp(0x00000010)), DirtyPipeline);
  EXPECT_EQ(dirty_after(Stream().bp(0x00000010)), 0);  // same value: not applied
  EXPECT_EQ(g.numChans, 1);

  // genMode, then XF 0x09 with another count, then the first genMode again: all applied.
  run(Stream().xf(0x1009, {2}));
  EXPECT_EQ(g.numChans, 2);
  // The last genMode word was also 0x10. Comparing with that cached word alone would drop this
  // load and leave the channel count at 2.
  EXPECT_EQ(dirty_after(Stream().bp(0x00000010)), DirtyPipeline);
  EXPECT_EQ(g.numChans, 1);
  run(Stream().xf(0x1009, {2}));  // genMode cleared its cached copy: applied again
  EXPECT_EQ(g.numChans, 2);

  // The matrix index in CP 0x30 and XF 0x18 likewise.
  run(Stream().cp(0x30, 3));
  // Indices count rows, three to a matrix: 6 selects matrix 2, and the 3 before and after it
  // selects matrix 1. If the last CP load were dropped as a repeat, matrix 2 would stay current.
  run(Stream().xf(0x1018, {6}));
  run(Stream().cp(0x30, 3));
  EXPECT_EQ(g.currentPnMtx, 1u);
}

TEST_F(Regs, AlwaysHandledRegistersDecodeEveryLoad) {
  run(Stream().bp(0x64000123).bp(0x65000000 | (15u << 10) | 3));
  // Spoiling the decoded state behind the decoder's back makes the repeat visible: the count
  // returns to 16 only if the same word is decoded again.
  g.loadedTluts[3].numEntries = 0;
  EXPECT_EQ(dirty_after(Stream().bp(0x65000000 | (15u << 10) | 3)), DirtyTextures);
  EXPECT_EQ(g.loadedTluts[3].numEntries, 16);
  EXPECT_EQ(g.loadedTluts[3].loadTlut0, 0x64000123u);
  run(Stream().bp(0x65000000 | 20));  // slot 20 is beyond the table: ignored
  run(Stream().cp(0xA0, 1).cp(0xA0, 1));
  // The exact match also shows that the out-of-range slot above was skipped without a warning.
  EXPECT_THAT(lines, ElementsAre("CP_REG_ARRAYBASE_ID is not supported. Use GX_DOREDO_LOAD_ARRAYBASE instead.",
                                 "CP_REG_ARRAYBASE_ID is not supported. Use GX_DOREDO_LOAD_ARRAYBASE instead."));
}

// ---- Handlers ----

struct HandlerCase {
  // Printed with a failed expectation, since all cases share one loop.
  const char* name;
  std::function<void(Stream&)> load;
  // Compared for equality, so a handler that raises an extra bit fails just like one that misses a
  // bit.
  uint8_t dirty;
  std::function<bool()> check;
};

TEST_F(Regs, HandlersDecodeIntoTheStateAndMarkWhatTheyChange) {
  const HandlerCase cases[] = {
      {"genMode", [](Stream& s) { s.bp(0x00000000 | (2u << 16) | (2u << 14) | (3u << 10) | (1u << 4) | 3); },
       DirtyPipeline,
       [] {
         // The TEV stage field holds one less than the count, so 3 decodes to 4 stages. The cull
         // field is not the enum value: 2 reads back as GX_CULL_FRONT.
         return g.numTexGens == 3 && g.numChans == 1 && g.numTevStages == 4 && g.numIndStages == 2 &&
                g.cullMode == GX_CULL_FRONT;
       }},
      {"indirect matrix", [](Stream& s) { s.bp(0x07000000 | (1u << 22) | (0x7FFu << 11) | 512); }, DirtyUniform,
       [] {
         // Matrix elements are 11-bit signed fractions of 1024: 512 gives 0.5, and 0x7FF is -1 and
         // gives -1/1024. The scale is spread over the matrix's registers; the 1 in this second
         // one counts as 4, and the exponent is 4 - 17 = -13.
         const IndTexMtxInfo& m = g.indTexMtxs[0];
         return m.mtx.m1 == Vec2{0.5f, -1.0f / 1024} && m.adjScaleRaw == 4 && m.scaleExp == 4 - 17;
       }},
      {"TEV indirect", [](Stream& s) { s.bp(0x11000000 | (1u << 20) | (5u << 9) | 2); }, DirtyPipeline,
       [] {
         return g.tevStages[1].indTexFormat == 0 && g.tevStages[1].indTexStage == 2 &&
                g.tevStages[1].indTexMtxId == 5 && g.tevStages[1].indTexAddPrev;
       }},
      {"line and point size", [](Stream& s) { s.bp(0x22000000 | (1u << 22) | (3u << 16) | (6u << 8) | 12); },
       DirtyUniform, [] { return g.lineWidth == 12 && g.pointSize == 6 && g.lineTexOffset == 3 && g.lineHalfAspect; }},
      {"TEV order, second map disabled", [](Stream& s) { s.bp(0x29000000 | (1u << 7) | (1u << 6) | (2u << 3) | 5); },
       DirtyPipeline,
       [] {
         // One register serves two stages, here 2 and 3. Bit 6 enables the map of the lower half.
         // The upper half is all zero, so its enable bit is clear and stage 3 gets 0xFF instead of
         // map 0.
         return g.tevStages[2].texMapId == 5 && g.tevStages[2].texCoordId == 2 &&
                g.tevStages[2].channelId == GX_COLOR1A1 && g.tevStages[3].texMapId == 0xFF &&
                g.tevStages[3].channelId == GX_COLOR0A0;
       }},
      {"TEV order, first map disabled", [](Stream& s) { s.bp(0x28000007); }, DirtyPipeline,
       [] { return g.tevStages[0].texMapId == 0xFF; }},
      {"texture coordinate scale", [](Stream& s) { s.bp(0x33000000 | (1u << 17) | 255); }, DirtyUniform,
       [] { return g.texCoordScales[1].scaleT == 255 && g.texCoordScales[1].cylWrapT; }},
      {"blend", [](Stream& s) { s.bp(0x41000000 | (3u << 12) | (6u << 8) | (7u << 5) | (1u << 4) | 1); }, DirtyPipeline,
       [] {
         // Bit 4 turns alpha updates on, and the clear bit 3 turns colour updates off. The 3 from
         // bit 12 upwards lands in blendOp.
         return g.blendMode == GX_BM_BLEND && g.blendFacSrc == 6 && g.blendFacDst == 7 && g.blendOp == 3 &&
                !g.colorUpdate && g.alphaUpdate;
       }},
      {"subtract wins", [](Stream& s) { s.bp(0x41000803); }, DirtyPipeline,
       [] { return g.blendMode == GX_BM_SUBTRACT; }},
      {"colour mode 1 without destination alpha", [](Stream& s) { s.bp(0x42000055); }, DirtyPipeline,
       [] { return g.dstAlpha == 0xFFFFFFFF; }},
      {"PE control", [](Stream& s) { s.bp(0x43000000 | (1u << 6) | (2u << 3) | 1); }, DirtyPipeline,
       [] { return g.pixelFmt == GX_PF_RGBA6_Z24 && g.zFmt == 2 && g.zCompLocBeforeTex; }},
      {"clear colour and depth", [](Stream& s) { s.bp(0x4F00FF33).bp(0x50000000 | 0xFF00).bp(0x51123456); }, 0,
       [] {
         // The first word holds red in its low byte and alpha above it, the second holds blue and
         // then green. The expected dirty value is 0, so clear values must not cause a pipeline or
         // uniform rebuild.
         return g.clearColor == Vec4{0x33 / 255.0f, 1.0f, 0.0f, 1.0f} && g.clearDepth == 0x123456u;
       }},
      {"texture image", [](Stream& s) { s.bp(0xA9000000 | (3u << 20) | (7u << 10) | 15); }, DirtyTextures,
       [] {
         // The word is kept whole in image0, register byte included. The size and format in it are
         // not unpacked into mWidth and mFormat, which must read 0 and 0xFFFFFFFF after the load.
         const GXTexObj_& t = g.loadedTextures[5];
         return t.image0 == 0xA9300000u + (7u << 10) + 15 && t.mFormat == 0xFFFFFFFF && t.mWidth == 0;
       }},
      {"texture mode 0 of map 2", [](Stream& s) { s.bp(0x82000011); }, DirtyTextures,
       [] { return g.loadedTextures[2].mode0 == 0x82000011u; }},
      {"TEV colour compare",
       [](Stream& s) { s.bp(0xC2000000 | (1u << 22) | (2u << 20) | (3u << 16) | (1u << 19) | 0x1234); }, DirtyPipeline,
       [] {
         // A bias field of 3 marks a compare. The scale field then picks what is compared and bit
         // 18 the comparison: 8 + 2 * 2 + 0 = 12, and 13 in the next case, where bit 18 is set.
         // Bias and scale themselves must read 0 afterwards. The inputs are the four nibbles of
         // 0x1234, highest first.
         const TevStage& t = g.tevStages[1];
         return t.colorOp.op == 12 && t.colorOp.bias == 0 && t.colorOp.scale == 0 && t.colorOp.clamp &&
                t.colorOp.outReg == 1 && t.colorPass == TevPass{1, 2, 3, 4};
       }},
      {"TEV colour compare, odd", [](Stream& s) { s.bp(0xC0000000 | (2u << 20) | (1u << 18) | (3u << 16)); },
       DirtyPipeline, [] { return g.tevStages[0].colorOp.op == 13; }},
      {"TEV alpha",
       [](Stream& s) { s.bp(0xC1000000 | (2u << 20) | (1u << 16) | (5u << 13) | (4u << 4) | (2u << 2) | 1); },
       DirtyPipeline,
       [] {
         // Here the bias is 1, not 3, so the operation stays a plain one and bias and scale are
         // kept. The two lowest fields are the raster and texture swap selectors.
         const TevStage& t = g.tevStages[0];
         return t.alphaOp.op == 0 && t.alphaOp.bias == 1 && t.alphaOp.scale == 2 && !t.alphaOp.clamp &&
                t.alphaPass.a == 5 && t.alphaPass.d == 4 && t.tevSwapRas == 1 && t.tevSwapTex == 2;
       }},
      {"TEV register, signed", [](Stream& s) { s.bp(0xE2000000 | (0x7FFu << 12) | 255); }, DirtyUniform,
       [] { return g.colorRegs[1].x == 1.0f && g.colorRegs[1].w == -1.0f / 255; }},
      {"konstant colour", [](Stream& s) { s.bp(0xE1800000 | (0xFFu << 12) | 0x33); }, DirtyUniform,
       [] { return g.kcolors[0].y == 1.0f && g.kcolors[0].z == 0x33 / 255.0f; }},
      {"fog range enable", [](Stream& s) { s.bp(0xE8000000 | (1u << 10) | 400); }, DirtyUniform | DirtyPipeline,
       [] { return g.fog.rangeEnabled && g.fog.rangeCenter == 58; }},
      {"fog type and c", [](Stream& s) { s.bp(0xF1000000 | (1u << 20) | (2u << 21) | 0x3F800); },
       DirtyPipeline | DirtyUniform,
       [] { return g.fog.type == GX_FOG_ORTHO_LIN && g.fog.c == std::bit_cast<float>(0x3F800u << 12); }},
      {"fog b with the shift", [](Stream& s) { s.bp(0xF0000003).bp(0xEF000000 | 8388638); }, DirtyUniform,
       [] { return g.fog.b == 4.0f; }},
      {"perspective fog a is shifted", [](Stream& s) { s.bp(0xF0000002).bp(0xEE000000 | 0x3F800); }, DirtyUniform,
       [] { return g.fog.a == 4.0f; }},
      {"alpha compare", [](Stream& s) { s.bp(0xF3000000 | (2u << 22) | (4u << 19) | (3u << 16) | 0x1122); },
       DirtyPipeline,
       [] {
         // The low byte of 0x1122 is the first reference and the next byte the second; the two
         // comparisons and the operator follow above them.
         const AlphaCompare& a = g.alphaCompare;
         return a.comp0 == 3 && a.ref0 == 0x22 && a.comp1 == 4 && a.ref1 == 0x11 && a.op == 2;
       }},
      {"swap table and konstant selectors", [](Stream& s) { s.bp(0xF7000000 | (0x1Fu << 19) | (0x0Cu << 14) | 0xE); },
       DirtyPipeline,
       [] {
         // The low four bits, 0xE, split into 2 for blue and 3 for alpha. The same word carries
         // konstant selectors, and the upper pair belongs to stage 3.
         return g.tevSwapTable[0].blue == 2 && g.tevSwapTable[0].alpha == 3 && g.tevStages[3].kcSel == 0x0C &&
                g.tevStages[3].kaSel == 0x1F;
       }},
      {"vertex descriptor", [](Stream& s) { s.cp(0x50, 1 | (3u << 9) | (2u << 13)); }, DirtyPipeline,
       [] {
         // Bit 0 stands for a direct matrix index, and the two-bit fields at 9 and 13 give the
         // position and colour 0 modes. The load must also reset lastVtxFmt, since a layout worked
         // out under the old descriptor no longer holds.
         return g.vtxDesc[GX_VA_PNMTXIDX] == GX_DIRECT && g.vtxDesc[GX_VA_POS] == GX_INDEX16 &&
                g.vtxDesc[GX_VA_CLR0] == GX_INDEX8 && g.lastVtxFmt == kNoVtxFmt;
       }},
      {"array stride", [](Stream& s) { s.cp(0xBF, 0x130); }, DirtyPipeline,
       [] { return g.arrays[GX_LIGHT_ARRAY].stride == 0x30; }},
      {"matrix index", [](Stream& s) { s.cp(0x30, 27); }, DirtyImmediates, [] { return g.currentPnMtx == 9; }},
      {"channel colour", [](Stream& s) { s.xf(0x100B, {0xFF000080}); }, DirtyUniform,
       [] {
         // Colour and alpha channels are separate entries, 1 and 3 here, and one colour load has
         // to reach both. The word is RGBA with red in the top byte.
         return g.colorChannelState[1].ambColor == Vec4{1.0f, 0.0f, 0.0f, 128 / 255.0f} &&
                g.colorChannelState[3].ambColor == g.colorChannelState[1].ambColor;
       }},
      {"channel control",
       [](Stream& s) { s.xf(0x100F, {(1u << 10) | (1u << 9) | (2u << 7) | (1u << 11) | (5u << 2) | 3}); },
       DirtyPipeline | DirtyUniform,
       [] {
         // The light mask comes in two pieces: the 5 at bit 2 gives lights 0 and 2, and bit 11
         // gives light 4, together 0x15. Bits 9 and 10 both set select spot attenuation; the next
         // case leaves bit 9 clear and gets none.
         const ColorChannelConfig& c = g.colorChannelConfig[1];
         return c.matSrc == 1 && c.lightingEnabled && c.diffFn == 2 && c.attnFn == GX_AF_SPOT &&
                g.colorChannelState[1].lightMask == 0x15;
       }},
      {"channel control without attenuation", [](Stream& s) { s.xf(0x100E, {1u << 10}); }, DirtyPipeline | DirtyUniform,
       [] { return g.colorChannelConfig[0].attnFn == GX_AF_NONE; }},
      {"texgen matrices in index A", [](Stream& s) { s.xf(0x1018, {(30u << 12) | 3}); },
       DirtyImmediates | DirtyPipeline, [] { return g.currentPnMtx == 1 && g.tcgs[1].mtx == 30; }},
      {"bump texgen", [](Stream& s) { s.xf(0x1042, {(3u << 15) | (1u << 12) | (1u << 4) | (5u << 7)}); }, DirtyPipeline,
       [] { return g.tcgs[2].type == GX_TG_BUMP3 && g.tcgs[2].src == GX_TG_TEX0 && g.tcgs[2].embossSrc == 1; }},
      {"colour texgen", [](Stream& s) { s.xf(0x1040, {3u << 4}); }, DirtyPipeline,
       [] { return g.tcgs[0].type == GX_TG_SRTG && g.tcgs[0].src == GX_TG_COLOR1; }},
      {"texgen beyond 7", [](Stream& s) { s.xf(0x1048, {2}); }, DirtyPipeline, [] { return g.tcgs[0].type == 1; }},
      {"post matrix", [](Stream& s) { s.xf(0x1051, {(1u << 8) | 3}); }, DirtyPipeline,
       [] { return g.tcgs[1].postMtx == GX_PTTEXMTX1 && g.tcgs[1].normalize; }},
  };
  for (const HandlerCase& c : cases) {
    // Starts each case from a fresh state, so neither cached registers nor decoded values from the
    // case before can hide a missing change.
    fresh();
    Stream s;
    c.load(s);
    EXPECT_EQ(dirty_after(s), c.dirty) << c.name;
    EXPECT_TRUE(c.check()) << c.name;
  }
}

TEST_F(Regs, ScissorComesFromTheCachedCornerAndOffsetRegisters) {
  // Top left (20, 10), bottom right (339, 249), offset (-4, 6) in units of two pixels.
  run(Stream()
          .bp(0x20000000 | (20u << 12) | 10)
          .bp(0x21000000 | (339u << 12) | 249)
          .bp(0x59000000 | (3u << 10) | (0x1FEu)));
  // Corners are inclusive, so the width is 339 - 20 + 1 = 320 and the height 249 - 10 + 1 = 240.
  // The offset field 0x1FE is a signed -2, which makes -4 pixels; the 3 beside it makes 6.
  EXPECT_EQ(g.logicalScissor, (gfx::ClipRect{20 - 4, 10 + 6, 320, 240}));
}

TEST_F(Regs, PixelFormatsTheStateCannotShowFallBackWithAWarning) {
  // Format 4 depends on the subtype at bit 9 of the second argument: 1 is U8, and the unsupported
  // 3 falls back to Y8. Format 6 falls back to RGB8_Z24.
  EXPECT_EQ(decode_pixel_fmt(4, 1u << 9), static_cast<uint32_t>(GX_PF_U8));
  EXPECT_EQ(decode_pixel_fmt(5, 0), static_cast<uint32_t>(GX_PF_YUV420));
  EXPECT_EQ(decode_pixel_fmt(6, 0), static_cast<uint32_t>(GX_PF_RGB8_Z24));
  EXPECT_EQ(decode_pixel_fmt(4, 3u << 9), static_cast<uint32_t>(GX_PF_Y8));
  EXPECT_THAT(lines, ElementsAre("command_processor: unsupported PE pixel format 6",
                                 "command_processor: unsupported cmode1 pixel subtype 3"));
}

TEST_F(Regs, ADisplayCopyOnlyWarns) {
  // The same word is sent twice and must warn twice: a copy is an action, so the repeat must not
  // be dropped as an unchanged register.
  run(Stream().bp(0x52004000).bp(0x52004000));
  EXPECT_THAT(lines, ElementsAre("STUB: display copy is not implemented", "STUB: display copy is not implemented"));
}

// ---- Viewport and projection blocks ----

TEST_F(Regs, ViewportBlockNeedsAllSixWords) {
  // Taken by value, so it still holds the old viewport after the partial loads.
  const Viewport before = g.logicalViewport;
  run(Stream().xff(0x101B, {5.0f}));
  run(Stream().xff(0x101A, {320.0f, -240.0f}));
  EXPECT_EQ(g.logicalViewport, before);
  run(Stream().xff(0x101A, {320.0f, -240.0f, 16777215.0f, 680.0f, 590.0f, 16777215.0f}));
  // The centre carries a bias of 340: left is 680 - 340 - 320 = 20 and top is 590 - 340 - 240 =
  // 10. The first two words are half sizes, and the sign of the height is dropped. Depth is scaled
  // by 16777215, which gives 0 to 1.
  EXPECT_EQ(g.logicalViewport, (Viewport{20.0f, 10.0f, 640.0f, 480.0f, 0.0f, 1.0f}));
}

TEST_F(Regs, ProjectionBlockIsAppliedOnlyWhenItChanges) {
  // The seventh word is the type. For type 1 the second, fourth and sixth values go to the last
  // column as translations.
  const Stream ortho = Stream().xf(
      0x1020, {std::bit_cast<uint32_t>(2.0f), std::bit_cast<uint32_t>(-1.0f), std::bit_cast<uint32_t>(3.0f),
               std::bit_cast<uint32_t>(0.5f), std::bit_cast<uint32_t>(-0.25f), std::bit_cast<uint32_t>(-1.5f), 1});
  EXPECT_EQ(dirty_after(ortho), DirtyUniform);
  EXPECT_EQ(g.projType, 1u);
  EXPECT_EQ(g.proj, (Mat4x4{{2, 0, 0, -1}, {0, 3, 0, 0.5f}, {0, 0, -0.25f, -1.5f}, {0, 0, 0, 1}}));
  EXPECT_EQ(dirty_after(ortho), 0);

  // A full projection replaces the matrix and makes the next ordinary load count again.
  Stream full;
  full.sub(0x0003);
  for (int i = 0; i < 16; ++i) {
    full.f32(static_cast<float>(i));
  }
  EXPECT_EQ(dirty_after(full), DirtyUniform);
  EXPECT_EQ(g.proj.m3, (Vec4{12, 13, 14, 15}));
  // The words equal the last ordinary block, so this load would be dropped, and the full matrix
  // would stay, if the full projection did not make the decoder forget that block.
  EXPECT_EQ(dirty_after(ortho), DirtyUniform);
  EXPECT_EQ(g.proj.m3, (Vec4{0, 0, 0, 1}));

  // Type 0 is perspective: the second value now goes to the third column instead of the last, and
  // the bottom row gets -1 in z.
  run(Stream().xf(0x1020, {std::bit_cast<uint32_t>(2.0f), std::bit_cast<uint32_t>(0.1f), 0, 0, 0, 0, 0}));
  EXPECT_EQ(g.proj.m0.z, 0.1f);
  EXPECT_EQ(g.proj.m3.z, -1.0f);
}

// ---- Transform memory ----

std::vector<uint8_t> big_endian(std::initializer_list<float> words) {
  std::vector<uint8_t> bytes;
  for (float f : words) {
    // Shifting the bit pattern puts the high byte first whatever the byte order of the host.
    const uint32_t w = std::bit_cast<uint32_t>(f);
    bytes.insert(bytes.end(), {uint8_t(w >> 24), uint8_t(w >> 16), uint8_t(w >> 8), uint8_t(w)});
  }
  return bytes;
}

TEST_F(Regs, MatricesAreStoredFromTheirFirstWord) {
  const std::vector<uint8_t> m = big_endian({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
  // Position matrices take 12 words each, so word address 0x00C is the start of matrix 1.
  EXPECT_TRUE(copy_xf_data(0x00C, m.data(), 12, Endian::Big));
  EXPECT_EQ(g.pnMtx[1].pos, (Mat3x4{{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}}));
  EXPECT_EQ(g.dirty & DirtyUniform, DirtyUniform);

  // A load that starts inside a matrix still starts at its first word.
  g.dirty = 0;
  EXPECT_TRUE(copy_xf_data(0x00D, m.data(), 12, Endian::Big));
  EXPECT_EQ(g.dirty, 0);  // same words: no change

  // Texture matrix 9 is the last; words past it are ignored.
  const std::vector<uint8_t> two = big_endian({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14});
  // Matrix 9 begins at 0x078 + 9 * 12 = 0x0E4. Words 13 and 14 would fall at 0x0F0, the identity
  // slot tested below.
  EXPECT_TRUE(copy_xf_data(0x0E4, two.data(), 14, Endian::Big));
  EXPECT_EQ(g.texMtxs[9].m2.w, 12.0f);

  const std::vector<uint8_t> n = big_endian({1, 2, 3, 4, 5, 6, 7, 8, 9});
  // Normal matrices take nine words each from 0x400, three to a row; the fourth column is filled
  // with 0.
  EXPECT_TRUE(copy_xf_data(0x409, n.data(), 9, Endian::Big));
  EXPECT_EQ(g.pnMtx[1].nrm, (Mat3x4{{1, 2, 3, 0}, {4, 5, 6, 0}, {7, 8, 9, 0}}));

  float host[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7};
  // 0x5EC is eight words into post matrix 19, which starts at 0x5E4. The load still fills the
  // matrix from its first word, so the twelfth float lands in m2.w.
  EXPECT_TRUE(copy_xf_data(0x5EC, host, 12, Endian::Little));
  EXPECT_EQ(g.ptTexMtxs[19].m2.w, 7.0f);
}

TEST_F(Regs, IdentitySlotsAreNeverWritten) {
  const std::vector<uint8_t> identity = big_endian({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0});
  const std::vector<uint8_t> other = big_endian({2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0});
  EXPECT_TRUE(copy_xf_data(0x0F0, identity.data(), 12, Endian::Big));
  // A shorter load is accepted as long as the words it does bring match the identity.
  EXPECT_TRUE(copy_xf_data(0x0F0, identity.data(), 8, Endian::Big));
  EXPECT_FALSE(copy_xf_data(0x0F0, other.data(), 12, Endian::Big));
  // 0x5F4 is four words into the slot at 0x5F0. The words match only because the comparison starts
  // at the first word of the matrix, as ordinary matrix loads do.
  EXPECT_TRUE(copy_xf_data(0x5F4, identity.data(), 12, Endian::Big));
  // The last two addresses lie outside matrix and light memory: 0x200 is in a gap, and 0x1000 is
  // where the XF registers begin.
  EXPECT_FALSE(copy_xf_data(0x200, identity.data(), 12, Endian::Big));
  EXPECT_FALSE(copy_xf_data(0x1000, identity.data(), 1, Endian::Big));
}

TEST_F(Regs, LightWordsAreDecodedFromTheirOffset) {
  std::vector<uint8_t> words = big_endian({0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
  const uint32_t rgba = 0xFF800040;
  // The fourth word of a light is a packed RGBA colour, not a float, so its bytes replace the 0
  // written above. The three words before it decode to nothing that is checked here.
  words[12] = rgba >> 24, words[13] = uint8_t(rgba >> 16), words[14] = uint8_t(rgba >> 8), words[15] = uint8_t(rgba);
  EXPECT_TRUE(copy_xf_data(0x610, words.data(), 16, Endian::Big));
  const Light& l = g.lights[1];
  EXPECT_EQ(l.color, (Vec4{1.0f, 128 / 255.0f, 0.0f, 64 / 255.0f}));
  EXPECT_EQ(l.cosAtt, (Vec4{1, 2, 3, 0}));
  EXPECT_EQ(l.distAtt, (Vec4{4, 5, 6, 0}));
  EXPECT_EQ(l.pos, (Vec4{7, 8, 9, 0}));
  EXPECT_EQ(l.dir, (Vec4{10, 11, 12, 0}));
  // A load from the middle of a light covers the rest of that light only.
  const std::vector<uint8_t> tail = big_endian({-1, -2, -3, -4});
  // 0x61E is word 14 of light 1, so -1 and -2 replace y and z of its direction while x stays 10.
  // The other two words would run into light 2 and must be dropped.
  EXPECT_TRUE(copy_xf_data(0x61E, tail.data(), 4, Endian::Big));
  EXPECT_EQ(l.dir, (Vec4{10, -1, -2, 0}));
  EXPECT_EQ(g.lights[2].color, Vec4{});
}

TEST_F(Regs, IndexedLoadsReadTheArrayInItsByteOrder) {
  float matrices[24] = {};
  matrices[12] = 5.0f;  // element 1, first word
  // CP 0xBC sets a stride of 48 and subcommand 0x1C binds the array, with the last byte marking it
  // little-endian. Command 0x20 then asks for element 1, which is byte 48 or matrices[12]. In
  // 0xB000 the top four bits are the word count less one, so 12 words go to address 0.
  run(Stream().cp(0xBC, 48).sub(0x1C).ptr(matrices).u32(sizeof matrices).u8(1).u8(0x20).u16(1).u16(0xB000));
  EXPECT_EQ(g.pnMtx[0].pos.m0.x, 5.0f);
}

TEST_F(Regs, BadIndexedLoadsAreFatal) {
  float matrices[12] = {};
  // Each death test runs its statement in a child process, so the stream has no effect on the
  // state seen by the next one.
  EXPECT_DEATH(run(Stream().u8(0x28).u16(0).u16(0x0400)), "indexed XF load from unmapped array 22");
  EXPECT_DEATH(
      run(Stream().cp(0xBE, 48).sub(0x1E).ptr(matrices).u32(sizeof matrices).u8(1).u8(0x30).u16(1).u16(0xB078)),
      "indexed XF load outside array 23: offset=48, size=48, array size=48");
}

// ---- Subcommands ----

TEST_F(Regs, ArrayBaseChangesOnlyWhatDiffers) {
  const uint8_t data[4] = {};
  const Stream load = Stream().sub(0x10).ptr(data).u32(4).u8(1);
  // A made-up cached range, so that the check below can tell whether a new base drops the earlier
  // upload.
  g.arrays[GX_VA_POS].cachedRange = {64, 4};
  EXPECT_EQ(dirty_after(load), DirtyImmediates);
  EXPECT_EQ(g.arrays[GX_VA_POS].cachedRange, gfx::Range{});
  EXPECT_EQ(g.arrays[GX_VA_POS].data, data);
  EXPECT_EQ(dirty_after(load), 0);
  // Only the byte order differs this time; it counts as pipeline state, not just as a new array
  // address.
  EXPECT_EQ(dirty_after(Stream().sub(0x10).ptr(data).u32(4).u8(0)), DirtyImmediates | DirtyPipeline);
  EXPECT_FALSE(g.arrays[GX_VA_POS].le);
  EXPECT_EQ(dirty_after(Stream().sub(0x1F).ptr(data).u32(2).u8(1)), DirtyImmediates);
  EXPECT_EQ(g.arrays[GX_LIGHT_ARRAY].size, 2u);
}

// Builds the load with fixed size, format and palette slot, leaving to the caller the fields that
// the change detection is tested with. The values are written in the order the decoder reads them,
// so they can't be rearranged.
Stream texobj(uint8_t map, const void* data, uint32_t id, uint32_t version, uint8_t mipmap) {
  Stream s;
  s.sub(0x30).u8(map).ptr(data).u32(64).u32(32).u32(GX_TF_C8).u32(3).u8(mipmap).u32(id).u32(version);
  return s;
}

TEST_F(Regs, TextureObjectLoadsMarkTexturesOnlyWhenSomethingChanged) {
  const uint8_t texels[4] = {};
  EXPECT_EQ(dirty_after(texobj(2, texels, 9, 1, 1)), DirtyTextures);
  // A reference, so the later checks see the result of each further load.
  const GXTexObj_& t = g.loadedTextures[2];
  EXPECT_EQ(t.data, texels);
  EXPECT_EQ(t.mWidth, 64u);
  EXPECT_EQ(t.mHeight, 32u);
  EXPECT_EQ(t.mFormat, static_cast<uint32_t>(GX_TF_C8));
  EXPECT_EQ(t.tlut, GX_TLUT3);
  EXPECT_EQ(t.flags, GX_TEXOBJ_FLAG_MIPMAP);
  EXPECT_EQ(dirty_after(texobj(2, texels, 9, 1, 1)), 0);
  EXPECT_EQ(dirty_after(texobj(2, texels, 9, 2, 1)), DirtyTextures);  // new data version

  // An evicted copy is loaded again even with equal values; bits 1-6 are kept.
  g.loadedTextures[2].flags |= GX_OBJ_FLAG_EVICTED | GX_TEXOBJ_FLAG_DIRECT;
  EXPECT_EQ(dirty_after(texobj(2, texels, 9, 2, 0)), DirtyTextures);
  // The reload cleared the evicted bit and the 0 argument cleared the mipmap bit, which leaves
  // just the direct flag.
  EXPECT_EQ(t.flags, GX_TEXOBJ_FLAG_DIRECT);

  // Valid maps are 0 to 7. An index past them leaves the textures unmarked and logs a warning.
  EXPECT_EQ(dirty_after(texobj(8, texels, 9, 2, 0)), 0);
  EXPECT_THAT(lines, ElementsAre("GX_DOREDO_LOAD_TEXOBJ: texture map 8 is out of range"));
}

TEST_F(Regs, TlutLoadsInvalidateBindingsWhenTheObjectOrItsDataChange) {
  const uint8_t entries[32] = {};
  // Sends one palette load and returns the dirty bits it raised; only slot, object id and data
  // version vary.
  auto load = [&](uint8_t slot, uint32_t id, uint32_t version) {
    Stream s;
    s.sub(0x31).u8(slot).ptr(entries).u32(GX_TL_RGB5A3).u16(16).u32(id).u32(version);
    return dirty_after(s);
  };
  EXPECT_EQ(load(4, 3, 1), DirtyTextures);
  EXPECT_EQ(backend.invalidations, 1u);
  EXPECT_EQ(g.loadedTluts[4].numEntries, 16);
  EXPECT_EQ(g.loadedTluts[4].format, GX_TL_RGB5A3);
  EXPECT_EQ(load(4, 3, 1), 0);
  EXPECT_EQ(backend.invalidations, 1u);
  g.loadedTluts[4].flags = GX_OBJ_FLAG_EVICTED;
  EXPECT_EQ(load(4, 3, 1), DirtyTextures);
  EXPECT_EQ(g.loadedTluts[4].flags, 0);
  EXPECT_EQ(load(4, 3, 2), DirtyTextures);
  // The total grew by one over the last two loads, so reloading an evicted palette and loading a
  // new version do not both invalidate the bindings.
  EXPECT_EQ(backend.invalidations, 2u);
  EXPECT_EQ(load(20, 3, 2), 0);
}

TEST_F(Regs, PolygonOffsetAndBlockingMarkThePipelineOnChange) {
  auto offset = [](float front) {
    Stream s;
    // The fourth of the five floats is the back scale, which is why 3.0 is expected below.
    s.sub(0x1000).f32(front).f32(1).f32(2).f32(3).f32(4);
    return s;
  };
  EXPECT_EQ(dirty_after(offset(0.5f)), DirtyPipeline);
  EXPECT_EQ(g.backScale, 3.0f);
  EXPECT_EQ(dirty_after(offset(0.5f)), 0);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(dirty_after(offset(nan)), DirtyPipeline);
  EXPECT_EQ(dirty_after(offset(nan)), DirtyPipeline);  // a NaN never equals what is stored

  EXPECT_EQ(dirty_after(Stream().sub(0x42).u8(2)), DirtyPipeline);
  EXPECT_TRUE(g.drawsBlocking);
  // The flag is stored as a bool, so 2 and then 1 are both true and the second load changes
  // nothing.
  EXPECT_EQ(dirty_after(Stream().sub(0x42).u8(1)), 0);
}

TEST_F(Regs, CopyAndFrameSubcommandsReachStateAndBackend) {
  const uint8_t dest[4] = {};
  // All subcommands share one stream, so a handler that reads too much or too little of its
  // payload throws off everything after it.
  run(Stream()
          .sub(0x35)
          .u32(uint32_t(-8))
          .u32(16)
          .u32(320)
          .u32(240)
          .sub(0x36)
          .u32(160)
          .u32(120)
          .u32(GX_TF_RGB565)
          .u8(1)
          .sub(0x37)
          .ptr(dest)
          .sub(0x20)
          .u16(3)
          .u8('s')
          .u8('k')
          .u8('y')
          .sub(0x21)
          .sub(0x39)
          .u32(256)
          .u32(128)
          .sub(0x3A)
          .sub(0x32)
          .u32(77)
          .sub(0x63)
          .u32(5)
          .u32(0)
          .u32(9)
          .f32(1.0f));  // no kept steps: consumed only
  // The copy origin is signed: the word written as uint32_t(-8) must come back as -8.
  EXPECT_EQ(g.texCopySrc, (gfx::ClipRect{-8, 16, 320, 240}));
  EXPECT_EQ(g.texCopyDstWidth, 160u);
  EXPECT_EQ(g.texCopyDstHeight, 120u);
  EXPECT_EQ(g.texCopyFmt, static_cast<uint32_t>(GX_TF_RGB565));
  EXPECT_TRUE(g.texCopyDstWide);
  EXPECT_EQ(g.texCopyDest, dest);
  // Events stand in stream order. There is no "2d" entry, because the backend does not keep steps
  // yet.
  EXPECT_THAT(backend.events, ElementsAre("group sky", "pop", "offscreen 256x128", "onscreen", "evict tex 77"));

  // With steps kept, the same subcommand reaches the backend and marks uniforms. The event shows
  // its first and third words, 5 and 9.
  backend.keepSteps = true;
  EXPECT_EQ(dirty_after(Stream().sub(0x63).u32(5).u32(0).u32(9).f32(1.0f)), DirtyUniform);
  EXPECT_EQ(backend.events.back(), "2d 5 9");
}

TEST_F(Regs, ReadbackCapturesConsumeTheirPayload) {
  Stream s;
  s.sub(0x50).u64(1).u64(2).u32(2).u8(0);
  // The count of 2 above announces two entries of 13 bytes each.
  for (int i = 0; i < 2 * 13; ++i) {
    s.u8(0);
  }
  // The trailing line width load acts as a probe: it decodes to width 1 only if both captures
  // before it consumed exactly their own bytes.
  s.sub(0x51).u64(1).u64(3).u32(1).u64(4).u64(5).bp(0x22000001);
  EXPECT_EQ(run(s).bytesProcessed, s.bytes.size());
  EXPECT_EQ(g.lineWidth, 1);
}

}  // namespace
}  // namespace doredo::gx
