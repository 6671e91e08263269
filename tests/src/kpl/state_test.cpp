// The render-state cache and fog: settings sent once while they stay equal and again after
// their invalidation, the render modes' alpha test, the lighting channels of vertex alpha,
// the fog animation's clamps and the fog's stop without a camera.
#include <gtest/gtest.h>
#include <math.h>
#include <stdio.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "kpl/state.h"
#include "kpl_scene_env.h"
#include "pelorin/gx.h"

// The pixel-engine calls the cache lets through, as text.
std::vector<std::string> g_pe;

extern "C" {
// This and the six wrappers below record the call and pass nothing on, so the hardware layer sees
// none of these settings. Arguments are written as decimal enum values in call order, which is why
// the expected strings hold bare numbers.
void __wrap_GXSetBlendMode(GXBlendMode t, GXBlendFactor s, GXBlendFactor d, GXLogicOp o) {
  g_pe.push_back("blend " + std::to_string(t) + " " + std::to_string(s) + " " + std::to_string(d) + " " +
                 std::to_string(o));
}
void __wrap_GXSetZMode(GXBool e, GXCompare f, GXBool u) {
  g_pe.push_back("z " + std::to_string(e) + " " + std::to_string(f) + " " + std::to_string(u));
}
void __wrap_GXSetAlphaCompare(GXCompare c0, u8 r0, GXAlphaOp op, GXCompare c1, u8 r1) {
  g_pe.push_back("alpha " + std::to_string(c0) + " " + std::to_string(r0) + " " + std::to_string(op) + " " +
                 std::to_string(c1) + " " + std::to_string(r1));
}
void __wrap_GXSetZCompLoc(GXBool before) { g_pe.push_back("zloc " + std::to_string(before)); }
void __wrap_GXSetDither(GXBool on) { g_pe.push_back("dither " + std::to_string(on)); }
void __wrap_GXSetCullMode(GXCullMode m) { g_pe.push_back("cull " + std::to_string(m)); }
void __wrap_GXSetNumChans(u8 n) { g_pe.push_back("chans " + std::to_string(n)); }
}

