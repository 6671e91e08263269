// The typed name's limits: twelve letters, ten hidden parts on one letter, whole letters
// deleted with their marks, and what typing refused counted for the keyboard's sound.
#include <string>

#include <gtest/gtest.h>

#include "pc_name_typing.h"
#include "pc_text_standin.h"

namespace {

using namespace pc_name_typing;

bool all(uint32_t) { return true; }
bool no_kana(uint32_t c) { return c < 0x3040 || c > 0x30FF; }
bool no_controls(uint32_t c) { return c >= 0x20; }

std::u16string units(const Name& n) { return std::u16string(n.full, n.full + n.len); }

TEST(NameTyping, LimitsAndDeletes) {
  Name n;
  Typed t = type_text(n, "E\xCC\x81lodie", 8, 0x20, all, true);  // decomposed É
  EXPECT_EQ(t.typed, 7);
  EXPECT_EQ(letters(n), 6);
  EXPECT_TRUE(delete_last(n));
  EXPECT_EQ(units(n), u"E\u0301lodi");
  n = Name{};
  type_text(n,
            "e\xCC\x81"
            "a\xCC\x81",
            6, 0x20, all, true);
  EXPECT_TRUE(delete_last(n));
  EXPECT_EQ(units(n), u"e\u0301");  // the letter went with its mark
  EXPECT_TRUE(delete_last(n));
  EXPECT_FALSE(delete_last(n));

  n = Name{};
  t = type_text(n, "abcdefghijklmn", 14, 0x20, all, true);
  EXPECT_EQ(t.typed, 12);
  EXPECT_EQ(t.capped, 2);  // the 13th letter and what follows
  EXPECT_EQ(add_unit(n, u'z'), 1);
  EXPECT_EQ(add_unit(n, 0x0301), 0);  // a mark still joins the last letter

  n = Name{};
  std::string marked = "a";
  for (int i = 0; i < 11; ++i) marked += "\xCC\x81";
  t = type_text(n, marked.c_str(), int32_t(marked.size()), 0x20, all, true);
  EXPECT_EQ(t.typed, 11);
  EXPECT_EQ(t.lost, 1);
  EXPECT_EQ(t.capped, 0);
  EXPECT_EQ(letters(n), 1);
}

TEST(NameTyping, SpacesUndrawableAndWideCodePoints) {
  Name n;
  Typed t = type_text(n,
                      "a b\xE3\x80\x80"
                      "c",
                      8, 0x3000, all, true);
  EXPECT_EQ(units(n), u"a\u3000b\u3000c");
  EXPECT_EQ(t.typed, 5);
  n = Name{};
  t = type_text(n, "\xE3\x82\x86\xE3\x81\x86\xE3\x81\x8D", 9, 0x20, no_kana, true);  // ゆうき
  EXPECT_EQ(t.typed, 0);
  EXPECT_EQ(n.len, 0);
  n = Name{};
  type_text(n, "\xF0\x9F\x98\x80", 4, 0x20, all, true);  // U+1F600
  ASSERT_EQ(n.len, 1);
  EXPECT_EQ(pc_text_real(n.full[0]), 0x1F600u);
  n = Name{};
  type_text(n, "ab\xE3\x82", 3, 0x20, no_controls, true);  // never read past the length: the cut
  EXPECT_EQ(units(n), u"ab");  // lead alone gives U+0003, refused
}

// Unshaped, nothing can draw a joined sequence as one letter: the joiner goes with the letter
// it joins, marks go, and what is left is the sequence's first part.
TEST(NameTyping, WithoutShapingAJoinedSequenceKeepsItsFirstPart) {
  // man, joiner, woman, joiner, girl
  const std::string family = "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7";
  const std::string toned =
      "\xF0\x9F\x91\x8B\xF0\x9F\x8F\xBD"
      "a";  // waving hand, skin tone, then a letter
  const std::string joiner_then_mark =
      "b\xE2\x80\x8D\xEF\xB8\x8F"
      "cd";  // b ZWJ VS16 c d
  struct Case {
    const char* what;
    std::string text;
    bool shaped;
    std::u32string want;
  } cases[] = {
      {"family, unshaped", family, false, U"\U0001F468"},
      {"family, shaped", family, true, U"\U0001F468\u200D\U0001F469\u200D\U0001F467"},
      {"skin tone, unshaped", toned, false, U"\U0001F44Ba"},
      {"a mark after the joiner does not end it", joiner_then_mark, false, U"bd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Name n;
    type_text(n, c.text.c_str(), int32_t(c.text.size()), 0x20, all, c.shaped);
    std::u32string got;
    for (int32_t i = 0; i < n.len; ++i) got += char32_t(pc_text_real(n.full[i]));
    EXPECT_EQ(got, c.want);
  }
}

}  // namespace
