// The check of stored configs names exactly the configs the WGSL generator would end the
// program on: every config it refuses makes the generator stop, every one it accepts is
// generated.
#include <cstring>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "doredo/gx/shader.hpp"
#include "support/param_name.h"

namespace doredo::gx {
namespace {

using ::testing::HasSubstr;

// F32 position, NBT normal, RGBA8 colour and a texture coordinate; one stage that samples
// texture 0 through a coordinate made from TEX0.
ShaderConfig drawing_config() {
  ShaderConfig s;
  reset_shader_config(s);
  // The fourth value is the attribute's byte offset in the vertex. Twelve bytes of position put
  // the normals at 12, their nine floats end at 48, the colour takes 4 bytes and two floats of
  // texture coordinate end at 60, which is the stride below. Resize one and the later offsets and
  // the stride must follow.
  s.attrs[9] = {1, 3, 4, 0, 0, 0, false, false};
  s.attrs[10] = {1, 9, 4, 12, 0, 0, false, false};
  s.attrs[11] = {1, 4, 5, 48, 0, 0, false, false};
  s.attrs[13] = {1, 2, 4, 52, 0, 0, false, false};
  s.vtxStride = 60;
  // Source 4 is TEX0; 60 and 125 select the identity for the matrix and the post matrix, so the
  // coordinate passes through unchanged.
  s.tcgs[0] = {1, 4, 60, 125, false, 0, 0, 0};
  s.tevStageCount = 1;
  auto& st = s.tevStages[0];
  // The stage computes mix(a, b, c) + d. With a and d zero, b the texture and c the rasterised
  // colour, the result is texture times colour; the alpha inputs below do the same.
  st.colorPass = {15, 8, 10, 15};
  st.alphaPass = {7, 4, 5, 7};
  // Ties the stage to tcgs[0], so a case that spoils that coordinate spoils one that is really
  // sampled.
  st.texCoordId = 0;
  st.texMapId = 0;
  st.channelId = 4;
  return s;
}

TEST(ShaderCheck, AcceptedConfigsAreGenerated) {
  const ShaderConfig s = drawing_config();
  EXPECT_EQ(shader_config_problem(s), "");
  // Check and generator get the same config, so a rule changed in only one of them shows up here.
  EXPECT_FALSE(build_shader_source(s, DstAlphaMode::None, NoNormalAttachment).empty());

  ShaderConfig binormal = s;
  binormal.tcgs[0].src = 2;  // with NBT normals a binormal source is fine
  EXPECT_EQ(shader_config_problem(binormal), "");
  EXPECT_FALSE(build_shader_source(binormal, DstAlphaMode::None, 1).empty());

  ShaderConfig unsampled = s;
  // Three components leave a plain normal without binormal or tangent. Coordinate 0 still reads
  // TEX0, so nothing sampled misses them.
  unsampled.attrs[10].cnt = 3;
  unsampled.tcgs[3].src = 3;  // a tangent source no stage samples needs no NBT normals
  EXPECT_EQ(shader_config_problem(unsampled), "");

  ShaderConfig uber = s;
  // Without this marker a stage count of zero is refused, as the first case of the suite below
  // shows.
  uber.pad2 = UberShaderMarker;
  uber.tevStageCount = 0;  // the ubershader reads its stages at run time
  EXPECT_EQ(shader_config_problem(uber), "");
}

// One way to spoil the accepted config. The change is a plain function pointer, so its lambda
// can't capture anything; the problem need only be part of the check's message.
struct Refused {
  const char* what;
  void (*change)(ShaderConfig&);
  const char* problem;
};

class ShaderCheckRefuses : public ::testing::TestWithParam<Refused> {};

TEST_P(ShaderCheckRefuses, WhatTheGeneratorStopsOn) {
  // In this style the death test's child process starts the binary again and reruns this test from
  // its beginning, so everything before the death assertion must be repeatable.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const Refused& r = GetParam();
  ShaderConfig s = drawing_config();
  r.change(s);
  EXPECT_THAT(shader_config_problem(s), HasSubstr(r.problem)) << r.what;
  // The generator runs in the child, so its stop doesn't end the test run.
  EXPECT_DEATH(build_shader_source(s, DstAlphaMode::None, NoNormalAttachment), "") << r.what;
}

// Test names are made from each case's description, and GoogleTest needs them unique within the
// suite.
INSTANTIATE_TEST_SUITE_P(
    Configs, ShaderCheckRefuses,
    ::testing::Values(Refused{"no TEV stage", [](ShaderConfig& s) { s.tevStageCount = 0; }, "0 TEV stages"},
                      Refused{"TEV bias 3", [](ShaderConfig& s) { s.tevStages[0].colorOp.bias = 3; }, "bias 3"},
                      Refused{"alpha TEV bias 3", [](ShaderConfig& s) { s.tevStages[0].alphaOp.bias = 3; }, "bias 3"},
                      Refused{"a binormal source without NBT normals",
                              [](ShaderConfig& s) {
                                // Both changes are needed: this source is accepted while the
                                // normals are NBT, and plain normals are accepted while no sampled
                                // coordinate needs more.
                                s.tcgs[0].src = 2;
                                s.attrs[10].cnt = 3;
                              },
                              "needs binormals and tangents"},
                      Refused{"a tangent source without normals",
                              [](ShaderConfig& s) {
                                s.tcgs[0].src = 3;
                                s.attrs[10] = {};
                              },
                              "needs binormals and tangents"},
                      Refused{"a bump coordinate without NBT normals",
                              [](ShaderConfig& s) {
                                // The source stays TEX0. The type alone brings the need, because a
                                // bump coordinate's text reads the tangent and binormal.
                                s.tcgs[0].type = 2;
                                s.attrs[10].cnt = 3;
                              },
                              "needs binormals and tangents"},
                      Refused{"a coordinate from a texture attribute not sent",
                              [](ShaderConfig& s) { s.tcgs[0].src = 5; }, "GX_VA_TEX1, which is not sent"},
                      Refused{"a coordinate from no source", [](ShaderConfig& s) { s.tcgs[0].src = 21; },
                              "from source 21"},
                      Refused{"a coordinate from the position not sent",
                              [](ShaderConfig& s) {
                                s.tcgs[0].src = 0;
                                s.attrs[9] = {};
                              },
                              "position, which is not sent"},
                      Refused{"a sampled coordinate out of range",
                              [](ShaderConfig& s) { s.tevStages[0].texCoordId = 8; }, "texture coordinate index 8"},
                      Refused{"a disabled texture map that is sampled",
                              [](ShaderConfig& s) { s.tevStages[0].texMapId = 0x100; }, "texture map index 256"},
                      Refused{"an attribute the generator has no fetch for",
                              [](ShaderConfig& s) { s.attrs[11].compType = 6; }, "GX_VA_CLR0 with component type 6"},
                      Refused{"a matrix array sent as an attribute", [](ShaderConfig& s) { s.attrs[21].attrType = 1; },
                              "unhandled vertex attribute GX_POS_MTX_ARRAY"},
                      Refused{"lines without a position",
                              [](ShaderConfig& s) {
                                // The coordinate still comes from TEX0, so the missing position is
                                // reported for the line mode and not for a coordinate's source.
                                s.lineMode = 1;
                                s.attrs[9] = {};
                              },
                              "lines or points"},
                      Refused{"fog of type 1", [](ShaderConfig& s) { s.fogType = 1; }, "fog type 1"}),
    [](const ::testing::TestParamInfo<Refused>& info) { return vask_test::param_name(info.param.what); });

}  // namespace
}  // namespace doredo::gx
