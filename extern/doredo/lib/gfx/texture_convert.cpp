/*
 * Turns texture and palette data in the GX formats into texels for WebGPU. convert_texture picks
 * the target format from the device's capabilities, then either leaves the source bytes as they
 * are or decodes them: walk_blocks steps through the blocks of each mip level and a block_
 * function writes one block's texels. convert_texture_palette decodes colour-index data and its
 * palette separately and joins them on the CPU. Source that is too short brings a warning and zero
 * texels, not a failure. The two 16-bit colour tables are the only state shared between calls and
 * are built on first use.
 */
#include "doredo/gfx/texture_convert.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "doredo/log.hpp"
#include "doredo/webgpu/gpu.hpp"
#include "pelorin/gx_enum.h"
#include "gfx_log.hpp"

namespace doredo::gfx {
namespace {

// pack, le32 and the writes of whole uint32_t words into byte buffers below all depend on the
// lowest byte of a word coming first in memory.
static_assert(std::endian::native == std::endian::little, "texels are packed as little-endian words");

// One RGBA8 texel as the word that holds its four bytes in memory order R, G, B, A.
constexpr uint32_t pack(uint32_t r, uint32_t g, uint32_t b, uint32_t a) { return r | g << 8 | b << 16 | a << 24; }
constexpr uint32_t grey(uint32_t i, uint32_t a) { return pack(i, i, i, a); }

// The widen functions repeat a value's top bits in the freed low bits, so that 0 stays 0 and the
// largest value becomes exactly 255. For widen3, 5 (binary 101) gives 160 | 20 | 2 = 182 and 7
// gives 255. The argument must already be masked to its width.
constexpr uint32_t widen3(uint32_t v) { return (v << 5) | (v << 2) | (v >> 1); }
constexpr uint32_t widen4(uint32_t v) { return (v << 4) | v; }
constexpr uint32_t widen5(uint32_t v) { return (v << 3) | (v >> 2); }
constexpr uint32_t widen6(uint32_t v) { return (v << 2) | (v >> 4); }

// v must not exceed 16 bits, because the red field is shifted down without a mask. 0xF800 has red
// 31 and nothing else, which gives the bytes 255, 0, 0, 255.
constexpr uint32_t rgb565(uint32_t v) { return pack(widen5(v >> 11), widen6((v >> 5) & 63), widen5(v & 31), 255); }
constexpr uint32_t rgb5a3(uint32_t v) {
  // The top bit selects the layout: set means 5 bits per channel and opaque, clear means 3 bits of
  // alpha and 4 bits per channel. 0x3F00 has the bit clear, so alpha is widen3(3) = 109, red is
  // 255, green and blue are 0.
  if ((v & 0x8000) != 0) return pack(widen5((v >> 10) & 31), widen5((v >> 5) & 31), widen5(v & 31), 255);
  return pack(widen4((v >> 8) & 15), widen4((v >> 4) & 15), widen4(v & 15), widen3((v >> 12) & 7));
}

// Both 16-bit colour formats by table: a branch per texel on RGB5A3's top bit costs more
// than the lookup on data where the bit is random.
struct ColourTables {
  // Indexed by the 16-bit texel value after its bytes are put in order, not by the raw
  // little-endian load. Together the two arrays take 512 KiB.
  std::array<uint32_t, 65536> rgb565;
  std::array<uint32_t, 65536> rgb5a3;
};
const ColourTables& colour_tables() {
  // A function-local static is initialised once even when several threads arrive together, and
  // later calls only read it. The tables live on the heap because they are too large to build
  // comfortably on a stack.
  static const std::unique_ptr<ColourTables> tables = [] {
    auto t = std::make_unique<ColourTables>();
    for (uint32_t v = 0; v < 65536; ++v) {
      t->rgb565[v] = rgb565(v);
      t->rgb5a3[v] = rgb5a3(v);
    }
    return t;
  }();
  return *tables;
}

inline uint32_t be16(const uint8_t* p) { return uint32_t{p[0]} << 8 | p[1]; }
inline uint32_t le16(const uint8_t* p) { return uint32_t{p[1]} << 8 | p[0]; }
inline uint32_t le32(const uint8_t* p) {
  // Copied with memcpy because p may have any alignment.
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

inline uint32_t level_side(uint32_t side, uint32_t level) {
  // A side never shrinks below 1, so a 16 x 2 chain goes 8 x 1, 4 x 1 and so on. The test on level
  // is needed because shifting a 32-bit value by 32 or more is undefined.
  return std::max<uint32_t>(level < 32 ? side >> level : 0, 1);
}

uint64_t texel_count(uint32_t width, uint32_t height, uint32_t mips) {
  uint64_t total = 0;
  for (uint32_t level = 0; level < mips; ++level) {
    // One factor is widened first so that the product is computed in 64 bits. A 4 x 2 texture with
    // 3 levels has 8 + 2 + 1 = 11 texels.
    total += uint64_t{level_side(width, level)} * level_side(height, level);
  }
  return total;
}

// Walks the blocks of every level in source order and hands each to `block` with the place
// of its top-left texel and the output's row stride. A block that sticks out of its level
// is decoded into a tile first and only its visible part copied. Stops at the first block
// whose bytes are not all there; returns whether every block was.
template <typename T, uint32_t BW, uint32_t BH, uint32_t BB, auto Block>
bool walk_blocks(std::span<const uint8_t> src, T* out, uint32_t width, uint32_t height, uint32_t mips) {
  // `out` needs room for texel_count texels. Texels of blocks that are never reached are not
  // written, so they keep whatever the caller put there. The block size and byte count given as
  // template arguments have to agree with gx_format_layout, from which the needed source size is
  // computed.
  const uint8_t* s = src.data();
  size_t left = src.size();
  for (uint32_t level = 0; level < mips; ++level) {
    const uint32_t lw = level_side(width, level);
    const uint32_t lh = level_side(height, level);
    for (uint32_t by = 0; by < lh; by += BH) {
      for (uint32_t bx = 0; bx < lw; bx += BW) {
        if (left < BB) return false;
        // The direct path writes a full BW x BH block, so it is taken only when the whole block
        // lies inside the level. Otherwise it would run into the next row, the next level or past
        // the end of the output.
        if (bx + BW <= lw && by + BH <= lh) {
          Block(s, out + size_t{by} * lw + bx, size_t{lw});
        } else {
          T tile[BW * BH];
          Block(s, tile, size_t{BW});
          // For a 5 x 3 level in 4 x 4 blocks, the block at bx 0 keeps 4 columns and 3 rows, and
          // the one at bx 4 keeps 1 column and 3 rows.
          const uint32_t cols = std::min(BW, lw - bx);
          const uint32_t rows = std::min(BH, lh - by);
          for (uint32_t r = 0; r < rows; ++r) {
            std::memcpy(out + size_t{by + r} * lw + bx, tile + r * BW, cols * sizeof(T));
          }
        }
        // The source advances by the full block even when part of it was cut off, since the
        // padding texels are stored too.
        s += BB;
        left -= BB;
      }
    }
    // Output levels follow each other without padding, the layout that texel_count and
    // arb_mip_check assume.
    out += size_t{lw} * lh;
  }
  return true;
}

// ---- Blocks of the colour formats (RGBA8 words) ----

void block_i4(const uint8_t* s, uint32_t* d, size_t stride) {
  for (uint32_t r = 0; r < 8; ++r, d += stride) {
    for (uint32_t c = 0; c < 4; ++c) {
      const uint32_t v = s[r * 4 + c];
      // The high nibble is the left texel. Multiplying by 0x11111111 repeats it in all eight
      // nibbles, which is widen4 in all four channels at once: 0xA becomes 0xAAAAAAAA. Alpha
      // therefore equals the intensity.
      d[2 * c] = (v >> 4) * 0x11111111u;
      d[2 * c + 1] = (v & 15) * 0x11111111u;
    }
  }
}

void block_i8(const uint8_t* s, uint32_t* d, size_t stride) {
  for (uint32_t r = 0; r < 4; ++r, d += stride) {
    // The byte is repeated in R, G, B and also alpha.
    for (uint32_t c = 0; c < 8; ++c) d[c] = s[r * 8 + c] * 0x01010101u;
  }
}

void block_ia4(const uint8_t* s, uint32_t* d, size_t stride) {
  for (uint32_t r = 0; r < 4; ++r, d += stride) {
    for (uint32_t c = 0; c < 8; ++c) {
      const uint32_t v = s[r * 8 + c];
      // Intensity sits in the low nibble and alpha in the high one: 0xF3 gives grey 0x33 with
      // alpha 0xFF.
      d[c] = grey(widen4(v & 15), widen4(v >> 4));
    }
  }
}

void block_ia8(const uint8_t* s, uint32_t* d, size_t stride) {
  for (uint32_t r = 0; r < 4; ++r, d += stride) {
    for (uint32_t c = 0; c < 4; ++c) {
      const uint8_t* p = s + (r * 4 + c) * 2;
      // Alpha is the first byte of the pair and intensity the second, the reverse of RG8_PC in
      // expand_linear.
      d[c] = grey(p[1], p[0]);
    }
  }
}

// The table is chosen at compile time through a member pointer, so RGB565 and RGB5A3 share one
// block function and differ only in the lookup.
template <const std::array<uint32_t, 65536> ColourTables::*Table>
void block_16bit(const uint8_t* s, uint32_t* d, size_t stride) {
  // Fetched once per block, which keeps the check on the static's initialisation out of the texel
  // loop.
  const std::array<uint32_t, 65536>& table = colour_tables().*Table;
  for (uint32_t r = 0; r < 4; ++r, d += stride) {
    for (uint32_t c = 0; c < 4; ++c) d[c] = table[be16(s + (r * 4 + c) * 2)];
  }
}

void block_rgba8(const uint8_t* s, uint32_t* d, size_t stride) {
  for (uint32_t r = 0; r < 4; ++r, d += stride) {
    for (uint32_t c = 0; c < 4; ++c) {
      const uint32_t i = (r * 4 + c) * 2;
      // The 64 bytes are two halves: 32 bytes of alpha and red pairs, then 32 bytes of green and
      // blue pairs. Texel 0 takes A from byte 0, R from byte 1, G from byte 32 and B from byte 33.
      d[c] = pack(s[i + 1], s[32 + i], s[33 + i], s[i]);
    }
  }
}

// The four colours of a CMPR or BC1 block from its two RGB565 end points, per channel on
// the widened values. `transparentBlack`: BC1's fourth colour in the three-colour case.
void block_palette(uint32_t c0, uint32_t c1, bool transparentBlack, uint32_t (&pal)[4]) {
  // c0 and c1 index the table directly and so must be 16-bit values, already in host order.
  const std::array<uint32_t, 65536>& table = colour_tables().rgb565;
  pal[0] = table[c0];
  pal[1] = table[c1];
  uint32_t e2 = 0, e3 = 0;
  // Only R, G and B are blended; the loop stops before the alpha byte, which is set separately
  // below.
  for (uint32_t shift = 0; shift < 24; shift += 8) {
    const uint32_t a = (pal[0] >> shift) & 0xFF;
    const uint32_t b = (pal[1] >> shift) & 0xFF;
    // The raw 16-bit end points are compared, not the widened colours, because their order is what
    // selects the mode; equal end points count as the three-colour case. In the four-colour case,
    // channels of 255 and 0 give 1275 >> 3 = 159 and 765 >> 3 = 95.
    if (c0 > c1) {
      e2 |= ((5 * a + 3 * b) >> 3) << shift;
      e3 |= ((3 * a + 5 * b) >> 3) << shift;
    } else {
      e2 |= ((a + b) >> 1) << shift;
    }
  }
  pal[2] = e2 | 0xFF000000u;
  if (c0 > c1) {
    pal[3] = e3 | 0xFF000000u;
  } else {
    pal[3] = transparentBlack ? 0u : e2;  // the averaged colour, alpha 0
  }
}

void block_cmpr(const uint8_t* s, uint32_t* d, size_t stride) {
  // An 8 x 8 block is four 4 x 4 sub-blocks of 8 bytes each, in the order top left, top right,
  // bottom left, bottom right.
  for (uint32_t sub = 0; sub < 4; ++sub, s += 8) {
    uint32_t pal[4];
    block_palette(be16(s), be16(s + 2), false, pal);
    // Bit 1 of sub moves down four rows and bit 0 moves right four texels, so sub 3 starts at d +
    // 4 * stride + 4.
    uint32_t* q = d + (sub >> 1) * 4 * stride + (sub & 1) * 4;
    for (uint32_t r = 0; r < 4; ++r, q += stride) {
      // One byte per row, with the leftmost texel in the top two bits. BC1 below runs the other
      // way, from the lowest bits up.
      const uint32_t bits = s[4 + r];
      q[0] = pal[bits >> 6];
      q[1] = pal[(bits >> 4) & 3];
      q[2] = pal[(bits >> 2) & 3];
      q[3] = pal[bits & 3];
    }
  }
}

void block_bc1(const uint8_t* s, uint32_t* d, size_t stride) {
  uint32_t pal[4];
  // Unlike CMPR, the end points are little-endian, and the fourth colour of the three-colour case
  // is zero in all channels.
  block_palette(le16(s), le16(s + 2), true, pal);
  const uint32_t bits = le32(s + 4);
  for (uint32_t r = 0; r < 4; ++r, d += stride) {
    // The selector of row 1, column 2 sits at bit 2 * (4 + 2) = 12.
    for (uint32_t c = 0; c < 4; ++c) d[c] = pal[(bits >> (2 * (4 * r + c))) & 3];
  }
}

// ---- Blocks of the colour-index formats (16-bit indices) ----

void block_c4(const uint8_t* s, uint16_t* d, size_t stride) {
  for (uint32_t r = 0; r < 8; ++r, d += stride) {
    for (uint32_t c = 0; c < 4; ++c) {
      const uint8_t v = s[r * 4 + c];
      // Indices are stored as they are, not widened like intensities, because they are looked up
      // in a palette later.
      d[2 * c] = static_cast<uint16_t>(v >> 4);
      d[2 * c + 1] = static_cast<uint16_t>(v & 15);
    }
  }
}

void block_c8(const uint8_t* s, uint16_t* d, size_t stride) {
  for (uint32_t r = 0; r < 4; ++r, d += stride) {
    for (uint32_t c = 0; c < 8; ++c) d[c] = s[r * 8 + c];
  }
}

void block_c14x2(const uint8_t* s, uint16_t* d, size_t stride) {
  for (uint32_t r = 0; r < 4; ++r, d += stride) {
    // An index has 14 bits; the top two bits of the word are dropped, so 0xC005 becomes 5.
    for (uint32_t c = 0; c < 4; ++c) d[c] = static_cast<uint16_t>(be16(s + (r * 4 + c) * 2) & 0x3FFF);
  }
}

bool is_index_format(uint32_t format) { return format == GX_TF_C4 || format == GX_TF_C8 || format == GX_TF_C14X2; }

// Indices of the three colour-index formats into `out` (the caller fills it beforehand
// with what a missing texel gets). Returns whether every block was there.
bool decode_indices(uint32_t format, uint32_t width, uint32_t height, uint32_t mips, std::span<const uint8_t> data,
                    uint16_t* out) {
  switch (format) {
    case GX_TF_C4: return walk_blocks<uint16_t, 8, 8, 32, block_c4>(data, out, width, height, mips);
    case GX_TF_C8: return walk_blocks<uint16_t, 8, 4, 32, block_c8>(data, out, width, height, mips);
    // Everything else is read as C14X2, so callers must test is_index_format first.
    default: return walk_blocks<uint16_t, 4, 4, 32, block_c14x2>(data, out, width, height, mips);
  }
}

bool decode_colour(uint32_t format, uint32_t width, uint32_t height, uint32_t mips, std::span<const uint8_t> data,
                   uint32_t* out) {
  switch (format) {
    case GX_TF_I4: return walk_blocks<uint32_t, 8, 8, 32, block_i4>(data, out, width, height, mips);
    case GX_TF_I8: return walk_blocks<uint32_t, 8, 4, 32, block_i8>(data, out, width, height, mips);
    case GX_TF_IA4: return walk_blocks<uint32_t, 8, 4, 32, block_ia4>(data, out, width, height, mips);
    case GX_TF_IA8: return walk_blocks<uint32_t, 4, 4, 32, block_ia8>(data, out, width, height, mips);
    case GX_TF_RGB565:
      return walk_blocks<uint32_t, 4, 4, 32, block_16bit<&ColourTables::rgb565>>(data, out, width, height, mips);
    case GX_TF_RGB5A3:
      return walk_blocks<uint32_t, 4, 4, 32, block_16bit<&ColourTables::rgb5a3>>(data, out, width, height, mips);
    case GX_TF_RGBA8: return walk_blocks<uint32_t, 4, 4, 64, block_rgba8>(data, out, width, height, mips);
    case GX_TF_CMPR: return walk_blocks<uint32_t, 8, 8, 32, block_cmpr>(data, out, width, height, mips);
    // The default decodes BC1. convert_texture makes that hold: by the time it calls this,
    // unknown, index and linear formats have been dealt with elsewhere.
    default: return walk_blocks<uint32_t, 4, 4, 8, block_bc1>(data, out, width, height, mips);
  }
}

// R8_PC and RG8_PC widened texel by texel over all levels.
bool expand_linear(uint32_t format, uint64_t texels, std::span<const uint8_t> data, uint32_t* out) {
  const uint64_t bytes = format == GX_TF_R8_PC ? 1 : 2;
  // Source and output both store their levels back to back, so no walk over the levels is needed.
  // A trailing half texel is ignored: 5 bytes of RG8_PC give 2 texels.
  const uint64_t present = std::min<uint64_t>(texels, data.size() / bytes);
  const uint8_t* s = data.data();
  if (format == GX_TF_R8_PC) {
    for (uint64_t i = 0; i < present; ++i) out[i] = s[i] * 0x01010101u;
  } else {
    // The first byte becomes the grey value and the second the alpha.
    for (uint64_t i = 0; i < present; ++i) out[i] = grey(s[2 * i], s[2 * i + 1]);
  }
  return present == texels;
}

void warn_short(uint32_t format, uint32_t width, uint32_t height, uint32_t mips, uint64_t needed, size_t given) {
  Log.warn("convert_texture: {} {}x{} with {} levels needs {} bytes, given {}; missing texels are zero",
           gx_format_name(format), width, height, mips, needed, given);
}

// RGBA8 level starts and sizes for the mip check.
struct Level {
  size_t offset;
  uint32_t width;
  uint32_t height;
};

}  // namespace

TextureCaps device_texture_caps() {
  // convert_texture and gx_texture_format take these answers as an argument and do not query the
  // device themselves.
  return {webgpu::texture_component_swizzle_supported(), webgpu::bc_textures_supported()};
}

GxFormatLayout gx_format_layout(uint32_t format) {
  switch (format) {
    case GX_TF_I4:
    case GX_TF_C4:
    case GX_TF_CMPR: return {8, 8, 32};
    case GX_TF_I8:
    case GX_TF_IA4:
    case GX_TF_C8: return {8, 4, 32};
    case GX_TF_IA8:
    case GX_TF_RGB565:
    case GX_TF_RGB5A3:
    case GX_TF_C14X2: return {4, 4, 32};
    case GX_TF_RGBA8: return {4, 4, 64};
    case GX_TF_R8_PC: return {1, 1, 1};
    case GX_TF_RG8_PC: return {1, 1, 2};
    case GX_TF_RGBA8_PC: return {1, 1, 4};
    case GX_TF_BC1_PC: return {4, 4, 8};
    // A blockBytes of 0 marks a format that cannot be converted: gx_source_size returns 0 for it
    // and convert_texture reports it as fatal.
    default: return {1, 1, 0};
  }
}

uint64_t gx_source_size(uint32_t format, uint32_t width, uint32_t height, uint32_t mips) {
  const GxFormatLayout layout = gx_format_layout(format);
  if (layout.blockBytes == 0 || width == 0 || height == 0) return 0;
  uint64_t total = 0;
  for (uint32_t level = 0; level < mips; ++level) {
    // Partial blocks count as whole ones. CMPR at 20 x 12 with 2 levels needs 3 * 2 blocks, then 2
    // * 1 for the 10 x 6 level: 8 blocks or 256 bytes.
    const uint64_t across = (level_side(width, level) + layout.blockWidth - 1) / layout.blockWidth;
    const uint64_t down = (level_side(height, level) + layout.blockHeight - 1) / layout.blockHeight;
    total += across * down * layout.blockBytes;
  }
  return total;
}

WGPUTextureFormat gx_texture_format(uint32_t gxFormat, uint32_t width, uint32_t height, const TextureCaps& caps,
                                    bool conversionTarget) {
  // Size and conversionTarget matter only for BC1_PC. Unknown formats fall through to RGBA8
  // without an error, so a caller that must reject them has to check the layout.
  switch (gxFormat) {
    case GX_TF_C4:
    case GX_TF_C8:
    case GX_TF_C14X2: return WGPUTextureFormat_R16Sint;
    case GX_TF_R8_PC: return caps.viewSwizzle ? WGPUTextureFormat_R8Unorm : WGPUTextureFormat_RGBA8Unorm;
    case GX_TF_RG8_PC: return caps.viewSwizzle ? WGPUTextureFormat_RG8Unorm : WGPUTextureFormat_RGBA8Unorm;
    case GX_TF_BC1_PC:
      // A render target cannot be compressed, nor can a texture whose size is not whole
      // blocks: both get the decoded texels.
      return caps.bcTextures && !conversionTarget && width % 4 == 0 && height % 4 == 0 && width != 0 && height != 0
                 ? WGPUTextureFormat_BC1RGBAUnorm
                 : WGPUTextureFormat_RGBA8Unorm;
    default: return WGPUTextureFormat_RGBA8Unorm;
  }
}

ConvertedTexture convert_texture(uint32_t format, uint32_t width, uint32_t height, uint32_t mips,
                                 std::span<const uint8_t> data, const TextureCaps& caps) {
  ConvertedTexture out;
  out.width = width;
  out.height = height;
  out.mips = mips;
  const GxFormatLayout layout = gx_format_layout(format);
  if (layout.blockBytes == 0) {
    Log.fatal("convert_texture: unknown texture format {}", format);
  }
  if (width == 0 || height == 0 || mips == 0) {
    // Nothing to decode and nothing to upload; the caller treats the undefined format as
    // a failed conversion.
    out.width = out.height = 0;
    out.mips = 1;
    return out;
  }
  out.format = gx_texture_format(format, width, height, caps, false);
  // The two counts differ in kind: needed is source bytes in whole blocks, texels is what is
  // visible. A 5 x 5 I8 image needs 2 blocks, 64 bytes, but yields 25 texels.
  const uint64_t needed = gx_source_size(format, width, height, mips);
  const uint64_t texels = texel_count(width, height, mips);

  // These cases need no decoding because the source already has the layout of out.format. BC1 is
  // tested through the chosen format, so the size and capability rules stay in gx_texture_format
  // alone.
  const bool unchanged = format == GX_TF_RGBA8_PC || (format == GX_TF_R8_PC && caps.viewSwizzle) ||
                         (format == GX_TF_RG8_PC && caps.viewSwizzle) ||
                         (format == GX_TF_BC1_PC && out.format == WGPUTextureFormat_BC1RGBAUnorm);
  // With enough source, out.data stays empty and the pixels to upload are those in the caller's
  // own `data`.
  if (unchanged) {
    if (data.size() < needed) {
      // The upload would read past the source: hand over a zero-padded copy instead.
      warn_short(format, width, height, mips, needed, data.size());
      out.data.resize(needed);
      // The test keeps a null pointer from an empty span away from memcpy, which does not allow
      // one even for zero bytes.
      if (!data.empty()) std::memcpy(out.data.data(), data.data(), data.size());
    }
    return out;
  }

  bool complete = true;
  if (is_index_format(format)) {
    // The decoders skip what the source does not cover, so the zeros that warn_short announces
    // have to be in the buffer already.
    out.data.resize(texels * 2);
    complete = decode_indices(format, width, height, mips, data, reinterpret_cast<uint16_t*>(out.data.data()));
  } else {
    out.data.resize(texels * 4);
    auto* texelsOut = reinterpret_cast<uint32_t*>(out.data.data());
    if (format == GX_TF_R8_PC || format == GX_TF_RG8_PC) {
      complete = expand_linear(format, texels, data, texelsOut);
    } else {
      complete = decode_colour(format, width, height, mips, data, texelsOut);
      // Index textures are not checked here, since averaging indices says nothing about colours;
      // convert_texture_palette checks them once the palette is applied.
      if (mips > 1 && format != GX_TF_BC1_PC) {
        out.hasArbitraryMips = arb_mip_check(width, height, mips, {out.data.data(), out.data.size()});
      }
    }
  }
  if (!complete) warn_short(format, width, height, mips, needed, data.size());
  return out;
}

// `format` is a GX_TF_ value, so a GX_TL_ one has to pass through tlut_texture_format first. The
// result is one row of RGBA8 texels, one for each entry.
ConvertedTexture convert_tlut(uint32_t format, uint32_t width, std::span<const uint8_t> data) {
  ConvertedTexture out;
  // A null table stands for IA8, which is unpacked directly in the loop.
  const std::array<uint32_t, 65536>* table = nullptr;
  switch (format) {
    case GX_TF_IA8: break;
    case GX_TF_RGB565: table = &colour_tables().rgb565; break;
    case GX_TF_RGB5A3: table = &colour_tables().rgb5a3; break;
    default: Log.fatal("convert_tlut: unsupported tlut format {}", format);
  }
  out.format = WGPUTextureFormat_RGBA8Unorm;
  out.width = width;
  out.height = 1;
  out.mips = 1;
  // No entries means empty data with a valid format; convert_texture_palette takes the empty data
  // as having no palette.
  if (width == 0) return out;
  out.data.resize(size_t{width} * 4);
  auto* texels = reinterpret_cast<uint32_t*>(out.data.data());
  // Two bytes per entry, rounded down: 7 bytes supply 3 entries and the last byte is ignored.
  const uint32_t present = static_cast<uint32_t>(std::min<size_t>(width, data.size() / 2));
  for (uint32_t i = 0; i < present; ++i) {
    const uint8_t* p = data.data() + size_t{i} * 2;
    texels[i] = table != nullptr ? (*table)[be16(p)] : grey(p[1], p[0]);
  }
  if (present < width) {
    Log.warn("convert_tlut: {} entries need {} bytes, given {}; missing entries are zero", width, size_t{width} * 2,
             data.size());
  }
  return out;
}

uint32_t tlut_texture_format(uint32_t tlutFormat) {
  switch (tlutFormat) {
    case GX_TL_IA8: return GX_TF_IA8;
    case GX_TL_RGB565: return GX_TF_RGB565;
    case GX_TL_RGB5A3: return GX_TF_RGB5A3;
    // No return follows, so this relies on Log.fatal not coming back.
    default: Log.fatal("tlut_texture_format: unsupported tlut format {}", tlut_format_name(tlutFormat));
  }
}

ConvertedTexture convert_texture_palette(uint32_t textureFormat, uint32_t width, uint32_t height, uint32_t mips,
                                         std::span<const uint8_t> textureData, uint32_t tlutFormat,
                                         uint16_t tlutEntries, std::span<const uint8_t> tlutData) {
  ConvertedTexture empty;
  // The results returned as `empty` keep their default fields and no data, which is how a caller
  // recognises them.
  if (!is_index_format(textureFormat) || width == 0 || height == 0 || mips == 0) return empty;
  const ConvertedTexture palette = convert_tlut(tlut_texture_format(tlutFormat), tlutEntries, tlutData);
  if (palette.data.empty()) return empty;

  const uint64_t texels = texel_count(width, height, mips);
  // A texel whose index bytes are missing gets an index no palette reaches.
  std::vector<uint16_t> indices(texels, 0xFFFF);
  if (!decode_indices(textureFormat, width, height, mips, textureData, indices.data())) {
    warn_short(textureFormat, width, height, mips, gx_source_size(textureFormat, width, height, mips),
               textureData.size());
  }
  ConvertedTexture out;
  out.format = WGPUTextureFormat_RGBA8Unorm;
  out.width = width;
  out.height = height;
  out.mips = mips;
  out.data.resize(texels * 4);
  const auto* pal = reinterpret_cast<const uint32_t*>(palette.data.data());
  auto* dst = reinterpret_cast<uint32_t*>(out.data.data());
  for (uint64_t i = 0; i < texels; ++i) {
    const uint16_t index = indices[i];
    // An index past the palette gives transparent black instead of a read out of bounds: with 16
    // entries, index 20 becomes 0.
    dst[i] = index < tlutEntries ? pal[index] : 0u;
  }
  out.hasArbitraryMips = arb_mip_check(width, height, mips, {out.data.data(), out.data.size()});
  return out;
}

bool arb_mip_check(uint32_t width, uint32_t height, uint32_t mips, std::span<const uint8_t> data) {
  // Also keeps the division by mips - 1 at the end away from zero. Both sides must be at least 1,
  // which the two converters ensure by returning early, because ew - 1 would wrap at 0.
  if (mips < 2) return false;
  // As many levels as the texture has: a 1024 x 1024 chain has 11.
  std::vector<Level> levels(mips);
  size_t offset = 0;
  for (uint32_t level = 0; level < mips; ++level) {
    levels[level] = {offset, level_side(width, level), level_side(height, level)};
    offset += size_t{levels[level].width} * levels[level].height * 4;
  }
  // A chain that is not complete in RGBA8 cannot be compared and counts as ordinary.
  if (data.size() < offset) return false;

  // The expected chain starts from level 0 and is then built only from itself. Stored levels are
  // compared with it but never fed back, so one unusual level does not hide the next.
  std::vector<uint8_t> expected(data.begin(), data.begin() + static_cast<ptrdiff_t>(size_t{width} * height * 4));
  uint32_t ew = width, eh = height;
  float total = 0.0f;
  for (uint32_t level = 1; level < mips; ++level) {
    const Level& l = levels[level];
    std::vector<uint8_t> next(size_t{l.width} * l.height * 4);
    for (uint32_t y = 0; y < l.height; ++y) {
      // The clamp takes effect when a side is already 1: both samples then hit the same row and
      // the average runs along the other axis only. With an odd side the last row goes unused, as
      // 5 rows give samples 0 to 3.
      const uint32_t y0 = std::min(2 * y, eh - 1), y1 = std::min(2 * y + 1, eh - 1);
      for (uint32_t x = 0; x < l.width; ++x) {
        const uint32_t x0 = std::min(2 * x, ew - 1), x1 = std::min(2 * x + 1, ew - 1);
        for (uint32_t c = 0; c < 4; ++c) {
          const uint32_t sum = expected[(size_t{y0} * ew + x0) * 4 + c] + expected[(size_t{y0} * ew + x1) * 4 + c] +
                               expected[(size_t{y1} * ew + x0) * 4 + c] + expected[(size_t{y1} * ew + x1) * 4 + c];
          // Adding 2 rounds to nearest: 1, 2, 2, 2 sum to 7 and give 2, where plain truncation
          // would give 1.
          next[(size_t{y} * l.width + x) * 4 + c] = static_cast<uint8_t>((sum + 2) >> 2);
        }
      }
    }
    uint64_t squares = 0;
    const uint8_t* stored = data.data() + l.offset;
    for (size_t i = 0; i < next.size(); ++i) {
      const int d = int{stored[i]} - int{next[i]};
      squares += static_cast<uint64_t>(d * d);
    }
    // The root mean square difference over all bytes of the level, alpha included, scaled so that
    // 256 would be 100. A uniform difference of 10 adds about 3.9.
    total += static_cast<float>(std::sqrt(static_cast<double>(squares) / static_cast<double>(next.size())) / 2.56);
    expected = std::move(next);
    ew = l.width;
    eh = l.height;
  }
  // The mean over the compared levels is tested, each level weighing the same whatever its size.
  return total / static_cast<float>(mips - 1) > kArbMipThreshold;
}

std::string gx_format_name(uint32_t format) {
  // Names more formats than can be converted: the Z and CTF ones have no entry in
  // gx_format_layout. Unknown values are printed as a number, such as GXTexFmt(99), so a log
  // message can always be formed.
  switch (format) {
    case GX_TF_I4: return "GX_TF_I4";
    case GX_TF_I8: return "GX_TF_I8";
    case GX_TF_IA4: return "GX_TF_IA4";
    case GX_TF_IA8: return "GX_TF_IA8";
    case GX_TF_RGB565: return "GX_TF_RGB565";
    case GX_TF_RGB5A3: return "GX_TF_RGB5A3";
    case GX_TF_RGBA8: return "GX_TF_RGBA8";
    case GX_TF_C4: return "GX_TF_C4";
    case GX_TF_C8: return "GX_TF_C8";
    case GX_TF_C14X2: return "GX_TF_C14X2";
    case GX_TF_CMPR: return "GX_TF_CMPR";
    case GX_TF_Z8: return "GX_TF_Z8";
    case GX_TF_Z16: return "GX_TF_Z16";
    case GX_TF_Z24X8: return "GX_TF_Z24X8";
    case GX_CTF_R4: return "GX_CTF_R4";
    case GX_CTF_RA4: return "GX_CTF_RA4";
    case GX_CTF_RA8: return "GX_CTF_RA8";
    case GX_CTF_YUVA8: return "GX_CTF_YUVA8";
    case GX_CTF_A8: return "GX_CTF_A8";
    case GX_CTF_R8: return "GX_CTF_R8";
    case GX_CTF_G8: return "GX_CTF_G8";
    case GX_CTF_B8: return "GX_CTF_B8";
    case GX_CTF_RG8: return "GX_CTF_RG8";
    case GX_CTF_GB8: return "GX_CTF_GB8";
    case GX_CTF_Z4: return "GX_CTF_Z4";
    case GX_CTF_Z8M: return "GX_CTF_Z8M";
    case GX_CTF_Z8L: return "GX_CTF_Z8L";
    case GX_CTF_Z16L: return "GX_CTF_Z16L";
    case GX_TF_R8_PC: return "GX_TF_R8_PC";
    case GX_TF_RG8_PC: return "GX_TF_RG8_PC";
    case GX_TF_RGBA8_PC: return "GX_TF_RGBA8_PC";
    case GX_TF_BC1_PC: return "GX_TF_BC1_PC";
    default: return fmt::format("GXTexFmt({})", format);
  }
}

std::string tlut_format_name(uint32_t format) {
  // Takes GX_TL_ values, which are numbered separately from the GX_TF_ ones that gx_format_name
  // takes.
  switch (format) {
    case GX_TL_IA8: return "GX_TL_IA8";
    case GX_TL_RGB565: return "GX_TL_RGB565";
    case GX_TL_RGB5A3: return "GX_TL_RGB5A3";
    default: return fmt::format("GXTlutFmt({})", format);
  }
}

}  // namespace doredo::gfx
