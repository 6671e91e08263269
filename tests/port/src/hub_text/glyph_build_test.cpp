// Glyph pictures from FreeType on the installed Noto files: sizes set also for the emoji
// font's single strike, the replacement frame, spaces, repeated glyphs, metrics, strike
// choice and area-averaged scaling.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ui_glyph_build.h"

namespace vask_glyph_build_test {

using vask::ui_text::ColorFormat;
using vask::ui_text::FontMetrics;
using vask::ui_text::GlyphMap;

const std::string kLatinFile = "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf";
const std::string kEmojiFile = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";

class GlyphBuild : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(FT_Init_FreeType(&lib_), 0); }
  void TearDown() override {
    if (face_ != nullptr) FT_Done_Face(face_);
    FT_Done_FreeType(lib_);
  }
  bool open(const std::string& path) {
    if (!std::filesystem::exists(path)) return false;
    if (face_ != nullptr) FT_Done_Face(face_);
    face_ = nullptr;
    return FT_New_Face(lib_, path.c_str(), 0, &face_) == 0;
  }
  std::string logged(const std::function<void()>& run) {
    ::testing::internal::CaptureStdout();
    run();
    fflush(stdout);
    return ::testing::internal::GetCapturedStdout();
  }
  FT_Library lib_ = nullptr;
  FT_Face face_ = nullptr;
};

#define GLYPH_NEEDS(path) \
  if (!open(path)) GTEST_SKIP() << path << " is not installed (tools/deps.sh installs it)"

TEST_F(GlyphBuild, ReplacementFrameSpacesAndRepeatedGlyphs) {
  GLYPH_NEEDS(kLatinFile);
  GlyphMap glyphs;
  FontMetrics metrics;
  ASSERT_TRUE(vask::ui_text::initialise_face_handle(face_, 24, glyphs, metrics, true));
  EXPECT_EQ(metrics.size, 24);
  EXPECT_GT(metrics.ascent, 0.0f);
  EXPECT_GT(metrics.descent, 0.0f);
  EXPECT_GE(metrics.line_spacing, metrics.ascent + metrics.descent - 1.0f);
  EXPECT_GE(metrics.underline_thickness, 1.0f);
  EXPECT_GT(metrics.x_height, 0.0f);
  EXPECT_LT(metrics.x_height, metrics.ascent);
  EXPECT_EQ(metrics.has_ellipsis, vask::ui_text::glyph_index(face_, 0x2026) != 0);
  // Printable ASCII is there; the space has no picture but an advance.
  const uint32_t space = vask::ui_text::glyph_index(face_, ' ');
  ASSERT_EQ(glyphs.count(space), 1u);
  EXPECT_TRUE(glyphs[space].bitmap.pixels.empty());
  EXPECT_GT(glyphs[space].bitmap.advance, 0);
  const auto& a = glyphs[vask::ui_text::glyph_index(face_, 'a')];
  EXPECT_EQ(a.character, U'a');
  EXPECT_EQ(a.bitmap.format, ColorFormat::A8);
  EXPECT_EQ(a.bitmap.pixels.size(), size_t(a.bitmap.dimensions.x) * size_t(a.bitmap.dimensions.y));
  // The frame for U+FFFD, under the face's own glyph for it or 0, unless rendered already.
  const uint32_t r = vask::ui_text::glyph_index(face_, 0xFFFD);
  ASSERT_EQ(glyphs.count(r), 1u);
  const auto& frame = glyphs[r].bitmap;
  EXPECT_EQ(glyphs[r].character, U'\uFFFD');
  EXPECT_EQ(frame.dimensions.x, 8);
  EXPECT_EQ(frame.dimensions.y, 16);
  EXPECT_EQ(frame.bearing.x, 1);
  EXPECT_EQ(frame.bearing.y, 16);
  EXPECT_EQ(frame.advance, 10);
  EXPECT_EQ(frame.pixels[0], 221);
  EXPECT_EQ(frame.pixels[7], 221);
  EXPECT_EQ(frame.pixels[8 * 15 + 3], 221);
  EXPECT_EQ(frame.pixels[8 * 5 + 3], 0);
  // A glyph built twice keeps its first picture and says so.
  const uint32_t q = vask::ui_text::glyph_index(face_, 0x1E9E);
  ASSERT_NE(q, 0u);
  EXPECT_TRUE(vask::ui_text::append_glyph(face_, 24, q, 0x1E9E, glyphs));
  bool again = true;
  const std::string log = logged([&] { again = vask::ui_text::append_glyph(face_, 24, q, 0x1E9E, glyphs); });
  EXPECT_FALSE(again);
  EXPECT_NE(log.find("Glyph index '" + std::to_string(q) + "' is already loaded in the font face 'Noto Sans Regular'."),
            std::string::npos)
      << log;
  EXPECT_FALSE(vask::ui_text::append_glyph(face_, 24, 0, 0x10FFFF, glyphs));
}

