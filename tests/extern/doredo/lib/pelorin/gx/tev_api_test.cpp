/*
 * Drives the TEV calls of the GX interface and checks both places where their effect shows: the
 * register images in sGXData and the words the decoder reads back from the emulated FIFO. A word
 * has its address in the top byte and its fields below. The fixture starts each test from TEV
 * images that hold only their addresses, so an expected word adds up the fields set so far. Since
 * decoded() returns what arrived after its previous call, the order of calls and checks matters.
 */
#include <cstdint>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "pelorin/gx.h"
#include "tex_fixture.hpp"

namespace {

using gxtex_test::bp_line;
using ::testing::ElementsAre;

using GXTev = gxtex_test::GXTexTest;

TEST_F(GXTev, ModulateOnStageZeroTakesTheRasterisedColour) {
  GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
  EXPECT_EQ(sGXData.tevc[0], 0xC008F8AFu);
  EXPECT_EQ(sGXData.teva[0], 0xC108F2F0u);
  // The inputs go out first while the operation bits are still zero, then the operations follow in
  // words that repeat the inputs: 0xC000F8AF becomes 0xC008F8AF.
  EXPECT_THAT(decoded(),
              ElementsAre(bp_line(0xC000F8AF), bp_line(0xC100F2F0), bp_line(0xC008F8AF), bp_line(0xC108F2F0)));
  EXPECT_EQ(sGXData.bpSent, 1);
}

TEST_F(GXTev, PresetsOfEveryMode) {
  struct Case {
    GXTevStageID stage;
    GXTevMode mode;
    u32 tevc, teva;
  };
  // Stage s owns addresses 0xC0 + 2s and 0xC1 + 2s. Stage 0 has no earlier stage to read, so the
  // GX_PASSCLR colour inputs end in A there and in 0 on stage 3.
  const Case cases[] = {
      {GX_TEVSTAGE1, GX_MODULATE, 0xC208F80F, 0xC308F070},  // the previous stage's colour
      {GX_TEVSTAGE0, GX_DECAL, 0xC008A89F, 0xC108FFD0},    {GX_TEVSTAGE0, GX_BLEND, 0xC008AC8F, 0xC108F2F0},
      {GX_TEVSTAGE0, GX_REPLACE, 0xC008FFF8, 0xC108FFC0},  {GX_TEVSTAGE0, GX_PASSCLR, 0xC008FFFA, 0xC108FFD0},
      {GX_TEVSTAGE3, GX_PASSCLR, 0xC608FFF0, 0xC708FF80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "stage " << c.stage << " mode " << c.mode);
    GXSetTevOp(c.stage, c.mode);
    EXPECT_EQ(sGXData.tevc[c.stage], c.tevc);
    EXPECT_EQ(sGXData.teva[c.stage], c.teva);
    // Reading the log here also uses it up, so the check after the loop sees just its own two
    // words.
    EXPECT_EQ(decoded().size(), 4u);
  }

  // An unknown mode leaves the inputs alone and only resets the operations.
  sGXData.tevc[2] = 0xC4F71234;
  GXSetTevOp(GX_TEVSTAGE2, static_cast<GXTevMode>(9));
  EXPECT_THAT(decoded(), ElementsAre(bp_line(0xC4081234), bp_line(0xC5080000)));
}

TEST_F(GXTev, OperationsAndCompareModes) {
  // 0xED holds register 3 in its top two bits, then scale 2, clamp 1, subtract 1 and bias 1.
  GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_SUB, GX_TB_ADDHALF, GX_CS_SCALE_4, GX_TRUE, GX_TEVREG2);
  EXPECT_EQ(sGXData.tevc[0], 0xC0ED0000u);
  // Compare operations ignore bias and scale: bias field 3, op bit 0, compare size in the
  // scale field.
  GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_COMP_RGB8_GT, GX_TB_SUBHALF, GX_CS_DIVIDE_2, GX_FALSE, GX_TEVREG0);
  EXPECT_EQ(sGXData.tevc[0], 0xC0730000u);
  GXSetTevAlphaOp(GX_TEVSTAGE5, GX_TEV_COMP_R8_EQ, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
  EXPECT_EQ(sGXData.teva[5], 0xCB0F0000u);
  EXPECT_THAT(decoded(), ElementsAre(bp_line(0xC0ED0000), bp_line(0xC0730000), bp_line(0xCB0F0000)));
}

