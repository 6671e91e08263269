/*
 * Describes WebGPU texture formats by block size and bytes per block, and derives upload sizes and
 * alignment from that. format_info is the one source of these numbers; calc_texture_size and
 * is_block_aligned both go through it, so a new format needs adding only there. A format it does
 * not know ends in Log.fatal.
 */
#include "doredo/gfx/texture_format.hpp"

#include <algorithm>
#include <string>

#include "doredo/log.hpp"
#include "doredo/webgpu/api.hpp"
#include "gfx_log.hpp"

namespace doredo::gfx {
namespace {}  // namespace

TextureFormatInfo format_info(WGPUTextureFormat format) {
  switch (format) {
    // The fields are block width, block height, bytes per block and whether the format is
    // compressed. Uncompressed formats are 1 x 1 blocks, so the same size formula serves both
    // kinds.
    case WGPUTextureFormat_R8Unorm: return {1, 1, 1, false};
    case WGPUTextureFormat_R16Sint:
    case WGPUTextureFormat_RG8Unorm: return {1, 1, 2, false};
    case WGPUTextureFormat_R32Float:
    case WGPUTextureFormat_RGBA8Unorm:
    case WGPUTextureFormat_BGRA8Unorm:
    case WGPUTextureFormat_Depth24Plus:
    case WGPUTextureFormat_Depth32Float: return {1, 1, 4, false};
    case WGPUTextureFormat_BC1RGBAUnorm:
    case WGPUTextureFormat_BC4RUnorm: return {4, 4, 8, true};
    case WGPUTextureFormat_BC2RGBAUnorm:
    case WGPUTextureFormat_BC3RGBAUnorm:
    case WGPUTextureFormat_BC5RGUnorm:
    case WGPUTextureFormat_BC7RGBAUnorm: return {4, 4, 16, true};
    default: break;
  }
  // The ASTC formats come in pairs (Unorm, UnormSrgb) in block order.
  struct Astc {
    WGPUTextureFormat first;
    uint8_t w, h;
  };
  static constexpr Astc kAstc[] = {
      {WGPUTextureFormat_ASTC4x4Unorm, 4, 4},     {WGPUTextureFormat_ASTC5x4Unorm, 5, 4},
      {WGPUTextureFormat_ASTC5x5Unorm, 5, 5},     {WGPUTextureFormat_ASTC6x5Unorm, 6, 5},
      {WGPUTextureFormat_ASTC6x6Unorm, 6, 6},     {WGPUTextureFormat_ASTC8x5Unorm, 8, 5},
      {WGPUTextureFormat_ASTC8x6Unorm, 8, 6},     {WGPUTextureFormat_ASTC8x8Unorm, 8, 8},
      {WGPUTextureFormat_ASTC10x5Unorm, 10, 5},   {WGPUTextureFormat_ASTC10x6Unorm, 10, 6},
      {WGPUTextureFormat_ASTC10x8Unorm, 10, 8},   {WGPUTextureFormat_ASTC10x10Unorm, 10, 10},
      {WGPUTextureFormat_ASTC12x10Unorm, 12, 10}, {WGPUTextureFormat_ASTC12x12Unorm, 12, 12},
  };
  for (const Astc& astc : kAstc) {
    // The sRGB variant is matched as the enumerator right after the Unorm one. Every ASTC block
    // takes 16 bytes whatever its dimensions.
    if (format == astc.first || format == static_cast<WGPUTextureFormat>(astc.first + 1)) {
      return {astc.w, astc.h, 16, true};
    }
  }
  const std::string_view name = webgpu::texture_format_name(format);
  Log.fatal("unimplemented texture format {}",
            name.empty() ? fmt::format("{:#x}", static_cast<uint32_t>(format)) : std::string(name));
}

uint64_t calc_texture_size(WGPUTextureFormat format, uint32_t width, uint32_t height, uint32_t mips) {
  const TextureFormatInfo info = format_info(format);
  uint64_t total = 0;
  for (uint32_t level = 0; level < mips; ++level) {
    // Sides stop at 1, and a width or height of 0 also counts as 1.
    const uint64_t w = std::max<uint32_t>(level < 32 ? width >> level : 0, 1);
    const uint64_t h = std::max<uint32_t>(level < 32 ? height >> level : 0, 1);
    // Each side is rounded up to whole blocks before multiplying. BC1 at 10 x 6 with 2 levels
    // takes 3 * 2 * 8 = 48 bytes, then 2 * 1 * 8 = 16 for the 5 x 3 level, 64 in all.
    total +=
        (w + info.blockWidth - 1) / info.blockWidth * ((h + info.blockHeight - 1) / info.blockHeight) * info.blockSize;
  }
  return total;
}

bool is_block_aligned(WGPUTextureFormat format, uint32_t width, uint32_t height) {
  // Zero needs its own test because 0 % n is 0 and would pass as aligned. For BC1, 12 x 8 is
  // aligned and 10 x 8 is not.
  if (width == 0 || height == 0) return false;
  const TextureFormatInfo info = format_info(format);
  if (!info.compressed) return true;
  return width % info.blockWidth == 0 && height % info.blockHeight == 0;
}

}  // namespace doredo::gfx
