// The small disc's letters are an open font's shapes in the game's own font format: every
// printable letter has ink and a picture of its own, the letters are as wide as their shapes
// (a proportional face), capitals stand on the baseline, descenders reach below it, and a
// small letter is lower than a capital; the font file the disc holds keeps them in the
// glyph table the game reads.
#include <stdint.h>

#include <map>
#include <set>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "small_game/screen_words.h"
#include "support/small_game.h"

namespace {

using namespace smallgame;

struct Ink {
  int top = -1, bottom = -1;  // rows of the cell, -1 for none
  size_t pixels = 0;
};

Ink ink_of(const gamedisc::FontGlyph& g) {
  Ink ink;
  const int stride = (g.width + 1) / 2;
  for (int y = 0; y < g.height; ++y)
    for (int x = 0; x < g.width; ++x) {
      const uint8_t b = g.pixels[size_t(y) * stride + size_t(x / 2)];
      if (((x % 2 == 0) ? b >> 4 : b & 0x0F) < 8) continue;
      ++ink.pixels;
      if (ink.top < 0) ink.top = g.yOffset + y;
      ink.bottom = g.yOffset + y;
    }
  return ink;
}

TEST(SmallGameLetters, EveryLetterIsTheFontsOwnShapeInsideItsCell) {
  const std::vector<gamedisc::FontGlyph>& glyphs = letters();
  ASSERT_EQ(glyphs.size(), size_t(0x7F - 0x20));
  std::map<char, const gamedisc::FontGlyph*> by;
  // A letter's picture is its ink where it stands in its cell (a dash and an underscore may
  // be the same bar at other rows).
  std::set<std::tuple<int, int, std::vector<uint8_t>>> pictures;
  for (const gamedisc::FontGlyph& g : glyphs) {
    by[char(g.code)] = &g;
    if (g.code == ' ') continue;
    SCOPED_TRACE(std::string(1, char(g.code)));
    const Ink ink = ink_of(g);
    EXPECT_GT(ink.pixels, 0u);
    EXPECT_GE(g.yOffset, 0);
    EXPECT_LE(g.yOffset + g.height, int(kCellHeight));
    EXPECT_EQ(g.pixels.size(), size_t((g.width + 1) / 2) * g.height);
    EXPECT_TRUE(pictures.insert({g.yOffset, g.width, g.pixels}).second) << "the same picture as another letter";
  }
  // A proportional face: narrow and wide letters.
  EXPECT_LT(by['i']->width + 2, by['W']->width);
  EXPECT_LT(by['l']->width + 2, by['m']->width);
  // Capitals stand on the baseline, descenders reach below it, small letters are lower.
  for (const char c : std::string("AHMZ")) EXPECT_EQ(ink_of(*by[c]).bottom, kBaseline - 1) << c;
  for (const char c : std::string("gjpqy")) EXPECT_GE(ink_of(*by[c]).bottom, int(kBaseline)) << c;
  EXPECT_GT(ink_of(*by['x']).top, ink_of(*by['X']).top);
  // A word is its letters side by side: as wide as their widths.
  const screenwords::Picture word = screenwords::picture_of("MOSS");
  EXPECT_EQ(word.w, by['M']->width + by['O']->width + 2 * by['S']->width);
  EXPECT_EQ(screenwords::picture_of("A B").w, by['A']->width + kCellWidth / 2 + by['B']->width);

  // The font file: one record of the cell's size, its glyph table the letters by code.
  const Bytes file = font();
  ASSERT_GT(file.size(), 24u);
  EXPECT_EQ(file[2], kCellWidth);
  EXPECT_EQ(file[3], kCellHeight);
  EXPECT_EQ(size_t(file[8] << 8 | file[9]), glyphs.size());
  for (size_t i = 0; i < glyphs.size(); ++i) {
    const size_t at = 24 + 8 * i;
    EXPECT_EQ(uint16_t(file[at] << 8 | file[at + 1]), glyphs[i].code);
    EXPECT_EQ(file[at + 2], glyphs[i].width);
    EXPECT_EQ(file[at + 3], glyphs[i].height);
  }
  // Without its letters the file keeps its cell and has none.
  const Bytes bare = font(kFontId, false);
  EXPECT_EQ(bare[2], kCellWidth);
  EXPECT_EQ(size_t(bare[8] << 8 | bare[9]), 0u);
}

}  // namespace
