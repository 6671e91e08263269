// Filling the pipeline config from the GX state, its canonical form, the ubershader's
// config and program, and the pipeline builder's handling of states WebGPU cannot draw.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "doredo/config.h"
#include "doredo/gfx/resource_cache.hpp"
#include "doredo/gx/shader.hpp"
#include "doredo/gx/ubershader.hpp"
#include "doredo/webgpu/gpu.hpp"
#include "gx_gpu_support.hpp"

namespace {

using namespace gx_gpu;
namespace gx = doredo::gx;

// These are the GX primitive command bytes, passed raw because populate_pipeline_config takes the
// primitive as a plain number.
constexpr uint32_t kTriangles = 0x90, kLines = 0xA8, kLineStrip = 0xB0, kPoints = 0xB8;

// Works on the global GX state alone and starts no device. The state is saved by value around a
// test, so a test may write to g_gxState freely.
class PipelineConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The copy has to come before the reset, or TearDown would hand the reset state on instead of
    // the one found here.
    saved_ = gx::g_gxState;
    reset_state_for_draw();
  }
  void TearDown() override { gx::g_gxState = saved_; }

  // The config is built in a buffer full of 0xCD, so a member that populate_pipeline_config leaves
  // unwritten fails a value check instead of passing on a lucky zero.
  static gx::PipelineConfig populate(uint32_t prim = kTriangles) {
    gx::PipelineConfig c;
    std::memset(static_cast<void*>(&c), 0xCD, sizeof(c));  // populate must not keep old bytes
    gx::populate_pipeline_config(c, prim, 0);
    return c;
  }

 private:
  gx::GXState saved_;
};

// Lines and points have no facing, so the front-face culling set here must not remove them: their
// cull becomes 0 and they use frontOffset.
TEST_F(PipelineConfigTest, LinesNeverCullAndTakeTheFrontOffset) {
  gx::GXState& g = gx::g_gxState;
  g.cullMode = 1;  // GX_CULL_FRONT
  g.frontOffset = 0.25f;
  g.backOffset = -3.0f;
  struct Case {
    uint32_t prim;
    uint8_t lineMode;
    uint32_t cull;
    float offset;
  };
  // Triangles keep cull 1. With front faces culled only back faces remain, so the single offset in
  // the config is backOffset, -3.0.
  for (const Case& c : {Case{kLines, 1, 0, 0.25f}, Case{kLineStrip, 2, 0, 0.25f}, Case{kPoints, 3, 0, 0.25f},
                        Case{kTriangles, 0, 1, -3.0f}}) {
    const gx::PipelineConfig config = populate(c.prim);
    EXPECT_EQ(config.shaderConfig.lineMode, c.lineMode);
    EXPECT_EQ(config.cullMode, c.cull);
    // The config holds the offset as raw bits. 0.25 and -3.0 are exact in a float, so plain
    // equality is enough.
    EXPECT_EQ(std::bit_cast<float>(config.polygonOffsetBits), c.offset);
  }
}

// An RGB8 frame buffer has no alpha and its destination alpha counts as 1. DSTALPHA (6) therefore
// folds to ONE (1) and INVDSTALPHA (7) to ZERO (0), and the 0x40 constant alpha is replaced by
// 0xFFFFFFFF.
TEST_F(PipelineConfigTest, FrameBufferWithoutAlphaFoldsDestinationAlphaFactors) {
  gx::GXState& g = gx::g_gxState;
  g.pixelFmt = 0;  // GX_PF_RGB8_Z24
  g.blendMode = 1;
  g.blendFacSrc = 6;  // GX_BL_DSTALPHA
  g.blendFacDst = 7;  // GX_BL_INVDSTALPHA
  g.dstAlpha = 0x40;
  gx::PipelineConfig config = populate();
  EXPECT_EQ(config.blendFacSrc, 1u);
  EXPECT_EQ(config.blendFacDst, 0u);
  EXPECT_FALSE(config.alphaUpdate);
  EXPECT_EQ(config.dstAlpha, 0xFFFFFFFFu);

  g.pixelFmt = 1;  // GX_PF_RGBA6_Z24 keeps them
  // Only the pixel format changed since the first populate. Getting 6 and 7 back shows that the
  // folding is done in the config and is not written into the GX state.
  config = populate();
  EXPECT_EQ(config.blendFacSrc, 6u);
  EXPECT_EQ(config.blendFacDst, 7u);
  EXPECT_EQ(config.dstAlpha, 0x40u);
}

