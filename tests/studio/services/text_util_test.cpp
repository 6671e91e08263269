/*
 * Checks the text helpers with plain values: no clock, files or shared state, so the cases can run
 * in any order.
 */
#include "studio/text_util.h"

#include <errno.h>
#include <gtest/gtest.h>

using namespace studio;

TEST(StudioText, FileNames) {
  EXPECT_EQ(file_name(""), "");
  EXPECT_EQ(file_name("dir\\"), "");
  EXPECT_EQ(file_name("a/b\\c"), "c");
  EXPECT_EQ(file_name("/home/p/logs/studio-20250101-120000.log"), "studio-20250101-120000.log");
  EXPECT_EQ(file_name("plain.iso"), "plain.iso");
}

// A minus is a sign when a digit follows it at once: "- 4" gives 4, "+7-8" gives 7 and -8. Values
// past the range of int stop at its limits.
TEST(StudioText, NumberLists) {
  struct Case {
    std::string in;
    std::vector<int> out;
  } cases[] = {
      {"", {}},
      {"no digits", {}},
      {"-7x8", {-7, 8}},
      {"12", {12}},
      {"3, 5;7", {3, 5, 7}},
      {"3 5 7", {3, 5, 7}},
      {"- 4", {4}},
      {"99999999999", {2147483647}},
      {"-99999999999", {-2147483647 - 1}},
      {"+2", {2}},
      {"25,0,-2,-17", {25, 0, -2, -17}},
      {"3 x4;-", {3, 4}},
      {"+7-8", {7, -8}},
      {"a-b", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(number_list(c.in), c.out);
}

// The index steps from 1 to 2 with the value read; at the last argument it stays at 2 and the
// result is empty.
TEST(StudioText, NextArgumentAtTheEndIsEmpty) {
  const std::vector<std::string> args = {"vaskstudio", "--flash-test", "--hang-test"};
  size_t i = 1;
  EXPECT_EQ(next_arg(i, args), "--hang-test");
  EXPECT_EQ(i, 2u);
  EXPECT_EQ(next_arg(i, args), "");
  EXPECT_EQ(i, 2u);
}

// The match is exact: "inter" and "Noto Sans JP" are not moved to the front and keep their order
// among the rest.
TEST(StudioText, FontFamiliesInterThenNotoSansThenTheRest) {
  std::vector<std::u16string> f = {u"Noto Sans", u"X", u"Inter", u"Noto Sans JP", u"Noto Sans Display", u"inter"};
  order_families(f);
  EXPECT_EQ(
      f, (std::vector<std::u16string>{u"Inter", u"Noto Sans", u"X", u"Noto Sans JP", u"Noto Sans Display", u"inter"}));
}

// A hyphen or a space starts a new word, an apostrophe does not: "mime-jr o'neil" becomes "Mime-Jr
// O'neil".
TEST(StudioText, TitleCase) {
  EXPECT_EQ(title_case(u"mr. mime-jr o'neil ÉCLAIR"), u"Mr. Mime-Jr O'neil Éclair");
  EXPECT_EQ(title_case(u""), u"");
  EXPECT_EQ(title_case(u"\U00010428x"), u"\U00010400x") << "letters beyond the first plane";
  EXPECT_TRUE(is_alnum_char(U'\u00E9'));
  EXPECT_FALSE(is_alnum_char(U'-'));
}

TEST(StudioText, SystemErrorTexts) {
  EXPECT_EQ(system_error(ENOENT), u"No such file or directory");
  EXPECT_EQ(system_error(123456), u"");
}
