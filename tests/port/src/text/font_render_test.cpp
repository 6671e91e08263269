// The game's letters from the open fonts, on the fonts that tools/fonts.list links: each
// test links them into a fonts place of its own and skips, saying which, when a package
// is not installed. Expectations come from each face's own tables through FreeType.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "pc_font_internal.h"
#include "pc_font_render.h"
#include "vask/bridge/hooks.h"
#include "pc_paths.h"
#include "pc_text.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"
#include "text_fixture.h"

namespace {

using vask_text_test::count_of;

// Fonts/ of a program folder of the test's own, linked as the build links it.
class FontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(temp_.path().empty());
    program_ = temp_.path() + "/";
    std::filesystem::create_directories(program_ + "Fonts");
    std::ifstream list(VASK_SOURCE_DIR "/tools/fonts.list");
    std::string line;
    while (std::getline(list, line)) {
      std::istringstream fields(line);
      std::string name, source;
      if (!(fields >> name >> source) || name[0] == '#' || name == "-") continue;
      if (std::filesystem::exists(source)) {
        std::filesystem::create_symlink(source, program_ + "Fonts/" + name);
      } else {
        missing_ += name + " ";
      }
    }
    env_.set("VASK_ROOT", temp_.path().c_str());
    for (const char* v : {"VASK_ORIGINAL_LETTERS", "VASK_OPEN_FONTS", "VASK_FONT_TUNE", "VASK_LANG"})
      env_.set(v, nullptr);
    pc_paths_reset();
    pc_paths_setup(program_.c_str());
    pc_font::reset_for_tests();
  }
  void TearDown() override {
    pc_font::reset_for_tests();
    env_.restore();
    pc_paths_reset();
  }
  // Starts the fonts; false (with the reason) when a font the test needs is not installed.
  std::string start() {
    ::testing::internal::CaptureStdout();
    pc_font_render_start();
    fflush(stdout);
    return ::testing::internal::GetCapturedStdout();
  }
  bool have(const char* name) { return std::filesystem::exists(program_ + "Fonts/" + name); }

  vask_test::TempFolder temp_{"vask_fonts"};
  vasktest::ScopedEnv env_;
  std::string program_;
  std::string missing_;
};

#define NEED_FONT(name) \
  if (!have(name)) GTEST_SKIP() << name << " is not installed (tools/deps.sh installs it)"

struct Record {
  uint16_t code;
  int width, rows, yoff;
  uint32_t data;
};
Record record_of(const uint8_t* r) {
  return {uint16_t(r[0] << 8 | r[1]), r[2], r[3], int8_t(r[4]), uint32_t(r[5]) << 16 | uint32_t(r[6]) << 8 | r[7]};
}

TEST_F(FontTest, OriginalLettersSetNoHook) {
  env_.set("VASK_ORIGINAL_LETTERS", "1yes");
  const std::string log = start();
  EXPECT_EQ(VaskHook_GlyphMissing, nullptr);
  EXPECT_EQ(VaskHook_GlyphFetch, nullptr);
  EXPECT_EQ(pc_font::s_recipe[1].latin, nullptr);
  EXPECT_EQ(count_of(log, "[font_render] VASK_ORIGINAL_LETTERS=1: the game's own letters this run\n"), 1);
}

TEST_F(FontTest, TuneChangesOnlyWellFormedParts) {
  env_.set("VASK_FONT_TUNE", "1:size=20.5,wght=800,bad;9:size=5;4:hint=2;nocolon;-1:size=3;2:size=nan,wdth=inf,cap=2");
  const std::string log = start();
  EXPECT_EQ(pc_font::s_recipe[1].latinSize, 20.5f);
  EXPECT_EQ(pc_font::s_recipe[1].wght, 800.0f);
  EXPECT_EQ(pc_font::s_recipe[4].hint, 2);
  EXPECT_EQ(pc_font::s_recipe[4].latinSize, 15.5f);
  EXPECT_EQ(pc_font::s_recipe[2].latinSize, 15.0f);
  EXPECT_EQ(pc_font::s_recipe[2].wdth, 105.0f);
  EXPECT_EQ(pc_font::s_recipe[2].capAdjust, 2);
  EXPECT_EQ(count_of(log, "(a font lab test run)"), 1);
  EXPECT_NE(VaskHook_GlyphMissing, nullptr);
  EXPECT_EQ(VaskHook_GlyphFetch, nullptr);
  // Without the open fonts the log says what draws the letters, the atlas that sharpens them.
  EXPECT_EQ(
      count_of(log, "[font_render] the game's own letters (traced sharp at higher resolutions comes with part B)\n"), 1)
      << log;
}

