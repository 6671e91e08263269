// Block sizes of the WebGPU texture formats this program makes, and the byte sizes that
// follow from them. Every texture creator, the texture budgets and the uploads size their
// data with these, so that a compressed format's 4x4 blocks are counted the same way
// everywhere.
#pragma once

#include <cstdint>

#include "doredo/webgpu/webgpu.h"

namespace doredo::gfx {

struct TextureFormatInfo {
  uint8_t blockWidth = 1;  // texels
  uint8_t blockHeight = 1;  // texels
  uint8_t blockSize = 0;  // bytes per block
  bool compressed = false;
};

// The block of `format`; a format without an entry stops the program.
TextureFormatInfo format_info(WGPUTextureFormat format);
// Bytes of all `mips` levels, each side halved per level (at least 1) and rounded up to
// whole blocks.
uint64_t calc_texture_size(WGPUTextureFormat format, uint32_t width, uint32_t height, uint32_t mips);
// Whether a texture of this size can have this format: no side of 0, and for a compressed
// format both sides whole blocks.
bool is_block_aligned(WGPUTextureFormat format, uint32_t width, uint32_t height);

}  // namespace doredo::gfx
