// Lens-flare files as a room gives them, for the flare tests and the flare fuzz target's
// seeds: the header with its three distances and two glare scales, the elements, the
// texture entries, and one 128-byte texture header per entry (its level at offset 0x80,
// a 16-byte pixel block after it).
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <vector>

#include "doredo/byte_order.hpp"

namespace flarewriter {

struct Element {
  uint8_t type;
  uint16_t texture;
  float position;
  float scale;
};

struct TextureEntry {
  uint16_t id;
  uint16_t width, height;
};

inline void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) { doredo::store_be32(&b[at], v); }
inline void put16(std::vector<uint8_t>& b, size_t at, uint16_t v) { doredo::store_be16(&b[at], v); }
inline void putf(std::vector<uint8_t>& b, size_t at, float v) {
  uint32_t bits;
  memcpy(&bits, &v, 4);
  put32(b, at, bits);
}

inline std::vector<uint8_t> flare_file(uint32_t far, uint32_t mid, uint32_t nearD, float onScreen, float offScreen,
                                       const std::vector<Element>& elements,
                                       const std::vector<TextureEntry>& textures) {
  const size_t tables = 28 + elements.size() * 12 + textures.size() * 8;
  const size_t first = (tables + 31) & ~size_t(31);
  std::vector<uint8_t> b(first + textures.size() * 160, 0);
  b[0] = 0x7B, b[1] = 0x1E, b[2] = 0xE3, b[3] = 0xF0;
  put16(b, 4, uint16_t(textures.size()));
  put16(b, 6, uint16_t(elements.size()));
  put32(b, 8, far);
  put32(b, 12, mid);
  put32(b, 16, nearD);
  putf(b, 20, onScreen);
  putf(b, 24, offScreen);
  for (size_t i = 0; i < elements.size(); ++i) {
    const size_t at = 28 + i * 12;
    b[at] = elements[i].type;
    put16(b, at + 2, elements[i].texture);
    putf(b, at + 4, elements[i].position);
    putf(b, at + 8, elements[i].scale);
  }
  for (size_t i = 0; i < textures.size(); ++i) {
    const size_t at = 28 + elements.size() * 12 + i * 8;
    const size_t header = first + i * 160;
    put16(b, at, textures[i].id);
    put32(b, at + 4, uint32_t(header));
    put16(b, header, textures[i].width);
    put16(b, header + 2, textures[i].height);
    b[header + 5] = 1;              // one level
    put32(b, header + 0x28, 0x80);  // level 0 after the header
  }
  return b;
}

// Far 300, mid 200, near 50; glare scales 0.6 on screen and 0.3 off it.
inline std::vector<uint8_t> standard_file() {
  return flare_file(300, 200, 50, 0.6f, 0.3f, {{1, 3, 0.0f, 1.0f}, {0, 5, 1.5f, 0.5f}}, {{3, 32, 16}, {5, 64, 64}});
}

}  // namespace flarewriter