TEST_F(FontTest, SmallSlotsSizedToTheGamesCapHeight) {
  NEED_FONT("Archivo[wdth,wght].ttf");
  NEED_FONT("Roboto[wdth,wght].ttf");
  start();
  for (int slot = 1; slot <= 4; ++slot) {
    pc_font::Recipe& r = pc_font::s_recipe[slot];
    const int target = slot == 4 ? 11 : 13;
    ::testing::internal::CaptureStdout();
    pc_font::size_to_cap(r, target);
    ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(pc_font::load_outline(r.latin, 'H', r.latinSize, r.latinVar, r.wdth, r.wght));
    ASSERT_EQ(FT_Render_Glyph(r.latin->glyph, FT_RENDER_MODE_NORMAL), 0);
    const FT_Bitmap& b = r.latin->glyph->bitmap;
    int first = -1, last = -1;
    for (unsigned y = 0; y < b.rows; ++y) {
      for (unsigned x = 0; x < b.width; ++x) {
        if (b.buffer[ptrdiff_t(y) * b.pitch + x] >= 128) {
          if (first < 0) first = int(y);
          last = int(y);
          break;
        }
      }
    }
    EXPECT_EQ(last - first + 1, target) << "slot " << slot << " at " << r.latinSize;
    EXPECT_TRUE(r.sized);
  }
}

TEST_F(FontTest, MissingLettersInTheirCells) {
  NEED_FONT("Archivo[wdth,wght].ttf");
  NEED_FONT("NotoSans[wdth,wght].ttf");
  start();
  ASSERT_NE(VaskHook_GlyphMissing, nullptr);
  const uint8_t* bank = nullptr;
  ::testing::internal::CaptureStdout();
  const uint8_t* e = VaskHook_GlyphMissing(1, 0xE9, 22, 18, 13, &bank);
  ASSERT_NE(e, nullptr);
  ASSERT_NE(bank, nullptr);
  EXPECT_EQ(bank[4] << 24 | bank[5] << 16 | bank[6] << 8 | bank[7], 16);
  const Record er = record_of(e);
  EXPECT_EQ(er.code, 0xE9);
  EXPECT_LE(er.rows, 23);  // cell 22: desc 3, maxRows 23
  EXPECT_GE(er.rows, 10);
  bool ink = false;
  for (int i = 0; i < (er.width + 1) / 2 * er.rows; ++i) ink = ink || bank[16 + er.data + size_t(i)] != 0;
  EXPECT_TRUE(ink);
  const uint8_t* bank2 = nullptr;
  EXPECT_EQ(VaskHook_GlyphMissing(1, 0xE9, 22, 18, 13, &bank2), e);
  EXPECT_EQ(bank2, bank);
  // Cell 3: desc 0, at most 3 rows (a tall letter shrinks or goes blank).
  const Record small = record_of(VaskHook_GlyphMissing(2, 0xC9, 3, 3, 2, &bank));
  EXPECT_LE(small.rows, 3);
  // A combining accent starts at column 0 of its own narrow cell.
  const Record acute = record_of(VaskHook_GlyphMissing(1, 0x301, 22, 18, 13, &bank));
  EXPECT_LE(acute.width, 12);
  const size_t stride = size_t(acute.width + 1) / 2;
  int col0 = 0;
  for (int y = 0; y < acute.rows; ++y) col0 |= bank[16 + acute.data + size_t(y) * stride] >> 4;
  EXPECT_NE(col0, 0);
  // A letter no font has: blank, one line for all slots.
  for (uint32_t slot = 0; slot < 5; ++slot) {
    const Record blank = record_of(VaskHook_GlyphMissing(slot, 0xFFFE, 22, 18, 13, &bank));
    EXPECT_EQ(blank.rows, 1);
    EXPECT_EQ(blank.yoff, 17);
    EXPECT_GE(blank.width, 1);
  }
  fflush(stdout);
  const std::string log = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(count_of(log, "[font_render] no font has U+FFFE"), 1) << log;
  EXPECT_EQ(count_of(log, "[font_render] part D: font 1 U+00E9 drawn from the open fonts"), 1) << log;
  EXPECT_EQ(VaskHook_GlyphMissing(5, 0xE9, 22, 18, 13, &bank), nullptr);
  EXPECT_EQ(VaskHook_GlyphMissing(1, 0xE9, 0, 18, 13, &bank), nullptr);
}

