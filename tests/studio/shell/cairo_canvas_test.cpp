/*
 * Draws with the Cairo canvas into image surfaces in memory and checks single pixels, text
 * measures and the font list. The fixture links two installed fonts into a folder of its own and
 * loads them, and each case builds a canvas on that set. Drawing goes between begin, which takes
 * the target surface and the scale, and end; pixels are read after end. Measuring needs no target.
 * Without the installed fonts the cases are skipped.
 */
#include "studio/linux/cairo_canvas.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "studio/draw.h"
#include "studio/linux/fonts.h"
#include "support/temp_folder.h"

using namespace studio;

namespace {

// Installed font files; the cases link to them under other names rather than copy them.
const char* const kInter = "/usr/share/fonts/truetype/inter-vf/Inter-roman.var.ttf";
const char* const kNoto = "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf";
const char* const kSymbols2 = "/usr/share/fonts/truetype/noto/NotoSansSymbols2-Regular.ttf";

// A picture whose every pixel differs from its neighbours.
std::vector<uint8_t> face() {
  // Red grows by 6 per column and green by 6 per row, up to 41 * 6 = 246, so neither wraps within
  // the 42 pixels. Blue does wrap, but the other two already tell neighbours apart.
  std::vector<uint8_t> rgba(42 * 42 * 4);
  for (int y = 0; y < 42; ++y)
    for (int x = 0; x < 42; ++x) {
      uint8_t* p = &rgba[(y * 42 + x) * 4];
      p[0] = uint8_t(x * 6), p[1] = uint8_t(y * 6), p[2] = uint8_t((x * 7 + y * 13) & 0xFF), p[3] = 255;
    }
  return rgba;
}

// Owns a Cairo image for one test; a new one starts fully transparent, so an untouched pixel reads
// as four zeros.
struct Surface {
  explicit Surface(int w, int h) : s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h)) {}
  ~Surface() { cairo_surface_destroy(s); }
  // R, G, B, A of a pixel (straight alpha for opaque pixels).
  std::array<int, 4> at(int x, int y) const {
    // Cairo may still hold drawing back; the flush brings it into memory before the bytes are read
    // directly.
    cairo_surface_flush(s);
    uint32_t v;
    // Rows are stride bytes apart, which can be more than 4 * width. The pixel is one 32-bit
    // number with alpha on top, so the shifts below hold for either byte order.
    memcpy(&v, cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s) + x * 4, 4);
    return {int((v >> 16) & 255), int((v >> 8) & 255), int(v & 255), int(v >> 24)};
  }
  cairo_surface_t* s;
};

// A colour as whole bytes, rounded to the nearest, for comparison with a pixel.
std::array<int, 4> bytes(Colour c) {
  return {int(std::lround(c.r * 255)), int(std::lround(c.g * 255)), int(std::lround(c.b * 255)),
          int(std::lround(c.a * 255))};
}

// The font and cache folders are members, so they last as long as the case that uses the loaded
// fonts.
class StudioCairo : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip here also keeps the body from running, so no case meets the null font pointer.
    if (!std::filesystem::exists(kInter) || !std::filesystem::exists(kNoto))
      GTEST_SKIP() << "tools/deps.sh installs the fonts";
    // The links carry the file names a font folder would have; the files themselves stay where
    // they are.
    std::filesystem::create_symlink(kInter, fonts_.file("Inter-Variable.ttf"));
    std::filesystem::create_symlink(kNoto, fonts_.file("NotoSans-Regular.ttf"));
    fonts = &Fonts::load(fonts_.path(), cache_.path());
  }
  vask_test::TempFolder fonts_{"studio_fonts"};
  vask_test::TempFolder cache_{"studio_fontcache"};
  Fonts* fonts = nullptr;
};

}  // namespace