TEST_F(GlyphBuild, TinySizesStoreAnEmptyFrame) {
  GLYPH_NEEDS(kLatinFile);
  for (const int size : {1, 2}) {
    GlyphMap glyphs;
    FontMetrics metrics;
    ASSERT_TRUE(vask::ui_text::initialise_face_handle(face_, size, glyphs, metrics, false));
    const auto& frame = glyphs[vask::ui_text::glyph_index(face_, 0xFFFD)].bitmap;
    EXPECT_TRUE(frame.pixels.empty()) << size;
    EXPECT_EQ(frame.dimensions.x * frame.dimensions.y, 0) << size;
    EXPECT_EQ(frame.advance, size / 3 + 2);
  }
}

// A glyph whose picture would pass the largest side is refused with its line before FreeType
// draws it (a font's outline can ask for hundreds of megabytes), and so is the replacement
// frame of a size that large; the same letter at a size the UI uses is drawn.
TEST_F(GlyphBuild, AGlyphLargerThanAnyPictureMayBeIsRefusedWithItsLine) {
  GLYPH_NEEDS(kLatinFile);
  const uint32_t m = vask::ui_text::glyph_index(face_, 'M');
  ASSERT_NE(m, 0u);
  GlyphMap glyphs;
  bool made = true;
  const std::string out = logged([&] { made = vask::ui_text::append_glyph(face_, 4000, m, 'M', glyphs); });
  EXPECT_FALSE(made);
  EXPECT_EQ(glyphs.count(m), 0u);
  EXPECT_NE(out.find("Unable to render glyph at index '" + std::to_string(m) +
                     "' in font face 'Noto Sans Regular': its "
                     "picture would be "),
            std::string::npos)
      << out;
  EXPECT_TRUE(vask::ui_text::append_glyph(face_, 200, m, 'M', glyphs));
  EXPECT_GT(glyphs[m].bitmap.dimensions.y, 100);

  GlyphMap big;
  FontMetrics metrics;
  ASSERT_TRUE(vask::ui_text::initialise_face_handle(face_, 4 * vask::ui_text::kMaxGlyphSide, big, metrics, false));
  EXPECT_TRUE(big[vask::ui_text::glyph_index(face_, 0xFFFD)].bitmap.pixels.empty());
}

