// The title menu's LOAD word and its image toolkit: the 16-bit sheet decoder, the ink test,
// masks, resampling, blurs (their line ends), growing and tracing, then whole words from
// synthetic sheets.
#include <math.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "pc_title_ink.h"
#include "pc_title_word.h"
#include "support/word_sheet_writer.h"

namespace {

namespace ink = pc_title::ink;
using ink::Img;

// A texture entry's header with the given words and `total` bytes in all.
std::vector<uint8_t> tw_header(int w, int h, uint32_t format, size_t total, uint32_t offset = 0) {
  std::vector<uint8_t> b(total, 0);
  if (total >= 4) b[0] = uint8_t(w >> 8), b[1] = uint8_t(w), b[2] = uint8_t(h >> 8), b[3] = uint8_t(h);
  if (total >= 12)
    b[8] = uint8_t(format >> 24), b[9] = uint8_t(format >> 16), b[10] = uint8_t(format >> 8), b[11] = uint8_t(format);
  if (total >= 44)
    b[40] = uint8_t(offset >> 24), b[41] = uint8_t(offset >> 16), b[42] = uint8_t(offset >> 8), b[43] = uint8_t(offset);
  return b;
}

Img tw_mask(const std::vector<std::string>& rows) {
  Img m = ink::make(int(rows[0].size()), int(rows.size()), 1);
  for (int y = 0; y < m.h; ++y) {
    for (int x = 0; x < m.w; ++x) m.at(x, y, 0) = rows[size_t(y)][size_t(x)] == '#' ? 255.0f : 0.0f;
  }
  return m;
}

TEST(TitleInk, TheSheetDecoderTakesOnlyWhatItsHeaderAndBytesHold) {
  Img out;
  // Refused: short, no width, no height, another format; the output stays as it was.
  out = ink::make(3, 3, 4);
  for (const auto& bad : {tw_header(4, 4, 0x90, 11), tw_header(0, 4, 0x90, 200), tw_header(4, 0, 0x90, 200),
                          tw_header(4, 4, 0x45, 200)}) {
    EXPECT_FALSE(ink::decode_rgb5a3_texture(bad.data(), bad.size(), out));
    EXPECT_EQ(out.w, 3);
  }
  // 12 to 43 bytes: texels from 128, so every pixel is (0, 0, 0, 0).
  for (size_t n : {12u, 43u}) {
    const auto t = tw_header(4, 4, 0x90, n);
    ASSERT_TRUE(ink::decode_rgb5a3_texture(t.data(), t.size(), out)) << n;
    EXPECT_EQ(out.w, 4);
    for (float v : out.p) EXPECT_EQ(v, 0.0f);
  }
  // Stored offset 0 means 128; another offset is followed. Texels by tile, big-endian.
  struct Case {
    uint16_t v;
    float r, g, b, a;
  };
  const Case cases[] = {{0xFFFF, 255, 255, 255, 255},
                        {0x7FFF, 255, 255, 255, 255},
                        {0x1000, 0, 0, 0, 36},
                        {0x8000 | 1 << 10 | 2 << 5 | 3, 8, 16, 24, 255},
                        {0x0ABC, 170, 187, 204, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.v);
    for (uint32_t offset : {0u, 160u}) {
      auto t = tw_header(5, 2, 0x90, 128, offset);
      t.resize(offset == 0 ? 128 : offset, 0);
      std::vector<uint8_t> tiles(64, 0);
      tiles[2 * 5] = uint8_t(c.v >> 8), tiles[2 * 5 + 1] = uint8_t(c.v);  // pixel (1, 1)
      tiles[32] = uint8_t(c.v >> 8), tiles[33] = uint8_t(c.v);  // pixel (4, 0): the second tile
      t.insert(t.end(), tiles.begin(), tiles.end());
      ASSERT_TRUE(ink::decode_rgb5a3_texture(t.data(), t.size(), out));
      ASSERT_EQ(out.w, 5);
      ASSERT_EQ(out.h, 2);
      for (const auto& [x, y] : {std::pair{1, 1}, std::pair{4, 0}}) {
        EXPECT_EQ(out.get(x, y, 0), c.r);
        EXPECT_EQ(out.get(x, y, 1), c.g);
        EXPECT_EQ(out.get(x, y, 2), c.b);
        EXPECT_EQ(out.get(x, y, 3), c.a);
      }
      EXPECT_EQ(out.get(0, 0, 3), 0.0f);
    }
  }
  // A header of 65,535 x 65,535 claims 68 GB of floats: refused before anything is made.
  const auto huge = tw_header(65535, 65535, 0x90, 200);
  int w = 0, h = 0;
  EXPECT_TRUE(ink::rgb5a3_header(huge.data(), huge.size(), &w, &h));
  EXPECT_EQ(w, 65535);
  EXPECT_FALSE(ink::decode_rgb5a3_texture(huge.data(), huge.size(), out));
}

TEST(TitleInk, NavyInkMasksAndHoles) {
  Img px = ink::make(4, 1, 4);
  const float colours[4][4] = {{0, 0, 255, 199}, {0, 0, 255, 255}, {0, 0, 70, 255}, {200, 200, 100, 255}};
  const float want[4] = {0, 255, 240, 0};
  for (int x = 0; x < 4; ++x) {
    for (int k = 0; k < 4; ++k) px.at(x, 0, k) = colours[x][k];
    EXPECT_EQ(ink::navyness(px, x, 0), want[x]) << x;
  }

  int top = 7;
  const Img none = ink::crop_ink(ink::make(5, 4, 1), &top);
  EXPECT_EQ(none.w, 1);
  EXPECT_EQ(none.h, 1);
  EXPECT_EQ(top, 0);
  const Img dot = ink::crop_ink(tw_mask({"....", "..#.", "..##", "...."}), &top);
  EXPECT_EQ(dot.w, 2);
  EXPECT_EQ(dot.h, 2);
  EXPECT_EQ(top, 1);

  struct Case {
    const char* what;
    std::vector<std::string> rows;
    int holes;
  };
  const Case cases[] = {
      {"ring", {".....", ".###.", ".#.#.", ".###.", "....."}, 1},
      {"ring open to the border", {"#.#..", "#.#..", "###..", "....."}, 0},
      {"ring at the corner", {"###..", "#.#..", "###..", "....."}, 1},
      {"figure eight", {".....", ".###.", ".#.#.", ".###.", ".#.#.", ".###.", "....."}, 2},
      {"bar", {".....", ".###.", "....."}, 0},
  };
  for (const Case& c : cases) {
    const Img m = tw_mask(c.rows);
    EXPECT_EQ(ink::holes(m), c.holes) << c.what;
    const std::vector<uint8_t> out = ink::outside_of(m);
    int enclosed = 0;
    for (size_t i = 0; i < out.size(); ++i) enclosed += out[i] == 0 && m.p[i] == 0;
    EXPECT_EQ(enclosed, c.holes) << c.what;  // every hole here is one pixel
  }
}

TEST(TitleInk, ResamplingAndBlurs) {
  EXPECT_FLOAT_EQ(ink::cubic(0), 1.0f);
  EXPECT_FLOAT_EQ(ink::cubic(1), 0.0f);
  EXPECT_FLOAT_EQ(ink::cubic(2), 0.0f);
  EXPECT_FLOAT_EQ(ink::cubic(0.5f), 0.5625f);
  EXPECT_FLOAT_EQ(ink::lanczos(0), 1.0f);
  EXPECT_FLOAT_EQ(ink::lanczos(3), 0.0f);
  EXPECT_NEAR(ink::lanczos(1), 0.0f, 1e-6);
  EXPECT_NEAR(ink::lanczos(0.5f), 0.6079271f, 1e-6);

  Img ramp = ink::make(6, 2, 2);
  for (size_t i = 0; i < ramp.p.size(); ++i) ramp.p[i] = float(i * 7 % 31);
  const Img same = ink::resample_1d(ramp, 6, true, ink::cubic, 2);
  EXPECT_EQ(same.p, ramp.p);
  Img flat = ink::make(3, 2, 1);
  for (float& v : flat.p) v = 200.0f;
  const Img up = ink::resize(flat, 24, 16, ink::cubic, 2);
  ASSERT_EQ(up.w, 24);
  ASSERT_EQ(up.h, 16);
  for (float v : up.p) EXPECT_NEAR(v, 200.0f, 1e-3);
  const Img down = ink::box_shrink(up, 8);
  EXPECT_EQ(down.w, 3);
  EXPECT_EQ(down.h, 2);
  EXPECT_NEAR(down.get(1, 1, 0), 200.0f, 1e-3);

  Img four = ink::make(3, 3, 4);
  four.at(1, 1, 2) = 9;
  EXPECT_EQ(ink::gauss(four, 0).c, 4);
  EXPECT_EQ(ink::gauss(four, 0).p, four.p);
  EXPECT_EQ(ink::gauss(four, 0.1f).c, 1);
  Img point = ink::make(11, 11, 1);
  point.at(5, 5, 0) = 255.0f;
  const Img wide = ink::max_filter(point, 1);
  EXPECT_EQ(wide.get(4, 4, 0), 255.0f);
  EXPECT_EQ(wide.get(3, 5, 0), 0.0f);
  float sum = 0;
  for (float v : ink::gauss(point, 1.0f).p) sum += v;
  EXPECT_NEAR(sum, 255.0f, 2.0f);
}

// A Gaussian pass reads the line's end values beyond it, for a kernel wider than the
// picture too; each value is its taps summed from the left, as a plain walk sums them,
// on a picture of long runs too. The widest-value filter gives what a plain walk gives.
TEST(TitleInk, GaussAndWideningGiveWhatAPlainWalkGives) {
  // Values all different, then a mask of long runs of two values with a lone pixel and a
  // third value, as the word's masks are.
  Img img = ink::make(9, 4, 1), mask = ink::make(40, 30, 1);
  for (size_t i = 0; i < img.p.size(); ++i) img.p[i] = float(i * 37 % 256);
  for (int y = 5; y < 22; ++y) {
    for (int x = 8; x < 31; ++x) mask.at(x, y, 0) = 255.0f;
  }
  mask.at(2, 2, 0) = 255.0f;
  mask.at(20, 12, 0) = 0.0f;
  mask.at(36, 27, 0) = 90.0f;
  for (const auto& [pic, sigma] : std::vector<std::pair<Img, float>>{
           {img, 0.7f}, {img, 2.2f}, {img, 7.2f}, {mask, 0.7f}, {mask, 2.1f}, {mask, 7.2f}}) {
    const int r = int(ceilf(3.0f * sigma));
    std::vector<float> wt(size_t(2 * r + 1));
    float sum = 0.0f;
    for (int j = -r; j <= r; ++j) sum += wt[size_t(j + r)] = expf(-float(j * j) / (2.0f * sigma * sigma));
    for (float& v : wt) v /= sum;
    const auto clamped = [](int i, int n) { return i < 0 ? 0 : i >= n ? n - 1 : i; };
    Img rows = ink::make(pic.w, pic.h, 1), want = ink::make(pic.w, pic.h, 1);
    for (int y = 0; y < pic.h; ++y) {
      for (int x = 0; x < pic.w; ++x) {
        float acc = 0.0f;
        for (int j = -r; j <= r; ++j) acc += wt[size_t(j + r)] * pic.get(clamped(x + j, pic.w), y, 0);
        rows.at(x, y, 0) = acc;
      }
    }
    for (int y = 0; y < pic.h; ++y) {
      for (int x = 0; x < pic.w; ++x) {
        float acc = 0.0f;
        for (int j = -r; j <= r; ++j) acc += wt[size_t(j + r)] * rows.get(x, clamped(y + j, pic.h), 0);
        want.at(x, y, 0) = acc;
      }
    }
    EXPECT_EQ(ink::gauss(pic, sigma).p, want.p) << "sigma " << sigma;
  }
  // The widest value within r places along the rows, then the columns, never below 0.
  for (const int r : {1, 2, 6}) {
    Img rows = ink::make(mask.w, mask.h, 1), want = ink::make(mask.w, mask.h, 1);
    for (int y = 0; y < mask.h; ++y) {
      for (int x = 0; x < mask.w; ++x) {
        for (int j = std::max(0, x - r); j <= std::min(mask.w - 1, x + r); ++j) {
          rows.at(x, y, 0) = std::max(rows.get(x, y, 0), mask.get(j, y, 0));
        }
      }
    }
    for (int y = 0; y < mask.h; ++y) {
      for (int x = 0; x < mask.w; ++x) {
        for (int j = std::max(0, y - r); j <= std::min(mask.h - 1, y + r); ++j) {
          want.at(x, y, 0) = std::max(want.get(x, y, 0), rows.get(x, j, 0));
        }
      }
    }
    EXPECT_EQ(ink::max_filter(mask, r).p, want.p) << "radius " << r;
  }
}

TEST(TitleInk, GrowingEndsForEveryRadius) {
  Img m = ink::make(100, 100, 1);
  m.at(50, 50, 0) = 255;
  // Below radius 3 a step of a third is nothing: growing must still end, a pixel a step.
  struct Case {
    int r, steps;
  };
  for (const Case& c : {Case{1, 1}, Case{2, 2}, Case{3, 3}, Case{6, 3}, Case{20, 4}, Case{0, 0}}) {
    int steps = -1;
    const Img g = ink::grow(m, c.r, &steps);
    EXPECT_EQ(steps, c.steps) << c.r;
    EXPECT_EQ(g.c, 1);
    EXPECT_EQ(g.get(50, 50, 0), 255.0f) << c.r;
    if (c.r >= 6) {
      EXPECT_EQ(g.get(50 + c.r - 2, 50, 0), 255.0f) << c.r;
      EXPECT_EQ(g.get(50 + 2 * c.r, 50, 0), 0.0f) << c.r;
    }
  }
}

TEST(TitleInk, TracingKeepsTheLettersHoles) {
  // A ring with a wide counter keeps its hole under the strongest blur.
  Img ring = ink::make(18, 18, 1);
  for (int y = 1; y < 17; ++y) {
    for (int x = 1; x < 17; ++x) ring.at(x, y, 0) = (x < 4 || x > 13 || y < 4 || y > 13) ? 255.0f : 0.0f;
  }
  float blur = 0;
  const Img big = ink::trace(ring, &blur);
  EXPECT_EQ(blur, 2.2f);
  EXPECT_EQ(big.w, 18 * ink::K);
  EXPECT_EQ(big.h, 18 * ink::K);
  EXPECT_EQ(ink::holes(big), 1);
  for (float v : big.p) EXPECT_TRUE(v == 0.0f || v == 255.0f);
  // A one-pixel counter closes under the blurs: a lighter one is kept.
  const Img small = tw_mask({".......", ".#####.", ".##.##.", ".#####.", "......."});
  ink::trace(small, &blur);
  EXPECT_LT(blur, 2.2f);
}

// Plain walks of the toolkit's passes, value by value as they are described: the word's
// pictures are checked against them below.
float plain_clamped(const Img& img, int x, int y) {
  return img.get(std::clamp(x, 0, img.w - 1), std::clamp(y, 0, img.h - 1), 0);
}

Img plain_gauss(const Img& pic, float sigma) {
  const int r = int(ceilf(3.0f * sigma));
  std::vector<float> wt(size_t(2 * r + 1));
  float sum = 0.0f;
  for (int j = -r; j <= r; ++j) sum += wt[size_t(j + r)] = expf(-float(j * j) / (2.0f * sigma * sigma));
  for (float& v : wt) v /= sum;
  Img rows = ink::make(pic.w, pic.h, 1), out = ink::make(pic.w, pic.h, 1);
  for (int y = 0; y < pic.h; ++y) {
    for (int x = 0; x < pic.w; ++x) {
      float acc = 0.0f;
      for (int j = -r; j <= r; ++j) acc += wt[size_t(j + r)] * plain_clamped(pic, x + j, y);
      rows.at(x, y, 0) = acc;
    }
  }
  for (int y = 0; y < pic.h; ++y) {
    for (int x = 0; x < pic.w; ++x) {
      float acc = 0.0f;
      for (int j = -r; j <= r; ++j) acc += wt[size_t(j + r)] * plain_clamped(rows, x, y + j);
      out.at(x, y, 0) = acc;
    }
  }
  return out;
}

Img plain_widest(const Img& pic, int r) {
  Img rows = ink::make(pic.w, pic.h, 1), out = ink::make(pic.w, pic.h, 1);
  for (int y = 0; y < pic.h; ++y) {
    for (int x = 0; x < pic.w; ++x) {
      float m = 0.0f;
      for (int j = std::max(0, x - r); j <= std::min(pic.w - 1, x + r); ++j) m = std::max(m, pic.get(j, y, 0));
      rows.at(x, y, 0) = m;
    }
  }
  for (int y = 0; y < pic.h; ++y) {
    for (int x = 0; x < pic.w; ++x) {
      float m = 0.0f;
      for (int j = std::max(0, y - r); j <= std::min(pic.h - 1, y + r); ++j) m = std::max(m, rows.get(x, j, 0));
      out.at(x, y, 0) = m;
    }
  }
  return out;
}

Img plain_grow(const Img& mask, int r) {
  const int step = std::max(1, r / 3);
  Img cur = mask;
  for (int done = 0; done < r;) {
    const int s = std::min(step, r - done);
    cur = ink::threshold(plain_gauss(plain_widest(cur, s), 0.35f * float(s)), 100.0f);
    done += s;
  }
  return cur;
}

// From every place of the border, a stack of places, each marked when taken off it.
std::vector<uint8_t> plain_outside(const Img& mask) {
  const int w = mask.w, h = mask.h;
  std::vector<uint8_t> mark(size_t(w) * size_t(h), 0);
  std::vector<std::pair<int, int>> stack;
  for (int x = 0; x < w; ++x) stack.push_back({x, 0}), stack.push_back({x, h - 1});
  for (int y = 0; y < h; ++y) stack.push_back({0, y}), stack.push_back({w - 1, y});
  while (!stack.empty()) {
    const auto [x, y] = stack.back();
    stack.pop_back();
    if (x < 0 || y < 0 || x >= w || y >= h) continue;
    uint8_t& m = mark[size_t(y) * size_t(w) + size_t(x)];
    if (m != 0 || mask.get(x, y, 0) > 0) continue;
    m = 1;
    stack.push_back({x + 1, y});
    stack.push_back({x - 1, y});
    stack.push_back({x, y + 1});
    stack.push_back({x, y - 1});
  }
  return mark;
}

Img plain_resample(const Img& src, int n, bool horizontal, ink::Kernel kernel, float support) {
  const int m = horizontal ? src.w : src.h;
  Img out = ink::make(horizontal ? n : src.w, horizontal ? src.h : n, src.c);
  const float scale = float(m) / float(n), widen = std::max(scale, 1.0f), reach = support * widen;
  for (int j = 0; j < n; ++j) {
    const float centre = (float(j) + 0.5f) * scale;
    const int from = std::max(0, int(floorf(centre - reach))), to = std::min(m, int(ceilf(centre + reach)));
    std::vector<float> wt;
    float sum = 0.0f;
    for (int i = from; i < to; ++i) sum += wt.emplace_back(kernel((float(i) + 0.5f - centre) / widen));
    if (sum == 0.0f) sum = 1.0f;
    for (int l = 0; l < (horizontal ? src.h : src.w); ++l) {
      for (int k = 0; k < src.c; ++k) {
        float acc = 0.0f;
        for (int i = from; i < to; ++i)
          acc += wt[size_t(i - from)] * (horizontal ? src.get(i, l, k) : src.get(l, i, k));
        (horizontal ? out.at(j, l, k) : out.at(l, j, k)) = to > from ? acc / sum : 0.0f;
      }
    }
  }
  return out;
}

// A word as the title word lays it out before its outline: letters traced at eight times
// their size, side by side a few units apart, framed by 50 empty places.
Img word_mask(const std::vector<std::vector<std::string>>& letters, int lift) {
  std::vector<Img> traced;
  int w = 0, h = 0;
  for (const auto& rows : letters) {
    int top = 0;
    traced.push_back(ink::crop_ink(ink::trace(tw_mask(rows)), &top));
    w += traced.back().w + 16;
    h = std::max(h, traced.back().h + lift);
  }
  Img m = ink::make(w + 100, h + 100, 1);
  int x = 50;
  for (size_t i = 0; i < traced.size(); ++i) {
    const Img& t = traced[i];
    const int y0 = 50 + (i % 2 == 1 ? lift : 0);
    for (int y = 0; y < t.h; ++y) {
      for (int c = 0; c < t.w; ++c) m.at(x + c, y0 + y, 0) = t.get(c, y, 0);
    }
    x += t.w + 16;
  }
  return m;
}

// The word's pictures, made row by row and over the ink's reach only, are what the plain
// walks make, to the bit: the outline grown from the letters, its edge, the enclosed gaps
// found from the border, the shadow's blur and the scaling down of the coloured word.
TEST(TitleInk, TheWordsPicturesAreWhatThePlainWalksMake) {
  const std::vector<std::string> ell = {".......", ".##....", ".##....", ".##....", ".##....", ".#####.", "......."};
  const std::vector<std::string> ring = {".......", ".#####.", ".#...#.", ".#...#.", ".#...#.", ".#####.", "......."};
  const std::vector<std::string> bar = {".....", ".###.", ".....", ".###.", "....."};
  const std::vector<std::string> dot = {"...", ".#.", "..."};
  struct Case {
    const char* what;
    std::vector<std::vector<std::string>> letters;
    int lift;
  } cases[] = {
      {"a bar and a ring", {ell, ring}, 0},
      {"four letters, every other lifted", {ell, ring, bar, ring}, 6},
      {"a lone dot", {dot}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Img m = word_mask(c.letters, c.lift);
    for (const int r : {2, 6}) EXPECT_EQ(ink::max_filter(m, r).p, plain_widest(m, r).p) << r;
    const Img white = ink::grow(m, 20);
    ASSERT_EQ(white.p, plain_grow(m, 20).p);
    const Img edge = ink::grow(white, 6);
    ASSERT_EQ(edge.p, plain_grow(white, 6).p);
    EXPECT_EQ(ink::outside_of(m), plain_outside(m));
    EXPECT_EQ(ink::outside_of(edge), plain_outside(edge));
    EXPECT_EQ(ink::gauss(edge, 7.2f).p, plain_gauss(edge, 7.2f).p);
    // Four channels of different values, scaled down to 25 rows as the word is.
    Img colour = ink::make(white.w, white.h, 4);
    for (size_t i = 0; i < colour.p.size(); ++i) colour.p[i] = white.p[i / 4] * float(1 + i % 4) / 4.0f;
    const int n = int(lround(white.w * 25.0 / white.h));
    const Img across = ink::resample_1d(colour, n, true, ink::lanczos, 3.0f);
    EXPECT_EQ(across.p, plain_resample(colour, n, true, ink::lanczos, 3.0f).p);
    EXPECT_EQ(ink::resample_1d(across, 25, false, ink::lanczos, 3.0f).p,
              plain_resample(across, 25, false, ink::lanczos, 3.0f).p);
  }
  // An empty picture and a full one: no ink to reach, and ink to every border.
  Img empty = ink::make(30, 20, 1), full = ink::make(30, 20, 1);
  for (float& v : full.p) v = 255.0f;
  for (const Img* pic : {&empty, &full}) {
    EXPECT_EQ(ink::grow(*pic, 6).p, plain_grow(*pic, 6).p);
    EXPECT_EQ(ink::gauss(*pic, 2.1f).p, plain_gauss(*pic, 2.1f).p);
    EXPECT_EQ(ink::outside_of(*pic), plain_outside(*pic));
  }
}

class TitleWord : public testing::Test {
 protected:
  std::string make(const char* lang, const wordsheet::Sheet& sheet, int maxW, bool* ok = nullptr) {
    const std::vector<uint8_t> entry = wordsheet::entry(sheet);
    testing::internal::CaptureStderr();
    const bool made = pc_title::word_from_sheet(lang, entry.data(), entry.size(), maxW, rgba_, &w_, &natural_);
    const std::string log = testing::internal::GetCapturedStderr();
    if (ok != nullptr) *ok = made;
    return log;
  }
  const uint8_t* px(int x, int y) const { return &rgba_[(size_t(y) * size_t(w_) + size_t(x)) * 4]; }
  std::vector<uint8_t> rgba_;
  int w_ = 0, natural_ = 0;
};

TEST_F(TitleWord, EnglishIsTwentyFiveRowsOfNavyLettersWithADotInTheO) {
  bool ok = false;
  std::string log = make("en", wordsheet::english(), 74, &ok);
  ASSERT_TRUE(ok) << log;
  ASSERT_EQ(rgba_.size(), size_t(w_) * 25 * 4);
  EXPECT_LE(w_, 74);
  EXPECT_NE(
      log.find("[load_save] en: the word LOAD made from the US disc's word sheet (" + std::to_string(w_) + " x 25"),
      std::string::npos)
      << log;
  EXPECT_NE(log.find("L from BREKKATON (top line: the L before its first O); O from BREKKATON (top line); A from"),
            std::string::npos)
      << log;
  int transparent = 0, navy = 0, white = 0;
  for (int y = 0; y < 25; ++y) {
    for (int x = 0; x < w_; ++x) {
      const uint8_t* p = px(x, y);
      if (p[3] == 0) {
        ++transparent;
        EXPECT_EQ(p[0] | p[1] | p[2], 0) << x << "," << y;
      }
      navy += p[3] > 200 && p[2] > 60 && p[0] < 40;
      white += p[3] > 200 && p[0] > 220 && p[1] > 220;
    }
  }
  EXPECT_GT(transparent, 0);
  EXPECT_GT(navy, 20);
  EXPECT_GT(white, 20);
  // The O stands second, its counter about a third of the way along, between its strokes
  // and below its top: fill colour there is the dot, nothing else is drawn in it.
  bool dot = false;
  for (int y = 10; y <= 16; ++y) {
    for (int x = int(w_ * 0.28) + 1; x <= int(w_ * 0.40); ++x) {
      const uint8_t* p = px(x, y);
      dot = dot || (p[3] > 150 && p[2] > 70 && p[0] < 40);
    }
  }
  EXPECT_TRUE(dot) << "a fill-coloured dot in the O";

  // Without a limit the word keeps its natural width; a smaller limit squeezes it.
  log = make("en", wordsheet::english(), 0, &ok);
  ASSERT_TRUE(ok);
  const int natural = w_;
  EXPECT_EQ(natural_, natural);
  EXPECT_EQ(log.find("squeezed"), std::string::npos);
  log = make("en", wordsheet::english(), natural + 10, &ok);
  EXPECT_EQ(w_, natural);
  log = make("en", wordsheet::english(), natural - 6, &ok);
  EXPECT_EQ(w_, natural - 6);
  EXPECT_NE(log.find(", squeezed from " + std::to_string(natural) + "; "), std::string::npos) << log;
}

TEST_F(TitleWord, OtherLanguagesAndRefusals) {
  bool ok = false;
  // Japanese: three glyphs in cells of 160 traced units, their mark moved in.
  std::string log = make("ja", wordsheet::japanese(), 0, &ok);
  ASSERT_TRUE(ok) << log;
  EXPECT_NE(log.find("made from the Japanese disc's word sheet"), std::string::npos) << log;
  // Cells 160 traced units apart: the glyph centres stand a third of the ink apart.
  std::vector<int> dark_columns;
  for (int x = 0; x < w_; ++x) {
    bool d = false;
    for (int y = 0; y < 25; ++y) d = d || (px(x, y)[3] > 200 && px(x, y)[2] > 60 && px(x, y)[0] < 40);
    if (d) dark_columns.push_back(x);
  }
  ASSERT_GE(dark_columns.size(), 3u);
  EXPECT_GT(dark_columns.back() - dark_columns.front(), w_ / 2);

  struct Case {
    const char* what;
    const char* lang;
    wordsheet::Sheet sheet;
    uint32_t format;
    const char* line;
  };
  const Case cases[] = {
      {"a French sheet a row short", "fr", wordsheet::Sheet(430, 224), 0x90,
       "[load_save] fr: the word sheet is 430 x 224, not the measured 430 x 225: no word\n"},
      {"an unknown language is English", "ko", wordsheet::Sheet(10, 10), 0x90,
       "[load_save] en: the word sheet is 10 x 10, not the measured 372 x 216: no word\n"},
      {"another format", "en", wordsheet::english(), 0x45,
       "[load_save] en: the word sheet (menu_070) isn't as expected: no word\n"},
      {"no ink", "en", wordsheet::Sheet(372, 216), 0x90,
       "[load_save] en: the word sheet (menu_070) isn't as expected: no word\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<uint8_t> entry = wordsheet::entry(c.sheet, c.format);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(pc_title::word_from_sheet(c.lang, entry.data(), entry.size(), 74, rgba_, &w_, nullptr));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line);
  }
  EXPECT_STREQ(pc_title::word_language(nullptr), "en");
  EXPECT_STREQ(pc_title::word_language("de"), "de");

  // The claimed 65,535 x 65,535 is refused by its size line, nothing decoded.
  const auto huge = tw_header(65535, 65535, 0x90, 256);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(pc_title::word_from_sheet("en", huge.data(), huge.size(), 74, rgba_, &w_, nullptr));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "[load_save] en: the word sheet is 65535 x 65535, not the measured 372 x 216: no word\n");
}

}  // namespace