TEST_F(GXTev, ColourRegistersAreWrittenFromTheArguments) {
  GXSetTevKColor(GX_KCOLOR1, GXColor{0x10, 0x20, 0x30, 0x40});
  GXSetTevColor(GX_TEVREG0, GXColor{0x10, 0x20, 0x30, 0x40});
  // Components are cut to 11 bits: -1 becomes 0x7FF, -1024 becomes 0x400 and 2048 becomes 0. The
  // first word pairs red with alpha and the second blue with green, with alpha and green shifted
  // by 12.
  GXSetTevColorS10(GX_TEVREG2, GXColorS10{-1, 0x3FF, -1024, 2048});
  EXPECT_THAT(decoded(), ElementsAre(bp_line(0xE2840010), bp_line(0xE3820030), bp_line(0xE2040010), bp_line(0xE3020030),
                                     bp_line(0xE60007FF), bp_line(0xE73FF400)));
}

TEST_F(GXTev, AlphaCompare) {
  // 0x5C is comparison 4, plus 3 shifted by 3, plus operation 1 shifted by 6, above the two
  // reference bytes.
  GXSetAlphaCompare(GX_GREATER, 0x10, GX_AOP_OR, GX_LEQUAL, 0x80);
  EXPECT_THAT(decoded(), ElementsAre(bp_line(0xF35C8010)));
}

TEST_F(GXTev, OrdersFillTheirStageHalf) {
  sGXData.dirtyState = 0;
  // Two stages share a word, the odd one in the upper 12 bits. Map 2 and coordinate 1 give 0x00A;
  // the disable flag keeps the enable bit 0x40 clear but stays in texmapId.
  GXSetTevOrder(GX_TEVSTAGE1, GX_TEXCOORD1, static_cast<GXTexMapID>(GX_TEXMAP2 | GX_TEX_DISABLE), GX_COLOR0A0);
  EXPECT_EQ(sGXData.tref[0], 0x2800A000u);
  EXPECT_EQ(sGXData.texmapId[1], 0x102u);
  EXPECT_EQ(sGXData.dirtyState, GX_DIRTY_SU_TEX);
  GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR_NULL);
  EXPECT_EQ(sGXData.tref[0], 0x2800A380u);
  EXPECT_EQ(sGXData.texmapId[0], 0xFFu);
  GXSetTevOrder(GX_TEVSTAGE3, GX_TEXCOORD7, GX_TEXMAP7, GX_COLOR1A1);
  GXSetTevOrder(GX_TEVSTAGE4, GX_TEXCOORD0, GX_TEXMAP0, GX_ALPHA_BUMPN);
  EXPECT_THAT(decoded(),
              ElementsAre(bp_line(0x2800A000), bp_line(0x2800A380), bp_line(0x290FF000), bp_line(0x2A000340)));
}

TEST_F(GXTev, SelectorsAndSwapTables) {
  GXSetTevSwapModeTable(GX_TEV_SWAP2, GX_CH_GREEN, GX_CH_GREEN, GX_CH_GREEN, GX_CH_ALPHA);
  // Stages 4 and 5 share a word, so the second selector goes out together with the first.
  GXSetTevKColorSel(GX_TEVSTAGE5, GX_TEV_KCSEL_K1_A);
  GXSetTevKAlphaSel(GX_TEVSTAGE4, GX_TEV_KASEL_K3_R);
  GXSetTevSwapMode(GX_TEVSTAGE2, GX_TEV_SWAP1, GX_TEV_SWAP3);
  EXPECT_THAT(decoded(), ElementsAre(bp_line(0xFA000005), bp_line(0xFB00000D), bp_line(0xF8074000), bp_line(0xF8076600),
                                     bp_line(0xC500000D)));
}

TEST_F(GXTev, StageCountsWaitForTheNextFlush) {
  sGXData.dirtyState = 0;
  // The count is stored minus one in four bits, so 0 wraps to 15; the indirect count is stored as
  // it is.
  GXSetNumTevStages(0);
  EXPECT_EQ(sGXData.genMode, 15u << 10);
  EXPECT_EQ(sGXData.dirtyState, GX_DIRTY_GEN_MODE);
  GXSetNumIndStages(3);
  EXPECT_EQ(sGXData.genMode, (15u << 10) | (3u << 16));
  EXPECT_EQ(sGXData.dirtyState, GX_DIRTY_GEN_MODE | GX_DIRTY_BP_MASK);
  GXSetZTexture(GX_ZT_ADD, GX_TF_Z8, 7);
  EXPECT_THAT(decoded(), ElementsAre());
}