namespace {

class KplState : public testing::Test {
 protected:
  // The cache outlives a test, so it is invalidated here; otherwise a setting left equal by an
  // earlier test would be held back. Clearing g_pe comes last, to drop anything the two calls
  // before it sent.
  void SetUp() override {
    kpltest::init_library();
    KPL_StateInvalidate(KPL_STATE_ALL);
    g_pe.clear();
  }
  static size_t count(const std::string& prefix) {
    size_t n = 0;
    // rfind at position 0 is a starts-with check, and its bool adds 0 or 1. Prefixes must not
    // overlap: "z " keeps its space so that "zloc" lines are not counted with it.
    for (const std::string& s : g_pe) n += s.rfind(prefix, 0) == 0;
    return n;
  }
};

TEST_F(KplState, EqualMaterialsSendThePixelEngineOnce) {
  KPL_SetupPEMode(0, nullptr);
  const size_t first = g_pe.size();
  EXPECT_EQ(count("blend"), 1u);
  EXPECT_EQ(count("z "), 1u);
  EXPECT_EQ(count("alpha"), 1u);
  EXPECT_EQ(count("dither"), 1u);
  KPL_SetupPEMode(0, nullptr);
  // The total also covers calls with no count of their own above, such as "zloc".
  EXPECT_EQ(g_pe.size(), first);

  KPL_StateSetCullMode(GX_CULL_BACK);
  // Dropping the render-mode group must leave the cull mode cached: after two equal cull calls the
  // count stays 1, while blend and dither go from 1 to 2. Only the primitive group's invalidation
  // lets the cull mode out again.
  KPL_StateInvalidate(KPL_STATE_RENDER_MODE);
  KPL_StateSetCullMode(GX_CULL_BACK);
  KPL_SetupPEMode(0, nullptr);
  EXPECT_EQ(count("cull"), 1u);
  EXPECT_EQ(count("blend"), 2u);
  EXPECT_EQ(count("dither"), 2u);
  KPL_StateInvalidate(KPL_STATE_PRIMITIVE);
  KPL_StateSetCullMode(GX_CULL_BACK);
  EXPECT_EQ(count("cull"), 2u);
}

TEST_F(KplState, BlendingWithZUpdateTestsAlphaAfterTexturing) {
  KPL_SetupPEMode(RM_BLEND, nullptr);
  // Comparing the whole vector fixes the order of the calls as well as their values. The depth
  // test moves behind texturing ("zloc 0") so that pixels of alpha 0, rejected by the alpha test,
  // do not write depth.
  EXPECT_EQ(g_pe,
            (std::vector<std::string>{
                "blend 1 4 5 15", "z 1 3 1", "zloc 0",
                "alpha " + std::to_string(GX_GREATER) + " 0 0 " + std::to_string(GX_GREATER) + " 0", "dither 0"}));
  // Only the record is emptied here, not the cache. The next expectation therefore lists just what
  // differs from the mode before; blend and dither stay equal and are absent.
  g_pe.clear();
  KPL_SetupPEMode(RM_BLEND | RM_NO_Z_UPDATE, nullptr);
  EXPECT_EQ(g_pe, (std::vector<std::string>{
                      "z 1 3 0", "zloc 1",
                      "alpha " + std::to_string(GX_ALWAYS) + " 0 0 " + std::to_string(GX_ALWAYS) + " 0"}));
}

TEST_F(KplState, LitVertexAlphaUsesTwoChannels) {
  KPL_SetupChannelMode(RM_LIT | 0x4000u);
  ASSERT_FALSE(g_pe.empty());
  // back() requires the channel count to be the last recorded call of the set-up.
  EXPECT_EQ(g_pe.back(), "chans 2");
  KPL_StateInvalidate(KPL_STATE_ALL);
  g_pe.clear();
  KPL_SetupChannelMode(RM_LIT);
  ASSERT_FALSE(g_pe.empty());
  EXPECT_EQ(g_pe.back(), "chans 1");
}

TEST_F(KplState, FogAnimationClampsTheAdjustment) {
  KPL_Fog* fog = KPL_FogAlloc();
  fog->fog_adj = KPL_FogAdjAlloc();
  KPL_ObjData v;
  v.fv = -500.0f;
  // The tracks are told apart by number: 20 sets the centre, where -500 is held at -320, 21 the
  // width, where 700 is held at 640, and 5 the red component, where 2.0 ends as 255.
  kplFog.update(fog, 20, &v);
  v.fv = 700.0f;
  kplFog.update(fog, 21, &v);
  v.fv = 2.0f;
  kplFog.update(fog, 5, &v);
  EXPECT_EQ(fog->fog_adj->center, -320);
  EXPECT_EQ(fog->fog_adj->width, 640);
  EXPECT_EQ(fog->color.r, 255);
  KPL_ObjUnref(fog);
}

TEST_F(KplState, AMaterialsAlphaIsClampedAndNotANumberIsTransparent) {
  // 0.5 gives 127 because 127.5 is cut, not rounded. NaN fails every ordered comparison, so a
  // clamp built from < and > alone would let it reach the integer conversion.
  struct Case {
    float alpha;
    u8 stored;
  } cases[] = {{0.5f, 127}, {1.0f, 255}, {7.0f, 255}, {-2.0f, 0}, {0.0f, 0}, {NAN, 0}, {-NAN, 0}, {INFINITY, 255}};
  for (const Case& c : cases) {
    // 99 is no case's expected result, so a call that left alpha unwritten would fail. The
    // colours' own alphas 4, 8 and 12 are not expected either: the stored value must come from the
    // last argument.
    lbl_80465710.alpha = 99;
    KPL_SetMaterialColor(GXColor{1, 2, 3, 4}, GXColor{5, 6, 7, 8}, GXColor{9, 10, 11, 12}, c.alpha);
    EXPECT_EQ(lbl_80465710.alpha, c.stored) << c.alpha;
    EXPECT_EQ(lbl_80465710.diffuse.r, 5);
  }
}

// Holds only while no camera is current, so a test that sets one has to end it again. The stop
// happens in the death test's child process; the parent still owns the fog and releases it below.
TEST_F(KplState, FogWithoutACameraStops) {
  KPL_Fog* fog = KPL_FogAlloc();
  EXPECT_DEATH(
      {
        dup2(2, 1);
        setvbuf(stdout, nullptr, _IONBF, 0);
        KPL_FogSet(fog);
      },
      "You must specify CObj first.");
  KPL_ObjUnref(fog);
}

}  // namespace
