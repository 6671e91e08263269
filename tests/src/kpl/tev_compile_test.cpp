// The TEV expression compiler: a material's colour and alpha expressions become stage
// descriptions with their inputs, operations and output registers.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "kpl/texp.h"
#include "pelorin/gx.h"

namespace {

// calloc hands the library zeroed blocks; they must be released with free, as test_free does.
void* test_alloc(u32 size, u32, u32) { return calloc(1, size); }
void test_free(void* p) { free(p); }

// The library calls take the address of list_ and link every node they make into it, so a test
// keeps bare node pointers and frees nothing itself. Those pointers are valid until TearDown.
class KplTevCompile : public testing::Test {
 protected:
  void SetUp() override {
    const __mem_cb callbacks{test_alloc, test_free, nullptr, nullptr, nullptr};
    _KPL_MemSetCallbacks(&callbacks, sizeof callbacks);
  }
  void TearDown() override {
    // desc_ is still null in tests that compile nothing or whose compile fails, and is passed on
    // as it is.
    KPL_TExpFreeTevDesc(desc_);
    list_ = KPL_TExpFreeList(list_, KPL_TE_ALL, 1);
  }

  // A stage that multiplies `b` by the rasterised colour (colour and alpha alike).
  KPL_TExp* modulate(KPL_TExp* b, u32 color_sel, u32 alpha_sel) {
    // A stage computes d + (1 - c) * a + c * b. With a and d zero, b times c is left, and c is the
    // rasterised value. Bias zero and scale 1 add nothing, and the last argument clamps the
    // result.
    KPL_TExp* t = KPL_TExpTev(&list_);
    KPL_TExpOrder(t, texture(), GX_COLOR0A0);
    KPL_TExpColorOp(t, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE);
    KPL_TExpColorIn(t, KPL_TE_0, nullptr, color_sel, b, KPL_TE_RGB, KPL_TEXP_RAS, KPL_TE_0, nullptr);
    KPL_TExpAlphaOp(t, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE);
    KPL_TExpAlphaIn(t, KPL_TE_0, nullptr, alpha_sel, b, KPL_TE_A, KPL_TEXP_RAS, KPL_TE_0, nullptr);
    return t;
  }
  // Returns the same zeroed bytes on every call, so all stages that use it name one texture. No
  // test here fills in a field, so only code that needs no texture contents may be given it.
  static KPL_TObj* texture() {
    static u8 fake[64];
    return reinterpret_cast<KPL_TObj*>(fake);
  }

