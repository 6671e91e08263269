/*
 * Drives the GX pixel calls (fog, blending, depth, pixel format, field mode, alpha compare) and
 * checks the register words they send as well as the copies kept in sGXData. The setters write
 * into a stream; take() empties it as text lines and take_bytes() as raw bytes, so a test must
 * drain earlier output before it checks a later call. The ZLog tests drive a per-frame log that an
 * environment variable turns on, and the last group reads state back through the getters.
 */
#include <bit>
#include <cstdlib>

#include "gx_api_fixture.hpp"
#include "pelorin/gx_pixel.h"
#include "pelorin/gx_tev.h"

namespace gxapi_test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

using GXPixel = GXApiTest;

// Keeps the top 20 bits of the float: sign, exponent and 11 mantissa bits. 1.0f is 0x3F800000 and
// gives 0x3F800.
u32 f20(f32 v) { return std::bit_cast<u32>(v) >> 12; }

// The last line is fixed to colour 10 20 30, so callers must set fog with that colour; its alpha
// 0x40 does not appear. The type bits share register f1 with the c term.
std::vector<std::string> fog_lines(u32 a, u32 mantissa, u32 shift, u32 c, u32 typeBits) {
  return {fmt::format("bp ee{:06x}", a), fmt::format("bp ef{:06x}", mantissa), fmt::format("bp f0{:06x}", shift),
          fmt::format("bp f1{:06x}", c | typeBits), "bp f2102030"};
}

TEST_F(GXPixel, FogParameters) {
  const GXColor colour{0x10, 0x20, 0x30, 0x40};
  // Perspective: B = 1000 / 999 > 1 is halved once.
  GXSetFog(GX_FOG_PERSP_LIN, 0, 100, 1, 1000, colour);
  // Near 1, far 1000, start 0 and end 100 give A = 1000 / 99900, about 0.01. It is sent divided by
  // 4, which is 2 to the power of the expected shift, 2.
  const f32 A = (1000.0f * 1.0f) / ((1000.0f - 1.0f) * 100.0f);
  const f32 B = 1000.0f / 999.0f * 0.5f;
  EXPECT_EQ(take(), fog_lines(f20(A / 4.0f), static_cast<u32>(B * 8388638.0f), 2, f20(0.0f), 2u << 21));
  // Degenerate perspective.
  GXSetFog(GX_FOG_PERSP_EXP, 0, 100, 5, 5, colour);
  // With near equal to far the divisor would be zero. The expected words are those of A = 0, B =
  // 0.5 and C = 0: 0.5 * 8388638 = 4194319, with shift 1.
  EXPECT_EQ(take(), fog_lines(0, 4194319, 1, 0, 4u << 21));
  // Orthographic: no mantissa or shift, and the orthographic bit.
  GXSetFog(GX_FOG_ORTHO_LIN, 10, 110, 0, 1000, colour);
  // A is 1000 / 100 = 10 and C is (10 - 0) / 100 = 0.1. The type field is the same 2 as in the
  // linear perspective case; bit 20 alone tells them apart.
  EXPECT_EQ(take(), fog_lines(f20((1000.0f - 0.0f) * (1.0f / 100.0f)), 0, 0, f20((10.0f - 0.0f) * (1.0f / 100.0f)),
                              1u << 20 | 2u << 21));
  // No fog still writes all five registers.
  GXSetFog(GX_FOG_NONE, 0, 1, 0.1f, 1, colour);
  EXPECT_EQ(take().size(), 5u);
}

TEST_F(GXPixel, FogColourAndRange) {
  GXSetFogColor(GXColor{1, 2, 3, 4});
  GXSetFogRangeAdj(GX_FALSE, 320, nullptr);
  // The centre is sent with 342 added, here 662 = 0x296. The mask keeps it to ten bits, below the
  // enable bit at position 10. A null table is accepted while the adjustment is off.
  EXPECT_THAT(take(), ElementsAre("bp f2010203", fmt::format("bp e8{:06x}", (320 + 342) & 0x3FF)));
  GXFogAdjTable table{{1, 2, 3, 4, 5, 6, 7, 8, 9, 0x1FFF}};
  GXSetFogRangeAdj(GX_TRUE, 0, &table);
  // Two table entries share a register, the second shifted up by 12: 2 << 12 | 1 = 0x2001. The
  // last entry 0x1FFF is cut to 0xFFF so that it cannot run into the register number. The enable
  // word follows the table: 342 | 0x400 = 0x556.
  EXPECT_THAT(take(),
              ElementsAre("bp e9002001", "bp ea004003", "bp eb006005", "bp ec008007", "bp edfff009", "bp e8000556"));
}

