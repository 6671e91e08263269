/*
 * Checks the palettes, the rewriting of SVG text and the step from SVG text to icon pixels. The
 * palette case answers the system's dark-mode question through a hook that reads a global flag.
 * The icon cases go from a file on disk to recoloured text, and from inline SVG to RGBA bytes.
 */
#include "studio/theme.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/temp_folder.h"

using namespace studio;

namespace {

// What the hook below reports; a case flips it between two calls of make_palette.
bool dark_answer = false;
bool answer() { return dark_answer; }

bool same(const Colour& a, const Colour& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

}  // namespace

// Theme 1 is light and 2 is dark whatever the system says; other numbers, such as -1, 0 and 3,
// follow the hook. It is asked again for every such palette, so a changed answer shows at once.
TEST(StudioTheme, PalettesAndTheSystemsChoice) {
  set_dark_query(answer);
  const Palette dark = make_palette(2), light = make_palette(1);
  EXPECT_TRUE(dark.dark);
  EXPECT_FALSE(light.dark);
  EXPECT_TRUE(same(dark.on_accent, rgb(0x13200F)));
  EXPECT_TRUE(same(light.on_accent, rgb(0xFFFFFF)));
  EXPECT_FLOAT_EQ(dark.accent_bg.a, 0.10f);
  EXPECT_FLOAT_EQ(dark.accent_line.a, 0.42f);
  EXPECT_FLOAT_EQ(light.accent_bg.a, 0.12f);
  EXPECT_FLOAT_EQ(light.accent_line.a, 0.45f);
  EXPECT_TRUE(same(light.stage_lo, Colour{230 / 255.0f, 233 / 255.0f, 227 / 255.0f, 1}));
  for (int theme : {-1, 0, 3}) {
    dark_answer = false;
    EXPECT_FALSE(make_palette(theme).dark) << theme;
    dark_answer = true;
    EXPECT_TRUE(make_palette(theme).dark) << theme;
  }
  // The hook is global, so it is taken out again for the cases that follow.
  set_dark_query(nullptr);
}

// The size goes from the first svg tag alone: stroke-width and the nested svg keep theirs. A tag
// without its closing bracket leaves the text as it was, and the tag name must be in small
// letters.
TEST(StudioTheme, SvgFitRemovesOnlyTheRootSize) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"<svg stroke-width=\"2\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\"><svg width=\"1\"/></svg>",
       "<svg stroke-width=\"2\" viewBox=\"0 0 24 24\"><svg width=\"1\"/></svg>"},
      {"<?xml?><svg height=\"9\">", "<?xml?><svg>"},
      {"<svg width=\"5", "<svg width=\"5"},
      {"<svg width=\"5\" height=\"6\"", "<svg width=\"5\" height=\"6\""},
      {"no root here", "no root here"},
      {"<SVG width=\"1\">", "<SVG width=\"1\">"},
  };
  for (const Case& c : cases) {
    std::string s = c.in;
    svg_fit(s);
    EXPECT_EQ(s, c.out) << c.in;
  }
}

// If the search went on inside the inserted text, "a" to "aa" would never end; here three letters
// become six.
TEST(StudioTheme, ReplaceAllSearchesOnAfterTheReplacement) {
  std::string s = "aaa";
  replace_all(s, "a", "aa");
  EXPECT_EQ(s, "aaaaaa");
  s = "#C8452E x #C8452E";
  replace_all(s, "#C8452E", "#8FA98A");
  EXPECT_EQ(s, "#8FA98A x #8FA98A");
}

TEST(StudioTheme, FilesAndIconTexts) {
  vask_test::TempFolder dir("studio_theme");
  EXPECT_EQ(load_text_file(dir.file("missing.svg")), "");
  std::ofstream(dir.file("velmaris-icon-rust.svg"))
      << "<svg width=\"512\" height=\"512\" viewBox=\"0 0 512 512\"><path fill=\"#C8452E\"/><path fill=\"#642217\"/></svg>";
  // The rust icon passes through two steps here: the root loses its width and height, and both
  // fills are swapped for their green counterparts.
  EXPECT_EQ(icon_svg_text(dir.path(), icon_file_big(true)),
            "<svg viewBox=\"0 0 512 512\"><path fill=\"#8FA98A\"/><path fill=\"#485445\"/></svg>");
  EXPECT_STREQ(icon_file_small(true), "velmaris-icon-small-rust-glyph.svg");
  EXPECT_STREQ(icon_file_big(false), icon_file_small(false));
}

TEST(StudioTheme, IconPicturesAreStraightAlpha) {
  // Red is 64 * 255 / 128 = 127.5, cut to 127; the opaque second pixel stays as it is.
  uint8_t px[8] = {64, 0, 0, 128, 10, 20, 30, 255};
  unpremultiply_rgba(px, 2);
  EXPECT_EQ(std::vector<uint8_t>(px, px + 8), (std::vector<uint8_t>{127, 0, 0, 128, 10, 20, 30, 255}));
  std::vector<uint8_t> rgba;
  ASSERT_TRUE(
      svg_icon("<svg viewBox=\"0 0 10 10\"><rect width=\"10\" height=\"5\" fill=\"#FF0000\" "
               "fill-opacity=\"0.5\"/><rect y=\"5\" width=\"10\" height=\"5\" fill=\"#00FF00\"/></svg>",
               20, rgba));
  ASSERT_EQ(rgba.size(), 20u * 20u * 4u);
  // The 10-unit view box is drawn at 20 pixels, so the half-clear red covers rows 0 to 9 and the
  // green rows 10 to 19. Rows 5 and 15 lie well inside them.
  const uint8_t* top = &rgba[(5 * 20 + 10) * 4];
  EXPECT_EQ(top[0], 255);
  EXPECT_EQ(top[1], 0);
  EXPECT_NEAR(top[3], 128, 1);
  const uint8_t* bottom = &rgba[(15 * 20 + 10) * 4];
  EXPECT_EQ(std::vector<uint8_t>(bottom, bottom + 4), (std::vector<uint8_t>{0, 255, 0, 255}));
  ASSERT_TRUE(svg_icon("not an svg <", 16, rgba)) << "a broken file still gives a transparent icon";
  for (uint8_t b : rgba) ASSERT_EQ(b, 0);
}