TEST_F(GXTev, IndirectMatrices) {
  const f32 half[2][3] = {{0.5f, 0.0f, 0.0f}, {0.0f, 0.5f, 0.0f}};
  // Elements are multiplied by 1024 and cut to 11 bits, so -0.5 becomes 0x600. The exponent plus
  // 17 is split two bits per word from the bottom: 18 gives 2, 0 and 1.
  GXSetIndTexMtx(GX_ITM_0, half, 1);
  const f32 negative[2][3] = {{-0.5f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
  GXSetIndTexMtx(GX_ITM_2, negative, -17);
  EXPECT_THAT(decoded(), ElementsAre(bp_line(0x06800200), bp_line(0x07100000), bp_line(0x08400000), bp_line(0x0C000600),
                                     bp_line(0x0D000000), bp_line(0x0E000000)));
}

TEST_F(GXTev, IndirectOrdersAndScales) {
  sGXData.dirtyState = 0;
  GXSetIndTexOrder(GX_INDTEXSTAGE2, GX_TEXCOORD5, GX_TEXMAP6);
  EXPECT_EQ(sGXData.dirtyState, GX_DIRTY_SU_TEX | GX_DIRTY_BP_MASK);
  // An unknown stage changes no field, yet the register is sent again.
  GXSetIndTexOrder(static_cast<GXIndTexStageID>(4), GX_TEXCOORD1, GX_TEXMAP1);  // no such stage
  GXSetIndTexCoordScale(GX_INDTEXSTAGE1, GX_ITS_4, GX_ITS_256);
  GXSetIndTexCoordScale(GX_INDTEXSTAGE3, GX_ITS_4, GX_ITS_256);
  GXSetIndTexCoordScale(GX_INDTEXSTAGE0, GX_ITS_2, GX_ITS_1);
  GXSetIndTexCoordScale(static_cast<GXIndTexStageID>(5), GX_ITS_2, GX_ITS_2);  // no such stage
  EXPECT_THAT(decoded(), ElementsAre(bp_line(0x2702E000), bp_line(0x2702E000), bp_line(0x25008200), bp_line(0x26008200),
                                     bp_line(0x25008201), bp_line(0x26008200)));
}

TEST_F(GXTev, IndirectStageSettingsAndPresets) {
  GXSetTevIndirect(GX_TEVSTAGE15, GX_INDTEXSTAGE3, GX_ITF_3, GX_ITB_STU, GX_ITM_T2, GX_ITW_32, GX_ITW_128, GX_TRUE,
                   GX_TRUE, GX_ITBA_U);
  GXSetTevDirect(GX_TEVSTAGE7);
  // A signed warp takes bias 7, and a replacing one takes wrap code 6 on both axes; with both off
  // only stage and matrix remain.
  GXSetTevIndWarp(GX_TEVSTAGE1, GX_INDTEXSTAGE2, GX_TRUE, GX_TRUE, GX_ITM_2);
  GXSetTevIndWarp(GX_TEVSTAGE1, GX_INDTEXSTAGE2, GX_FALSE, GX_FALSE, GX_ITM_2);
  GXSetTevIndRepeat(GX_TEVSTAGE0);
  GXSetTevIndBumpXYZ(GX_TEVSTAGE3, GX_INDTEXSTAGE1, GX_ITM_0);
  EXPECT_THAT(decoded(), ElementsAre(bp_line(0x1F1A97FF), bp_line(0x17000000), bp_line(0x1106C672), bp_line(0x11000602),
                                     bp_line(0x1016C000), bp_line(0x13000271)));

  // Bump mapping in S and T takes three stages: S, T (adding S) and the sum.
  GXSetTevIndBumpST(GX_TEVSTAGE2, GX_INDTEXSTAGE1, GX_ITM_1);
  EXPECT_THAT(decoded(), ElementsAre(bp_line(0x1206CC71), bp_line(0x1316D471), bp_line(0x14100001)));
  GXSetTevIndBumpST(GX_TEVSTAGE2, GX_INDTEXSTAGE1, GX_ITM_OFF);
  EXPECT_THAT(decoded(), ElementsAre(bp_line(0x1206C071), bp_line(0x1316C071), bp_line(0x14100001)));
}

TEST_F(GXTev, TilesLoadAScaledDiagonalMatrix) {
  GXSetTevIndTile(GX_TEVSTAGE0, GX_INDTEXSTAGE0, 16, 16, 16, 16, GX_ITF_8, GX_ITM_0, GX_ITB_NONE, GX_ITBA_OFF);
  // Size 256 has wrap code 1, while 100 has no code of its own and gets 6.
  GXSetTevIndTile(GX_TEVSTAGE1, GX_INDTEXSTAGE0, 256, 100, 16, 16, GX_ITF_8, GX_ITM_0, GX_ITB_NONE, GX_ITBA_OFF);
  EXPECT_THAT(decoded(),
              ElementsAre(bp_line(0x06C00010), bp_line(0x07808000), bp_line(0x08400000), bp_line(0x100DA200),
                          bp_line(0x06C00010), bp_line(0x07808000), bp_line(0x08400000), bp_line(0x110E2200)));
}

}  // namespace
