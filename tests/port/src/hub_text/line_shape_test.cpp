// UI line shaping against HarfBuzz's own hb-shape, run on the same font files: each piece of
// a line must give the glyphs, advances and offsets hb-shape gives for it with the line
// around it as context. Fonts come from the packages tools/fonts.list names; a test skips,
// saying which, when one is not installed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "ui_line_shape.h"

namespace vask_line_shape_test {

using vask::ui_text::Direction;
using vask::ui_text::FaceRef;
using vask::ui_text::Faces;
using vask::ui_text::Kerning;
using vask::ui_text::LineGlyph;
using vask::ui_text::ShapeCaches;
using vask::ui_text::ShapingContext;

constexpr const char* kNoto = "/usr/share/fonts/truetype/noto/";
const std::string kLatin = std::string(kNoto) + "NotoSans-Regular.ttf";
const std::string kArabic = std::string(kNoto) + "NotoSansArabic-Regular.ttf";
const std::string kHebrew = std::string(kNoto) + "NotoSansHebrew-Regular.ttf";
const std::string kEmoji = std::string(kNoto) + "NotoColorEmoji.ttf";
const std::string kCjk = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc";

struct HbGlyph {
  uint32_t gid;
  int x, y, adv;
};

// hb-shape's glyphs for `piece` with the given context (positions in 1/64 pixel).
std::vector<HbGlyph> hb_shape(const std::string& font, const std::string& before, const std::string& piece,
                              const std::string& after, bool rtl, int size, bool kern) {
  std::vector<std::string> args = {"hb-shape",
                                   "--font-funcs=ot",
                                   "--font-size=" + std::to_string(64 * size),
                                   "--font-ppem=" + std::to_string(size),
                                   rtl ? "--direction=rtl" : "--direction=ltr",
                                   "--no-glyph-names",
                                   "--no-clusters",
                                   "--text-before=" + before,
                                   "--text-after=" + after};
  if (!kern) args.push_back("--features=kern=0");
  args.push_back(font);
  args.push_back(piece);
  const vask_test::ChildResult r = vask_test::run_child(
      [&]() {
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        // hb-shape reads its arguments in the locale's encoding, and a machine without a
        // UTF-8 locale set (a fresh one, a CI runner) would refuse the texts.
        setenv("LC_ALL", "C.UTF-8", 1);
        execvp("hb-shape", argv.data());
        return 127;
      },
      vask_test::Capture::BothStreams);
  EXPECT_TRUE(r.exited(0)) << r.out;
  std::vector<HbGlyph> out;
  const size_t open = r.out.find('[');
  std::string text = open == std::string::npos ? "" : r.out.substr(open, r.out.find('\n', open) - open);
  if (text.size() < 2) {
    ADD_FAILURE() << "hb-shape: " << r.out;
    return out;
  }
  text = text.substr(1, text.find(']') - 1);
  std::stringstream items(text);
  for (std::string item; std::getline(items, item, '|');) {
    HbGlyph g{};
    char* p = nullptr;
    g.gid = uint32_t(strtoul(item.c_str(), &p, 10));
    if (*p == '@') {
      g.x = int(strtol(p + 1, &p, 10));
      g.y = int(strtol(p + 1, &p, 10));
    }
    if (*p == '+') g.adv = int(strtol(p + 1, &p, 10));
    out.push_back(g);
  }
  return out;
}

class LineShape : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(FT_Init_FreeType(&lib_), 0); }
  void TearDown() override {
    caches_.clear();
    for (FT_Face f : faces_) FT_Done_Face(f);
    FT_Done_FreeType(lib_);
  }
  FT_Face open(const std::string& path, int size) {
    FT_Face face = nullptr;
    if (FT_New_Face(lib_, path.c_str(), 0, &face) != 0) return nullptr;
    if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(size)) != 0 && face->num_fixed_sizes > 0) FT_Select_Size(face, 0);
    faces_.push_back(face);
    return face;
  }
  // The chain: the first file draws, the rest are fallbacks in order.
  std::unique_ptr<Faces> chain(const std::vector<std::string>& files, int size) {
    std::vector<FT_Face> list;
    for (const std::string& f : files) list.push_back(open(f, size));
    ++loads_;
    return std::make_unique<Faces>(FaceRef{list[0]}, int(list.size()) - 1, [list, this](int i) {
      ++fallback_loads_;
      return FaceRef{list[size_t(i) + 1]};
    });
  }
  // Checks each glyph of `got` from index `from` against hb-shape of the piece.
  void expect_piece(const std::vector<LineGlyph>& got, size_t from, const std::string& font, const std::string& before,
                    const std::string& piece, const std::string& after, bool rtl, int size, bool kern, int face) {
    const std::vector<HbGlyph> want = hb_shape(font, before, piece, after, rtl, size, kern);
    ASSERT_FALSE(want.empty()) << piece << " (hb-shape gave no glyphs)";
    ASSERT_LE(from + want.size(), got.size()) << piece;
    for (size_t i = 0; i < want.size(); ++i) {
      const LineGlyph& g = got[from + i];
      SCOPED_TRACE(piece + " glyph " + std::to_string(i));
      EXPECT_EQ(g.face, face);
      EXPECT_EQ(g.gid, want[i].gid);
      EXPECT_FLOAT_EQ(g.x_adv, float(want[i].adv) / 64.0f);
      EXPECT_FLOAT_EQ(g.x_off, float(want[i].x) / 64.0f);
      EXPECT_FLOAT_EQ(g.y_off, -float(want[i].y) / 64.0f);
    }
  }
  bool have(const std::string& path) { return std::filesystem::exists(path); }

  FT_Library lib_ = nullptr;
  std::vector<FT_Face> faces_;
  ShapeCaches caches_;
  int loads_ = 0;
  int fallback_loads_ = 0;
};