TEST_F(GXPixel, BlendModeBits) {
  GXSetBlendMode(GX_BM_SUBTRACT, GX_BL_ONE, GX_BL_ZERO, GX_LO_SET);
  // Subtraction sets the blend bit 0 together with bit 11, and leaves the logic bit 1 clear.
  EXPECT_EQ(sGXData.cmode0 & 0x3, 1u);
  EXPECT_EQ(sGXData.cmode0 & (1u << 11), 1u << 11);
  GXSetBlendMode(GX_BM_LOGIC, GX_BL_DSTALPHA, GX_BL_INVSRCALPHA, GX_LO_XOR);
  // The full compare, 0x66BE, also proves that bits 0 and 11 from the subtract call were cleared.
  // 0x1C is bits 2 to 4, which none of the four arguments supply; bit 3 is the colour update flag.
  EXPECT_EQ(sGXData.cmode0 & 0xFFFF, 0x6000u | 6u << 8 | 5u << 5 | 0x1Cu | 0x2u);
  const auto lines = take();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], fmt::format("bp {:08x}", sGXData.cmode0));
}

TEST_F(GXPixel, DepthAndUpdateRegisters) {
  GXSetZMode(GX_TRUE, GX_GREATER, GX_FALSE);
  GXSetColorUpdate(GX_FALSE);
  GXSetDstAlpha(GX_TRUE, 0x7F);
  GXSetFieldMask(GX_TRUE, GX_FALSE);
  // Depth packs compare in bit 0, the function from bit 1 and update in bit 4: 1 | 4 << 1 = 9.
  // Destination alpha has its enable at bit 8, above the value 0x7F. The first field mask argument
  // lands in bit 1.
  EXPECT_THAT(take(),
              ElementsAre("bp 40000009", fmt::format("bp {:08x}", sGXData.cmode0), "bp 4200017f", "bp 44000002"));
  EXPECT_EQ(sGXData.cmode0 & 8, 0u);
}

TEST_F(GXPixel, PixelFormatWritesOnlyChangesButAlwaysMarksTheBpSide) {
  sGXData.dirtyState = 0;
  GXSetPixelFmt(GX_PF_V8, GX_ZC_LINEAR);
  // V8 and U8 share the value 4 in peCtrl and differ only in bits 9 and 10 of cmode1, 2 against 1.
  // That is why the step from one to the other needs a single write.
  EXPECT_EQ(sGXData.peCtrl & 7, 4u);
  EXPECT_EQ((sGXData.cmode1 >> 9) & 3, 2u);
  EXPECT_EQ(take().size(), 2u);
  GXSetPixelFmt(GX_PF_U8, GX_ZC_LINEAR);
  EXPECT_EQ((sGXData.cmode1 >> 9) & 3, 1u);
  EXPECT_EQ(take().size(), 1u);  // peCtrl unchanged: only cmode1
  GXSetPixelFmt(GX_PF_RGB565_Z16, GX_ZC_FAR);
  // The 16-bit format also changes genMode, which is not sent at once but marked dirty for a later
  // flush.
  EXPECT_NE(sGXData.genMode & (1u << 9), 0u);
  EXPECT_EQ(sGXData.dirtyState, GX_DIRTY_GEN_MODE);
  take_bytes();
  // Cleared by hand so that the repeated call, which has nothing to write, can be seen setting it
  // again.
  sGXData.bpSent = 0;
  GXSetPixelFmt(GX_PF_RGB565_Z16, GX_ZC_FAR);
  EXPECT_THAT(take_bytes(), IsEmpty());
  EXPECT_EQ(sGXData.bpSent, 1);
  EXPECT_DEATH(GXSetPixelFmt(static_cast<GXPixelFmt>(8), GX_ZC_LINEAR), "GXSetPixelFmt: unsupported pixel format 8");
}

