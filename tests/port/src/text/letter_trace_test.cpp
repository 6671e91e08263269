// The letter tracer: its weights and pictures, the strokes-and-holes count, and whole
// letters: an empty one, a ring that keeps its hole, and the scales' edges.
#include <gtest/gtest.h>

#include <string>
#include <cstdint>
#include <vector>

#include "pc_letter_trace.h"

namespace {

using pc_letters::Img;

// A w × h letter of 4-bit pixels from rows of '#' (ink 15) and '.' (none).
std::vector<uint8_t> letter(const std::vector<const char*>& rows, int w) {
  // Two pixels share a byte, the left one in the high half. Each row starts on a fresh byte, so an
  // odd width is rounded up: 5 pixels take 3 bytes.
  std::vector<uint8_t> px(rows.size() * static_cast<size_t>((w + 1) / 2), 0);
  for (size_t y = 0; y < rows.size(); ++y)
    for (int x = 0; x < w; ++x)
      if (rows[y][x] == '#')
        px[y * static_cast<size_t>((w + 1) / 2) + static_cast<size_t>(x / 2)] |= (x & 1) ? 0x0F : 0xF0;
  return px;
}

// One byte per pixel without row padding, the form topology takes. All rows must be equally long,
// as the width is passed separately.
std::vector<uint8_t> mask(const std::vector<const char*>& rows) {
  std::vector<uint8_t> m;
  for (const char* r : rows)
    for (const char* p = r; *p; ++p) m.push_back(*p == '#' ? 1 : 0);
  return m;
}

// The stroke is two pixels thick, around a hole two wide (columns 3 and 4) and four high (rows 2
// to 5).
const std::vector<const char*> kRing = {"........", ".######.", ".##..##.", ".##..##.",
                                        ".##..##.", ".##..##.", ".######.", "........"};

// A weight of 1 at distance 0 and 0 at distance 1 leaves the original samples unchanged. Halfway
// between two samples the four weights are 0.5625 twice and -0.0625 twice, which add up to 1, so a
// flat area keeps its level.
TEST(LetterTrace, CubicWeights) {
  EXPECT_FLOAT_EQ(pc_letters::cubic(0.0f), 1.0f);
  EXPECT_FLOAT_EQ(pc_letters::cubic(1.0f), 0.0f);
  EXPECT_FLOAT_EQ(pc_letters::cubic(0.5f), 0.5625f);
  EXPECT_FLOAT_EQ(pc_letters::cubic(-1.5f), -0.0625f);
  EXPECT_FLOAT_EQ(pc_letters::cubic(2.0f), 0.0f);
}

TEST(LetterTrace, PicturesKeepTheirSizesAndLevels) {
  Img flat;
  flat.w = 3;
  flat.h = 2;
  flat.v.assign(6, 100.0f);
  const Img up = pc_letters::upsample(flat, 8);
  ASSERT_EQ(up.w, 24);
  ASSERT_EQ(up.h, 16);
  // Covers the borders too: an edge that mixed in zeros from outside the picture would fall below
  // 100.
  for (float v : up.v) EXPECT_NEAR(v, 100.0f, 1e-3f);
  const Img b = pc_letters::blur(up, 2.0f);
  for (float v : b.v) EXPECT_NEAR(v, 100.0f, 1e-3f);
  // A sigma of zero must return the very same values, hence the exact comparison.
  EXPECT_EQ(pc_letters::blur(flat, 0.0f).v, flat.v);
  // Whole blocks only: a 5 × 3 mask by 2 gives 2 × 1.
  const std::vector<uint8_t> bin = {1, 1, 0, 1, 1, 1, 0, 0, 1, 1, 1, 1, 1, 1, 1};
  int ow = 0, oh = 0;
  const std::vector<float> cov = pc_letters::shrink(bin, 5, 3, 2, ow, oh);
  EXPECT_EQ(ow, 2);
  EXPECT_EQ(oh, 1);
  // The first block holds 1, 1, 1, 0 and the second 0, 1, 0, 1. The fifth column and the third row
  // fill no block and are dropped.
  EXPECT_EQ(cov, (std::vector<float>{0.75f, 0.5f}));
}

// Ink joins across corners but paper only across edges. Otherwise a diagonal contact could both
// join the strokes and let the hole leak out between them. The min column is the smallest pixel
// count that makes a piece.
TEST(LetterTrace, StrokesAndHoles) {
  struct Case {
    const char* name;
    std::vector<const char*> rows;
    int min;
    int pieces, holes;
  };
  const Case cases[] = {
      {"open background is no hole", {"....", ".##.", "...."}, 1, 1, 0},
      {"corner-touching ink is one piece", {"#...", ".#..", "...."}, 1, 1, 0},
      {"edge neighbours all ink make a hole", {".....", ".###.", ".#.#.", "..##.", "....."}, 1, 1, 1},
      {"ring", {"........", ".######.", ".##..##.", ".######.", "........"}, 1, 1, 1},
      {"small pieces below the size do not count", {"#....", ".....", "..###", "..###"}, 2, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int w = static_cast<int>(std::char_traits<char>::length(c.rows[0]));
    const auto t = pc_letters::topology(mask(c.rows), w, static_cast<int>(c.rows.size()), c.min);
    EXPECT_EQ(t.first, c.pieces);
    EXPECT_EQ(t.second, c.holes);
  }
}

TEST(LetterTrace, EmptyLetterGivesNoInk) {
  const std::vector<uint8_t> px(3 * 5, 0);
  const std::vector<uint8_t> out = pc_letters::trace(5, 3, px, 3);
  // The output has one byte per pixel, S times as wide and as high: 15 by 9 here.
  ASSERT_EQ(out.size(), 15u * 9u);
  for (uint8_t v : out) EXPECT_EQ(v, 0);
}

TEST(LetterTrace, RingKeepsItsHoleAtEveryScale) {
  const std::vector<uint8_t> px = letter(kRing, 8);
  for (int S : {2, 3, 4, 8}) {
    SCOPED_TRACE(S);
    const std::vector<uint8_t> out = pc_letters::trace(8, 8, px, S);
    ASSERT_EQ(out.size(), static_cast<size_t>(64 * S * S));
    std::vector<uint8_t> ink(out.size());
    bool soft = false;
    for (size_t i = 0; i < out.size(); ++i) {
      // Half coverage or more counts as ink, which turns the soft output back into a mask for
      // topology.
      ink[i] = out[i] >= 128 ? 1 : 0;
      soft = soft || (out[i] != 0 && out[i] != 255);
    }
    // With a minimum of 1, even a single stray pixel would show up as a second piece.
    const auto t = pc_letters::topology(ink, 8 * S, 8 * S, 1);
    EXPECT_EQ(t.first, 1);
    EXPECT_EQ(t.second, 1);
    // At 8 each output pixel is one pixel of the chosen shape; below, edges are soft.
    EXPECT_EQ(soft, S != 8);
    // The middle of the stroke is full ink, the middle of the hole empty.
    EXPECT_EQ(out[static_cast<size_t>(4 * S + S / 2) * static_cast<size_t>(8 * S) + static_cast<size_t>(S + S / 2)],
              255);
    // The hole spans columns 3S to 5S and rows 2S to 6S of the output, so this is its centre.
    EXPECT_EQ(out[static_cast<size_t>(4 * S) * static_cast<size_t>(8 * S) + static_cast<size_t>(4 * S)], 0);
  }
}

}  // namespace
