// Lens-flare files as a room's resource holds them (big-endian): the 28-byte header, the
// elements, the texture entries, then per entry its texture (a 128-byte engine texture
// header and its texels, see kx_texture_writer.h) at 32-byte alignment. Used by the flare
// tests and the fuzz seeds.
#pragma once

#include <stdint.h>
#include <string.h>

#include <vector>

#include "kx_texture_writer.h"

namespace flarew {

struct Element {
  uint8_t type;  // 1: on the sun; else along the axis
  uint16_t texture;
  float position;
  float scale;
};

struct TextureEntry {
  uint16_t id;
  uint16_t width, height;
  int32_t format = 64;  // I4
};

inline void putf(std::vector<uint8_t>& b, size_t at, float v) {
  uint32_t bits;
  memcpy(&bits, &v, 4);
  kxtexw::put32(b, at, bits);
}

// Offsets of the texture headers, in entry order, of a file made by flare_file.
inline std::vector<uint32_t> texture_offsets(const std::vector<uint8_t>& b) {
  const uint32_t textures = uint32_t(b[4]) << 8 | b[5], elements = uint32_t(b[6]) << 8 | b[7];
  std::vector<uint32_t> out;
  for (uint32_t i = 0; i < textures; ++i) {
    const size_t at = 28 + elements * 12 + i * 8 + 4;
    out.push_back(uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3]);
  }
  return out;
}

inline std::vector<uint8_t> flare_file(uint32_t far, uint32_t mid, uint32_t nearD, float onScreen, float offScreen,
                                       const std::vector<Element>& elements,
                                       const std::vector<TextureEntry>& textures) {
  const size_t tables = 28 + elements.size() * 12 + textures.size() * 8;
  std::vector<uint8_t> b((tables + 31) & ~size_t(31), 0);
  b[0] = 0x7B, b[1] = 0x1E, b[2] = 0xE3, b[3] = 0xF0;
  kxtexw::put16(b, 4, uint16_t(textures.size()));
  kxtexw::put16(b, 6, uint16_t(elements.size()));
  kxtexw::put32(b, 8, far);
  kxtexw::put32(b, 12, mid);
  kxtexw::put32(b, 16, nearD);
  putf(b, 20, onScreen);
  putf(b, 24, offScreen);
  for (size_t i = 0; i < elements.size(); ++i) {
    const size_t at = 28 + i * 12;
    b[at] = elements[i].type;
    kxtexw::put16(b, at + 2, elements[i].texture);
    putf(b, at + 4, elements[i].position);
    putf(b, at + 8, elements[i].scale);
  }
  for (size_t i = 0; i < textures.size(); ++i) {
    const size_t at = 28 + elements.size() * 12 + i * 8;
    kxtexw::Texture t;
    t.width = textures[i].width;
    t.height = textures[i].height;
    t.format = textures[i].format;
    t.tlutFormat = kxtexw::palette_entries(t.format) != 0 ? 2 : 0;
    const std::vector<uint8_t> texture = kxtexw::texture(t);
    kxtexw::put16(b, at, textures[i].id);
    kxtexw::put32(b, at + 4, uint32_t(b.size()));
    b.insert(b.end(), texture.begin(), texture.end());
    b.resize((b.size() + 31) & ~size_t(31), 0);
  }
  return b;
}

}  // namespace flarew