// Inline sizes add up in attribute order: position 12 bytes at 0, normal 6 at 12, colour 1 at 18,
// which gives a stride of 19. An indexed attribute counts the size of its indices, not of the data
// they point to.
TEST_F(PipelineConfigTest, VertexOffsetsFollowTheAttributeSizes) {
  gx::GXState& g = gx::g_gxState;
  // Clears the descriptors left by the reset, so that only the three set below add to the stride.
  g.vtxDesc = {};
  g.vtxDesc[9] = 1;  // position direct, 3 x f32: 12 bytes
  g.vtxFmts[0].attrs[9] = {1, 4, 0};
  g.vtxDesc[10] = 3;  // normal INDEX16 in NBT3 form: 6 bytes
  // NBT3 gives normal, binormal and tangent an index of their own: three 16-bit indices, hence 6
  // bytes.
  g.vtxFmts[0].attrs[10] = {2, 4, 0};
  // One array element is three vectors of three floats, 36 bytes. This is the step through the
  // array and must not enter the vertex stride.
  g.arrays[10].stride = 36;
  g.arrays[10].le = true;
  g.vtxDesc[11] = 2;  // colour INDEX8: 1 byte
  g.vtxFmts[0].attrs[11] = {1, 5, 0};
  const gx::PipelineConfig config = populate();
  const auto& a = config.shaderConfig.attrs;
  EXPECT_EQ(a[9].offset, 0);
  EXPECT_EQ(a[10].offset, 12);
  EXPECT_TRUE(a[10].nbt3);
  EXPECT_EQ(a[10].stride, 36);
  EXPECT_TRUE(a[10].le);
  EXPECT_EQ(a[11].offset, 18);
  EXPECT_FALSE(a[9].le);
  // Slot 12 has no descriptor, and a count of 0xFF marks such an absent attribute.
  EXPECT_EQ(a[12].cnt, 0xFF);
  EXPECT_EQ(config.shaderConfig.vtxStride, 19);
}

TEST_F(PipelineConfigTest, StateThatCannotChangeThePictureDoesNotSplitPipelines) {
  gx::GXState& g = gx::g_gxState;
  const gx::PipelineConfig first = populate();
  g.colorChannelConfig[1] = {0, 1, 2, 1, false};  // unlit: only the material source counts
  g.alphaCompare = {7, 12, 2, 7, 99};  // always passes
  g.numTexGens = 0;
  // Texgen 5 lies beyond numTexGens, so its source must be left out of the comparison.
  g.tcgs[5].src = 3;  // an inactive texgen
  const gx::PipelineConfig second = populate();
  EXPECT_TRUE(gx::same_config(first, second));
  // The version is pinned here, so a change to it has to be made in this test as well.
  EXPECT_EQ(first.version, 13u);
  EXPECT_EQ(first.msaaSamples, 1u);

  // The counterpart: one comparison changed from 7 to 4 must give a different config. Without this
  // check, a same_config that answered true to everything would pass.
  g.alphaCompare = {4, 12, 2, 7, 99};
  EXPECT_FALSE(gx::same_config(first, populate()));
}

// Unset, empty and unrecognised values all fall back to Hybrid. "10" counts as On just as "1"
// does, so text after the leading 1 does not turn it away.
TEST(UbershaderTest, ModeFromTheEnvironmentValue) {
  struct Case {
    const char* value;
    gx::UberMode mode;
  };
  for (const Case& c : {Case{nullptr, gx::UberMode::Hybrid}, Case{"", gx::UberMode::Hybrid},
                        Case{"2", gx::UberMode::Hybrid}, Case{"0", gx::UberMode::Off}, Case{"1", gx::UberMode::On},
                        Case{"10", gx::UberMode::On}, Case{"yes", gx::UberMode::Hybrid}}) {
    EXPECT_EQ(gx::parse_uber_mode(c.value), c.mode) << (c.value ? c.value : "unset");
  }
}