TEST_F(StudioCairo, BitmapsArePremultipliedBgra) {
  CairoCanvas canvas(*fonts);
  const uint8_t px[4] = {255, 128, 0, 128};
  std::unique_ptr<Bitmap> b = canvas.make_bitmap(px, 1, 1);
  ASSERT_TRUE(b);
  const uint8_t* data = cairo_image_surface_get_data(static_cast<CairoBitmap&>(*b).surface());
  // Each colour is multiplied by 128 / 255: 255 becomes 128 and 128 becomes 64. In memory the
  // order is blue, green, red, alpha.
  EXPECT_EQ(std::vector<uint8_t>(data, data + 4), (std::vector<uint8_t>{0, 64, 128, 128}));
  // No width or no pixels gives no bitmap rather than an empty one.
  EXPECT_EQ(canvas.make_bitmap(px, 0, 1), nullptr);
  EXPECT_EQ(canvas.make_bitmap(nullptr, 1, 1), nullptr);
}

// A 42-pixel face in an 84-DIP box is drawn as its exact 2x copy at scale 1 and its 3x
// copy at scale 1.5 (away from the rounded corners).
TEST_F(StudioCairo, MugShotsAreExactMultiples) {
  const std::vector<uint8_t> rgba = face();
  for (const int k : {2, 3}) {
    // The 84-unit box is 84 pixels wide at scale 1 and 126 at 1.5, which is 2 and 3 times 42.
    const float scale = k == 2 ? 1.0f : 1.5f;
    Surface target(200, 200);
    CairoCanvas canvas(*fonts);
    canvas.begin(target.s, scale);
    std::unique_ptr<Bitmap> b = canvas.make_bitmap(rgba.data(), 42, 42);
    draw_mug(canvas, b.get(), 10, 10, 84);
    canvas.end();
    // 10 * 1.5 = 15 is still a whole pixel, so the copies start on the pixel grid and need no
    // blending.
    const int origin = int(10 * scale);
    for (int y = 9; y < 33; ++y)
      for (int x = 9; x < 33; ++x)
        for (int dy = 0; dy < k; ++dy)
          for (int dx = 0; dx < k; ++dx) {
            // Every pixel of the k by k block must equal its source pixel: at 3x, source column 9
            // covers target columns 15 + 27 = 42 to 44. Smoothing would show as a difference,
            // since neighbours are never alike.
            const auto p = target.at(origin + x * k + dx, origin + y * k + dy);
            const uint8_t* f = &rgba[(y * 42 + x) * 4];
            ASSERT_EQ(p, (std::array<int, 4>{f[0], f[1], f[2], 255})) << k << "x at " << x << "," << y;
          }
  }
}

TEST_F(StudioCairo, BackdropCentreAndCardsInBothPalettes) {
  for (const int theme : {1, 2}) {
    const Palette pal = make_palette(theme);
    Surface target(400, 100);
    CairoCanvas canvas(*fonts);
    canvas.begin(target.s, 1);
    stage_backdrop(canvas, pal, Rect{0, 0, 400, 100}, false);
    canvas.round_fill(Rect{20, 20, 60, 40}, 8, pal.card);
    canvas.end();
    // The bright centre lies at half the width and 0.7 of the height, here (200, 70). One step of
    // rounding is allowed.
    const auto centre = target.at(200, 70);
    const auto hi = bytes(pal.stage_hi);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(centre[k], hi[k], 1) << theme;
    const auto edge = target.at(399, 70);
    const auto lo = bytes(pal.stage_lo);
    EXPECT_NE(edge, centre);
    // The right edge must have moved towards the dark end: its red is no farther from stage_lo
    // than from stage_hi, give or take one.
    EXPECT_LE(std::abs(edge[0] - lo[0]), std::abs(edge[0] - hi[0]) + 1);
    // The middle of the card, well away from its rounded corners.
    EXPECT_EQ(target.at(50, 40), bytes(pal.card)) << theme;
  }
}