TEST_F(GXPixel, FieldModeSetsTheHalfAspectBit) {
  GXSetFieldMode(GX_TRUE, GX_TRUE);
  const auto lines = take();
  EXPECT_NE(sGXData.lpSize & (1u << 22), 0u);
  ASSERT_FALSE(lines.empty());
  // The stored word already holds its register number in the top byte, so it can be compared with
  // the whole line.
  EXPECT_EQ(lines.front(), fmt::format("bp {:08x}", sGXData.lpSize));
  EXPECT_THAT(lines, ::testing::Contains("bp 68000001"));
}

// The log setting comes from the environment, so the fixture resets the log before and after a
// test to keep one test's range from reaching the next.
class ZLog : public GXApiTest {
 protected:
  void SetUp() override {
    GXApiTest::SetUp();
    vask_gx_zlog_reset();
  }
  void TearDown() override {
    // The variable has to go before the reset, or a later lookup could pick up this test's range
    // again.
    unsetenv("VASK_GX_ZLOG");
    vask_gx_zlog_reset();
    vask_gx_zlog_frame = 0;
    GXApiTest::TearDown();
  }
  bool on_at(u32 frame) {
    vask_gx_zlog_frame = frame;
    return vask_gx_zlog_on() != 0;
  }
};

TEST_F(ZLog, RangeFromTheEnvironment) {
  struct Case {
    const char* value;
    std::vector<std::pair<u32, bool>> frames;
  };
  // Ranges include both ends, a single number is a range of one frame, and an empty value counts
  // as unset.
  const Case cases[] = {
      {"120", {{119, false}, {120, true}, {121, false}}},
      {"120-130", {{119, false}, {120, true}, {125, true}, {130, true}, {131, false}}},
      {"", {{0, false}, {120, false}}},
      {nullptr, {{0, false}}},
  };
  for (const Case& c : cases) {
    vask_gx_zlog_reset();
    if (c.value) setenv("VASK_GX_ZLOG", c.value, 1);
    else unsetenv("VASK_GX_ZLOG");
    // Capture starts before the first query because the banner is printed while the log is being
    // asked whether it is on.
    testing::internal::CaptureStderr();
    for (auto [frame, on] : c.frames) EXPECT_EQ(on_at(frame), on) << (c.value ? c.value : "unset") << " " << frame;
    const std::string err = testing::internal::GetCapturedStderr();
    if (c.value && *c.value) {
      // The text stops after "120-1" so that it matches both 120-120 and 120-130.
      EXPECT_THAT(err, HasSubstr("[gxz] on: game frames 120-1"));
      EXPECT_THAT(err, HasSubstr("addr2line"));
    } else {
      EXPECT_THAT(err, IsEmpty());
    }
  }
}

TEST_F(ZLog, LinesAreCutAndCarryTheStack) {
  setenv("VASK_GX_ZLOG", "5", 1);
  testing::internal::CaptureStderr();
  ASSERT_TRUE(on_at(5));
  GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
  vask_gx_zlog("%s", std::string(400, 'x').c_str());
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_THAT(err, HasSubstr("[gxz] f=5 n=0 zmode compare=1 func=3 update=1 st="));
  const size_t second = err.find("[gxz] f=5 n=1 ");
  ASSERT_NE(second, std::string::npos);
  const std::string line = err.substr(second, err.find('\n', second) - second);
  const size_t st = line.find(" st=");
  // The 400 characters are cut to 255, so the stack marker starts exactly that far behind the
  // prefix. The message is all x, so the search cannot find the marker inside it.
  EXPECT_EQ(st, std::string("[gxz] f=5 n=1 ").size() + 255);
  // The 4 is the length of " st=", leaving the length of the stack text alone.
  EXPECT_LT(line.size() - st - 4, 200u);
}

}  // namespace
}  // namespace gxapi_test

