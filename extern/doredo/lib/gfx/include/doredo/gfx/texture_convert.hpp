// The console's texel layouts turned into bytes a WebGPU texture takes: tiled big-endian
// blocks into RGBA8 or 16-bit palette indices, palettes (TLUTs) into one-row RGBA8
// pictures, colour-index pictures expanded through their palette, and the port's linear
// formats passed through or widened. Pure functions of their byte ranges: the game hands
// its textures over as pointers into its memory, so every decoder takes the length it may
// read and never reads past it (texels whose bytes are missing come out zero).
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "doredo/gfx/byte_buffer.hpp"
#include "doredo/webgpu/webgpu.h"

namespace doredo::gfx {

// A texture's data is already in its GPU format and goes up unconverted.
inline constexpr uint32_t InvalidTextureFormat = 0xFFFFFFFF;
// The average per-level difference above which mip levels count as arbitrary.
inline constexpr float kArbMipThreshold = 15.0f;

// The result of a conversion. Empty `data` means that the caller uploads its own bytes
// unchanged in `format`. Levels follow each other, level 0 first, rows without padding.
struct ConvertedTexture {
  WGPUTextureFormat format = WGPUTextureFormat_Undefined;
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t mips = 1;
  ByteBuffer data;
  bool hasArbitraryMips = false;
};

// What the device can do that changes the decoded layout. The decoders take it as an
// argument so that both answers can be decoded on any device.
struct TextureCaps {
  bool viewSwizzle = false;  // views can swizzle: R8_PC and RG8_PC stay one and two channels
  bool bcTextures = false;  // BC textures can be sampled: BC1_PC goes up compressed
};
TextureCaps device_texture_caps();

// How a GX format lies in memory: blocks of blockWidth x blockHeight texels taking
// blockBytes each, in rows of blocks (tiled formats) or in raster order (the port's
// linear formats, whose blocks are single texels except BC1's). blockBytes 0: the value is
// not a texture format that can be read from memory.
struct GxFormatLayout {
  uint8_t blockWidth = 1;
  uint8_t blockHeight = 1;
  uint8_t blockBytes = 0;
};
GxFormatLayout gx_format_layout(uint32_t format);
// Source bytes of `mips` levels of a GX texture (0 for a format without a layout or an
// empty size).
uint64_t gx_source_size(uint32_t format, uint32_t width, uint32_t height, uint32_t mips);

// The WebGPU format that a texture of this GX format and size has, so that converted data
// always matches its texture: palette indices R16Sint, the linear PC formats as they come
// where the device can take them, everything else RGBA8Unorm. BC1 goes up compressed only
// when its size is whole blocks; otherwise it is decoded. `conversionTarget`: the texture
// is rendered into (never compressed).
WGPUTextureFormat gx_texture_format(uint32_t gxFormat, uint32_t width, uint32_t height, const TextureCaps& caps,
                                    bool conversionTarget);

ConvertedTexture convert_texture(uint32_t format, uint32_t width, uint32_t height, uint32_t mips,
                                 std::span<const uint8_t> data, const TextureCaps& caps);
// A palette of `width` big-endian 16-bit entries in GX texture format 3 (IA8), 4 (RGB565)
// or 5 (RGB5A3) as one row of RGBA8 texels.
ConvertedTexture convert_tlut(uint32_t format, uint32_t width, std::span<const uint8_t> data);
// The GX texture format of a palette's entries (GXTlutFmt in, GXTexFmt out).
uint32_t tlut_texture_format(uint32_t tlutFormat);
// A colour-index texture expanded through its palette to RGBA8; an index at or past the
// entry count, and a texel whose index bytes are missing, is transparent black. Empty data
// when there is nothing to expand.
ConvertedTexture convert_texture_palette(uint32_t textureFormat, uint32_t width, uint32_t height, uint32_t mips,
                                         std::span<const uint8_t> textureData, uint32_t tlutFormat,
                                         uint16_t tlutEntries, std::span<const uint8_t> tlutData);
// Whether the mip levels of RGBA8 data are something other than box-filtered reductions of
// level 0 (drawn by hand, or another picture altogether).
bool arb_mip_check(uint32_t width, uint32_t height, uint32_t mips, std::span<const uint8_t> data);

// Names for messages: "GX_TF_CMPR", "GXTexFmt(99)"; "GX_TL_IA8", "GXTlutFmt(7)".
std::string gx_format_name(uint32_t format);
std::string tlut_format_name(uint32_t format);

}  // namespace doredo::gfx
