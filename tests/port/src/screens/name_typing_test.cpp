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
  Typed t = type_text(n, "E\xCC\x81lodie", 8, 0x20, all);  // decomposed É
  EXPECT_EQ(t.typed, 7);
  EXPECT_EQ(letters(n), 6);
  EXPECT_TRUE(delete_last(n));
  EXPECT_EQ(units(n), u"E\u0301lodi");
  n = Name{};
  type_text(n, "e\xCC\x81" "a\xCC\x81", 6, 0x20, all);
  EXPECT_TRUE(delete_last(n));
  EXPECT_EQ(units(n), u"e\u0301");  // the letter went with its mark
  EXPECT_TRUE(delete_last(n));
  EXPECT_FALSE(delete_last(n));

  n = Name{};
  t = type_text(n, "abcdefghijklmn", 14, 0x20, all);
  EXPECT_EQ(t.typed, 12);
  EXPECT_EQ(t.capped, 2);  // the 13th letter and what follows
  EXPECT_EQ(add_unit(n, u'z'), 1);
  EXPECT_EQ(add_unit(n, 0x0301), 0);  // a mark still joins the last letter

  n = Name{};
  std::string marked = "a";
  for (int i = 0; i < 11; ++i) marked += "\xCC\x81";
  t = type_text(n, marked.c_str(), int32_t(marked.size()), 0x20, all);
  EXPECT_EQ(t.typed, 11);
  EXPECT_EQ(t.lost, 1);
  EXPECT_EQ(t.capped, 0);
  EXPECT_EQ(letters(n), 1);
}

TEST(NameTyping, SpacesUndrawableAndWideCodePoints) {
  Name n;
  Typed t = type_text(n, "a b\xE3\x80\x80" "c", 8, 0x3000, all);
  EXPECT_EQ(units(n), u"a\u3000b\u3000c");
  EXPECT_EQ(t.typed, 5);
  n = Name{};
  t = type_text(n, "\xE3\x82\x86\xE3\x81\x86\xE3\x81\x8D", 9, 0x20, no_kana);  // ゆうき
  EXPECT_EQ(t.typed, 0);
  EXPECT_EQ(n.len, 0);
  n = Name{};
  type_text(n, "\xF0\x9F\x98\x80", 4, 0x20, all);  // U+1F600
  ASSERT_EQ(n.len, 1);
  EXPECT_EQ(pc_text_real(n.full[0]), 0x1F600u);
  n = Name{};
  type_text(n, "ab\xE3\x82", 3, 0x20, no_controls);  // never read past the length: the cut
  EXPECT_EQ(units(n), u"ab");                           // lead alone gives U+0003, refused
}

}  // namespace