#define LINE_NEEDS(path) \
  if (!have(path)) GTEST_SKIP() << path << " is not installed (tools/deps.sh installs it)"

TEST_F(LineShape, LatinKernedFromFourteenPixelsUnlessSaidOtherwise) {
  LINE_NEEDS(kLatin);
  struct Case {
    int size;
    Kerning kerning;
    bool kerned;
  } cases[] = {{24, Kerning::Auto, true},
               {13, Kerning::Auto, false},
               {14, Kerning::Auto, true},
               {24, Kerning::None, false},
               {13, Kerning::Normal, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    auto faces = chain({kLatin}, c.size);
    ShapingContext ctx;
    ctx.font_kerning = c.kerning;
    const auto got = vask::ui_text::shape_line("AVATAR To", *faces, c.size, ctx, caches_);
    ASSERT_EQ(got.size(), 9u);
    expect_piece(got, 0, kLatin, "", "AVATAR To", "", false, c.size, c.kerned, 0);
    EXPECT_EQ(got[0].ch, U'A');
  }
  // Kerned and unkerned differ, or the cases above would prove nothing.
  auto faces = chain({kLatin}, 24);
  ShapingContext off;
  off.font_kerning = Kerning::None;
  const auto kerned = vask::ui_text::shape_line("AV", *faces, 24, {}, caches_);
  const auto plain = vask::ui_text::shape_line("AV", *faces, 24, off, caches_);
  EXPECT_NE(kerned[0].x_adv, plain[0].x_adv);
}

TEST_F(LineShape, ArabicAndHebrewRunRightToLeftWithDigitsFromTheFallback) {
  LINE_NEEDS(kLatin);
  LINE_NEEDS(kArabic);
  LINE_NEEDS(kHebrew);
  {
    auto faces = chain({kLatin, kArabic}, 20);
    const std::string arabic = "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85";  // salaam
    const auto got = vask::ui_text::shape_line(arabic, *faces, 20, {}, caches_);
    expect_piece(got, 0, kArabic, "", arabic, "", true, 20, true, 1);
  }
  {
    // Hebrew drawn by the Hebrew face, its digits by the Latin fallback: with the base
    // level left to right, the number comes first, then the space and the word reversed.
    auto faces = chain({kHebrew, kLatin}, 20);
    FT_Face hebrew = faces_[faces_.size() - 2];
    if (hebrew == nullptr || FT_Get_Char_Index(hebrew, '1') != 0)
      GTEST_SKIP() << "this Hebrew face draws digits itself";
    const std::string word = "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D";  // shalom
    const std::string line = word + " 123";
    const auto got = vask::ui_text::shape_line(line, *faces, 20, {}, caches_);
    ASSERT_GE(got.size(), 3u);
    expect_piece(got, 0, kLatin, word + " ", "123", "", false, 20, true, 1);
    EXPECT_EQ(got[0].ch, U'1');
    expect_piece(got, 3, kHebrew, "", word + " ", "123", true, 20, true, 0);
    // Asked for right to left, the paragraph's base level is odd: the Latin letters that
    // come first in the text are drawn last, left to right.
    ShapingContext rtl;
    rtl.text_direction = Direction::Rtl;
    const auto base_rtl = vask::ui_text::shape_line("ab " + word, *faces, 20, rtl, caches_);
    ASSERT_GE(base_rtl.size(), 6u);
    EXPECT_EQ(base_rtl.front().ch, U'\u05DD');
    EXPECT_EQ(base_rtl[base_rtl.size() - 2].ch, U'a');
    EXPECT_EQ(base_rtl.back().ch, U'b');
  }
}

TEST_F(LineShape, KanjiAndEmojiSequencesFromTheirFallbacks) {
  LINE_NEEDS(kLatin);
  LINE_NEEDS(kCjk);
  LINE_NEEDS(kEmoji);
  auto faces = chain({kLatin, kCjk, kEmoji}, 20);
  const std::string kanji = "\xE6\xBC\xA2\xE5\xAD\x97";  // two kanji
  const auto cjk = vask::ui_text::shape_line(kanji, *faces, 20, {}, caches_);
  expect_piece(cjk, 0, kCjk, "", kanji, "", false, 20, true, 1);
  struct Case {
    const char* what;
    std::string text;
  } cases[] = {
      {"family", "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7"},
      {"flag", "\xF0\x9F\x87\xAF\xF0\x9F\x87\xB5"},
      {"keycap", "1\xEF\xB8\x8F\xE2\x83\xA3"},
  };
  FT_Face latin = faces_[faces_.size() - 3];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto got = vask::ui_text::shape_line(c.text, *faces, 20, {}, caches_);
    // The keycap's digit and its enclosing mark stay in the Latin face when it has both.
    const bool latin_keycap = c.text[0] == '1' && FT_Get_Char_Index(latin, 0x20E3) != 0;
    if (latin_keycap) {
      ASSERT_FALSE(got.empty());
      EXPECT_EQ(got[0].face, 0);
      continue;
    }
    ASSERT_EQ(got.size(), 1u);  // one glyph for the whole sequence
    expect_piece(got, 0, kEmoji, "", c.text, "", false, 20, true, 2);
  }
}

