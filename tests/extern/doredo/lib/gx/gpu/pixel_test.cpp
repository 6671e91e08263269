// GX-configured draws rendered on the device and read back, against CPU references.
#include <array>
#include <cmath>

#include "doredo/gx/shader.hpp"
#include "doredo/gx/ubershader.hpp"
#include "doredo/webgpu/gpu.hpp"
#include "gpu_internal.hpp"
#include "gx_gpu_support.hpp"
#include "support/param_name.h"

namespace pixel_test {
namespace {

using namespace gx_gpu;
namespace gx = doredo::gx;

// Every draw here goes through populate() with this primitive, so vertex counts are multiples of
// three: 3 for the single triangle, 6 for the quad.
constexpr uint32_t kTriangles = 0x90;

struct Vtx {
  float x, y, z;
  std::array<uint8_t, 4> rgba;
};

// Writes the fields one by one instead of copying the structs, so the byte layout is what put_f32
// and put_u8 produce and not the host's struct layout. Each vertex becomes its position followed
// by its four colour bytes, with no padding.
std::vector<uint8_t> pos_clr(const std::vector<Vtx>& vs) {
  std::vector<uint8_t> out;
  for (const auto& v : vs) {
    put_f32(out, v.x), put_f32(out, v.y), put_f32(out, v.z);
    for (uint8_t c : v.rgba) put_u8(out, c);
  }
  return out;
}

// The pixel-centre position of (x, y) of a w x h target in clip space.
std::array<float, 2> ndc(uint32_t x, uint32_t y, uint32_t w, uint32_t h) {
  // Row 0 is the top of the image while clip-space y points up, hence the flipped sign on y. For
  // an 8 x 8 target, pixel (0, 0) gives (-0.875, 0.875) and pixel (7, 7) gives (0.875, -0.875).
  return {(x + 0.5f) / w * 2.0f - 1.0f, 1.0f - (y + 0.5f) / h * 2.0f};
}

// Barycentric weights of p in the triangle, or false when outside.
bool barycentric(const std::array<float, 2>& p, const float (&t)[3][2], std::array<float, 3>& w) {
  // Twice the signed area of the triangle, so it must not be zero. Its sign cancels in the two
  // divisions below, which lets either winding work. For the full-screen triangle it is 4 * -4 + 0
  // = -16.
  const float d = (t[1][1] - t[2][1]) * (t[0][0] - t[2][0]) + (t[2][0] - t[1][0]) * (t[0][1] - t[2][1]);
  w[0] = ((t[1][1] - t[2][1]) * (p[0] - t[2][0]) + (t[2][0] - t[1][0]) * (p[1] - t[2][1])) / d;
  w[1] = ((t[2][1] - t[0][1]) * (p[0] - t[2][0]) + (t[0][0] - t[2][0]) * (p[1] - t[2][1])) / d;
  w[2] = 1.0f - w[0] - w[1];
  // The small negative tolerance accepts centres that rounding pushes just over an edge. The lit
  // quad needs it: its diagonal runs through pixel centres such as (0, 7), at (-0.875, -0.875).
  return w[0] >= -1e-4f && w[1] >= -1e-4f && w[2] >= -1e-4f;
}

// The wanted value is a fraction from 0 to 1, scaled here to the byte range. A tolerance of one
// step absorbs rounding differences between the CPU and the device.
void expect_near_byte(uint8_t got, float want, const char* what, uint32_t x, uint32_t y) {
  EXPECT_NEAR(got, want * 255.0f, 1.0) << what << " at " << x << "," << y;
}

// The GX state is not an argument, so a test has to finish its changes to g_gxState before calling
// this; a later change would not be in the returned config.
gx::PipelineConfig populate() {
  gx::PipelineConfig config;
  gx::populate_pipeline_config(config, kTriangles, 0);
  return config;
}

// One oversized triangle whose long edge passes through (1, 1), so it covers the whole clip
// square. Every pixel centre is inside it and no seam crosses the image.
const std::vector<Vtx> kFullScreen = {
    {-1, -1, 0, {255, 0, 0, 255}}, {-1, 3, 0, {0, 255, 0, 255}}, {3, -1, 0, {0, 0, 255, 255}}};

class GxPixelTest : public GpuTest {};

// Checks all 64 pixels against a blend of the three corner colours. Pixel (0, 7) has weights
// 0.9375, 0.03125 and 0.03125, so it should read about 239 red, 8 green and 8 blue.
TEST_F(GxPixelTest, VertexColouredTriangleInterpolatesTheColours) {
  const Pixels px = draw(populate(), pos_clr(kFullScreen), 3, Target{});
  // The loops below index an 8 x 8 image of four bytes per pixel. Asserting the size first ends
  // the test before they could read past an empty or short readback.
  ASSERT_EQ(px.rgba.size(), 8u * 8u * 4u);
  const float tri[3][2] = {{-1, -1}, {-1, 3}, {3, -1}};
  for (uint32_t y = 0; y < 8; ++y) {
    for (uint32_t x = 0; x < 8; ++x) {
      std::array<float, 3> w{};
      ASSERT_TRUE(barycentric(ndc(x, y, 8, 8), tri, w));
      const uint8_t* p = px.at(x, y);
      for (int c = 0; c < 3; ++c) {
        float want = 0.0f;
        for (int v = 0; v < 3; ++v) want += w[v] * kFullScreen[v].rgba[c] / 255.0f;
        expect_near_byte(p[c], want, "channel", x, y);
      }
      EXPECT_EQ(p[3], 255);
    }
  }
}

// The reference lights the four corners on the CPU and blends the results. The normals differ from
// corner to corner, so lighting each pixel separately would give a different picture.
TEST_F(GxPixelTest, LitQuadMatchesTheLightingFormula) {
  gx::GXState& g = gx::g_gxState;
  // The stream built below holds a position and a normal per vertex and no colour. The descriptors
  // must match that, so attribute 11 goes off and attribute 10 goes on.
  g.vtxDesc[11] = 0;
  g.vtxDesc[10] = 1;  // NRM direct
  g.vtxFmts[0].attrs[10] = {0, 4, 0};  // XYZ, F32
  auto& cc = g.colorChannelConfig[0];
  cc = {0, 0, 2, 2, true};  // material and ambient from registers, clamp diffuse, no attenuation
  // Alpha has its own channel entry, two places after its colour entry. It is left unlit with a
  // material alpha of 1, so the light affects only the three colour components that are compared.
  g.colorChannelConfig[2] = {0, 0, 0, 2, false};
  g.colorChannelState[0].matColor = {0.8f, 0.6f, 0.4f, 1.0f};
  g.colorChannelState[0].ambColor = {0.1f, 0.2f, 0.0f, 1.0f};
  // The mask holds one bit per light; bit 0 selects lights[0], the only light set up here.
  g.colorChannelState[0].lightMask = 1;
  g.colorChannelState[2].matColor = {0, 0, 0, 1.0f};
  g.lights[0].pos = {0.3f, -0.2f, 2.0f, 0.0f};
  g.lights[0].color = {1.0f, 0.9f, 0.5f, 1.0f};

  const float corners[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
  // All four normals have unit length (0.6 squared plus 0.8 squared is 1), so the reference
  // divides only by the length of the light vector.
  const float normals[4][3] = {{0, 0, 1}, {0.6f, 0, 0.8f}, {0, -0.6f, 0.8f}, {-0.8f, 0, 0.6f}};
  const int order[6] = {0, 1, 2, 0, 2, 3};
  std::vector<uint8_t> bytes;
  for (int i : order) {
    put_f32(bytes, corners[i][0]), put_f32(bytes, corners[i][1]), put_f32(bytes, 0.0f);
    for (float n : normals[i]) put_f32(bytes, n);
  }
  // Per-vertex lighting, then interpolated, as the console does it.
  std::array<std::array<float, 3>, 4> lit{};
  const auto& L = g.lights[0];
  const auto& st = g.colorChannelState[0];
  for (int i = 0; i < 4; ++i) {
    float d[3] = {L.pos.x - corners[i][0], L.pos.y - corners[i][1], L.pos.z};
    const float len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    // At corner 0 the vector to the light is (1.3, 0.8, 2), with length about 2.516. With the
    // normal (0, 0, 1) the dot product is 2 / 2.516, or about 0.795. Normals facing away are cut
    // to zero.
    const float ndotl = std::max(0.0f, (d[0] * normals[i][0] + d[1] * normals[i][1] + d[2] * normals[i][2]) / len);
    const float amb[3] = {st.ambColor.x, st.ambColor.y, st.ambColor.z};
    const float mat[3] = {st.matColor.x, st.matColor.y, st.matColor.z};
    const float col[3] = {L.color.x, L.color.y, L.color.z};
    // Ambient and light are summed and clamped before the material scales them, so a channel can
    // never exceed its material colour. Corner 0 in red gives 0.8 * (0.1 + 0.795), about 0.716.
    for (int c = 0; c < 3; ++c) lit[i][c] = mat[c] * std::clamp(amb[c] + ndotl * col[c], 0.0f, 1.0f);
  }
  const Pixels px = draw(populate(), bytes, 6, Target{});
  ASSERT_FALSE(px.rgba.empty());
  for (uint32_t y = 0; y < 8; ++y) {
    for (uint32_t x = 0; x < 8; ++x) {
      const auto p = ndc(x, y, 8, 8);
      for (int t = 0; t < 2; ++t) {
        const int* idx = &order[t * 3];
        const float tri[3][2] = {{corners[idx[0]][0], corners[idx[0]][1]},
                                 {corners[idx[1]][0], corners[idx[1]][1]},
                                 {corners[idx[2]][0], corners[idx[2]][1]}};
        std::array<float, 3> w{};
        if (!barycentric(p, tri, w)) continue;
        for (int c = 0; c < 3; ++c) {
          const float want = w[0] * lit[idx[0]][c] + w[1] * lit[idx[1]][c] + w[2] * lit[idx[2]][c];
          expect_near_byte(px.at(x, y)[c], want, "lit channel", x, y);
        }
        // A centre on the shared diagonal is accepted by both triangles. Stopping at the first
        // match checks it once, and the second would agree because both blend the same two corners
        // there.
        break;
      }
    }
  }
}

TEST_F(GxPixelTest, UnclampedRegisterWrapsWhenReadAsAnInput) {
  gx::GXState& g = gx::g_gxState;
  g.numTevStages = 2;
  g.colorRegs[1] = {0.8f, 0.8f, 0.8f, 1.0f};  // REG0
  auto& s0 = g.tevStages[0];
  s0.colorPass = {2, 15, 15, 2};  // a = C0, d = C0: 0.8 + 0.8
  // With the clamp on, the register would hold 1.0 and the second stage would read 255, so nothing
  // would wrap.
  s0.colorOp.clamp = false;
  s0.alphaPass = {7, 7, 7, 7};
  s0.alphaOp.op = 0;
  auto& s1 = g.tevStages[1];
  s1 = gx::TevStage{};
  s1.colorPass = {0, 15, 15, 15};  // a = CPREV: 1.6 reads as 408 mod 256
  s1.alphaPass = {7, 7, 7, 6};  // KONST alpha 1
  s1.kaSel = 0;
  s1.channelId = 0xFF;
  const Pixels px = draw(populate(), pos_clr(kFullScreen), 3, Target{});
  ASSERT_FALSE(px.rgba.empty());
  // 1.6 * 255 is 408, and 408 - 256 is 152. A shader that saturated the input instead of wrapping
  // it would show 255 here.
  EXPECT_NEAR(px.at(3, 3)[0], 152, 1);
  EXPECT_NEAR(px.at(3, 3)[1], 152, 1);
  EXPECT_NEAR(px.at(3, 3)[3], 255, 1);
}

// One alpha test and its expected outcome for a fragment alpha of 64. As the case names show, op 0
// to 3 stand for AND, OR, XOR and XNOR.
struct AlphaCase {
  const char* name;
  uint8_t comp0, ref0, op, comp1, ref1;
  bool drawn;
};

class GxAlphaTestTest : public GpuTest, public ::testing::WithParamInterface<AlphaCase> {};

TEST_P(GxAlphaTestTest, DiscardsAsTheComparisonSays) {
  const AlphaCase& c = GetParam();
  gx::GXState& g = gx::g_gxState;
  g.alphaCompare = {c.comp0, c.ref0, c.op, c.comp1, c.ref1};
  std::vector<Vtx> vs = kFullScreen;
  // All vertices get the same colour, so interpolation changes nothing and one pixel speaks for
  // the whole triangle.
  for (auto& v : vs) v.rgba = {200, 100, 50, 64};  // alpha 64
  Target target;
  // The clear is full blue while the triangle has only 50 in blue and 200 in red, so a discarded
  // fragment cannot be mistaken for a drawn one.
  target.clear[2] = 1.0f;
  const Pixels px = draw(populate(), pos_clr(vs), 3, target);
  ASSERT_FALSE(px.rgba.empty());
  const uint8_t* p = px.at(4, 4);
  if (c.drawn) {
    EXPECT_EQ(p[0], 200) << c.name;
    EXPECT_EQ(p[3], 64) << c.name;
  } else {
    EXPECT_EQ(p[0], 0) << c.name;
    EXPECT_EQ(p[2], 255) << c.name;
  }
}

// Traced with alpha 64: LESS 128 and ALWAYS are both true, so XOR discards; EQUAL 64 and NEQUAL 3
// are both true, so XNOR draws. GREATER 64 is strict and fails at exactly 64, and EQUAL 10 fails
// too, so OR discards.
INSTANTIATE_TEST_SUITE_P(Folding, GxAlphaTestTest,
                         ::testing::Values(AlphaCase{"GEQUAL 0 AND LEQUAL 255 folds to nothing", 6, 0, 0, 3, 255, true},
                                           AlphaCase{"GREATER 255 OR NEVER folds to discard", 4, 255, 1, 0, 0, false},
                                           AlphaCase{"LESS 128 XOR ALWAYS keeps alpha >= 128", 1, 128, 2, 7, 0, false},
                                           AlphaCase{"GREATER 32 AND LESS 100", 4, 32, 0, 1, 100, true},
                                           AlphaCase{"GREATER 64 OR EQUAL 10", 4, 64, 1, 2, 10, false},
                                           AlphaCase{"EQUAL 64 XNOR NEQUAL 3", 2, 64, 3, 5, 3, true}),
                         vask_test::NameField());

TEST_F(GxPixelTest, LinearFogMixesTowardsTheFogColour) {
  gx::GXState& g = gx::g_gxState;
  g.fog.type = 2;  // GX_FOG_PERSP_LIN
  g.fog.a = 1.0f;
  g.fog.b = 2.5f;
  g.fog.c = 0.0f;
  g.fog.color = {0.0f, 1.0f, 0.0f, 1.0f};
  std::vector<Vtx> vs = kFullScreen;
  for (auto& v : vs) {
    v.rgba = {255, 0, 0, 255};
    v.z = -0.5f;  // depth 0.5 after the reversed projection: fog 1 / (2.5 - 0.5) = 0.5
  }
  const Pixels px = draw(populate(), pos_clr(vs), 3, Target{});
  ASSERT_FALSE(px.rgba.empty());
  // A fog factor of 0.5 halves the red of the vertices and brings in half the green of the fog.
  // The exact value 127.5 falls between two bytes, so the tolerance accepts 127 and 128.
  EXPECT_NEAR(px.at(2, 5)[0], 127.5, 1.0);
  EXPECT_NEAR(px.at(2, 5)[1], 127.5, 1.0);
  EXPECT_EQ(px.at(2, 5)[2], 0);
}

// Destination alpha with a blend that needs the shader's alpha: the written alpha is the
// constant, the colour blends with the real alpha, whether dual-source blending carries it
// or an alpha prepass does.
class GxDstAlphaTest : public GpuTest, public ::testing::WithParamInterface<bool> {};

TEST_P(GxDstAlphaTest, ConstantAlphaWithSourceAlphaBlend) {
  const bool dual = GetParam();
  if (dual && !doredo::webgpu::g_dualSourceBlendingSupported) GTEST_SKIP() << "no dual-source blending";
  const bool savedFlag = doredo::webgpu::g_dualSourceBlendingSupported;
  // Clearing the flag forces the prepass path even on a device that has dual-source blending, so
  // such a device runs both cases. It must be set before the pipeline is created, because that is
  // where the path is chosen.
  doredo::webgpu::g_dualSourceBlendingSupported = dual;
  gx::GXState& g = gx::g_gxState;
  g.pixelFmt = 1;  // GX_PF_RGBA6_Z24
  g.dstAlpha = 0x80;
  g.blendMode = 1;
  g.blendFacSrc = 4;
  g.blendFacDst = 5;
  std::vector<Vtx> vs = kFullScreen;
  for (auto& v : vs) v.rgba = {255, 0, 0, 128};
  const gx::PipelineConfig config = populate();
  const gx::CompiledPipeline compiled = gx::create_pipeline(config, layout_for(Target{}));
  EXPECT_EQ(static_cast<bool>(compiled.prepass), !dual);
  const Pixels px = draw(config, pos_clr(vs), 3, Target{});
  // The flag is global and later tests read it. It is restored before the next ASSERT, which would
  // leave the function on failure and skip the restore.
  doredo::webgpu::g_dualSourceBlendingSupported = savedFlag;
  ASSERT_FALSE(px.rgba.empty());
  // The source contributes 255 * 128 / 255 = 128 in red and the cleared target adds none. The
  // alpha below is the constant 0x80, also 128.
  EXPECT_NEAR(px.at(4, 4)[0], 128, 1);
  EXPECT_NEAR(px.at(4, 4)[3], 128, 1);
}

INSTANTIATE_TEST_SUITE_P(Paths, GxDstAlphaTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "DualSource" : "Prepass"; });

// A lit draw with a normal attachment hands its normal to the fragment stage: the pipeline
// builds and the normal lands in the attachment.
TEST_F(GxPixelTest, LitDrawWritesItsNormalToTheNormalAttachment) {
  gx::GXState& g = gx::g_gxState;
  g.vtxDesc[11] = 0;
  g.vtxDesc[10] = 1;
  g.vtxFmts[0].attrs[10] = {0, 4, 0};
  g.colorChannelConfig[0] = {0, 0, 1, 2, true};
  g.colorChannelState[0].matColor = {1, 1, 1, 1};
  g.colorChannelState[2].matColor = {0, 0, 0, 1};
  g.depthCompare = true;
  g.depthUpdate = true;
  g.depthFunc = 7;
  std::vector<uint8_t> bytes;
  const float tri[3][2] = {{-1, -1}, {-1, 3}, {3, -1}};
  for (const auto& v : tri) {
    put_f32(bytes, v[0]), put_f32(bytes, v[1]), put_f32(bytes, 0.0f);
    // Each vertex carries the same unit normal, so interpolation neither turns nor shortens it and
    // one pixel is enough to check.
    put_f32(bytes, 0.0f), put_f32(bytes, 0.6f), put_f32(bytes, 0.8f);
  }
  Target target;
  target.normal = true;
  const gx::PipelineConfig config = populate();
  ASSERT_TRUE(gx::emits_normal_varying(config.shaderConfig, gx::build_shader_info(config.shaderConfig), 1));
  // Opened before the draw so that device errors raised while the pipeline is built or used are
  // collected, and then checked before the pixels are.
  ErrorScope scope;
  const Pixels px = draw(config, bytes, 3, target);
  EXPECT_TRUE(scope.finish().empty());
  ASSERT_FALSE(px.normal.empty());
  // The attachment stores each component as n * 0.5 + 0.5. The normal (0, 0.6, 0.8) therefore
  // becomes 0.5, 0.8 and 0.9, or 127.5, 204 and 229.5 in bytes.
  EXPECT_NEAR(px.normal_at(4, 4)[0], 127.5, 1.0);
  EXPECT_NEAR(px.normal_at(4, 4)[1], 0.8 * 255, 1.0);
  EXPECT_NEAR(px.normal_at(4, 4)[2], 0.9 * 255, 1.0);
  EXPECT_EQ(px.normal_at(4, 4)[3], 255);
}

// The ubershader interprets the same state into the same pixels as the generated shader.
struct UberScene {
  const char* name;
  // Changes g_gxState and, where the scene needs it, the vertices. It is a plain function pointer,
  // so the lambdas below cannot capture anything.
  void (*setup)(std::vector<Vtx>& vs);
};

class GxUberPixelTest : public GpuTest, public ::testing::WithParamInterface<UberScene> {};

TEST_P(GxUberPixelTest, MatchesTheGeneratedShader) {
  std::vector<Vtx> vs = kFullScreen;
  GetParam().setup(vs);
  const gx::PipelineConfig generated = populate();
  ASSERT_TRUE(gx::uber_eligible(generated.shaderConfig));
  // A copy, because the next three calls rewrite the config in place and the untouched one is
  // still needed for the reference draw.
  gx::PipelineConfig uber = generated;
  gx::uber_encode_program(uber.shaderConfig);
  gx::uber_normalize(uber.shaderConfig);
  gx::uber_canonicalize_state(uber);
  // Both draws use the same vertices and the same g_gxState, so a difference can only come from
  // the config.
  const Pixels want = draw(generated, pos_clr(vs), 3, Target{});
  const Pixels got = draw(uber, pos_clr(vs), 3, Target{});
  ASSERT_EQ(want.rgba.size(), got.rgba.size());
  for (size_t i = 0; i < want.rgba.size(); ++i) {
    // Stops at the first byte that is off by more than one, so a wrong picture gives one message
    // and not up to 256.
    ASSERT_NEAR(want.rgba[i], got.rgba[i], 1) << GetParam().name << " byte " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, GxUberPixelTest,
    ::testing::Values(
        UberScene{"vertex colour", [](std::vector<Vtx>&) {}},
        UberScene{"register wrap",
                  [](std::vector<Vtx>&) {
                    gx::GXState& g = gx::g_gxState;
                    g.numTevStages = 2;
                    // Red and blue reach 1.6 in the first stage and wrap to 152 when read again,
                    // while green reaches exactly 1.0 and stays at 255. One draw thus covers both
                    // sides of the limit.
                    g.colorRegs[1] = {0.8f, 0.5f, 0.8f, 1.0f};
                    g.tevStages[0].colorPass = {2, 15, 15, 2};
                    g.tevStages[0].colorOp.clamp = false;
                    g.tevStages[1] = g.tevStages[0];
                    g.tevStages[1].colorPass = {0, 10, 13, 15};
                    g.tevStages[1].colorOp = {1, 1, 1, 0, true};
                  }},
        UberScene{"konst, swap and compare",
                  [](std::vector<Vtx>&) {
                    gx::GXState& g = gx::g_gxState;
                    g.kcolors[2] = {0.25f, 0.5f, 0.75f, 0.5f};
                    // Exchanges red and blue; the stage picks this table for its vertex colour
                    // through tevSwapRas below.
                    g.tevSwapTable[1] = {2, 1, 0, 3};
                    auto& st = g.tevStages[0];
                    st.colorPass = {10, 14, 15, 14};
                    st.kcSel = 14;
                    st.tevSwapRas = 1;
                    st.alphaPass = {6, 5, 7, 7};
                    st.alphaOp = {14, 0, 0, 0, true};
                    st.kaSel = 30;
                  }},
        UberScene{"fog and alpha test",
                  [](std::vector<Vtx>& vs) {
                    gx::GXState& g = gx::g_gxState;
                    g.fog = {};
                    g.fog.type = 5;
                    g.fog.a = 1.0f;
                    g.fog.b = 2.0f;
                    g.fog.color = {0.0f, 0.0f, 1.0f, 1.0f};
                    g.alphaCompare = {4, 100, 0, 7, 0};
                    for (auto& v : vs) v.z = -0.25f;
                    // Alpha now rises from 0 at this corner to 255 along the opposite edge, so the
                    // GREATER 100 test cuts through the image. Pixel (0, 7) has an alpha of about
                    // 16 and is dropped; pixel (7, 0) has about 239 and stays.
                    vs[0].rgba[3] = 0;
                  }},
        UberScene{"lit channel",
                  [](std::vector<Vtx>&) {
                    gx::GXState& g = gx::g_gxState;
                    g.colorChannelConfig[0] = {0, 1, 1, 1, true};
                    g.colorChannelState[0].matColor = {0.9f, 0.7f, 0.5f, 1.0f};
                    // Bits 0 and 1 select both lights. The vertices from pos_clr carry no normal,
                    // so the two shaders must also agree on how they light without one.
                    g.colorChannelState[0].lightMask = 3;
                    g.lights[0] = {{0, 0, 2, 0}, {0, 0, -1, 0}, {1, 0.5f, 0.25f, 1}, {1, 0, 0, 0}, {1, 0.1f, 0, 0}};
                    g.lights[1] = {{1, 1, 1, 0}, {0, 0, 1, 0}, {0.2f, 0.2f, 0.2f, 1}, {0, 1, 0, 0}, {1, 0, 0.1f, 0}};
                  }}),
    vask_test::NameField());

}  // namespace
}  // namespace pixel_test