// A configuration's bytes are its pipeline's key: a reset one is the same, byte for byte,
// whatever it held before, and it takes the members' own defaults.
TEST(ShaderConfigTest, AResetConfigurationHasTheSameBytesWhateverItHeldBefore) {
  // The two fills differ in every byte. Whatever reset_shader_config skips, padding included,
  // stays 0xCD in one and 0 in the other, and memcmp finds it.
  gx::ShaderConfig dirty, clean;
  std::memset(static_cast<void*>(&dirty), 0xCD, sizeof(dirty));
  std::memset(static_cast<void*>(&clean), 0, sizeof(clean));
  gx::reset_shader_config(dirty);
  gx::reset_shader_config(clean);
  EXPECT_EQ(std::memcmp(&dirty, &clean, sizeof(dirty)), 0);
  // The comparison above would also pass if the reset merely zeroed everything; this one ties the
  // bytes to the member defaults.
  const doredo::gx::pcfg::AlphaCompare alpha{};
  EXPECT_EQ(std::memcmp(&dirty.alphaCompare, &alpha, sizeof(alpha)), 0);
  // Stage 15 is the last of GX's sixteen TEV stages, so the reset is seen to reach the end of the
  // array.
  const doredo::gx::pcfg::TevStage stage{};
  EXPECT_EQ(std::memcmp(&dirty.tevStages[15], &stage, sizeof(stage)), 0);
}

// The base for the tests below: a direct position of three floats and one TEV stage whose inputs
// are ZERO, ZERO, ZERO and the rasterised colour (10), taken from colour channel 0 (channelId 4).
// It is eligible for the ubershader, so a test can change one thing and see its effect.
gx::ShaderConfig simple_config() {
  gx::ShaderConfig s;
  gx::reset_shader_config(s);
  s.attrs[9] = {1, 3, 4, 0, 0, 0, false, false};
  s.tevStageCount = 1;
  s.tevStages[0].colorPass = {15, 15, 15, 10};
  s.tevStages[0].channelId = 4;
  return s;
}

TEST(UbershaderTest, IneligibleStatesGoThroughGeneratedShaders) {
  // The unchanged base has to be eligible first, or the refusals below would prove nothing about
  // the one change made in each copy.
  EXPECT_TRUE(gx::uber_eligible(simple_config()));
  auto fogRange = simple_config();
  fogRange.fogRangeEnabled = 1;
  auto indexedMatrix = simple_config();
  indexedMatrix.attrs[0] = {2, 1, 0, 12, 0, 0, false, false};
  auto bump = simple_config();
  // Channel 7 is GX_ALPHA_BUMP, which takes its value from the indirect stage instead of a
  // lighting channel.
  bump.tevStages[0].channelId = 7;
  auto noPosition = simple_config();
  noPosition.attrs[9] = {};
  for (const auto& c : {fogRange, indexedMatrix, bump, noPosition}) EXPECT_FALSE(gx::uber_eligible(c));
}

TEST(UbershaderTest, StatesDifferingInTevShareOneConfigWithDifferentPrograms) {
  gx::PipelineConfig a{};
  a.shaderConfig = simple_config();
  a.blendMode = 0;
  a.blendFacSrc = 4;
  a.blendFacDst = 5;
  a.blendOp = 7;
  // Copied after the blend members are set, so a and b differ in their TEV stages alone.
  gx::PipelineConfig b = a;
  b.shaderConfig.tevStageCount = 2;
  b.shaderConfig.tevStages[1] = b.shaderConfig.tevStages[0];
  b.shaderConfig.tevStages[1].colorOp.op = 1;

  std::array<uint32_t, gx::UberProgramWords> pa{}, pb{};
  uint32_t ma = 0, mb = 0;
  // The programs are encoded before uber_normalize runs. Afterwards both configs compare equal, so
  // the TEV difference could no longer be read from them.
  gx::uber_encode_program_into(a.shaderConfig, pa, ma);
  gx::uber_encode_program_into(b.shaderConfig, pb, mb);
  EXPECT_NE(pa, pb);
  EXPECT_EQ(pb[0], 2u);
  for (auto* c : {&a, &b}) {
    gx::uber_normalize(c->shaderConfig);
    gx::uber_canonicalize_state(*c);
  }
  EXPECT_TRUE(gx::same_config(a, b));
  // Despite its name, pad2 carries data: the marker tells a normalised config from one meant for a
  // generated shader.
  EXPECT_EQ(a.shaderConfig.pad2, gx::UberShaderMarker);
  EXPECT_EQ(a.blendFacSrc, 0u);  // blend NONE: zero factors, CLEAR
  EXPECT_EQ(a.blendFacDst, 0u);
  EXPECT_EQ(a.blendOp, 0u);
}