TEST_F(LineShape, FaceChoiceKeepsClustersTogether) {
  LINE_NEEDS(kLatin);
  LINE_NEEDS(kHebrew);
  LINE_NEEDS(kEmoji);
  auto faces = chain({kLatin, kHebrew, kEmoji}, 16);
  // A letter and its mark stay in the drawing face and report the letter.
  const auto marked = vask::ui_text::shape_line("e\xCC\x81", *faces, 16, {}, caches_);
  ASSERT_FALSE(marked.empty());
  for (const LineGlyph& g : marked) {
    EXPECT_EQ(g.face, 0);
    EXPECT_EQ(g.ch, U'e');
  }
  // A selector needs no glyph of its own, so it never moves its letter; a lone mark at the
  // start is given a face like a letter.
  const auto selected = vask::ui_text::shape_line("a\xEF\xB8\x8F", *faces, 16, {}, caches_);
  ASSERT_FALSE(selected.empty());
  EXPECT_EQ(selected[0].face, 0);
  const auto lone = vask::ui_text::shape_line(
      "\xCC\x81"
      "a",
      *faces, 16, {}, caches_);
  ASSERT_FALSE(lone.empty());
  EXPECT_EQ(lone[0].face, 0);
  // A space (which the drawing face has) under a Hebrew point (which it lacks) moves, as a
  // whole, to the first face that draws both.
  const auto pointed = vask::ui_text::shape_line(" \xD6\xB4", *faces, 16, {}, caches_);
  ASSERT_FALSE(pointed.empty());
  for (const LineGlyph& g : pointed) EXPECT_EQ(g.face, 1);
  // What no face has gets the drawing face and glyph 0.
  const auto none = vask::ui_text::shape_line("\xEE\x80\x80", *faces, 16, {}, caches_);
  ASSERT_EQ(none.size(), 1u);
  EXPECT_EQ(none[0].face, 0);
  EXPECT_EQ(none[0].gid, 0u);
  EXPECT_EQ(caches_.fallback().at(0xE000), -1);
  // Control characters give no glyphs; the line after a paragraph separator still shows.
  const auto lines = vask::ui_text::shape_line("ab\ncd\t", *faces, 16, {}, caches_);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[2].ch, U'c');
  EXPECT_TRUE(vask::ui_text::shape_line("", *faces, 16, {}, caches_).empty());
}