// The clip covers 10 to 30 both ways. The fill is larger than it and the text lies wholly below
// it, so the sample at (35, 50) shows that text obeys the clip too.
TEST_F(StudioCairo, ClipsKeepDrawingInside) {
  Surface target(100, 100);
  CairoCanvas canvas(*fonts);
  canvas.begin(target.s, 1);
  canvas.push_clip(Rect{10, 10, 20, 20});
  canvas.fill(Rect{0, 0, 100, 100}, Colour{1, 0, 0, 1});
  canvas.text(u"a long text that runs out of its box", Rect{10, 40, 30, 20}, 12, Colour{0, 0, 0, 1}, Weight::Normal,
              Align::Leading, false);
  // The clip is taken off before end, so pushes and pops are even.
  canvas.pop_clip();
  canvas.end();
  EXPECT_EQ(target.at(20, 20), (std::array<int, 4>{255, 0, 0, 255}));
  EXPECT_EQ(target.at(5, 5), (std::array<int, 4>{0, 0, 0, 0}));
  EXPECT_EQ(target.at(35, 50), (std::array<int, 4>{0, 0, 0, 0}));
}

// The text is far too long for its box of 100 by 30, so it would run out at the right if it were
// not cut.
TEST_F(StudioCairo, TextIsDrawnInItsBoxOnly) {
  Surface target(200, 60);
  CairoCanvas canvas(*fonts);
  canvas.begin(target.s, 1);
  canvas.text(u"Vexlorn 0123 and a long tail that the box cuts", Rect{10, 10, 100, 30}, 14, Colour{0, 0, 0, 1},
              Weight::SemiBold, Align::Leading, false);
  canvas.end();
  int inside = 0, outside = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 200; ++x) {
      const bool in = x >= 10 && x < 110 && y >= 10 && y < 40;
      (in ? inside : outside) += target.at(x, y)[3] != 0;
    }
  // Enough inked pixels to show that text was drawn at all; otherwise an empty picture would pass
  // the next check.
  EXPECT_GT(inside, 100);
  EXPECT_EQ(outside, 0);
}

// Text styles nest by scope: a TextStyle holds until its block ends and then gives back the one
// before it.
TEST_F(StudioCairo, TrackingAddsItsSpaceAfterEveryLetterAndTnumEvensDigits) {
  CairoCanvas canvas(*fonts);
  const float plain = canvas.text_width(u"ABCDE", 12, Weight::Normal);
  float tracked = 0;
  {
    TextStyle spaced(false, 0.17f);
    tracked = canvas.text_width(u"ABCDE", 12, Weight::Normal);
    {
      TextStyle inner(true, 0);
      EXPECT_EQ(text_style().track_em, 0);
    }
    EXPECT_FLOAT_EQ(text_style().track_em, 0.17f) << "the inner style gives the outer one back";
  }
  // 0.17 of a 12-unit em is 2.04 per letter. The sum is divided by 5, not 4, because the last
  // letter gets its space as well.
  EXPECT_NEAR((tracked - plain) / 5, 2.04f, 0.01f);
  EXPECT_EQ(text_style().track_em, 0);
  EXPECT_NE(plain - std::floor(plain), 0) << "widths are not rounded to whole pixels";
  // Without the tabular figures a 1 and an 8 have different widths; this makes the equality below
  // mean something.
  EXPECT_NE(canvas.text_width(u"1111", 13, Weight::Normal), canvas.text_width(u"8888", 13, Weight::Normal));
  TextStyle figures(true, 0);
  EXPECT_FLOAT_EQ(canvas.text_width(u"1111", 13, Weight::Normal), canvas.text_width(u"8888", 13, Weight::Normal));
}

// An empty text has no width, the baseline lies inside the line, and eight words in a width of 60
// take more than three times the height of one.
TEST_F(StudioCairo, MeasuresAndMetrics) {
  CairoCanvas canvas(*fonts);
  EXPECT_EQ(canvas.text_width(u"", 12, Weight::Normal), 0);
  const LineMetric m = canvas.line_metric(12, Weight::Normal);
  EXPECT_GT(m.height, 12);
  EXPECT_GT(m.baseline, 6);
  EXPECT_LT(m.baseline, m.height);
  const float one = canvas.para_height(u"word", 200, 12);
  EXPECT_GT(canvas.para_height(u"word word word word word word word word", 60, 12), 3 * one);
}