TEST(ShaderTextTest, GenerationIsPureAndDualSourceEnablesTheExtension) {
  const auto s = simple_config();
  EXPECT_EQ(gx::build_shader_source(s, gx::DstAlphaMode::None, 1),
            gx::build_shader_source(s, gx::DstAlphaMode::None, 1));
  EXPECT_EQ(gx::shader_key(s, 1, gx::DstAlphaMode::None), gx::shader_key(s, 1, gx::DstAlphaMode::None));
  // The destination alpha mode is part of the key; otherwise two modes with different shader text
  // would share one cached shader.
  EXPECT_NE(gx::shader_key(s, 1, gx::DstAlphaMode::None), gx::shader_key(s, 1, gx::DstAlphaMode::Replace));
  const std::string dual = gx::build_shader_source(s, gx::DstAlphaMode::DualSource, gx::NoNormalAttachment);
  // rfind with position 0 tests for a prefix. WGSL requires enable directives to stand before any
  // declaration.
  EXPECT_EQ(dual.rfind("enable dual_source_blending;\n", 0), 0u);
  EXPECT_NE(dual.find("FragmentOutput(vec4f(prev.rgb, 1.0), prev)"), std::string::npos);
}

// A lit draw with a normal and a normal attachment: both stages use the normal varying.
TEST(ShaderTextTest, NormalVaryingFollowsOneRuleInBothStages) {
  auto s = simple_config();
  s.attrs[10] = {1, 3, 4, 12, 0, 0, false, false};
  s.colorChannels[0] = {0, 0, 2, 2, true, 0, 0, 0};
  const std::string lit = gx::build_shader_source(s, gx::DstAlphaMode::None, 1);
  EXPECT_NE(lit.find("out.mv_nrm = mv_nrm;"), std::string::npos);
  EXPECT_NE(lit.find("normalize(in.mv_nrm)"), std::string::npos);
  // The channel is still lit, so lighting alone must not bring the varying back. With no normal in
  // the vertex, the normal attachment gets a constant with alpha 0.
  s.attrs[10] = {};
  const std::string noNormal = gx::build_shader_source(s, gx::DstAlphaMode::None, 1);
  EXPECT_EQ(noNormal.find("mv_nrm: vec3f"), std::string::npos);
  EXPECT_NE(noNormal.find("out.normal = vec4f(0.5, 0.5, 0.5, 0.0);"), std::string::npos);
}

// A global because the log callback has no user pointer. While it is null, capture drops the
// messages.
std::vector<std::string>* sWarnings = nullptr;
void capture(DoredoLogLevel level, const char*, const char* message, uint32_t length) {
  if (sWarnings != nullptr && level == LOG_WARNING) sWarnings->emplace_back(message, length);
}

class PipelineBuildTest : public GpuTest {};

