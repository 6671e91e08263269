// Fuzz target: the GX texel decoders over formats of the decoder table, sizes, level counts
// and source lengths taken from the input. The header picks them; the rest is the texel
// data, cut at a length the input also picks, so that short sources are common. Every
// decoder must stay inside its source and its output; the index formats also go through
// the palette expansion with a palette from the input.
//   header: u8 format index, u16 width, u16 height, u8 levels, u8 flags, u8 palette format,
//           u16 palette entries, u32 texel byte count (all little-endian)
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "doredo/config.h"
#include "doredo/gfx/texture_convert.hpp"
#include "pelorin/gx_enum.h"

namespace gfx = doredo::gfx;

namespace {

constexpr uint32_t kFormats[] = {GX_TF_I4,     GX_TF_I8,    GX_TF_IA4,    GX_TF_IA8,      GX_TF_RGB565,
                                 GX_TF_RGB5A3, GX_TF_RGBA8, GX_TF_C4,     GX_TF_C8,       GX_TF_C14X2,
                                 GX_TF_CMPR,   GX_TF_R8_PC, GX_TF_RG8_PC, GX_TF_RGBA8_PC, GX_TF_BC1_PC};
constexpr size_t kHeader = 14;

uint32_t le16(const uint8_t* p) { return uint32_t{p[0]} | uint32_t{p[1]} << 8; }
uint32_t le32(const uint8_t* p) { return le16(p) | le16(p + 2) << 16; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The decoders' warnings about short sources are expected here.
  doredo::g_config.logLevel = LOG_ERROR;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kHeader) return 0;
  const uint32_t format = kFormats[data[0] % std::size(kFormats)];
  // Up to the console's 1024 texels a side (0 included), and up to 12 levels.
  const uint32_t width = le16(data + 1) % 1025;
  const uint32_t height = le16(data + 3) % 1025;
  const uint32_t mips = data[5] % 13;
  const gfx::TextureCaps caps{(data[6] & 1) != 0, (data[6] & 2) != 0};
  const uint32_t tlutFormat = data[7] % 3;
  const uint16_t entries = static_cast<uint16_t>(le16(data + 8));
  const std::span<const uint8_t> rest(data + kHeader, size - kHeader);
  const size_t texelBytes = std::min<size_t>(le32(data + 10), rest.size());
  const std::span<const uint8_t> texels = rest.first(texelBytes);
  const std::span<const uint8_t> palette = rest.subspan(texelBytes);

  const gfx::ConvertedTexture out = gfx::convert_texture(format, width, height, mips, texels, caps);
  if (out.format == WGPUTextureFormat_RGBA8Unorm && !out.data.empty()) {
    gfx::arb_mip_check(width, height, mips, {out.data.data(), out.data.size()});
  }
  if (format == GX_TF_C4 || format == GX_TF_C8 || format == GX_TF_C14X2) {
    const gfx::ConvertedTexture rgba =
        gfx::convert_texture_palette(format, width, height, mips, texels, tlutFormat, entries, palette);
    if (!rgba.data.empty() && rgba.data.size() < size_t{width} * height * 4) __builtin_trap();
  }
  gfx::convert_tlut(gfx::tlut_texture_format(tlutFormat), entries, palette);
  return 0;
}