// The good picture covers 5 to 25, so (15, 15) is inside and (26, 26) just past it. The broken and
// the unknown one would cover 30 to 50, and (40, 40) stays clear.
TEST_F(StudioCairo, SvgDocumentsDrawAndBrokenOnesDrawNothing) {
  Surface target(60, 60);
  CairoCanvas canvas(*fonts);
  canvas.begin(target.s, 1);
  canvas.add_svg(u"good", "<svg viewBox=\"0 0 10 10\"><rect width=\"10\" height=\"10\" fill=\"#00FF00\"/></svg>", 20);
  canvas.add_svg(u"broken", "<svg><rect", 20);
  // A broken document is still kept under its name, so has_svg answers yes although drawing it
  // does nothing.
  EXPECT_TRUE(canvas.has_svg(u"broken"));
  canvas.draw_svg(u"good", 5, 5);
  canvas.draw_svg(u"broken", 30, 30);
  canvas.draw_svg(u"unknown", 30, 30);
  canvas.end();
  EXPECT_EQ(target.at(15, 15), (std::array<int, 4>{0, 255, 0, 255}));
  EXPECT_EQ(target.at(26, 26), (std::array<int, 4>{0, 0, 0, 0}));
  EXPECT_EQ(target.at(40, 40), (std::array<int, 4>{0, 0, 0, 0}));
}

// The file names sort the other way round from the expected families, which shows that the order
// comes from the family names inside the fonts.
TEST(StudioFonts, ShippedFamiliesInTheirOrderAndBrokenFilesSkipped) {
  if (!std::filesystem::exists(kInter) || !std::filesystem::exists(kNoto) || !std::filesystem::exists(kSymbols2))
    GTEST_SKIP() << "tools/deps.sh installs the fonts";
  vask_test::TempFolder dir("studio_fonts");
  vask_test::TempFolder cache("studio_fontcache");
  std::filesystem::create_symlink(kSymbols2, dir.file("AAA-Symbols2.ttf"));
  std::filesystem::create_symlink(kNoto, dir.file("BBB-NotoSans.otf"));
  std::filesystem::create_symlink(kInter, dir.file("Inter-Variable.ttf"));
  // None of the next entries counts: a file that is no font, a font in a subfolder and one with
  // the ending ttc. That leaves three files, one of them an otf.
  std::ofstream(dir.file("broken.ttf")) << "not a font at all";
  std::filesystem::create_directories(dir.file("sub"));
  std::filesystem::create_symlink(kInter, dir.file("sub/Nested.ttf"));
  std::filesystem::create_symlink(kInter, dir.file("Collection.ttc"));
  Fonts& fonts = Fonts::load(dir.path(), cache.path());
  EXPECT_EQ(fonts.files(), 3);
  EXPECT_EQ(fonts.families(), (std::vector<std::string>{"Inter", "Noto Sans", "Noto Sans Symbols2"}));
  EXPECT_EQ(fonts.family_list(), "Inter,Noto Sans,Noto Sans Symbols2");
  // A folder without fonts still gives a usable family name, the generic sans-serif.
  vask_test::TempFolder empty("studio_fonts");
  Fonts& none = Fonts::load(empty.path(), cache.path());
  EXPECT_EQ(none.files(), 0);
  EXPECT_EQ(none.family_list(), "sans-serif");
}

