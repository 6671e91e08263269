// GX pipeline configurations for the shader corpus tests and the shader and pipeline
// benchmarks: a base that draws (one TEV stage over the rasterised colour and texture 0)
// and random but valid configurations from a seed, so that a test and a benchmark
// measure the same shaders.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "doredo/gx/gx.hpp"
#include "doredo/gx/pipeline.hpp"

namespace gx_configs {

namespace gx = doredo::gx;

// F32 position, RGBA8 colour, two F32 texture coordinates, texgens from TEX0 and TEX1,
// one stage reading the rasterised colour and texture 0.
inline gx::PipelineConfig base_config() {
  gx::PipelineConfig c;
  std::memset(static_cast<void*>(&c), 0, sizeof(c));
  c = gx::PipelineConfig{};
  gx::reset_shader_config(c.shaderConfig);
  auto& s = c.shaderConfig;
  auto attr = [&](uint32_t a, uint8_t cnt, uint8_t type, uint8_t offset) {
    s.attrs[a] = {1, cnt, type, offset, 0, 0, false, false};
  };
  attr(9, 3, 4, 0);  // position
  attr(11, 4, 5, 12);  // colour 0 RGBA8
  attr(13, 2, 4, 16);  // TEX0
  attr(14, 2, 4, 24);  // TEX1
  s.vtxStride = 32;
  for (uint32_t i = 0; i < 8; ++i) {
    s.tcgs[i] = {1, i % 2 == 0 ? 4u : 5u, 60, 125, false, 0, 0, 0};
  }
  s.tevStageCount = 1;
  auto& st = s.tevStages[0];
  st.colorPass = {15, 8, 10, 15};  // mix(0, tex, ras)
  st.alphaPass = {7, 4, 5, 7};
  st.texCoordId = 0;
  st.texMapId = 0;
  st.channelId = 4;
  c.cullMode = 0;
  c.depthCompare = true;
  c.dstAlpha = 0xFFFFFFFF;
  return c;
}

// `count` random but valid configurations: 1 to 16 TEV stages with any operation,
// argument and constant, texgens, lighting, indirect stages, fog, lines and points,
// alpha compares and blend states.
inline std::vector<gx::PipelineConfig> random_configs(uint32_t seed, int count) {
  std::vector<gx::PipelineConfig> configs;
  std::mt19937 rng(seed);
  auto pick = [&](uint32_t n) { return static_cast<uint32_t>(rng() % n); };
  for (int n = 0; n < count; ++n) {
    auto c = base_config();
    auto& s = c.shaderConfig;
    s.attrs[10] = {1, 3, 4, 32, 0, 0, false, false};
    s.attrs[12] = {1, 4, static_cast<uint8_t>(pick(6)), 44, 0, 0, false, false};
    s.vtxStride = 48;
    s.lineMode = pick(5) == 0 ? pick(4) : 0;
    s.fogType =
        static_cast<uint8_t>(pick(3) == 0 ? std::array<uint32_t, 10>{2, 4, 5, 6, 7, 10, 12, 13, 14, 15}[pick(10)] : 0);
    s.fogRangeEnabled = pick(4) == 0;
    for (uint32_t i = 0; i < 8; ++i) {
      const uint32_t t = pick(3);
      s.tcgs[i] = {t == 2 ? 10u : t,
                   pick(2) == 0 ? 4u + pick(2) : (i > 0 && pick(2) == 0 ? 12u + pick(i) : pick(2)),
                   pick(2) == 0 ? 60u : 3 * pick(20),
                   pick(2) == 0 ? 125u : 64u + 3 * pick(20),
                   pick(4) == 0,
                   0,
                   0,
                   0};
    }
    for (uint32_t ch = 0; ch < 4; ++ch) {
      s.colorChannels[ch] = {pick(2), pick(2), pick(3), pick(3), pick(2) == 0, 0, 0, 0};
    }
    s.numIndStages = pick(3);
    for (uint32_t k = 0; k < s.numIndStages; ++k) s.indStages[k] = {pick(8), pick(8), pick(9), pick(9)};
    s.tevStageCount = 1 + pick(16);
    for (uint32_t t = 0; t < 4; ++t) s.tevSwapTable[t] = {pick(4), pick(4), pick(4), pick(4)};
    for (uint32_t i = 0; i < s.tevStageCount; ++i) {
      auto& st = s.tevStages[i];
      st.colorPass = {pick(16), pick(16), pick(16), pick(16)};
      st.alphaPass = {pick(8), pick(8), pick(8), pick(8)};
      const uint32_t ops[] = {0, 1, 8, 9, 10, 11, 12, 13, 14, 15};
      st.colorOp = {ops[pick(10)], pick(3), pick(4), pick(4), pick(2) == 0};
      st.alphaOp = {ops[pick(10)], pick(3), pick(4), pick(4), pick(2) == 0};
      const uint32_t k = pick(28);
      st.kcSel = k < 8 ? k : k + 4;
      const uint32_t ka = pick(24);
      st.kaSel = ka < 8 ? ka : ka + 8;
      st.texCoordId = pick(8);
      st.texMapId = pick(4) == 0 ? 255 : pick(8);
      const uint32_t chans[] = {0, 1, 2, 3, 4, 5, 6, 0xFF, 7, 8};
      st.channelId = chans[pick(s.numIndStages > 0 ? 10 : 8)];
      st.tevSwapRas = pick(4);
      st.tevSwapTex = pick(4);
      if (s.numIndStages > 0 && pick(2) == 0) {
        const uint32_t mtxs[] = {0, 1, 2, 3, 5, 6, 7, 9, 10, 11};
        st.indTexStage = pick(4);
        st.indTexFormat = pick(4);
        st.indTexBiasSel = pick(8);
        st.indTexAlphaSel = pick(4);
        st.indTexMtxId = mtxs[pick(10)];
        st.indTexWrapS = pick(7);
        st.indTexWrapT = pick(7);
        st.indTexAddPrev = pick(3) == 0;
      }
    }
    c.shaderConfig.alphaCompare = {pick(8), pick(256), pick(4), pick(8), pick(256)};
    c.blendMode = pick(4);
    c.blendFacSrc = pick(8);
    c.blendFacDst = pick(8);
    c.blendOp = pick(3) == 0 ? 0 : (pick(2) == 0 ? 3 : 5);
    c.depthFunc = pick(8);
    c.cullMode = pick(3);
    c.dstAlpha = pick(3) == 0 ? pick(256) : 0xFFFFFFFF;
    configs.push_back(c);
  }
  return configs;
}

}  // namespace gx_configs
