// The kanji tracer: an empty letter, a thin diagonal stroke whose paper diagonal is cut,
// light valleys kept open as gaps (one and two pixels wide, and a lone light pixel that
// stays ink), the fitting of a larger font's shape, codes outside the kanji left
// unreviewed, a rare kanji drawn from Noto Sans CJK with the game's ink mass, and the blur
// the shapes are smoothed with, its line ends repeated beyond the picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "pc_kanji_trace.h"
#include "pc_paths.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"

namespace {

using namespace pc_letters;

// A letter from rows of hex digits (one level a character).
std::vector<uint8_t> picture(const std::vector<const char*>& rows, int& w, int& h) {
  h = static_cast<int>(rows.size());
  w = static_cast<int>(std::string(rows[0]).size());
  std::vector<uint8_t> px(static_cast<size_t>(h) * static_cast<size_t>((w + 1) / 2), 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const char c = rows[static_cast<size_t>(y)][x];
      const int v = c >= 'A' ? c - 'A' + 10 : c - '0';
      px[static_cast<size_t>(y * ((w + 1) / 2) + x / 2)] |= static_cast<uint8_t>((x & 1) ? v : v << 4);
    }
  return px;
}

size_t at(const cjk::Glyph& g, int x, int y) { return static_cast<size_t>((y + 2) * g.W + x + 2); }

TEST(KanjiTrace, EmptyLetterMatchesAtOnce) {
  const std::vector<uint8_t> px(static_cast<size_t>(9 * 18), 0);
  const cjk::Shape16 s = cjk::trace16(18, 18, px);
  EXPECT_TRUE(s.kept);
  EXPECT_EQ(s.step, 0);
  CjkReport r;
  const std::vector<uint8_t> out = trace_cjk(18, 18, px, 3, 0x4E00, r);
  ASSERT_EQ(out.size(), 54u * 54u);
  for (uint8_t v : out) ASSERT_EQ(v, 0);
  EXPECT_TRUE(r.kept);
}

TEST(KanjiTrace, ThinDiagonalStaysOnePiece) {
  int w, h;
  const std::vector<uint8_t> px =
      picture({"F0000000", "0F000000", "00F00000", "000F0000", "0000F000", "00000F00", "000000F0", "0000000F"}, w, h);
  cjk::Glyph g = cjk::grid(w, h, px);
  cjk::decide(g);
  // Every corner contact keeps the ink joined: the paper pair beside it is the cut one.
  for (int i = 0; i + 1 < 8; ++i) {
    const int a = static_cast<int>(at(g, i, i)), b = static_cast<int>(at(g, i + 1, i + 1));
    const int p = static_cast<int>(at(g, i + 1, i)), q = static_cast<int>(at(g, i, i + 1));
    EXPECT_FALSE(cjk::is_cut(g, a, b)) << i;
    EXPECT_TRUE(cjk::is_cut(g, p, q)) << i;
  }
  EXPECT_EQ(cjk::intended(g), std::make_pair(1, 0));
  const cjk::Shape16 s = cjk::trace16(w, h, px);
  EXPECT_TRUE(s.kept);
}

TEST(KanjiTrace, ValleysBecomeGaps) {
  struct Case {
    std::vector<const char*> rows;
    std::vector<int> gapX;  // columns of rows 1 and 2 that become gaps
    float radius;
    float shift;  // offX of the first gap column
  } cases[] = {
      {{"0000000", "0FFAFF0", "0FFAFF0", "0000000"}, {3}, 8.0f * 0.45f, 0.0f},
      {{"00000000", "0FFAAFF0", "0FFAAFF0", "00000000"},
       {3, 4},
       8.0f * (1.0f - 10.0f / 15.0f),
       8.0f - 8.0f * (1.0f - 10.0f / 15.0f)},
      {{"0000000", "0FFAFF0", "0000000", "0000000"}, {}, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    int w, h;
    const std::vector<uint8_t> px = picture(c.rows, w, h);
    cjk::Glyph g = cjk::grid(w, h, px);
    cjk::valley_gaps(g);
    for (int x = 0; x < w; ++x) {
      const bool gap = std::find(c.gapX.begin(), c.gapX.end(), x) != c.gapX.end();
      const size_t p = at(g, x, 1);
      EXPECT_EQ(g.gapR[p] > 0.0f, gap) << c.rows[1] << " column " << x;
      if (gap) {
        EXPECT_EQ(g.B[p], 0);
        EXPECT_NEAR(g.gapR[p], c.radius, 1e-5f);
      } else if (c.rows[1][x] == 'A') {
        EXPECT_EQ(g.B[p], 1) << "a lone light pixel stays ink";
      }
    }
    if (c.gapX.size() == 2) {
      EXPECT_NEAR(g.offX[at(g, c.gapX[0], 1)], c.shift, 1e-5f);
      EXPECT_NEAR(g.offX[at(g, c.gapX[1], 1)], -c.shift, 1e-5f);
    }
  }
}

TEST(KanjiTrace, FitsTheLargerShapeIntoTheInkBox) {
  int w, h;
  const std::vector<uint8_t> px = picture({"000000", "0FFFF0", "0FFFF0", "0FFFF0", "0FFFF0", "000000"}, w, h);
  cjk::Shape16 big;
  big.mw = big.mh = 160;
  big.bin.assign(160 * 160, 0);
  for (int y = 40; y < 120; ++y)
    for (int x = 40; x < 120; ++x) big.bin[static_cast<size_t>(y * 160 + x)] = 1;
  big.step = 2;
  big.kept = true;
  const cjk::Shape16 fit = cjk::fit_larger(px, w, h, big);
  EXPECT_EQ(fit.mw, 16 * 10);
  EXPECT_EQ(fit.step, 2);
  // Ink box columns 1..4 → 0.25 pixel inside the outer edges, in sixteenths of the grid.
  const auto ink = [&](int x, int y) { return fit.bin[static_cast<size_t>(y * fit.mw + x)]; };
  EXPECT_EQ(ink(3 * 16 + 4, 3 * 16 + 4), 1);
  EXPECT_EQ(ink(7 * 16 - 5, 7 * 16 - 5), 1);
  EXPECT_EQ(ink(3 * 16 + 3, 5 * 16), 0);
  EXPECT_EQ(ink(7 * 16 - 4, 5 * 16), 0);
  // Either side empty: nothing.
  const std::vector<uint8_t> blank(px.size(), 0);
  const cjk::Shape16 none = cjk::fit_larger(blank, w, h, big);
  for (uint8_t v : none.bin) ASSERT_EQ(v, 0);
}

TEST(KanjiTrace, KanaIsNotReviewed) {
  int w, h;
  const std::vector<uint8_t> px = picture({"00000", "0FFF0", "00F00", "00F00", "00000"}, w, h);
  CjkReport r;
  trace_cjk(w, h, px, 2, 0x3042, r);
  EXPECT_EQ(r.mush, -1);
  EXPECT_EQ(r.points, -1);
  EXPECT_EQ(r.used, -1);
  EXPECT_EQ(r.cell, 0);
  EXPECT_FALSE(r.borrowed);
  EXPECT_FALSE(r.noto);
}

TEST(KanjiTrace, RareKanjiDrawnFromNoto) {
  const std::string font = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc";
  ASSERT_TRUE(std::filesystem::exists(font)) << font << " is missing: tools/deps.sh installs fonts-noto-cjk";
  vask_test::TempFolder temp("vask_kanji");
  ASSERT_FALSE(temp.path().empty());
  const std::string program = temp.path() + "/";
  std::filesystem::create_directories(program + "Fonts");
  std::filesystem::create_symlink(font, program + "Fonts/NotoSansCJK-Bold.ttc");
  vasktest::ScopedEnv env;
  env.set("VASK_ROOT", temp.path().c_str());
  pc_paths_reset();
  pc_paths_setup(program.c_str());
  // 一 as a bar: the Noto glyph is stretched to fill the bar's ink box, 0.25 pixel inside
  // its edges (152 × 40 sixteenths), and emboldened towards the bar's ink mass, which a
  // full bar cannot outgrow.
  int w, h;
  const std::vector<uint8_t> px =
      picture({"000000000000", "000000000000", "000000000000", "000000000000", "0FFFFFFFFFF0", "0FFFFFFFFFF0",
               "0FFFFFFFFFF0", "000000000000", "000000000000", "000000000000"},
              w, h);
  cjk::Shape16 s;
  ASSERT_TRUE(cjk::noto_shape(0x4E00, px, w, h, s));
  EXPECT_TRUE(s.kept);
  EXPECT_EQ(s.step, 0);
  long inkCount = 0;
  for (uint8_t v : s.bin) inkCount += v;
  EXPECT_NEAR(static_cast<double>(inkCount), 152.0 * 40.0, 152.0 * 40.0 * 0.02);
  // Nothing drawn above or below the bar's ink box.
  for (int x = 0; x < s.mw; ++x) EXPECT_EQ(s.bin[static_cast<size_t>(3 * 16 * s.mw + x)], 0);
  cjk::Shape16 none;
  EXPECT_FALSE(cjk::noto_shape(0x4E00, std::vector<uint8_t>(px.size(), 0), w, h, none));
  pc_paths_reset();
}

// Three box passes along the rows, then three down the columns, each reading the line's
// end values beyond it, summed in the order the blur sums them.
void box_passes(std::vector<float>& v, int w, int h, float r) {
  const int ri = static_cast<int>(r);
  const float f = r - static_cast<float>(ri);
  const auto pass = [&](int n, const auto& get, const auto& put) {
    std::vector<float> in(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) in[static_cast<size_t>(i)] = get(i);
    const auto at = [&](int i) { return in[static_cast<size_t>(std::clamp(i, 0, n - 1))]; };
    float sum = 0.0f;
    for (int i = -ri; i <= ri; ++i) sum += at(i);
    for (int x = 0; x < n; ++x) {
      put(x, (sum + (at(x - ri - 1) + at(x + ri + 1)) * f) / (2.0f * r + 1.0f));
      sum += at(x + ri + 1) - at(x - ri);
    }
  };
  for (int y = 0; y < h; ++y)
    for (int k = 0; k < 3; ++k)
      pass(
          w, [&](int i) { return v[static_cast<size_t>(y * w + i)]; },
          [&](int i, float x) { v[static_cast<size_t>(y * w + i)] = x; });
  for (int x = 0; x < w; ++x)
    for (int k = 0; k < 3; ++k)
      pass(
          h, [&](int i) { return v[static_cast<size_t>(i * w + x)]; },
          [&](int i, float val) { v[static_cast<size_t>(i * w + x)] = val; });
}

TEST(KanjiTrace, BlurRepeatsTheLineEnds) {
  Img s;
  s.w = 37;
  s.h = 9;  // shorter than the box is wide at the larger sigma
  s.v.resize(static_cast<size_t>(s.w * s.h));
  for (size_t i = 0; i < s.v.size(); ++i) s.v[i] = static_cast<float>((i * 7919) % 256);
  for (const float sigma : {2.4f, 4.8f, 40.0f}) {
    const Img out = cjk::pil_blur(s, sigma);
    const float s2 = sigma * sigma / 3.0f;
    const float l = std::floor((std::sqrt(12.0f * s2 + 1.0f) - 1.0f) / 2.0f);
    const float r = l + (2.0f * l + 1.0f) * (l * (l + 1.0f) - 3.0f * s2) / (6.0f * (s2 - (l + 1.0f) * (l + 1.0f)));
    std::vector<float> want = s.v;
    box_passes(want, s.w, s.h, r);
    ASSERT_EQ(out.w, s.w);
    ASSERT_EQ(out.h, s.h);
    for (size_t i = 0; i < want.size(); ++i) ASSERT_EQ(out.v[i], want[i]) << "sigma " << sigma << " at " << i;
  }
}

}  // namespace