// The line feed is character 13, so the first line has 14 characters and the next starts at 14. A
// width of 0 means no wrapping.
TEST_F(StudioCairo, RowsAndHitPositionsOfAText) {
  CairoCanvas canvas(*fonts);
  const std::u32string text = U"one two three\nfour";
  const std::vector<TextRow> one = canvas.text_rows(text, 13, 0);
  ASSERT_EQ(one.size(), 2u) << "one row per line without wrapping";
  EXPECT_EQ(one[0].count, 14u) << "the line feed belongs to its row";
  EXPECT_EQ(one[1].start, 14u);
  const float width = canvas.text_width(u"one two ", 13, Weight::Normal);
  // Wide enough for "one two " and not for "three", so the rows start at 0, 8 and 14.
  const std::vector<TextRow> rows = canvas.text_rows(text, 13, width + 2);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1].start, 8u);
  EXPECT_EQ(rows[2].start, 14u);
  for (const TextRow& r : rows) {
    // One position more than characters: x[i] is the left edge of character i and the last one is
    // the end of the row. They never run backwards.
    ASSERT_EQ(r.x.size(), r.count + 1);
    for (size_t i = 1; i < r.x.size(); ++i) EXPECT_GE(r.x[i], r.x[i - 1]);
    EXPECT_GT(r.height, 13);
  }
  EXPECT_GT(rows[1].y, rows[0].y);
  // x[7] is the end of "one two", so it must agree with the measured width of those seven
  // characters.
  EXPECT_NEAR(rows[0].x[7], canvas.text_width(u"one two", 13, Weight::Normal), 0.5f);
  EXPECT_LE(rows[0].x[8], width + 0.5f);
  // An empty text still has one row, with no characters in it.
  const std::vector<TextRow> empty = canvas.text_rows(U"", 13, 0);
  ASSERT_EQ(empty.size(), 1u);
  EXPECT_EQ(empty[0].count, 0u);
}

// The backdrop's gradient is drawn once and copied afterwards: a new size or new colours
// draw it anew.
TEST_F(StudioCairo, TheBackdropFollowsItsSizeAndColours) {
  // One canvas serves all rounds, so a gradient kept from an earlier size or theme would show up.
  // Theme 1 comes back at the end to check the return to former colours.
  CairoCanvas canvas(*fonts);
  for (const int theme : {1, 2, 1}) {
    const Palette pal = make_palette(theme);
    for (const Rect stage : {Rect{0, 0, 400, 100}, Rect{10, 20, 200, 60}}) {
      // The target is new each round and larger than the stage, which leaves clear pixels to its
      // right.
      Surface target(420, 120);
      canvas.begin(target.s, 1);
      stage_backdrop(canvas, pal, stage, false);
      canvas.end();
      // For the second stage this is (10 + 100, 20 + 42) = (110, 62): the centre moves with the
      // stage's corner, not just with its size.
      const auto centre = target.at(int(stage.x + stage.w / 2), int(stage.y + 0.7f * stage.h));
      const auto hi = bytes(pal.stage_hi);
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(centre[k], hi[k], 1) << theme << " " << stage.w;
      EXPECT_EQ(target.at(int(stage.x + stage.w) + 2, int(stage.y) + 5)[3], 0) << "nothing outside the stage";
    }
  }
}

// Fonts are kept by a tenth of their size: 12.5 and 12.54 are one font, 12.6 another.
TEST_F(StudioCairo, FontsByTheTenthOfTheirSize) {
  CairoCanvas canvas(*fonts);
  const float a = canvas.text_width(u"Vexlorn", 12.5f, Weight::Normal);
  EXPECT_EQ(canvas.text_width(u"Vexlorn", 12.54f, Weight::Normal), a);
  EXPECT_NE(canvas.text_width(u"Vexlorn", 12.6f, Weight::Normal), a);
  // The weight is part of what tells fonts apart, not just the size.
  EXPECT_NE(canvas.text_width(u"Vexlorn", 12.5f, Weight::Bold), a);
  Surface target(40, 40);
  canvas.begin(target.s, 1);
  // Letter spacing is on, so the empty box is checked with spaced text.
  TextStyle spaced(false, 0.17f);
  canvas.text(u"hidden", Rect{10, 10, 0, 0}, 12, Colour{0, 0, 0, 1}, Weight::Normal, Align::Leading, false);
  canvas.end();
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) ASSERT_EQ(target.at(x, y)[3], 0) << "an empty box shows nothing";
}
