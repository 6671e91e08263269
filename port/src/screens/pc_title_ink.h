// The small image toolkit the title menu's LOAD word is drawn with: float images, the
// disc's 16-bit word-sheet format, the test that tells the lettering's navy ink from the
// rest, masks and their holes, cubic and Lanczos resampling, blurs, and the tracing of a
// letter at eight times its size. Pure computation on images in memory; the sheet bytes
// come from discs, so the decoder checks them and the rest works on what it made.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <vector>

namespace pc_title::ink {

// Letters are traced this many times above their size on the sheet.
constexpr int K = 8;

// Floats row by row, channels interleaved; `at` and `get` check no bounds.
struct Img {
  int w = 0;
  int h = 0;
  int c = 0;
  std::vector<float> p;
  float& at(int x, int y, int k) { return p[(size_t(y) * size_t(w) + size_t(x)) * size_t(c) + size_t(k)]; }
  float get(int x, int y, int k) const { return p[(size_t(y) * size_t(w) + size_t(x)) * size_t(c) + size_t(k)]; }
};

using Kernel = float (*)(float x);

Img make(int w, int h, int c);

// The width and height a 16-bit sheet's header claims: false unless it has its 12 header
// bytes, a width and a height, and the format code 0x90. Callers check the size before
// decoding, so no claim makes memory for pixels that were never there.
bool rgb5a3_header(const uint8_t* t, size_t n, int* w, int* h);
// The sheet as four channels (0-255); false, with `out` untouched, for a header refused
// above or one claiming more than 4,194,304 pixels. Texels past the end read as 0.
bool decode_rgb5a3_texture(const uint8_t* t, size_t n, Img& out);

float navyness(const Img& sheet, int x, int y);
Img letter_shape(const Img& sheet, int y0, int y1, int a, int b);
Img threshold(const Img& img, float t);
int holes(const Img& mask);
Img crop_ink(const Img& mask, int* top);
float cubic(float x);
float lanczos(float x);
Img resample_1d(const Img& src, int n, bool horizontal, Kernel kernel, float support);
Img resize(const Img& src, int nw, int nh, Kernel kernel, float support);
Img box_shrink(const Img& img, int k);
Img gauss(const Img& img, float sigma);
Img max_filter(const Img& img, int r);
// `blur`, when given, receives the blur kept (2.2, 1.6, 1.0, 0.5, 0), or -1 when none
// kept the letter's holes.
Img trace(const Img& shape, float* blur = nullptr);
// Grown in steps of a third of the radius (at least one pixel) with rounded corners;
// `steps`, when given, receives the number of steps taken.
Img grow(const Img& mask, int r, int* steps = nullptr);
std::vector<uint8_t> outside_of(const Img& mask);

}  // namespace pc_title::ink
