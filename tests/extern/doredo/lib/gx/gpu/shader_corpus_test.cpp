// Every TEV operation, argument, constant selection, texgen, lighting combination,
// indirect setting, fog type, alpha-compare pair, line mode and output mode, plus random
// configurations and the ubershader: each shader is generated and its pipeline created on
// the device, and the device must report no error. Generation and creation times are
// printed, not asserted.
#include <chrono>
#include <cstring>
#include <cstdio>

#include <fmt/format.h>

#include "doredo/gx/shader.hpp"
#include "doredo/gx/ubershader.hpp"
#include "doredo/webgpu/gpu.hpp"
#include "gpu_internal.hpp"
#include "gx_gpu_support.hpp"
#include "support/gx_configs.h"

namespace {

using namespace gx_gpu;
namespace gx = doredo::gx;
using Clock = std::chrono::steady_clock;

using gx_configs::base_config;

// A named batch of configs that share one target layout. The layout defaults to that of a plain
// Target and must be replaced before run_family when a test needs other attachments.
struct Family {
  std::string name;
  std::vector<gx::PipelineConfig> configs;
  gx::RenderTargetLayout layout = layout_for(Target{});
};

// Creates every config's pipeline; returns the failures (config index and message).
void run_family(const Family& family) {
  // Failures are gathered here and reported by a single expectation at the end, so one bad config
  // does not hide the ones after it. Only an exception ends the family early.
  std::vector<std::string> failures;
  double genUs = 0.0;
  double createMs = 0.0;
  for (size_t i = 0; i < family.configs.size(); ++i) {
    const auto& config = family.configs[i];
    const auto t0 = Clock::now();
    // This text serves the timing and the failure messages. create_pipeline is given the config
    // and not the text.
    const std::string text =
        gx::build_shader_source(config.shaderConfig, gx::DstAlphaMode::None, gx::normal_attachment(family.layout));
    const auto t1 = Clock::now();
    // Opened after the source is generated, so it spans only the pipeline creation and each error
    // belongs to the config of this iteration.
    ErrorScope scope;
    gx::CompiledPipeline pipeline;
    try {
      pipeline = gx::create_pipeline(config, family.layout);
    } catch (const std::exception& e) {
      // The shader compiler must never throw; report the text that made it.
      ADD_FAILURE() << "config " << i << " threw " << e.what() << "\n" << text;
      // ADD_FAILURE only records the failure, so the scope can still be closed before leaving.
      // WebGPU error scopes form a stack, and one left open would catch errors meant for a later
      // test.
      scope.finish();
      return;
    }
    // The end time is taken after this call, so the creation time includes waiting for the device
    // to report its errors.
    const auto errors = scope.finish();
    const auto t2 = Clock::now();
    genUs += std::chrono::duration<double, std::micro>(t1 - t0).count();
    createMs += std::chrono::duration<double, std::milli>(t2 - t1).count();
    if (!errors.empty() || !pipeline.main) {
      // The list is still empty when the first failure is formatted, so only that entry carries
      // the full shader text; later ones hold just the index and the message. A missing pipeline
      // counts as a failure even when no error came with it.
      failures.push_back(fmt::format("config {}: {}\n{}", i, errors.empty() ? "no pipeline" : errors[0],
                                     failures.empty() ? text : ""));
    }
  }
  // At least 1, so an empty family prints zero averages instead of dividing by zero.
  const double n = static_cast<double>(std::max<size_t>(family.configs.size(), 1));
  std::printf("[corpus] %-12s %4zu pipelines: generation %.1f us/shader, creation %.2f ms/pipeline\n",
              family.name.c_str(), family.configs.size(), genUs / n, createMs / n);
  EXPECT_TRUE(failures.empty()) << failures.size() << " failed; first: " << (failures.empty() ? "" : failures[0]);
}

class ShaderCorpusTest : public GpuTest {};

TEST_F(ShaderCorpusTest, TevOperationsBiasScaleClampAndRegisters) {
  Family f;
  f.name = "tev ops";
  // Codes 0 and 1 are the arithmetic operations and run with all 24 mixes of bias, scale and
  // clamp. The eight from 8 up are comparisons and vary only the clamp, which makes 48 + 16 = 64
  // configs.
  const uint32_t ops[] = {0, 1, 8, 9, 10, 11, 12, 13, 14, 15};
  for (uint32_t op : ops) {
    for (uint32_t bias = 0; bias < 3; ++bias) {
      for (uint32_t scale = 0; scale < 4; ++scale) {
        for (bool clamp : {false, true}) {
          if (op >= 8 && (bias != 0 || scale != 0)) continue;  // comparisons ignore both
          auto c = base_config();
          auto& st = c.shaderConfig.tevStages[0];
          st.colorPass = {2, 8, 10, 0};
          st.alphaPass = {1, 4, 5, 0};
          // The output register is derived from the loop values, so all four are reached without
          // another loop. With op 1, bias 2 and scale 0 the colour goes to register 3 and the
          // alpha to register 1.
          st.colorOp = {op, bias, scale, (op + bias) % 4, clamp};
          // The alpha clamp is the opposite of the colour clamp, so each shader has one clamped
          // and one unclamped result.
          st.alphaOp = {op, bias, scale, (op + scale) % 4, !clamp};
          f.configs.push_back(c);
        }
      }
    }
  }
  // Two stages so that clamped and unclamped registers feed later inputs.
  for (uint32_t reg = 0; reg < 4; ++reg) {
    auto c = base_config();
    c.shaderConfig.tevStageCount = 2;
    auto& s0 = c.shaderConfig.tevStages[0];
    s0.colorOp.outReg = reg;
    s0.colorOp.clamp = false;
    auto& s1 = c.shaderConfig.tevStages[1];
    s1 = s0;
    // Each register has two colour arguments, its colour at reg * 2 and its alpha one above. For
    // register 1 these are 2 and 3, so this stage reads back what the first one wrote unclamped.
    s1.colorPass = {reg * 2, reg * 2 + 1, 0, reg * 2};
    s1.alphaPass = {reg, 0, reg, 0};
    s1.colorOp.outReg = 0;
    f.configs.push_back(c);
  }
  run_family(f);
}

TEST_F(ShaderCorpusTest, EveryArgumentAndConstantSelection) {
  Family f;
  f.name = "tev args";
  for (uint32_t arg = 0; arg < 16; ++arg) {
    for (uint32_t pos = 0; pos < 4; ++pos) {
      auto c = base_config();
      auto& st = c.shaderConfig.tevStages[0];
      // Treats the four arguments as an array, which relies on a, b, c and d being adjacent
      // uint32_t fields in that order. Keep that layout if the struct changes, or p[pos] will
      // write to another field.
      uint32_t* p = &st.colorPass.a;
      p[pos] = arg;
      st.kcSel = 12 + arg % 4;
      st.channelId = arg % 2 == 0 ? 4 : 0xFF;  // the null channel reads zero
      f.configs.push_back(c);
    }
  }
  for (uint32_t arg = 0; arg < 8; ++arg) {
    for (uint32_t pos = 0; pos < 4; ++pos) {
      auto c = base_config();
      auto& st = c.shaderConfig.tevStages[0];
      uint32_t* p = &st.alphaPass.a;
      p[pos] = arg;
      st.kaSel = 16 + arg;
      f.configs.push_back(c);
    }
  }
  for (uint32_t sel = 0; sel < 32; ++sel) {
    if (sel >= 8 && sel < 12) continue;
    auto c = base_config();
    auto& st = c.shaderConfig.tevStages[0];
    st.colorPass = {14, 14, 14, 14};
    st.kcSel = sel;
    // Selections 12 to 15 exist for colour only, so in those four configs the alpha side keeps its
    // base settings.
    if (sel < 8 || sel >= 16) {
      st.alphaPass = {6, 6, 6, 6};
      st.kaSel = sel;
    }
    f.configs.push_back(c);
  }
  // Swap tables and channels.
  for (uint32_t t = 0; t < 4; ++t) {
    auto c = base_config();
    c.shaderConfig.tevSwapTable[t] = {2, 1, 0, t};
    auto& st = c.shaderConfig.tevStages[0];
    st.tevSwapRas = t;
    // t and 3 - t are never equal, so the vertex colour and the texture always go through
    // different swap tables.
    st.tevSwapTex = 3 - t;
    st.channelId = t < 2 ? t : 5;
    f.configs.push_back(c);
  }
  run_family(f);
}

TEST_F(ShaderCorpusTest, TexgenTypesSourcesAndMatrices) {
  Family f;
  f.name = "texgen";
  auto with_all_attrs = [] {
    auto c = base_config();
    auto& s = c.shaderConfig;
    s.attrs[10] = {1, 9, 4, 32, 0, 0, false, false};  // NBT normal, F32
    // The offsets follow on from each other: the normal takes 36 bytes from 32 to 68, eight
    // coordinates of 8 bytes reach 132, and colour 1 fills the last 4 bytes of the 136-byte
    // stride.
    for (uint32_t a = 13; a <= 20; ++a)
      s.attrs[a] = {1, 2, 4, static_cast<uint8_t>(68 + (a - 13) * 8), 0, 0, false, false};
    s.attrs[12] = {1, 4, 5, 132, 0, 0, false, false};  // colour 1
    s.vtxStride = 136;
    return c;
  };
  const uint32_t types[] = {0, 1, 10};
  for (uint32_t type : types) {
    for (uint32_t src = 0; src <= 20; ++src) {
      auto c = with_all_attrs();
      auto& s = c.shaderConfig;
      // The different moduli mix matrix choices and the flag without a loop for each. Source 0
      // gets 60 and 125 with the flag off; source 7 gets 51 and 85 with it on.
      s.tcgs[1] = {type,
                   src,
                   src % 3 == 0 ? 60u : 30u + 3 * (src % 10),
                   src % 4 == 0 ? 125u : 64u + 3 * (src % 20),
                   src % 2 == 1,
                   0,
                   0,
                   0};
      // The stage has to read the coordinate under test, or the shader would have no use for it.
      s.tevStages[0].texCoordId = 1;
      f.configs.push_back(c);
    }
  }
  for (uint32_t bump = 2; bump <= 9; ++bump) {
    auto c = with_all_attrs();
    auto& s = c.shaderConfig;
    // The emboss source alternates between coordinate 3, which comes after this one in index
    // order, and coordinate 1, which comes before it.
    s.tcgs[2] = {bump, 4, 60, 125, false, static_cast<uint8_t>(bump % 2 == 0 ? 3 : 1), 0, 0};
    s.tcgs[3] = {0, 5, 33, 67, false, 0, 0, 0};
    s.tevStages[0].texCoordId = 2;
    f.configs.push_back(c);
  }
  // Emboss sources not made before their bump coordinate: itself, and another bump.
  for (uint8_t source : {uint8_t{2}, uint8_t{1}}) {
    auto c = with_all_attrs();
    auto& s = c.shaderConfig;
    s.tcgs[1] = {3, 4, 60, 125, false, 0, 0, 0};
    s.tcgs[2] = {4, 4, 60, 125, false, source, 0, 0};
    s.tevStages[0].texCoordId = 2;
    f.configs.push_back(c);
  }
  // Per-vertex texture matrix indices and the position-matrix index.
  for (uint32_t i = 0; i < 8; ++i) {
    auto c = with_all_attrs();
    auto& s = c.shaderConfig;
    // Both matrix indices are single bytes placed after the 136 bytes of the other attributes, at
    // 136 and 137. The stride grows to 140, which keeps it a multiple of four.
    s.attrs[0] = {1, 1, 0, 136, 0, 0, false, false};
    s.attrs[1 + i] = {1, 1, 0, 137, 0, 0, false, false};
    s.vtxStride = 140;
    s.tcgs[i] = {i % 2, 4 + i, 30, 125, false, 0, 0, 0};
    s.tevStages[0].texCoordId = i;
    f.configs.push_back(c);
  }
  run_family(f);
}

TEST_F(ShaderCorpusTest, LightingCombinations) {
  Family f;
  f.name = "lighting";
  for (uint32_t diff = 0; diff < 3; ++diff) {
    for (uint32_t attn = 0; attn < 3; ++attn) {
      for (uint32_t src = 0; src < 4; ++src) {
        for (uint32_t part = 0; part < 3; ++part) {
          auto c = base_config();
          auto& s = c.shaderConfig;
          s.attrs[10] = {1, 3, 4, 32, 0, 0, false, false};
          s.vtxStride = 44;
          // The two low bits of src switch the two source fields independently, so src 3 sets both
          // and src 0 neither.
          const gx::pcfg::ColorChannelConfig lit{src & 1, src >> 1, diff, attn, true, 0, 0, 0};
          const gx::pcfg::ColorChannelConfig unlit{src & 1, 0, 0, 2, false, 0, 0, 0};
          const uint32_t chan = (diff + attn) % 2;
          // part 0 lights only the colour half of the channel, part 1 only the alpha half and part
          // 2 both. This covers shaders where the two halves take different routes.
          s.colorChannels[chan] = part != 1 ? lit : unlit;
          s.colorChannels[chan + 2] = part != 0 ? lit : unlit;
          // The stage must read the channel that was just configured: 4 when chan is 0 and 5 when
          // it is 1.
          s.tevStages[0].channelId = chan == 0 ? 4 : 5;
          f.configs.push_back(c);
        }
      }
    }
  }
  // Vertex colour 1 absent while a channel takes its material from the vertex.
  auto c = base_config();
  c.shaderConfig.colorChannels[1] = {1, 1, 2, 1, true, 0, 0, 0};
  c.shaderConfig.tevStages[0].channelId = 5;
  f.configs.push_back(c);
  run_family(f);
}

TEST_F(ShaderCorpusTest, IndirectFormatsBiasMatricesWrapsAndScales) {
  Family f;
  f.name = "indirect";
  auto ind = [] {
    auto c = base_config();
    auto& s = c.shaderConfig;
    s.numIndStages = 2;
    s.indStages[0] = {1, 1, 0, 0};
    s.indStages[1] = {0, 2, 3, 5};
    auto& st = s.tevStages[0];
    st.indTexStage = 0;
    st.indTexMtxId = 1;
    return c;
  };
  for (uint32_t fmt = 0; fmt < 4; ++fmt) {
    for (uint32_t bias = 0; bias < 8; ++bias) {
      auto c = ind();
      c.shaderConfig.tevStages[0].indTexFormat = fmt;
      c.shaderConfig.tevStages[0].indTexBiasSel = bias;
      f.configs.push_back(c);
    }
  }
  // The ids come in three groups of three, with 0 for no matrix; 4 and 8 lie between the groups
  // and are left out.
  const uint32_t mtxs[] = {0, 1, 2, 3, 5, 6, 7, 9, 10, 11};
  for (uint32_t m : mtxs) {
    for (bool addPrev : {false, true}) {
      auto c = ind();
      auto& s = c.shaderConfig;
      s.tevStageCount = 2;
      s.tevStages[0].indTexMtxId = m;
      // Copied after the matrix id is set, so both stages use the same one. The second stage then
      // takes the other indirect stage, and it alone sets indTexAddPrev because only it has a
      // stage before it.
      s.tevStages[1] = s.tevStages[0];
      s.tevStages[1].indTexStage = 1;
      s.tevStages[1].indTexAddPrev = addPrev;
      s.tevStages[1].texMapId = m % 2 == 0 ? 3 : 255;
      f.configs.push_back(c);
    }
  }
  for (uint32_t wrap = 0; wrap < 7; ++wrap) {
    for (bool withMtx : {false, true}) {
      auto c = ind();
      auto& st = c.shaderConfig.tevStages[0];
      st.indTexMtxId = withMtx ? 2 : 0;
      st.indTexWrapS = wrap;
      // T runs through the modes in reverse, so S and T differ except at 3, where both use the
      // same mode.
      st.indTexWrapT = 6 - wrap;
      f.configs.push_back(c);
    }
  }
  for (uint32_t sel = 0; sel < 4; ++sel) {
    for (uint32_t chan : {7u, 8u}) {
      auto c = ind();
      auto& st = c.shaderConfig.tevStages[0];
      st.indTexAlphaSel = sel;
      st.indTexFormat = sel;
      st.channelId = chan;
      st.indTexMtxId = 0;
      f.configs.push_back(c);
    }
  }
  for (uint32_t scale = 0; scale <= 8; ++scale) {
    auto c = ind();
    c.shaderConfig.indStages[0].scaleS = scale;
    c.shaderConfig.indStages[0].scaleT = 8 - scale;
    f.configs.push_back(c);
  }
  // A stage on the indirect path whose indirect stage is not in use, sampling through
  // nothing else: its coordinate must still be made.
  {
    auto c = base_config();
    auto& st = c.shaderConfig.tevStages[0];
    st.texCoordId = 1;
    st.colorPass = {15, 15, 15, 10};
    st.indTexStage = 2;
    st.indTexMtxId = 1;
    c.shaderConfig.numIndStages = 0;
    f.configs.push_back(c);
  }
  run_family(f);
}

TEST_F(ShaderCorpusTest, FogTypesAlphaComparesLinesAndOutputs) {
  Family f;
  f.name = "pixel";
  for (uint32_t type : {2u, 4u, 5u, 6u, 7u, 10u, 12u, 13u, 14u, 15u}) {
    for (bool range : {false, true}) {
      auto c = base_config();
      c.shaderConfig.fogType = static_cast<uint8_t>(type);
      c.shaderConfig.fogRangeEnabled = range ? 1 : 0;
      f.configs.push_back(c);
    }
  }
  const uint32_t refs[] = {0, 128, 255};
  for (uint32_t c0 = 0; c0 < 8; ++c0) {
    for (uint32_t c1 = 0; c1 < 8; ++c1) {
      auto c = base_config();
      // The references include 0 and 255, where a comparison can become constant. Comparison 6,
      // GEQUAL, always gets refs[0], so it passes for every alpha.
      c.shaderConfig.alphaCompare = {c0, refs[c0 % 3], (c0 + c1) % 4, c1, refs[c1 % 3]};
      f.configs.push_back(c);
    }
  }
  for (uint32_t op = 0; op < 4; ++op) {
    auto c = base_config();
    // Greater than 10 and less than 200 both depend on the actual alpha, so neither side is
    // constant and each of the four operators has to appear in the shader.
    c.shaderConfig.alphaCompare = {4, 10, op, 1, 200};
    f.configs.push_back(c);
  }
  for (uint8_t mode = 0; mode < 4; ++mode) {
    for (bool pnmtx : {false, true}) {
      auto c = base_config();
      c.shaderConfig.lineMode = mode;
      if (pnmtx) {
        c.shaderConfig.attrs[0] = {1, 1, 0, 32, 0, 0, false, false};
        // The one-byte matrix index follows the 32 bytes of the base vertex, which also gives a
        // stride that is not a multiple of four.
        c.shaderConfig.vtxStride = 33;
      }
      f.configs.push_back(c);
    }
  }
  // Blend, logic, depth and write states.
  for (uint32_t mode = 0; mode < 4; ++mode) {
    for (uint32_t fac = 0; fac < 8; ++fac) {
      auto c = base_config();
      c.blendMode = mode;
      c.blendFacSrc = fac;
      c.blendFacDst = 7 - fac;
      // Only mode 2 uses a logic operation, and doubling fac gives the even codes from 0 to 14.
      // The other modes keep it at 0.
      c.blendOp = mode == 2 ? fac * 2 : 0;
      c.depthFunc = fac;
      c.cullMode = fac % 3;
      // Colour writes are off at factor 3 and alpha writes at factor 5, so each mask is tried
      // alone and the two are never off together.
      c.colorUpdate = fac != 3;
      c.alphaUpdate = fac != 5;
      f.configs.push_back(c);
    }
  }
  run_family(f);
}

TEST_F(ShaderCorpusTest, DestinationAlphaAndNormalAttachments) {
  const bool savedDual = doredo::webgpu::g_dualSourceBlendingSupported;
  for (bool normal : {false, true}) {
    for (bool dual : {false, true}) {
      if (dual && !savedDual) continue;
      doredo::webgpu::g_dualSourceBlendingSupported = dual;
      Target target;
      target.normal = normal;
      Family f;
      f.name = fmt::format("dst n{} d{}", normal ? 1 : 0, dual ? 1 : 0);
      f.layout = layout_for(target);
      for (uint32_t dstAlpha : {0u, 0x80u, 0xFFFFFFFFu}) {
        for (uint32_t variant = 0; variant < 4; ++variant) {
          auto c = base_config();
          c.dstAlpha = dstAlpha;
          // The four variants spread the features: 0 and 1 blend, 1 and 3 are lit with a normal,
          // and 3 also stops depth writes.
          c.blendMode = variant < 2 ? 1 : 0;
          c.blendFacSrc = 4;
          c.blendFacDst = 5;
          c.depthUpdate = variant != 3;
          if (variant % 2 == 1) {  // normal present, lit
            c.shaderConfig.attrs[10] = {1, 3, 4, 32, 0, 0, false, false};
            c.shaderConfig.vtxStride = 44;
            c.shaderConfig.colorChannels[0] = {0, 0, 2, 2, true, 0, 0, 0};
          }
          f.configs.push_back(c);
        }
      }
      // Runs inside the loop because pipeline creation looks at the global flag. Collecting the
      // families and running them afterwards would build them all with the last value.
      run_family(f);
    }
  }
  doredo::webgpu::g_dualSourceBlendingSupported = savedDual;
}

TEST_F(ShaderCorpusTest, VertexAttributeFormats) {
  Family f;
  f.name = "attributes";
  for (uint8_t type = 0; type <= 4; ++type) {
    for (uint8_t attrType = 1; attrType <= 3; ++attrType) {
      for (uint8_t cnt : {2, 3}) {
        auto c = base_config();
        auto& s = c.shaderConfig;
        s.attrs[9] = {attrType, cnt, type, 0, 12, 3, type % 2 == 0, false};
        s.attrs[10] = {attrType, static_cast<uint8_t>(cnt == 3 ? 9 : 3), type, 4, 36, 6, false, cnt == 3};
        s.attrs[13] = {attrType, static_cast<uint8_t>(cnt - 1), type, 12, 8, 5, true, false};
        s.attrs[11] = {attrType, 4, static_cast<uint8_t>(type), 20, 4, 0, type % 2 == 1, false};
        s.attrs[12] = {attrType, 4, static_cast<uint8_t>(5 - type % 2), 24, 4, 0, false, false};
        s.colorChannels[1] = {1, 0, 0, 2, false, 0, 0, 0};
        // With a count of 3 the normal has nine components and the source is 2 + 1 = 3. With a
        // count of 2 there is only a plain normal, so the next line switches to source 4.
        s.tcgs[0] = {1, 2u + cnt % 2, 60, 125, false, 0, 0, 0};  // binormal / tangent from the NBT normal
        if (cnt != 3) s.tcgs[0].src = 4;
        s.vtxStride = 32;
        s.tevStageCount = 2;
        s.tevStages[1] = s.tevStages[0];
        // The second stage reads channel 5, so colour 1 is used by the shader and its format is
        // exercised along with the rest.
        s.tevStages[1].channelId = 5;
        f.configs.push_back(c);
      }
    }
  }
  run_family(f);
}

// Random but valid configurations with a fixed seed.
TEST_F(ShaderCorpusTest, RandomConfigurations) {
  Family f;
  f.name = "random";
  // The same seed gives the same list on each run, so the config index in a failure message can be
  // used to find that configuration again.
  f.configs = gx_configs::random_configs(0x5eed, 300);
  run_family(f);
}

TEST_F(ShaderCorpusTest, Ubershader) {
  Family f;
  f.name = "uber";
  for (uint8_t mode = 0; mode < 4; ++mode) {
    for (uint32_t blend = 0; blend < 4; ++blend) {
      auto c = base_config();
      c.shaderConfig.lineMode = mode;
      c.blendMode = blend;
      c.blendFacSrc = 4;
      c.blendFacDst = 5;
      // Checked before encoding, because the three calls below rewrite the config in place. The
      // pixel test uses them in the same order.
      ASSERT_TRUE(gx::uber_eligible(c.shaderConfig));
      gx::uber_encode_program(c.shaderConfig);
      gx::uber_normalize(c.shaderConfig);
      gx::uber_canonicalize_state(c);
      f.configs.push_back(c);
    }
  }
  run_family(f);
}

}  // namespace