  KPL_TExp* list_ = nullptr;
  KPL_TevDesc* desc_ = nullptr;
};

TEST_F(KplTevCompile, TextureModulatedByVertexColourIsOneStage) {
  KPL_TExp* root = modulate(KPL_TEXP_TEX, KPL_TE_RGB, KPL_TE_A);
  // The result is the number of stages. It is asserted, as is desc_ below, because the later lines
  // dereference the description.
  ASSERT_EQ(KPL_TExpCompile(root, &desc_, &list_), 1);
  ASSERT_NE(desc_, nullptr);
  EXPECT_EQ(desc_->next, nullptr);
  // Checked before u.tevconf is read, since the expectations below rely on that member being the
  // one in use.
  ASSERT_EQ(desc_->flags, 1u);
  const KPL_TevConf& c = desc_->u.tevconf;
  EXPECT_EQ(c.clr_a, u32(GX_CC_ZERO));
  EXPECT_EQ(c.clr_b, u32(GX_CC_TEXC));
  EXPECT_EQ(c.clr_c, u32(GX_CC_RASC));
  EXPECT_EQ(c.clr_d, u32(GX_CC_ZERO));
  EXPECT_EQ(c.clr_out_reg, u32(GX_TEVPREV));
  EXPECT_EQ(c.alpha_a, u32(GX_CA_ZERO));
  EXPECT_EQ(c.alpha_b, u32(GX_CA_TEXA));
  EXPECT_EQ(c.alpha_c, u32(GX_CA_RASA));
  EXPECT_EQ(c.alpha_d, u32(GX_CA_ZERO));
  EXPECT_EQ(c.alpha_out_reg, u32(GX_TEVPREV));
}

// Each stage takes the one before it as its b input, so only one order is possible. A result is
// used by the very next stage and can stay in the previous register throughout.
TEST_F(KplTevCompile, ChainSchedulesInOrderThroughThePreviousRegister) {
  KPL_TExp* first = modulate(KPL_TEXP_TEX, KPL_TE_RGB, KPL_TE_A);
  KPL_TExp* second = modulate(first, KPL_TE_RGB, KPL_TE_A);
  KPL_TExp* third = modulate(second, KPL_TE_RGB, KPL_TE_A);
  ASSERT_EQ(KPL_TExpCompile(third, &desc_, &list_), 3);
  // The list runs from the last stage to stage 0.
  u32 expect_stage = 3;
  for (const KPL_TevDesc* d = desc_; d != nullptr; d = d->next) {
    // Guards the unsigned countdown: a list of more than three descriptions would otherwise wrap
    // it below zero. For a correct list it goes 3, 2, 1, 0, and the check after the loop catches a
    // list that is too short.
    ASSERT_GT(expect_stage, 0u);
    --expect_stage;
    ASSERT_EQ(d->stage, expect_stage);
    ASSERT_EQ(d->flags, 1u);
    // Hides the outer node of the same name. Stage 0 is the one that reads the texture; stages 1
    // and 2 read the previous register.
    const bool first = d->stage == 0;
    EXPECT_EQ(d->u.tevconf.clr_out_reg, u32(GX_TEVPREV)) << d->stage;
    EXPECT_EQ(d->u.tevconf.alpha_out_reg, u32(GX_TEVPREV)) << d->stage;
    EXPECT_EQ(d->u.tevconf.clr_b, first ? u32(GX_CC_TEXC) : u32(GX_CC_CPREV)) << d->stage;
    EXPECT_EQ(d->u.tevconf.alpha_b, first ? u32(GX_CA_TEXA) : u32(GX_CA_APREV)) << d->stage;
  }
  EXPECT_EQ(expect_stage, 0u);
  // The chain order scores 2, the least any order can, and each of the compiler's two
  // schedules stops at it: one order tried apiece.
  EXPECT_EQ(KPL_TExpLastOrdersTried(), 2u);
}

// The same address asked for as the same kind gives the same node, while kind X gives another.
// Kind KPL_TE_0 needs no constant and yields null.
TEST_F(KplTevCompile, ConstantsShareANodePerValueAndKind) {
  static GXColor colour = {10, 20, 30, 40};
  KPL_TExp* a = KPL_TExpCnst(&colour, KPL_TE_RGB, KPL_TE_U8, &list_);
  KPL_TExp* b = KPL_TExpCnst(&colour, KPL_TE_RGB, KPL_TE_U8, &list_);
  KPL_TExp* c = KPL_TExpCnst(&colour, KPL_TE_X, KPL_TE_U8, &list_);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  EXPECT_EQ(KPL_TExpCnst(&colour, KPL_TE_0, KPL_TE_U8, &list_), nullptr);
}

TEST_F(KplTevCompile, InputOneIsTheConstantOneAndKonstAlphaZero) {
  KPL_TExp* t = KPL_TExpTev(&list_);
  KPL_TExpColorIn(t, KPL_TE_0, nullptr, KPL_TE_RGB, KPL_TEXP_RAS, KPL_TE_1, nullptr, KPL_TE_0, nullptr);
  KPL_TExpAlphaIn(t, KPL_TE_0, nullptr, KPL_TE_A, KPL_TEXP_RAS, KPL_TE_1, nullptr, KPL_TE_0, nullptr);
  // Colour inputs have a hardware constant one; alpha inputs have not, so there the one comes
  // through the konst input. Selection 0 is the full value 8/8, not a value of zero. Index 2 is
  // the c input.
  EXPECT_EQ(t->tev.c_in[2].arg, u8(GX_CC_ONE));
  EXPECT_EQ(t->tev.a_in[2].arg, u8(GX_CA_KONST));
  EXPECT_EQ(t->tev.kasel, 0u);
}

// The stage's single konst selection can serve two inputs when they ask for the same fraction;
// here a and c both want 2/8. Two different fractions stop, as the death test below shows.
TEST_F(KplTevCompile, SameFractionTwiceOnAStageIsAccepted) {
  KPL_TExp* t = KPL_TExpTev(&list_);
  KPL_TExpColorIn(t, KPL_TE_2_8, nullptr, KPL_TE_RGB, KPL_TEXP_RAS, KPL_TE_2_8, nullptr, KPL_TE_0, nullptr);
  EXPECT_EQ(t->tev.c_in[0].type, u8(KPL_TE_KONST));
  EXPECT_EQ(t->tev.c_in[2].type, u8(KPL_TE_KONST));
}

TEST_F(KplTevCompile, ThreeSingleValuesAndAColourFillTheKonstRegistersTheFourthValueTakesAComponent) {
  // Four stages in a chain: the first multiplies the raster colour by an RGB constant, and
  // each multiplies the alpha so far by a single-value constant of its own.
  static GXColor rgb = {10, 20, 30, 40};
  static u8 values[4] = {50, 60, 70, 80};
  KPL_TExp* colour = KPL_TExpCnst(&rgb, KPL_TE_RGB, KPL_TE_U8, &list_);
  KPL_TExp* x[4];
  // Four separate addresses give four separate nodes, so no two stages share a single-value
  // constant.
  for (int k = 0; k < 4; ++k) x[k] = KPL_TExpCnst(&values[k], KPL_TE_X, KPL_TE_U8, &list_);
  KPL_TExp* prev = nullptr;
  for (int k = 0; k < 4; ++k) {
    KPL_TExp* t = KPL_TExpTev(&list_);
    KPL_TExpOrder(t, nullptr, GX_COLOR0A0);
    KPL_TExpColorOp(t, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE);
    if (k == 0) {
      KPL_TExpColorIn(t, KPL_TE_0, nullptr, KPL_TE_RGB, KPL_TEXP_RAS, KPL_TE_RGB, colour, KPL_TE_0, nullptr);
    } else {
      // Later stages only hand the colour on: a, b and c are zero and d is the stage before. Their
      // sole konst demand is the alpha constant x[k], while stage 0 needs the colour and x[0]
      // together.
      KPL_TExpColorIn(t, KPL_TE_0, nullptr, KPL_TE_0, nullptr, KPL_TE_0, nullptr, KPL_TE_RGB, prev);
    }
    KPL_TExpAlphaOp(t, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE);
    // The alpha is a running product: the raster alpha times x[0] in stage 0, then times x[1],
    // x[2] and x[3].
    KPL_TExpAlphaIn(t, KPL_TE_0, nullptr, KPL_TE_A, k == 0 ? KPL_TEXP_RAS : prev, KPL_TE_X, x[k], KPL_TE_0, nullptr);
    prev = t;
  }
  ASSERT_GT(KPL_TExpCompile(prev, &desc_, &list_), 0);
  // The colour takes a konst register whole; three single values take the alpha parts of
  // KCOLOR1, KCOLOR2 and KCOLOR3 (never KCOLOR0's); the fourth takes a colour component of
  // the first konst register with one free.
  std::vector<std::pair<int, int>> alpha_parts, components;
  for (int k = 0; k < 4; ++k) {
    // idx 3 means the alpha part of a register, 0 to 2 a colour component. Registers from 4 on are
    // not konst registers, which the assertion above excludes.
    ASSERT_LT(x[k]->cnst.reg, 4u) << "value " << k << " is in a konst register";
    (x[k]->cnst.idx == 3 ? alpha_parts : components).push_back({x[k]->cnst.reg, x[k]->cnst.idx});
  }
  // Sorted because which of the three values gets which register is left open; only the set of
  // places is checked.
  std::sort(alpha_parts.begin(), alpha_parts.end());
  EXPECT_EQ(alpha_parts, (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));
  ASSERT_EQ(components.size(), 1u);
  EXPECT_LT(colour->cnst.reg, 4u);
  EXPECT_EQ(colour->cnst.idx, 0u);
  EXPECT_NE(components[0].first, int(colour->cnst.reg)) << "the colour's register has no component free";
  // The colour fills red, green and blue of its register, so the search moves past it: with the
  // colour in register 0 the value lands in 1, otherwise in 0.
  EXPECT_EQ(components[0].first, colour->cnst.reg == 0 ? 1 : 0);
  EXPECT_EQ(components[0].second, 0) << "the register's first free component is red";
}

using KplTevCompileDeathTest = KplTevCompile;

// Standard output is not redirected here, unlike in the assertion tests: the panic text has to
// arrive on the error stream, which is what a death test reads.
TEST_F(KplTevCompileDeathTest, TwoFractionsOnAStageStopWithTheKonstMessage) {
  EXPECT_DEATH(
      {
        KPL_TExp* t = KPL_TExpTev(&list_);
        KPL_TExpColorIn(t, KPL_TE_2_8, nullptr, KPL_TE_RGB, KPL_TEXP_RAS, KPL_TE_3_8, nullptr, KPL_TE_0, nullptr);
      },
      "\\[kpl\\] panic: src/kpl/texp, line [0-9]+: tev can't select multiple konst input");
}

// The hardware has sixteen stages, so 15 is the last valid index, accepted in the next test, and
// 16 the first to stop. The assertion is reported on standard output, hence the redirection;
// without buffering, no text is lost when the process aborts.
TEST_F(KplTevCompileDeathTest, SeventeenthStageIsAnAssertion) {
  EXPECT_DEATH(
      {
        dup2(2, 1);
        setvbuf(stdout, nullptr, _IONBF, 0);
        KPL_Index2TevStage(16);
      },
      "assertion \"0\" failed");
}

// Coordinate 8 stops the program, but the larger value GX_TEXCOORD_NULL must pass, as it means no
// coordinate. The two register calls are tested by not stopping.
TEST(KplTevState, TexGenOfNoCoordinateRegistersNothing) {
  KPL_StateInitTev();
  KPL_StateRegisterTexGen(GX_TEXCOORD_NULL);
  KPL_StateRegisterTexGen(GX_TEXCOORD2);
  EXPECT_EQ(KPL_Index2TevStage(15), 15u);
}

TEST_F(KplTevCompile, AConstantInThePreviousRegisterIsNeverLoadedAndNothingIsSaid) {
  static GXColor colour{10, 20, 30, 40};
  KPL_TExp* c = KPL_TExpCnst(&colour, KPL_TE_RGB, KPL_TE_U8, &list_);
  // The register is set by hand, so no compile is needed. The list holds nothing but this
  // constant, as the call below requires: it stops on a stage node.
  c->cnst.reg = 7;
  c->cnst.idx = 0;
  testing::internal::CaptureStdout();
  KPL_TExpSetReg(list_);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(KplTevCompile, GraphNeedingMoreThanFourRegistersFallsBackWithALine) {
  // Eight stages, each result needed by the root at once: no order fits four registers.
  static GXColor colours[8];
  KPL_TExp* in[8];
  // Every k has its own address, and the RGB and X kinds make separate nodes there, so the graph
  // holds sixteen constants and no two stages can be merged through a shared one.
  for (int k = 0; k < 8; ++k) {
    KPL_TExp* c = KPL_TExpCnst(&colours[k], KPL_TE_RGB, KPL_TE_U8, &list_);
    KPL_TExp* a = KPL_TExpCnst(&colours[k], KPL_TE_X, KPL_TE_U8, &list_);
    in[k] = KPL_TExpTev(&list_);
    KPL_TExpOrder(in[k], texture(), GX_COLOR0A0);
    KPL_TExpColorOp(in[k], GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE);
    KPL_TExpColorIn(in[k], KPL_TE_0, nullptr, KPL_TE_RGB, KPL_TEXP_TEX, KPL_TE_RGB, c, KPL_TE_RGB, KPL_TEXP_RAS);
    KPL_TExpAlphaOp(in[k], GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE);
    KPL_TExpAlphaIn(in[k], KPL_TE_0, nullptr, KPL_TE_A, KPL_TEXP_TEX, KPL_TE_X, a, KPL_TE_A, KPL_TEXP_RAS);
  }
  KPL_TExp* root = KPL_TExpTev(&list_);
  KPL_TExpColorOp(root, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE);
  // The root reads four stages through its colour inputs and the other four through its alpha
  // inputs, so all eight have to be done before it runs.
  KPL_TExpColorIn(root, KPL_TE_RGB, in[0], KPL_TE_RGB, in[1], KPL_TE_RGB, in[2], KPL_TE_RGB, in[3]);
  KPL_TExpAlphaOp(root, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE);
  KPL_TExpAlphaIn(root, KPL_TE_A, in[4], KPL_TE_A, in[5], KPL_TE_A, in[6], KPL_TE_A, in[7]);
  testing::internal::CaptureStdout();
  // Failure is reported by a count of 0, a null desc_ and a printed line, not by a stop. A caller
  // has to check the count before using the descriptions.
  EXPECT_EQ(KPL_TExpCompile(root, &desc_, &list_), 0);
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(desc_, nullptr);
  EXPECT_NE(log.find("no TEV stage order fits the registers"), std::string::npos) << log;
}

}  // namespace
