// Word sheets of the battle menus as the disc's texture entries hold them: a 128-byte
// big-endian header (width, height, format 0x90, texels at 128) and 4 x 4 tiles of 16-bit
// RGB5A3 texels, painted with navy letters in rings and bars at the places a test names.
// Used by the title word's tests, its fuzz seeds and its benchmark.
#pragma once

#include <stdint.h>

#include <vector>

namespace wordsheet {

// The lettering's navy (RGB555 2, 3, 20) and a light grey beside it.
constexpr uint16_t kNavy = 0x8000 | 2 << 10 | 3 << 5 | 20;
constexpr uint16_t kGrey = 0x8000 | 24 << 10 | 24 << 5 | 24;

struct Sheet {
  int w = 0, h = 0;
  std::vector<uint16_t> px;  // row by row
  Sheet(int width, int height, uint16_t fill = kGrey) : w(width), h(height), px(size_t(width) * size_t(height), fill) {}
  void set(int x, int y, uint16_t v) {
    if (x >= 0 && y >= 0 && x < w && y < h) px[size_t(y) * size_t(w) + size_t(x)] = v;
  }
  // Rows y0 to y1, columns a to b - 1, as a ring of `stroke` pixels (a letter with a hole).
  void ring(int y0, int y1, int a, int b, int stroke = 3) {
    for (int y = y0; y <= y1; ++y) {
      for (int x = a; x < b; ++x) {
        if (y < y0 + stroke || y > y1 - stroke || x < a + stroke || x >= b - stroke) set(x, y, kNavy);
      }
    }
  }
  // An L: the left bar and the foot.
  void ell(int y0, int y1, int a, int b, int stroke = 3) {
    for (int y = y0; y <= y1; ++y) {
      for (int x = a; x < b; ++x) {
        if (x < a + stroke || y > y1 - stroke) set(x, y, kNavy);
      }
    }
  }
  void block(int y0, int y1, int a, int b) {
    for (int y = y0; y <= y1; ++y) {
      for (int x = a; x < b; ++x) set(x, y, kNavy);
    }
  }
};

// The texture entry: header, then the tiles left to right and top to bottom.
inline std::vector<uint8_t> entry(const Sheet& s, uint32_t format = 0x90) {
  std::vector<uint8_t> b(128, 0);
  b[0] = uint8_t(s.w >> 8), b[1] = uint8_t(s.w);
  b[2] = uint8_t(s.h >> 8), b[3] = uint8_t(s.h);
  b[8] = uint8_t(format >> 24), b[9] = uint8_t(format >> 16), b[10] = uint8_t(format >> 8), b[11] = uint8_t(format);
  for (int ty = 0; ty < (s.h + 3) / 4; ++ty) {
    for (int tx = 0; tx < (s.w + 3) / 4; ++tx) {
      for (int py = 0; py < 4; ++py) {
        for (int px = 0; px < 4; ++px) {
          const int x = tx * 4 + px, y = ty * 4 + py;
          const uint16_t v = x < s.w && y < s.h ? s.px[size_t(y) * size_t(s.w) + size_t(x)] : 0;
          b.push_back(uint8_t(v >> 8));
          b.push_back(uint8_t(v));
        }
      }
    }
  }
  return b;
}

// The English sheet (372 x 216) with L, O, A and D where the word is cut from.
inline Sheet english() {
  Sheet s(372, 216);
  s.ell(5, 21, 211, 220);
  s.ring(5, 21, 221, 235, 2);
  s.ring(84, 99, 236, 249);
  s.ring(188, 208, 144, 157);
  return s;
}

// The Japanese sheet (380 x 313): a box, a bar, and a box with its two-stroke mark far off.
inline Sheet japanese() {
  Sheet s(380, 313);
  s.ring(156, 171, 107, 121);
  s.block(238, 242, 108, 122);
  s.ring(131, 140, 316, 326);
  s.block(124, 128, 244, 246);
  s.block(124, 128, 247, 249);
  return s;
}

}  // namespace wordsheet