// WebGPU can cull front or back faces but not both, so GX_CULL_ALL yields empty pipeline handles,
// without a device error.
TEST_F(PipelineBuildTest, CullAllDrawsNothingAndUnmappedLogicOpsLogOnce) {
  gx::PipelineConfig config{};
  config.shaderConfig = simple_config();
  config.cullMode = 3;  // GX_CULL_ALL
  ErrorScope scope;
  const gx::CompiledPipeline none = gx::create_pipeline(config, layout_for(Target{}));
  EXPECT_FALSE(none.main);
  EXPECT_FALSE(none.prepass);
  EXPECT_TRUE(scope.finish().empty());

  // The warning is given once per process, so the logic ops are drawn in a process of
  // their own (the test program run again for this statement alone), whatever ran before.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // In the threadsafe style the child runs this test again from its start, and its changes to
  // config, g_config and sWarnings never reach the parent. The child ends with std::_Exit, which
  // does not promise to flush streams, hence the fflush before it. The parent matches the printed
  // lines and the exit code.
  EXPECT_EXIT(
      {
        std::vector<std::string> warnings;
        sWarnings = &warnings;
        doredo::g_config.logCallback = capture;
        config.cullMode = 0;
        config.blendMode = 2;  // GX_BM_LOGIC
        bool built = true;
        for (uint32_t op : {6u, 7u, 3u, 5u, 0u}) {  // XOR, OR, then the three it can express
          // XOR comes first, so the single warning must name op 6. OR cannot be expressed either
          // but must stay silent, and a pipeline is still built for all five.
          config.blendOp = op;
          built = built && static_cast<bool>(gx::create_pipeline(config, layout_for(Target{})).main);
        }
        size_t logicLines = 0;
        for (const auto& w : warnings) {
          if (w.find("logic op") != std::string::npos) {
            ++logicLines;
            std::fprintf(stderr, "warning: %s\n", w.c_str());
          }
        }
        std::fprintf(stderr, "pipelines built: %d; logic-op warnings: %zu\n", built ? 1 : 0, logicLines);
        std::fflush(stderr);
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0),
      "warning: unsupported logic op 6, drawing as GX_LO_COPY\npipelines built: 1; logic-op warnings: 1\n");
}

// Dawn validates the tests' pipelines: stages that disagree, or a text that is not WGSL,
// are errors the tests see (a generator change that breaks a pipeline fails a test).
TEST_F(PipelineBuildTest, APipelineWhoseStagesDisagreeIsAnError) {
  struct Case {
    const char* name;
    const char* wgsl;
  };
  const Case cases[] = {
      {"a fragment input no vertex output feeds",
       "struct VOut { @builtin(position) pos: vec4f, @location(0) a: vec4f };\n"
       "@vertex fn vs_main() -> VOut { var o: VOut; o.pos = vec4f(0.0); o.a = vec4f(1.0); return o; }\n"
       "@fragment fn fs_main(@location(1) b: vec4f) -> @location(0) vec4f { return b; }\n"},
      {"an input of another type",
       "struct VOut { @builtin(position) pos: vec4f, @location(0) a: vec4f };\n"
       "@vertex fn vs_main() -> VOut { var o: VOut; o.pos = vec4f(0.0); o.a = vec4f(1.0); return o; }\n"
       "@fragment fn fs_main(@location(0) b: vec2u) -> @location(0) vec4f { return vec4f(b.xyxy); }\n"},
      {"not WGSL", "@vertex fn vs_main( -> {"},
  };
  gx::PipelineConfig config{};
  config.shaderConfig = simple_config();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Opened before the module is created, because the text that is not WGSL already fails there,
    // while the other two fail when the stages are joined. One scope per case keeps their errors
    // apart.
    ErrorScope scope;
    WGPUShaderSourceWGSL source{};
    source.chain.sType = WGPUSType_ShaderSourceWGSL;
    source.code = doredo::webgpu::string_view(c.wgsl);
    WGPUShaderModuleDescriptor desc{};
    desc.nextInChain = &source.chain;
    const wgpu::ShaderModule module = wgpu::ShaderModule::Acquire(
        doredo::webgpu::api().wgpuDeviceCreateShaderModule(doredo::webgpu::device().Get(), &desc));
    // The hand-written module stands in for the generated shader; the config supplies just the
    // remaining pipeline state.
    gx::build_pipeline(config, layout_for(Target{}), gx::PipelineOptions{}, {}, module, "mismatch");
    EXPECT_FALSE(scope.finish().empty());
  }
}

}  // namespace

