// The letter tracer: turns a console letter picture (4 bits a pixel) into a smooth picture
// S times as large for the sharp text atlas, keeping the letter's strokes and holes. Pure
// functions on their own pictures, safe on any number of tracing threads; the pieces
// (magnifying, shrinking, counting strokes and holes) serve the kanji tracer as well.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace pc_letters {

// A picture of floats on the 0 to 255 scale, row-major.
struct Img {
  int w = 0;
  int h = 0;
  std::vector<float> v;  // w · h values
  float& at(int x, int y) {
    return v[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)];
  }
  float at(int x, int y) const {
    return v[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)];
  }
};

// Keys' cubic convolution weight (parameter -0.5).
float cubic(float t);

// up·w × up·h, cubic, rows first.
Img upsample(const Img& s, int up);

// Separable Gaussian of the given sigma in pixels; a copy when sigma ≤ 0.
Img blur(const Img& s, float sigma);

// Coverage (0 to 1) of each whole f × f block of an ink mask; ow = w / f, oh = h / f.
std::vector<float> shrink(const std::vector<uint8_t>& bin, int w, int h, int f, int& ow, int& oh);

// (pieces, holes): ink regions (8-connected) and enclosed background regions
// (4-connected, touching no edge) of at least minSize pixels.
std::pair<int, int> topology(const std::vector<uint8_t>& ink, int w, int h, int minSize);

// The (w·S) × (h·S) sharp picture, 0 to 255, of a letter of w × h 4-bit pixels (rows of
// (w + 1) / 2 bytes, left pixel in the high nibble). Needs w, h ≥ 1 and 2 ≤ S ≤ 8.
std::vector<uint8_t> trace(int w, int h, const std::vector<uint8_t>& px4, int S);

}  // namespace pc_letters