TEST_F(GlyphBuild, ColourEmojiFromItsStrikeScaledDownBelowNinetyFivePercent) {
  GLYPH_NEEDS(kEmojiFile);
  ASSERT_TRUE(FT_HAS_FIXED_SIZES(face_));
  const int strike = int(face_->available_sizes[0].y_ppem >> 6);
  const uint32_t grin = vask::ui_text::glyph_index(face_, 0x1F600);
  ASSERT_NE(grin, 0u);
  // The strike's own picture, at its full size.
  ASSERT_EQ(FT_Select_Size(face_, 0), 0);
  ASSERT_EQ(FT_Load_Glyph(face_, grin, FT_LOAD_COLOR), 0);
  const int full_w = int(face_->glyph->bitmap.width), full_h = int(face_->glyph->bitmap.rows);
  const int full_adv = int(face_->glyph->advance.x >> 6);
  ASSERT_GT(full_w, 0);
  struct Case {
    int size;
    float factor;
  } cases[] = {{24, 24.0f / float(strike)}, {strike - 4, 1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    GlyphMap glyphs;
    FontMetrics metrics;
    ASSERT_TRUE(vask::ui_text::initialise_face_handle(face_, c.size, glyphs, metrics, false));
    ASSERT_TRUE(vask::ui_text::append_glyph(face_, c.size, grin, 0x1F600, glyphs));
    const auto& g = glyphs[grin].bitmap;
    EXPECT_EQ(g.format, ColorFormat::RGBA8);
    EXPECT_EQ(g.dimensions.x, int(float(full_w) * c.factor));
    EXPECT_EQ(g.dimensions.y, int(float(full_h) * c.factor));
    EXPECT_EQ(g.advance, c.factor < 1.0f ? int(float(full_adv) * c.factor) : full_adv);
    EXPECT_EQ(g.pixels.size(), size_t(g.dimensions.x) * size_t(g.dimensions.y) * 4);
    // Premultiplied: no channel above its pixel's alpha.
    for (size_t p = 0; p + 3 < g.pixels.size(); p += 4) {
      ASSERT_LE(g.pixels[p], g.pixels[p + 3]);
      ASSERT_LE(g.pixels[p + 2], g.pixels[p + 3]);
    }
    EXPECT_NEAR(metrics.line_spacing, float(face_->size->metrics.height) / 64.0f * c.factor, 0.01f);
  }
}

TEST(GlyphStrike, NearestLargerElseLargestSmaller) {
  struct Case {
    std::vector<int> heights;
    int size, strike;
  } cases[] = {{{16, 32}, 20, 1}, {{16, 32}, 16, 0}, {{16, 32}, 40, 1},
               {{109}, 24, 0},    {{32, 32}, 20, 0}, {{}, 20, -1}};
  for (const Case& c : cases) EXPECT_EQ(vask::ui_text::pick_strike(c.heights, c.size), c.strike) << c.size;
}

TEST(GlyphStrike, AreaAveragedDownscale) {
  // A 4 × 4 picture of 200 halves to 2 × 2; the last row and column reach only to 3.999.
  std::vector<uint8_t> src(16, 200), dst(4, 0);
  vask::ui_text::bitmap_downscale(dst.data(), 2, 2, src.data(), 4, 4, 4, ColorFormat::A8);
  EXPECT_EQ(dst[0], 200);
  EXPECT_EQ(dst[3], 199);
  // Left half black, right half white: the halves stay apart in every channel.
  std::vector<uint8_t> rgba(4 * 4 * 4, 0), out(2 * 2 * 4, 0);
  for (int y = 0; y < 4; ++y)
    for (int x = 2; x < 4; ++x)
      for (int c = 0; c < 4; ++c) rgba[size_t(y * 16 + x * 4 + c)] = 255;
  vask::ui_text::bitmap_downscale(out.data(), 2, 2, rgba.data(), 4, 4, 16, ColorFormat::RGBA8);
  EXPECT_EQ(out[0], 0);
  EXPECT_GE(out[4], 254);
}

// Each letter's picture keeps the place and width its design gives it across the line (as
// an unhinted rendering has them): the shaped advances put the letters side by side by
// that design, so a picture moved or widened by hinting leaves uneven gaps between them.
TEST_F(GlyphBuild, LettersKeepTheirDesignsWidthAndSideBearings) {
  int tried = 0;
  for (const std::string& file : {std::string("/usr/share/fonts/truetype/inter-vf/Inter-roman.var.ttf"), kLatinFile}) {
    if (!open(file)) continue;
    for (int size = 11; size <= 16; ++size) {
      for (char32_t c : std::u32string(U"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ")) {
        GlyphMap glyphs;
        const uint32_t index = vask::ui_text::glyph_index(face_, c);
        ASSERT_NE(index, 0u);
        ASSERT_TRUE(vask::ui_text::append_glyph(face_, size, index, c, glyphs));
        const vask::ui_text::Glyph& g = glyphs.at(index).bitmap;
        ASSERT_EQ(FT_Load_Glyph(face_, index, FT_LOAD_NO_HINTING), 0);
        ASSERT_EQ(FT_Render_Glyph(face_->glyph, FT_RENDER_MODE_NORMAL), 0);
        EXPECT_EQ(g.bearing.x, face_->glyph->bitmap_left) << file << " " << size << " px, letter " << char(c);
        EXPECT_EQ(g.dimensions.x, int(face_->glyph->bitmap.width)) << file << " " << size << " px, letter " << char(c);
        ++tried;
      }
    }
  }
  if (tried == 0) GTEST_SKIP() << "neither Inter nor Noto Sans is installed (tools/deps.sh installs them)";
}

}  // namespace vask_glyph_build_test
