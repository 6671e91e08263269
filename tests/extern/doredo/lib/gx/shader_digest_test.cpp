// The WGSL generator's whole output, as one fingerprint over the shader corpus tests'
// random configurations and the one-stage base, each with every destination-alpha mode
// and with and without a normal attachment, and over the ubershader forms of those that
// have one. Any change of the generated text changes it.
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "doredo/gx/shader.hpp"
#include "doredo/gx/ubershader.hpp"
#include "support/gx_configs.h"

namespace {

namespace gx = doredo::gx;

uint64_t fnv(uint64_t h, const void* p, size_t n) {
  const auto* b = static_cast<const uint8_t*>(p);
  for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 0x100000001B3ull;
  return h;
}

TEST(ShaderText, GeneratedCorpusKeepsItsFingerprint) {
  std::vector<gx::PipelineConfig> configs = gx_configs::random_configs(0x5eed, 300);
  configs.push_back(gx_configs::base_config());
  const gx::DstAlphaMode modes[] = {gx::DstAlphaMode::None, gx::DstAlphaMode::Replace, gx::DstAlphaMode::DualSource};
  const uint32_t normals[] = {gx::NoNormalAttachment, 1};
  uint64_t hash = 0xCBF29CE484222325ull;
  size_t bytes = 0;
  for (const gx::PipelineConfig& config : configs) {
    for (gx::DstAlphaMode mode : modes) {
      for (uint32_t normal : normals) {
        const std::string text = gx::build_shader_source(config.shaderConfig, mode, normal);
        const uint64_t size = text.size();
        hash = fnv(hash, &size, sizeof size);
        hash = fnv(hash, text.data(), text.size());
        bytes += text.size();
      }
    }
  }
  size_t uber = 0;
  for (const gx::PipelineConfig& config : configs) {
    if (!gx::uber_eligible(config.shaderConfig)) continue;
    gx::ShaderConfig u = config.shaderConfig;
    gx::uber_encode_program(u);
    gx::uber_normalize(u);
    for (gx::DstAlphaMode mode : modes) {
      const std::string text = gx::build_shader_source(u, mode, gx::NoNormalAttachment);
      const uint64_t size = text.size();
      hash = fnv(hash, &size, sizeof size);
      hash = fnv(hash, text.data(), text.size());
      ++uber;
    }
  }
  EXPECT_GT(uber, 0u);
  EXPECT_GT(bytes, size_t{1} << 20);
  EXPECT_EQ(hash, 0x485D68E490D27593ull) << std::hex << hash;
}

// Single stages that read every colour and alpha argument in each place and every
// constant selection: short fragments, where the generator's texts are most often moved
// between its inside and its arena.
TEST(ShaderText, EveryArgumentAndConstantKeepsItsFingerprint) {
  std::vector<gx::PipelineConfig> configs;
  for (uint32_t arg = 0; arg < 16; ++arg) {
    for (uint32_t pos = 0; pos < 4; ++pos) {
      gx::PipelineConfig c = gx_configs::base_config();
      auto& st = c.shaderConfig.tevStages[0];
      (&st.colorPass.a)[pos] = arg;
      st.kcSel = 12 + arg % 4;
      st.channelId = arg % 2 == 0 ? 4 : 0xFF;
      configs.push_back(c);
    }
  }
  for (uint32_t arg = 0; arg < 8; ++arg) {
    for (uint32_t pos = 0; pos < 4; ++pos) {
      gx::PipelineConfig c = gx_configs::base_config();
      auto& st = c.shaderConfig.tevStages[0];
      (&st.alphaPass.a)[pos] = arg;
      st.kaSel = 16 + arg;
      configs.push_back(c);
    }
  }
  for (uint32_t sel = 0; sel < 32; ++sel) {
    if (sel >= 8 && sel < 12) continue;
    gx::PipelineConfig c = gx_configs::base_config();
    auto& st = c.shaderConfig.tevStages[0];
    st.colorPass = {14, 14, 14, 14};
    st.kcSel = sel;
    if (sel < 8 || sel >= 16) {
      st.alphaPass = {6, 6, 6, 6};
      st.kaSel = sel;
    }
    configs.push_back(c);
  }
  uint64_t hash = 0xCBF29CE484222325ull;
  for (const gx::PipelineConfig& config : configs) {
    const std::string text =
        gx::build_shader_source(config.shaderConfig, gx::DstAlphaMode::None, gx::NoNormalAttachment);
    const uint64_t size = text.size();
    hash = fnv(hash, &size, sizeof size);
    hash = fnv(hash, text.data(), text.size());
  }
  EXPECT_EQ(configs.size(), 124u);
  EXPECT_EQ(hash, 0xD15774D0434FF2BFull) << std::hex << hash;
}

}  // namespace
