/*
 * Reads single texels by turning a format, a level and (x, y) into the byte offset of a block and
 * the texel's place inside it, then decoding those bytes. The colour and index readers share that
 * path, and the two whole-texture decoders call them position by position, appending four bytes
 * per texel. Nothing is kept between calls, so the offset is worked out again for each texel. The
 * standard BC1 reader has its own block arithmetic and palette, so it depends on none of the
 * offset code.
 */
#include "support/gx_texel_reference.h"

#include <algorithm>

namespace gx_ref {
namespace {

struct Tile {
  uint32_t w, h, bytes;
  bool linear;  // blocks in raster order of texels (the PC formats)
};

// A format outside the table gets zero bytes per block, so its sizes and offsets are 0 and the
// length checks pass; the format switches in texel and index then return none.
Tile tile_of(uint32_t format) {
  switch (format) {
    case 0:
    case 8:
    case 14: return {8, 8, 32, false};  // I4, C4, CMPR
    case 1:
    case 2:
    case 9: return {8, 4, 32, false};  // I8, IA4, C8
    case 3:
    case 4:
    case 5:
    case 10: return {4, 4, 32, false};
    case 6: return {4, 4, 64, false};  // RGBA8
    case 65: return {1, 1, 1, true};  // R8_PC
    case 67: return {1, 1, 2, true};  // RG8_PC
    case 70: return {1, 1, 4, true};  // RGBA8_PC
    case 78: return {4, 4, 8, true};  // BC1_PC
    default: return {1, 1, 0, true};
  }
}

// A side halves per level, rounding down, and stops at 1: 10, 5, 2, 1, 1. The level must stay
// below 32, the width of the shift.
uint32_t side(uint32_t s, uint32_t level) { return std::max<uint32_t>(s >> level, 1); }

// A partly covered block takes its full size: a 10x4 CMPR level needs 2x1 blocks, 64 bytes.
size_t level_size(uint32_t format, uint32_t w, uint32_t h) {
  const Tile t = tile_of(format);
  return size_t{(w + t.w - 1) / t.w} * ((h + t.h - 1) / t.h) * t.bytes;
}

// Repeats the high bits in the low ones, so 0 stays 0 and the largest value becomes 255. Five
// bits: 16 gives 128 | 4 = 132. The value must already fit in `bits`; the default case is 6 bits.
uint8_t widen(uint32_t v, int bits) {
  switch (bits) {
    case 3: return static_cast<uint8_t>((v << 5) | (v << 2) | (v >> 1));
    case 4: return static_cast<uint8_t>(v * 17);
    case 5: return static_cast<uint8_t>((v << 3) | (v >> 2));
    default: return static_cast<uint8_t>((v << 2) | (v >> 4));
  }
}

// The value must fit in 16 bits, since the red part is shifted down without a mask.
Rgba rgb565(uint32_t v) { return {widen(v >> 11, 5), widen((v >> 5) & 63, 6), widen(v & 31, 5), 255}; }
// The top bit chooses the layout: set means opaque with 5 bits a channel, clear means 3 bits of
// alpha and 4 a channel. 0x3F00 gives red 255 and alpha 109.
Rgba rgb5a3(uint32_t v) {
  if (v & 0x8000) return {widen((v >> 10) & 31, 5), widen((v >> 5) & 31, 5), widen(v & 31, 5), 255};
  return {widen((v >> 8) & 15, 4), widen((v >> 4) & 15, 4), widen(v & 15, 4), widen((v >> 12) & 7, 3)};
}

// The byte position of the block that holds (x, y), and the texel's place inside it.
struct Where {
  // Counted from the start of the whole source, so it includes the levels before this one.
  size_t block;
  uint32_t tx, ty;
};
Where where(uint32_t format, uint32_t width, uint32_t height, uint32_t level, uint32_t x, uint32_t y) {
  const Tile t = tile_of(format);
  const uint32_t lw = side(width, level);
  // Blocks per row come from the level's own width, rounded up. For I8 (8x4 blocks) and width 10
  // there are 2, so texel (9, 5) is in block 1 * 2 + 1 = 3, at byte 96 of the level, place (1, 1).
  // Nothing checks that (x, y) lies inside the level.
  const size_t across = (lw + t.w - 1) / t.w;
  const size_t blockIndex = size_t{y / t.h} * across + x / t.w;
  return {level_offset(format, width, height, level) + blockIndex * t.bytes, x % t.w, y % t.h};
}

// The four colours of a CMPR or BC1 block from its end points, per channel.
std::array<Rgba, 4> end_point_palette(uint32_t c0, uint32_t c1, bool bc1) {
  const Rgba a = rgb565(c0), b = rgb565(c1);
  std::array<Rgba, 4> pal{a, b, {}, {}};
  for (int c = 0; c < 3; ++c) {
    // The order of the raw 16-bit end points picks the mode, not the widened colours. The first
    // mode mixes in eighths: 255 and 0 give 159 and 95.
    if (c0 > c1) {
      pal[2][c] = static_cast<uint8_t>((5 * a[c] + 3 * b[c]) >> 3);
      pal[3][c] = static_cast<uint8_t>((3 * a[c] + 5 * b[c]) >> 3);
    } else {
      pal[2][c] = static_cast<uint8_t>((a[c] + b[c]) >> 1);
      // In the other mode the fourth entry is transparent, but CMPR keeps the midpoint colour
      // under the zero alpha where the BC1 variant has black.
      pal[3][c] = bc1 ? 0 : pal[2][c];
    }
  }
  pal[2][3] = 255;
  pal[3][3] = c0 > c1 ? 255 : 0;
  return pal;
}

}  // namespace

size_t level_offset(uint32_t format, uint32_t width, uint32_t height, uint32_t level) {
  size_t offset = 0;
  // For a 16x16 CMPR texture level 0 takes 128 bytes and level 1 takes 32, so level 2 starts at
  // 160.
  for (uint32_t l = 0; l < level; ++l) offset += level_size(format, side(width, l), side(height, l));
  return offset;
}

size_t source_size(uint32_t format, uint32_t width, uint32_t height, uint32_t mips) {
  // The levels are packed without gaps, so the total is the offset at which one more level would
  // start.
  return level_offset(format, width, height, mips);
}

std::optional<Rgba> texel(uint32_t format, const std::vector<uint8_t>& src, uint32_t width, uint32_t height,
                          uint32_t level, uint32_t x, uint32_t y) {
  const Tile t = tile_of(format);
  const Where w = where(format, width, height, level, x, y);
  // The whole block must be present: a source cut inside a block loses every texel of that block,
  // even those whose bytes are there. The reads below rely on this check.
  if (w.block + t.bytes > src.size()) return std::nullopt;
  const uint8_t* b = src.data() + w.block;
  const uint32_t i = w.ty * t.w + w.tx;  // texel number inside the block, row by row
  switch (format) {
    case 0: {  // I4: two texels a byte, the left one in the high nibble
      const uint8_t byte = b[i / 2];
      const uint8_t v = widen((i % 2 == 0) ? byte >> 4 : byte & 15, 4);
      return Rgba{v, v, v, v};
    }
    case 1: return Rgba{b[i], b[i], b[i], b[i]};
    case 2: {
      const uint8_t in = widen(b[i] & 15, 4), a = widen(b[i] >> 4, 4);
      return Rgba{in, in, in, a};
    }
    // Alpha comes first in the byte pair, then intensity.
    case 3: return Rgba{b[2 * i + 1], b[2 * i + 1], b[2 * i + 1], b[2 * i]};
    case 4: return rgb565(uint32_t{b[2 * i]} << 8 | b[2 * i + 1]);
    case 5: return rgb5a3(uint32_t{b[2 * i]} << 8 | b[2 * i + 1]);
    // The 64-byte block is split: alpha and red pairs in the first 32 bytes, green and blue in the
    // second. Texel 3 has A, R at 6, 7 and G, B at 38, 39.
    case 6: return Rgba{b[2 * i + 1], b[32 + 2 * i], b[33 + 2 * i], b[2 * i]};
    case 14: {  // CMPR: four 4x4 sub-blocks, top-left, top-right, bottom-left, bottom-right
      const uint8_t* s = b + 8 * ((w.ty / 4) * 2 + w.tx / 4);
      const auto pal = end_point_palette(uint32_t{s[0]} << 8 | s[1], uint32_t{s[2]} << 8 | s[3], false);
      // One index byte per row, with the left texel in the top two bits: column 1 shifts by 4.
      return pal[(s[4 + w.ty % 4] >> (6 - 2 * (w.tx % 4))) & 3];
    }
    case 65: return Rgba{b[0], b[0], b[0], b[0]};
    case 67: return Rgba{b[0], b[0], b[0], b[1]};
    case 70: return Rgba{b[0], b[1], b[2], b[3]};
    case 78: {  // BC1: little-endian end points and index word
      const auto pal = end_point_palette(uint32_t{b[1]} << 8 | b[0], uint32_t{b[3]} << 8 | b[2], true);
      const uint32_t bits = uint32_t{b[4]} | uint32_t{b[5]} << 8 | uint32_t{b[6]} << 16 | uint32_t{b[7]} << 24;
      // Here the first texel sits in the lowest bits, the reverse of CMPR: (1, 2) shifts by 18.
      return pal[(bits >> (2 * (4 * w.ty + w.tx))) & 3];
    }
    default: return std::nullopt;
  }
}

std::optional<uint16_t> index(uint32_t format, const std::vector<uint8_t>& src, uint32_t width, uint32_t height,
                              uint32_t level, uint32_t x, uint32_t y) {
  const Tile t = tile_of(format);
  const Where w = where(format, width, height, level, x, y);
  if (w.block + t.bytes > src.size()) return std::nullopt;
  const uint8_t* b = src.data() + w.block;
  const uint32_t i = w.ty * t.w + w.tx;
  switch (format) {
    case 8: return static_cast<uint16_t>((i % 2 == 0) ? b[i / 2] >> 4 : b[i / 2] & 15);
    case 9: return b[i];
    // Indices are 14 bits wide, so the top two bits are dropped: 0xC005 reads as 5.
    case 10: return static_cast<uint16_t>((uint32_t{b[2 * i]} << 8 | b[2 * i + 1]) & 0x3FFF);
    default: return std::nullopt;
  }
}

Rgba tlut_entry(uint32_t tlutFormat, const std::vector<uint8_t>& tlut, uint32_t i) {
  // There is no length check here, so the palette must hold at least 2 * i + 2 bytes.
  const uint32_t v = uint32_t{tlut[2 * i]} << 8 | tlut[2 * i + 1];
  switch (tlutFormat) {
    case 0: return {tlut[2 * i + 1], tlut[2 * i + 1], tlut[2 * i + 1], tlut[2 * i]};
    case 1: return rgb565(v);
    default: return rgb5a3(v);
  }
}

std::vector<uint8_t> decode_rgba(uint32_t format, const std::vector<uint8_t>& src, uint32_t width, uint32_t height,
                                 uint32_t mips) {
  std::vector<uint8_t> out;
  for (uint32_t level = 0; level < mips; ++level) {
    for (uint32_t y = 0; y < side(height, level); ++y) {
      for (uint32_t x = 0; x < side(width, level); ++x) {
        // Filling in zeros keeps the output length the same for a source that is cut short.
        const Rgba p = texel(format, src, width, height, level, x, y).value_or(Rgba{0, 0, 0, 0});
        out.insert(out.end(), p.begin(), p.end());
      }
    }
  }
  return out;
}

std::vector<uint8_t> decode_palette(uint32_t format, const std::vector<uint8_t>& src, uint32_t width, uint32_t height,
                                    uint32_t mips, uint32_t tlutFormat, const std::vector<uint8_t>& tlut,
                                    uint32_t entries) {
  std::vector<uint8_t> out;
  for (uint32_t level = 0; level < mips; ++level) {
    for (uint32_t y = 0; y < side(height, level); ++y) {
      for (uint32_t x = 0; x < side(width, level); ++x) {
        const std::optional<uint16_t> i = index(format, src, width, height, level, x, y);
        // The entry count is tested before the palette is read; `tlut` must therefore hold 2 *
        // entries bytes.
        const Rgba p = i && *i < entries ? tlut_entry(tlutFormat, tlut, *i) : Rgba{0, 0, 0, 0};
        out.insert(out.end(), p.begin(), p.end());
      }
    }
  }
  return out;
}

Rgba bc1_standard(const std::vector<uint8_t>& src, uint32_t width, uint32_t x, uint32_t y) {
  const size_t across = (width + 3) / 4;
  // Unlike texel, this does not check the length: `src` must hold the whole block.
  const uint8_t* b = src.data() + (size_t{y / 4} * across + x / 4) * 8;
  const uint32_t c0 = uint32_t{b[1]} << 8 | b[0], c1 = uint32_t{b[3]} << 8 | b[2];
  const Rgba a = rgb565(c0), e = rgb565(c1);
  std::array<Rgba, 4> pal{a, e, {}, {}};
  for (int c = 0; c < 3; ++c) {
    if (c0 > c1) {
      // Adding 1 before the division rounds to the nearest value: 255 and 0 give 170 and 85.
      pal[2][c] = static_cast<uint8_t>((2 * a[c] + e[c] + 1) / 3);
      pal[3][c] = static_cast<uint8_t>((a[c] + 2 * e[c] + 1) / 3);
    } else {
      pal[2][c] = static_cast<uint8_t>((a[c] + e[c] + 1) / 2);
      pal[3][c] = 0;
    }
  }
  pal[2][3] = 255;
  pal[3][3] = c0 > c1 ? 255 : 0;
  const uint32_t bits = uint32_t{b[4]} | uint32_t{b[5]} << 8 | uint32_t{b[6]} << 16 | uint32_t{b[7]} << 24;
  return pal[(bits >> (2 * (4 * (y % 4) + x % 4))) & 3];
}

std::vector<uint8_t> random_bytes(size_t size, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> out(size);
  // Keeps the low byte of each draw. The standard fixes the mt19937 sequence, so a seed gives the
  // same bytes on any platform.
  for (uint8_t& b : out) b = static_cast<uint8_t>(rng());
  return out;
}

}  // namespace gx_ref
