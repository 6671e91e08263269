// Engine textures as game data holds them: a 128-byte big-endian header followed by its
// levels (GX tiles, each level's bytes from its own size) and its palette, with the offsets
// the header names counted from its first byte. The sizes are worked out here from the GX
// tile rules, apart from the engine's own, so that tests check one against the other. Used
// by the texture tests, the lens-flare tests and the fuzz seeds.
#pragma once

#include <stdint.h>

#include <vector>

namespace kxtexw {

// GX tile of an engine format code: width, height and bytes of one tile; all zero for a
// code the engine does not know.
struct Tile {
  uint32_t w, h, bytes;
};
inline Tile tile_of(int32_t format) {
  switch (format) {
    case 0:  // C4
    case 64:  // I4
    case 176:  // CMPR
      return {8, 8, 32};
    case 1:  // C8
    case 65:  // IA4
    case 66:  // I8
    case 160:  // I8 / A8
      return {8, 4, 32};
    case 48:  // C14X2
    case 67:  // IA8
    case 68:  // RGB565
    case 144:  // RGB5A3
      return {4, 4, 32};
    case 69:  // RGBA8
      return {4, 4, 64};
    default: return {0, 0, 0};
  }
}

// Palette entries of a palette format, 0 for a direct one.
inline uint32_t palette_entries(int32_t format) {
  return format == 0 ? 16 : format == 1 ? 256 : format == 48 ? 1024 : 0;
}

inline uint32_t level_bytes(int32_t format, uint32_t w, uint32_t h) {
  const Tile t = tile_of(format);
  if (t.bytes == 0) return 0;
  return (w + t.w - 1) / t.w * ((h + t.h - 1) / t.h) * t.bytes;
}

struct Texture {
  uint16_t width = 8, height = 8;
  int32_t format = 64;
  uint8_t levels = 1;
  uint32_t tlutFormat = 0;  // 1 IA8, 2 RGB565, 3 RGB5A3; palette formats only
  uint8_t fill = 0x5A;  // texel and palette bytes
};

// The header's offsets into the bytes: levels one after another from 128, then the palette.
struct Layout {
  std::vector<uint32_t> levels;
  uint32_t palette = 0;
  uint32_t end = 0;
};

inline Layout layout_of(const Texture& t) {
  Layout l;
  uint32_t at = 128;
  uint32_t w = t.width, h = t.height;
  for (uint32_t i = 0; i < t.levels && i < 8; ++i) {
    l.levels.push_back(at);
    at += level_bytes(t.format, w, h);
    w = w > 1 ? w / 2 : 1;
    h = h > 1 ? h / 2 : 1;
  }
  if (palette_entries(t.format) != 0) {
    at = (at + 31) & ~31u;
    l.palette = at;
    at += palette_entries(t.format) * 2;
  }
  l.end = at;
  return l;
}

inline void put16(std::vector<uint8_t>& b, size_t at, uint16_t v) { b[at] = uint8_t(v >> 8), b[at + 1] = uint8_t(v); }
inline void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  b[at] = uint8_t(v >> 24), b[at + 1] = uint8_t(v >> 16), b[at + 2] = uint8_t(v >> 8), b[at + 3] = uint8_t(v);
}

// Header field offsets.
constexpr size_t kMipLevels = 5, kFormat = 8, kTlutFormat = 12, kMipData = 0x28, kTlutData = 0x48;

inline std::vector<uint8_t> texture(const Texture& t) {
  const Layout l = layout_of(t);
  std::vector<uint8_t> b(l.end, t.fill);
  for (size_t i = 0; i < 128; ++i) b[i] = 0;
  put16(b, 0, t.width);
  put16(b, 2, t.height);
  b[kMipLevels] = t.levels;
  put32(b, kFormat, uint32_t(t.format));
  put32(b, kTlutFormat, t.tlutFormat);
  put32(b, 0x18, 2);  // min filter linear
  put32(b, 0x1C, 2);  // mag filter linear
  for (size_t i = 0; i < l.levels.size(); ++i) put32(b, kMipData + 4 * i, l.levels[i]);
  put32(b, kTlutData, l.palette);
  put32(b, 0x4C, l.end - 128);  // total size
  return b;
}

}  // namespace kxtexw