TEST_F(LineShape, FallbacksLoadOnlyWhenALetterNeedsThemAndCachesClear) {
  LINE_NEEDS(kLatin);
  LINE_NEEDS(kHebrew);
  auto faces = chain({kLatin, kHebrew}, 16);
  (void)vask::ui_text::shape_line("plain", *faces, 16, {}, caches_);
  EXPECT_EQ(fallback_loads_, 0);
  (void)vask::ui_text::shape_line("\xD7\xA9", *faces, 16, {}, caches_);
  EXPECT_EQ(fallback_loads_, 1);
  (void)vask::ui_text::shape_line("\xD7\xA9\xD7\xA9", *faces, 16, {}, caches_);
  EXPECT_EQ(fallback_loads_, 1);
  EXPECT_EQ(caches_.fallback().at(0x5E9), 1);
  EXPECT_EQ(caches_.font_count(), 2u);
  caches_.clear();
  EXPECT_EQ(caches_.font_count(), 0u);
  EXPECT_TRUE(caches_.fallback().empty());
}

TEST(LineShapeUtf8, InvalidBytesGiveReplacementAndAdvanceOne) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<char32_t> cps;
  } cases[] = {
      {"ascii and two-byte", "a\xC3\xA9", {U'a', 0xE9}},
      {"four-byte", "\xF0\x9F\x98\x80", {0x1F600}},
      {"stray continuation",
       "\x80"
       "a",
       {0xFFFD, U'a'}},
      {"cut short", "\xE3\x82", {0xFFFD, 0xFFFD}},
      {"overlong", "\xC0\xAF", {0xFFFD, 0xFFFD}},
      {"surrogate", "\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},
      {"above the code space", "\xF4\x90\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}},
      {"lead then ascii",
       "\xC3"
       "A",
       {0xFFFD, U'A'}},
      {"zero byte", std::string("a\0b", 3), {U'a', 0, U'b'}},
  };
  for (const Case& c : cases) {
    std::vector<char32_t> got;
    for (size_t pos = 0; pos < c.bytes.size();) got.push_back(vask::ui_text::decode_utf8(c.bytes, &pos));
    EXPECT_EQ(got, c.cps) << c.what;
  }
}

}  // namespace vask_line_shape_test
