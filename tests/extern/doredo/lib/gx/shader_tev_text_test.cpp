// The fragment stage's text: the TEV inputs, operations and clamps, the registers' wrap,
// fog, the alpha test's folding and the outputs, each as the text the generator writes.
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "doredo/gx/shader.hpp"

namespace doredo::gx {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// F32 position and RGBA8 colour 0; one stage over the rasterised colour.
ShaderConfig tev_config() {
  ShaderConfig s;
  reset_shader_config(s);
  s.attrs[9] = {1, 3, 4, 0, 0, 0, false, false};
  s.attrs[11] = {1, 4, 5, 12, 0, 0, false, false};
  s.vtxStride = 16;
  s.tevStageCount = 1;
  auto& st = s.tevStages[0];
  st.colorPass = {15, 15, 15, 10};
  st.alphaPass = {7, 7, 7, 5};
  st.channelId = 4;
  return s;
}

std::string tev_text(const ShaderConfig& s) { return build_shader_source(s, DstAlphaMode::None, NoNormalAttachment); }

TEST(TevText, KonstantSelections) {
  struct Case {
    uint32_t kcSel, kaSel;
    const char* colour;
    const char* alpha;
  };
  const Case cases[] = {
      {13, 31, "ubuf.kcolor1.rgb", "ubuf.kcolor3.a"},
      {22, 16, "vec3f(ubuf.kcolor2.g)", "ubuf.kcolor0.r"},
      {3, 3, "vec3f(5.0/8.0)", "(5.0/8.0)"},
      {0, 0, "vec3f(1.0)", "1.0"},
  };
  for (const Case& c : cases) {
    ShaderConfig s = tev_config();
    auto& st = s.tevStages[0];
    st.colorPass = {15, 15, 15, 14};  // d = konst
    st.alphaPass = {7, 7, 7, 6};
    st.kcSel = c.kcSel;
    st.kaSel = c.kaSel;
    const std::string text = tev_text(s);
    // A, B and C are zeros written around with vec3f(...); D is the konstant, unwrapped.
    EXPECT_THAT(text, HasSubstr(std::string("((mix(vec3f(vec3f(0.0)), vec3f(vec3f(0.0)), vec3f(vec3f(0.0))) + ") +
                                c.colour + ")), vec3f(0.0), vec3f(1.0)), prev.a);"))
        << c.kcSel;
    EXPECT_THAT(text, HasSubstr(std::string("prev.a = clamp(((mix(0.0, 0.0, 0.0) + ") + c.alpha + ")), 0.0, 1.0);"))
        << c.kaSel;
  }
}

TEST(TevText, AStageWritesItsRegistersWithTheConsolesRange) {
  ShaderConfig s = tev_config();
  auto& st = s.tevStages[0];
  st.colorPass = {2, 4, 10, 15};  // a = C0, b = C1, c = ras, d = zero
  st.colorOp = {0, 1, 1, 1, false, 0, 0, 0};  // add, +0.5, * 2, unclamped, to REG0
  st.alphaPass = {7, 7, 7, 1};
  const std::string text = tev_text(s);
  // PREV is loaded too: the alpha op writes it before any colour op did.
  EXPECT_THAT(text, HasSubstr("\n    var prev = ubuf.tevprev;\n    var tevreg0 = ubuf.tevreg0;\n    var tevreg1 = "
                              "ubuf.tevreg1;\n    var rast0 = in.cc0;"));
  // Registers read as A, B or C keep their low 8 bits; D does not.
  EXPECT_THAT(text, HasSubstr("\n    // TEV stage 0\n    tevreg0 = vec4f(clamp(((mix(tev_overflow_vec3f(tevreg0.rgb), "
                              "tev_overflow_vec3f(tevreg1.rgb), vec3f(rast0.rgb)) + vec3f(0.0)) + 0.5) * 2.0, "
                              "vec3f(-4.0), vec3f(4.0)), tevreg0.a);"));
  EXPECT_THAT(text, HasSubstr("\n    prev.a = clamp(((mix(0.0, 0.0, 0.0) + tevreg0.a)), 0.0, 1.0);"));
  // The result reaches prev, unclamped, and is wrapped on the way out.
  EXPECT_THAT(text, HasSubstr("\n    prev = vec4f(tevreg0.rgb, prev.a);"));
  EXPECT_THAT(text, HasSubstr("\n    prev = vec4f(tev_overflow_vec3f(prev.rgb), prev.a);"));
}

TEST(TevText, AlphaTestsFold) {
  struct Case {
    const char* name;
    pcfg::AlphaCompare compare;
    std::vector<std::string> present;
    std::vector<std::string> absent;
  };
  const Case cases[] = {
      {"GEQUAL 0 AND LEQUAL 255 always passes", {6, 0, 0, 3, 255}, {}, {"Alpha compare"}},
      {"GREATER 255 OR NEVER never passes", {4, 255, 1, 0, 0}, {"\n    // Alpha compare\n    discard;"}, {}},
      {"LESS 128 XOR ALWAYS",
       {1, 128, 2, 7, 0},
       // A true side of XOR gives the other's negation; the discard negates once more.
       {"\n    // Alpha compare\n    let alphaCompare = u32(round(clamp(prev.a, 0.0, 1.0) * 255.0));",
        "\n    if (!!(alphaCompare < 128u)) { discard; }"},
       {}},
  };
  for (const Case& c : cases) {
    ShaderConfig s = tev_config();
    s.alphaCompare = c.compare;
    const std::string text = tev_text(s);
    for (const std::string& p : c.present) EXPECT_THAT(text, HasSubstr(p)) << c.name;
    for (const std::string& a : c.absent) EXPECT_THAT(text, Not(HasSubstr(a))) << c.name;
  }
}

TEST(TevText, FogByType) {
  struct Case {
    uint8_t type;
    const char* base;
    const char* factor;
  };
  const Case cases[] = {
      {2, "\n    // Perspective fog\n    var fogBase = ubuf.fog.a / (ubuf.fog.b - (1.0 - in.pos.z));",
       "\n    var fogZ = fogF;"},
      {13, "\n    // Orthographic fog\n    var fogBase = ubuf.fog.a * (1.0 - in.pos.z);",
       "\n    var fogZ = 1.0 - exp2(-8.0 * fogF * fogF);"},
      {7, "\n    // Perspective fog", "\n    fogF = 1.0 - fogF;\n    var fogZ = exp2(-8.0 * fogF * fogF);"},
  };
  for (const Case& c : cases) {
    ShaderConfig s = tev_config();
    s.fogType = c.type;
    const std::string text = tev_text(s);
    EXPECT_THAT(text, HasSubstr(c.base)) << int{c.type};
    EXPECT_THAT(text, HasSubstr("\n    var fogF = clamp(fogBase - ubuf.fog.c, 0.0, 1.0);")) << int{c.type};
    EXPECT_THAT(text, HasSubstr(c.factor)) << int{c.type};
    EXPECT_THAT(text,
                HasSubstr("\n    prev = vec4f(mix(prev.rgb, ubuf.fog.color.rgb, clamp(fogZ, 0.0, 1.0)), prev.a);"));
  }
}

}  // namespace
}  // namespace doredo::gx
