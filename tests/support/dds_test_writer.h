// DDS files of any four-character code, DX10 format, level count and flag set, written by
// hand for the texture-pack tests, fuzz seeds and benchmark (the product's own writer makes
// only uncompressed RGBA files).
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace vask_test {

struct DdsSpec {
  uint32_t width = 4;
  uint32_t height = 4;
  uint32_t mips = 1;
  const char* fourcc = "DXT1";  // null: uncompressed 32-bit with the masks below
  uint32_t rMask = 0x000000FF, gMask = 0x0000FF00, bMask = 0x00FF0000, aMask = 0xFF000000;
  bool mipFlags = true;  // the mip-map-count flag and the complex and mipmap caps
  uint32_t caps2 = 0;
  // A DX10 header follows when set.
  bool dx10 = false;
  uint32_t dxgiFormat = 0;
  uint32_t resourceDimension = 3;
  uint32_t arraySize = 1;
};

inline void dds_put32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = uint8_t(v >> (8 * i));
}

// The header and `data` after it.
inline std::vector<uint8_t> write_dds(const DdsSpec& spec, const std::vector<uint8_t>& data) {
  std::vector<uint8_t> out(spec.dx10 ? 148 : 128, 0);
  dds_put32(out, 0, 0x20534444);
  dds_put32(out, 4, 124);
  dds_put32(out, 8, 0x1007 | (spec.mips > 1 && spec.mipFlags ? 0x20000u : 0u));
  dds_put32(out, 12, spec.height);
  dds_put32(out, 16, spec.width);
  dds_put32(out, 28, spec.mips);
  dds_put32(out, 76, 32);
  if (spec.fourcc != nullptr || spec.dx10) {
    const char* code = spec.dx10 ? "DX10" : spec.fourcc;
    dds_put32(out, 80, 0x4);
    dds_put32(out, 84,
              uint32_t(uint8_t(code[0])) | uint32_t(uint8_t(code[1])) << 8 | uint32_t(uint8_t(code[2])) << 16 |
                  uint32_t(uint8_t(code[3])) << 24);
  } else {
    dds_put32(out, 80, 0x41);
    dds_put32(out, 88, 32);
    dds_put32(out, 92, spec.rMask);
    dds_put32(out, 96, spec.gMask);
    dds_put32(out, 100, spec.bMask);
    dds_put32(out, 104, spec.aMask);
  }
  dds_put32(out, 108, 0x1000 | (spec.mips > 1 && spec.mipFlags ? 0x400008u : 0u));
  dds_put32(out, 112, spec.caps2);
  if (spec.dx10) {
    dds_put32(out, 128, spec.dxgiFormat);
    dds_put32(out, 132, spec.resourceDimension);
    dds_put32(out, 140, spec.arraySize);
  }
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

// Bytes of a BC1 chain (8 per 4x4 block) or an RGBA chain (4 per texel).
inline size_t chain_bytes(uint32_t width, uint32_t height, uint32_t mips, bool bc1) {
  size_t total = 0;
  for (uint32_t i = 0; i < mips; ++i) {
    const uint32_t w = std::max(width >> i, 1u), h = std::max(height >> i, 1u);
    total += bc1 ? size_t((w + 3) / 4) * ((h + 3) / 4) * 8 : size_t(w) * h * 4;
  }
  return total;
}

}  // namespace vask_test