namespace gxapi_test {
namespace {

using GXPixelRead = GXApiTest;

TEST_F(GXPixelRead, EveryBlendModeReadsBackWithItsFactorsAndLogicOp) {
  const struct {
    GXBlendMode type;
    GXBlendFactor src, dst;
    GXLogicOp op;
  } cases[] = {
      {GX_BM_NONE, GX_BL_ZERO, GX_BL_ONE, GX_LO_CLEAR},
      {GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY},
      {GX_BM_LOGIC, GX_BL_DSTALPHA, GX_BL_INVDSTALPHA, GX_LO_XOR},
      {GX_BM_SUBTRACT, GX_BL_ONE, GX_BL_ZERO, GX_LO_SET},
  };
  // The cases run in turn on the same register word, so a type bit left behind by one case would
  // make the next read back as the wrong type.
  for (const auto& c : cases) {
    GXSetBlendMode(c.type, c.src, c.dst, c.op);
    GXBlendMode type{};
    GXBlendFactor src{}, dst{};
    GXLogicOp op{};
    GXGetBlendMode(&type, &src, &dst, &op);
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(src, c.src) << int(c.type);
    EXPECT_EQ(dst, c.dst) << int(c.type);
    EXPECT_EQ(op, c.op) << int(c.type);
  }
  // Null outputs are accepted; the check is that the call returns.
  GXGetBlendMode(nullptr, nullptr, nullptr, nullptr);
}

TEST_F(GXPixelRead, DepthUpdatesDestinationAlphaAndDitherReadBackAsLastSet) {
  for (GXBool on : {GX_TRUE, GX_FALSE}) {
    // Neighbouring flags get opposite values, so a getter that reads the wrong bit is caught in
    // one pass or the other.
    GXSetZMode(on, on ? GX_LEQUAL : GX_ALWAYS, GXBool(!on));
    GXSetZCompLoc(on);
    GXSetColorUpdate(on);
    GXSetAlphaUpdate(GXBool(!on));
    GXSetDither(on);
    GXSetDstAlpha(on, on ? 0xA5 : 0x00);
    // 2 is neither GX_TRUE nor GX_FALSE, so an output that a getter leaves untouched fails.
    GXBool compare = 2, update = 2, before = 2, colour = 2, alpha = 2, dither = 2, dstOn = 2;
    GXCompare func{};
    u8 dst = 1;
    GXGetZMode(&compare, &func, &update);
    GXGetZCompLoc(&before);
    GXGetColorUpdate(&colour);
    GXGetAlphaUpdate(&alpha);
    GXGetDither(&dither);
    GXGetDstAlpha(&dstOn, &dst);
    EXPECT_EQ(compare, on);
    EXPECT_EQ(func, on ? GX_LEQUAL : GX_ALWAYS);
    EXPECT_EQ(update, GXBool(!on));
    EXPECT_EQ(before, on);
    EXPECT_EQ(colour, on);
    EXPECT_EQ(alpha, GXBool(!on));
    EXPECT_EQ(dither, on);
    EXPECT_EQ(dstOn, on);
    EXPECT_EQ(dst, on ? 0xA5 : 0x00);
  }
}

TEST_F(GXPixelRead, TheAlphaCompareReadsBackButNotFromAListThatGivesItsStateBack) {
  GXSetAlphaCompare(GX_GREATER, 0x40, GX_AOP_OR, GX_NEVER, 0xC0);
  const auto read = [] {
    GXCompare c0{}, c1{};
    u8 r0 = 0, r1 = 0;
    GXAlphaOp op{};
    GXGetAlphaCompare(&c0, &r0, &op, &c1, &r1);
    return std::vector<int>{int(c0), r0, int(op), int(c1), r1};
  };
  EXPECT_EQ(read(), (std::vector<int>{GX_GREATER, 0x40, GX_AOP_OR, GX_NEVER, 0xC0}));
  // Setting the two flags directly imitates recording a list without opening one. They are kept
  // here and put back at the end because the state is global.
  const u8 kept[2] = {sGXData.inDispList, sGXData.dlSaveContext};
  sGXData.inDispList = 1;
  sGXData.dlSaveContext = 1;
  GXSetAlphaCompare(GX_ALWAYS, 1, GX_AOP_XNOR, GX_LESS, 2);
  // With both flags set, the new compare does not reach the state the getter reads, since the
  // list's changes are undone when it ends. Without dlSaveContext the same call is kept.
  EXPECT_EQ(read(), (std::vector<int>{GX_GREATER, 0x40, GX_AOP_OR, GX_NEVER, 0xC0}));
  sGXData.dlSaveContext = 0;
  GXSetAlphaCompare(GX_ALWAYS, 1, GX_AOP_XNOR, GX_LESS, 2);
  EXPECT_EQ(read(), (std::vector<int>{GX_ALWAYS, 1, GX_AOP_XNOR, GX_LESS, 2}));
  sGXData.inDispList = kept[0];
  sGXData.dlSaveContext = kept[1];
  take();
}

}  // namespace
}  // namespace gxapi_test