TEST_F(FontTest, TallLettersShrinkAndRowsFitTheirByte) {
  NEED_FONT("Archivo[wdth,wght].ttf");
  env_.set("VASK_FONT_TUNE", "1:size=400;2:size=60");
  start();
  ::testing::internal::CaptureStdout();
  const uint8_t* bank = nullptr;
  const Record big = record_of(VaskHook_GlyphMissing(1, 0xC9, 255, 200, 0, &bank));
  EXPECT_LE(big.rows, 255);
  EXPECT_GT(big.rows, 100);
  // A letter drawn four times too tall for a 10-row cell (11 rows with its descent) shrinks
  // until it fits; no line says it has no font.
  const Record shrunk = record_of(VaskHook_GlyphMissing(2, 0x1E9E, 10, 8, 0, &bank));
  fflush(stdout);
  const std::string log = ::testing::internal::GetCapturedStdout();
  EXPECT_LE(shrunk.rows, 11);
  EXPECT_GT(shrunk.rows, 4);
  EXPECT_EQ(count_of(log, "no font has U+1E9E"), 0) << log;
}

// A cell taller than the record's signed y offset reaches: a letter low in it keeps its
// place through blank rows above its ink instead of wrapping round to above the cell.
TEST_F(FontTest, LettersLowInATallCellKeepTheirPlace) {
  NEED_FONT("Archivo[wdth,wght].ttf");
  env_.set("VASK_FONT_TUNE", "3:size=60");
  start();
  // Slot 3 and letters no other test asks for: a slot keeps its letters for the run.
  ::testing::internal::CaptureStdout();
  const uint8_t* bank = nullptr;
  const uint8_t* none = VaskHook_GlyphMissing(3, 0xFFF0, 255, 200, 0, &bank);
  const uint8_t* e = VaskHook_GlyphMissing(3, 'E', 255, 230, 0, &bank);
  fflush(stdout);
  ::testing::internal::GetCapturedStdout();
  // A letter no font has: its one row just above the baseline, row 199 of 255.
  ASSERT_NE(none, nullptr);
  const Record blank = record_of(none);
  EXPECT_GE(blank.yoff, 0);
  EXPECT_EQ(blank.yoff + blank.rows - 1, 199);
  // "E" sits on the baseline of row 230: its ink ends on row 229 (228 with a light last
  // row) and starts far below row 127.
  ASSERT_NE(e, nullptr);
  const Record er = record_of(e);
  EXPECT_GE(er.yoff, 0);
  const size_t stride = size_t(er.width + 1) / 2;
  int first = -1, last = -1;
  for (int y = 0; y < er.rows; ++y) {
    for (size_t x = 0; x < stride; ++x) {
      if ((bank[16 + er.data + size_t(y) * stride + x] & 0x88) == 0) continue;
      if (first < 0) first = y;
      last = y;
      break;
    }
  }
  ASSERT_GE(first, 0) << "the letter has ink";
  EXPECT_GT(er.yoff + first, 127);
  EXPECT_GE(er.yoff + last, 228);
  EXPECT_LE(er.yoff + last, 229);
}

TEST_F(FontTest, HangulFromTheCollectionsKoreanFaceFirst) {
  NEED_FONT("NotoSansCJK-Bold.ttc");
  start();
  const uint8_t* bank = nullptr;
  ::testing::internal::CaptureStdout();
  ASSERT_NE(VaskHook_GlyphMissing(1, 0xAC00, 22, 18, 13, &bank), nullptr);
  fflush(stdout);
  const std::string log = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(count_of(log, "part D's last resort: Noto Sans CJK KR opened"), 1) << log;
  EXPECT_EQ(count_of(log, "Noto Sans opened"), 0) << log;
}

