// Valid configuration records of the three pipeline types, built byte by byte as their
// owners fill them, for the pipeline cache tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "doredo/gfx/pipeline_cache.hpp"

namespace gfx_test {

inline void put32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value) {
  for (int i = 0; i < 4; ++i) {
    bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
  }
}

// A GX record with the defaults of a freshly populated configuration of one stage;
// `variant` goes into the vertex stride so that records differ.
inline std::vector<uint8_t> gx_record(uint8_t variant = 0) {
  std::vector<uint8_t> r(doredo::gfx::GXPipelineConfigSize, 0);
  put32(r, 0, doredo::gfx::GXPipelineConfigVersion);
  put32(r, 4, 1);
  const size_t s = 8;
  r[s + 1] = variant;
  for (size_t i = 0; i < 26; ++i) {
    r[s + 4 + i * 8 + 1] = 0xFF;
    r[s + 4 + i * 8 + 2] = 0xFF;
    r[s + 4 + i * 8 + 6] = 1;
  }
  for (size_t t = 0; t < 4; ++t) {
    for (size_t c = 0; c < 4; ++c) {
      put32(r, s + 212 + t * 16 + c * 4, static_cast<uint32_t>(c));
    }
  }
  for (size_t i = 0; i < 16; ++i) {
    const size_t at = s + 276 + i * 132;
    for (size_t a = 0; a < 4; ++a) {
      put32(r, at + a * 4, 15);
      put32(r, at + 16 + a * 4, 7);
    }
    r[at + 32 + 16] = 1;
    r[at + 52 + 16] = 1;
    put32(r, at + 80, 0xFF);
    put32(r, at + 84, 0xFF);
    put32(r, at + 88, 0xFF);
  }
  put32(r, s + 2388, 1);  // one stage, which reads nothing
  for (size_t i = 0; i < 4; ++i) {
    put32(r, s + 2392 + i * 20 + 12, 2);
  }
  for (size_t i = 0; i < 8; ++i) {
    const size_t at = s + 2472 + i * 20;
    put32(r, at, 1);
    put32(r, at + 4, 21);
    put32(r, at + 8, 60);
    put32(r, at + 12, 125);
  }
  put32(r, s + 2632, 7);
  put32(r, s + 2632 + 12, 7);
  put32(r, 2752, 0xFFFFFFFF);
  return r;
}

inline std::vector<uint8_t> clear_record(bool color, bool alpha, bool depth) {
  doredo::gfx::clear::PipelineConfig config;
  config.clearColor = color;
  config.clearAlpha = alpha;
  config.clearDepth = depth;
  const auto bytes = doredo::gfx::config_bytes(config);
  return {bytes.begin(), bytes.end()};
}

inline std::vector<uint8_t> rml_record(uint32_t kind) {
  std::vector<uint8_t> r(doredo::gfx::RmlPipelineConfigSize, 0);
  const uint32_t fields[9] = {
      doredo::gfx::RmlPipelineConfigVersion, kind, 0x12 /* an RGBA8 format */, 4, 0, 0x26 /* Stencil8 */, 1, 1, 15};
  for (size_t i = 0; i < 9; ++i) {
    put32(r, i * 4, fields[i]);
  }
  return r;
}

}  // namespace gfx_test