namespace layout_test {

using namespace gx_gpu;
namespace gx = doredo::gx;

// Text that does not compile still yields a module object. The error goes to the open ErrorScope,
// so callers look there and not at the handle.
wgpu::ShaderModule module_of(const char* wgsl) {
  WGPUShaderSourceWGSL source{};
  source.chain.sType = WGPUSType_ShaderSourceWGSL;
  source.code = doredo::webgpu::string_view(wgsl);
  WGPUShaderModuleDescriptor desc{};
  desc.nextInChain = &source.chain;
  return wgpu::ShaderModule::Acquire(
      doredo::webgpu::api().wgpuDeviceCreateShaderModule(doredo::webgpu::device().Get(), &desc));
}

// The program's own default, with the variable unset: this test program's environment sets
// none, and the device here is the CPU driver's, whose draws take the hybrid mode as a
// graphics card's do.
class UbershaderModeTest : public GpuTest {};

TEST_F(UbershaderModeTest, UnsetTheDrawsTakeTheHybridModeOnEveryAdapter) {
  if (std::getenv("VASK_UBERSHADER") != nullptr) GTEST_SKIP() << "VASK_UBERSHADER is set in this environment";
  // Used only to word the failure message; the expected mode is the same for both kinds of
  // adapter.
  const bool cpu = doredo::webgpu::adapter_info().adapterType == WGPUAdapterType_CPU;
  EXPECT_TRUE(gx::uber_enabled()) << (cpu ? "CPU adapter" : "graphics adapter");
  EXPECT_TRUE(gx::uber_hybrid()) << (cpu ? "CPU adapter" : "graphics adapter");
}

class PipelineLayoutTest : public GpuTest {};

// The vertex bytes of group 0 are the vertex stage's alone: a fragment stage that reads them
// does not fit the layout, which the device names by its label.
TEST_F(PipelineLayoutTest, TheVertexBytesAreSeenByTheVertexStageOnly) {
  gx::PipelineConfig config{};
  const char* head =
      "@group(0) @binding(0) var<storage, read> vbuf: array<u32>;\n"
      "@group(0) @binding(1) var<storage, read> abuf: array<u32>;\n";
  // The control case: its fragment stage reads abuf, binding 1, and must be accepted. The failure
  // of the second text is then down to vbuf, binding 0.
  const std::string vertexReads = std::string(head) +
                                  "@vertex fn vs_main() -> @builtin(position) vec4f { return vec4f(f32(vbuf[0] + "
                                  "abuf[0])); }\n"
                                  "@fragment fn fs_main() -> @location(0) vec4f { return vec4f(f32(abuf[1])); }\n";
  const std::string fragmentReads = std::string(head) +
                                    "@vertex fn vs_main() -> @builtin(position) vec4f { return vec4f(0.0); }\n"
                                    "@fragment fn fs_main() -> @location(0) vec4f { return vec4f(f32(vbuf[0])); }\n";
  {
    ErrorScope scope;
    gx::build_pipeline(config, layout_for(Target{}), gx::PipelineOptions{}, {}, module_of(vertexReads.c_str()),
                       "vertex reads");
    EXPECT_TRUE(scope.finish().empty());
  }
  ErrorScope scope;
  gx::build_pipeline(config, layout_for(Target{}), gx::PipelineOptions{}, {}, module_of(fragmentReads.c_str()),
                     "fragment reads");
  const std::vector<std::string> errors = scope.finish();
  // Must stop the test when the list is empty, since errors[0] is read next.
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors[0].find("Static bind group layout"), std::string::npos) << errors[0];
}

// The empty slots' sampler is the sampler cache's: a descriptor with the same settings finds
// the very sampler the empty bind group holds.
TEST_F(PipelineLayoutTest, TheEmptySamplerComesFromTheSamplerCache) {
  // Starts from the linear descriptor and changes the filters and the upper LOD clamp to the empty
  // sampler's settings.
  WGPUSamplerDescriptor desc = doredo::webgpu::linear_sampler_descriptor("the same settings");
  desc.magFilter = desc.minFilter = WGPUFilterMode_Nearest;
  desc.mipmapFilter = WGPUMipmapFilterMode_Nearest;
  desc.lodMaxClamp = 32.0f;
  // Checked first because two null handles would compare equal below and let the test pass.
  ASSERT_TRUE(gx::empty_sampler());
  EXPECT_EQ(doredo::gfx::sampler_ref(desc).Get(), gx::empty_sampler().Get());
}

}  // namespace layout_test