TEST_F(FontTest, ColourEmojiReducedToGrey) {
  NEED_FONT("NotoColorEmoji.ttf");
  ASSERT_TRUE(pc_font::ensure_library());
  FT_Face face = pc_font::shipped_font("NotoColorEmoji.ttf", 0);
  ASSERT_NE(face, nullptr);
  ASSERT_GT(face->num_fixed_sizes, 0);
  const int rows = face->available_sizes[0].height;
  pc_font::Pic pic;
  int advance = 0;
  ASSERT_TRUE(pc_font::draw_color_gid(face, FT_Get_Char_Index(face, 0x1F600), 20, pic, advance));
  const double d = 20 * 0.88 / double(face->glyph->bitmap.rows);
  EXPECT_EQ(pic.h, int(std::lround(face->glyph->bitmap.rows * d)));
  if (rows == 136) {
    EXPECT_NEAR(pic.h, 18, 1);
  }
  EXPECT_GE(advance, pic.left + pic.w + 1);
  int inked = 0;
  for (uint8_t v : pic.px) inked += v > 0;
  EXPECT_GT(inked, pic.w * pic.h / 3);
}

TEST_F(FontTest, FetchDeclinesKeptAndBlankAndFitsW) {
  NEED_FONT("Archivo[wdth,wght].ttf");
  env_.set("VASK_OPEN_FONTS", "1");
  start();
  ASSERT_NE(VaskHook_GlyphFetch, nullptr);
  // A 12-wide letter with ink in columns 2 to 9 over 13 rows.
  const int width = 12, rows = 13;
  std::vector<uint8_t> w(size_t(width / 2) * rows, 0);
  for (int y = 0; y < rows; ++y) {
    w[size_t(y) * 6 + 1] = 0xF0;  // column 2
    w[size_t(y) * 6 + 4] = 0x0F;  // column 9
  }
  const uint8_t* px = w.data();
  int h = rows, yoff = 5;
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(VaskHook_GlyphFetch(1, 0x25A1, width, 22, 18, 13, &px, &h, &yoff), 0);
  EXPECT_EQ(px, w.data());
  std::vector<uint8_t> blank(w.size(), 0);
  const uint8_t* bp = blank.data();
  EXPECT_EQ(VaskHook_GlyphFetch(1, 'A', width, 22, 18, 13, &bp, &h, &yoff), 0);
  EXPECT_EQ(VaskHook_GlyphFetch(1, 'A', width, 22, 18, 13, &bp, &h, &yoff), 0);
  ASSERT_EQ(VaskHook_GlyphFetch(1, 'W', width, 22, 18, 13, &px, &h, &yoff), 1);
  ::testing::internal::GetCapturedStdout();
  ASSERT_NE(px, w.data());
  int minCol = width, maxCol = -1;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint8_t b = px[size_t(y) * 6 + size_t(x) / 2];
      if ((x % 2 == 0 ? b >> 4 : b & 0xF) > 0) {
        minCol = std::min(minCol, x);
        maxCol = std::max(maxCol, x);
      }
    }
  }
  EXPECT_GE(minCol, 1);
  EXPECT_LE(maxCol, 10);
  EXPECT_LE(h, 23);
  // The same key again is a cache hit with the same pixels.
  const uint8_t* again = w.data();
  int h2 = rows, y2 = 5;
  EXPECT_EQ(VaskHook_GlyphFetch(1, 'W', width, 22, 18, 13, &again, &h2, &y2), 1);
  EXPECT_EQ(again, px);
}

TEST_F(FontTest, LinesAndCoverage) {
  NEED_FONT("Archivo[wdth,wght].ttf");
  start();
  int w = 0, h = 0, base = 0;
  EXPECT_EQ(pc_font_render_line("   ", 20, 100, 400, &w, &h, &base), nullptr);
  EXPECT_EQ(pc_font_render_line("", 20, 100, 400, &w, &h, &base), nullptr);
  uint8_t* a = pc_font_render_line("A", 20, 100, 400, &w, &h, &base);
  ASSERT_NE(a, nullptr);
  const std::vector<uint8_t> just_a(a, a + size_t(w) * size_t(h));
  const int wa = w, ha = h;
  free(a);
  uint8_t* broken = pc_font_render_line(
      "\xE3"
      "A",
      20, 100, 400, &w, &h, &base);
  ASSERT_NE(broken, nullptr);
  EXPECT_EQ(w, wa);
  EXPECT_EQ(h, ha);
  EXPECT_EQ(std::vector<uint8_t>(broken, broken + size_t(w) * size_t(h)), just_a);
  free(broken);
  EXPECT_EQ(pc_font_render_can_draw_cp(0x25A1), 0);
  EXPECT_EQ(pc_font_render_can_draw_cp('A'), 1);
  EXPECT_EQ(pc_font_render_can_draw(0xFFFE), 0);
}

}  // namespace
