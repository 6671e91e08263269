#include "studio/text_util.h"

#include <errno.h>
#include <gtest/gtest.h>

using namespace studio;

TEST(StudioText, FileNames) {
  EXPECT_EQ(file_name(u""), u"");
  EXPECT_EQ(file_name(u"dir\\"), u"");
  EXPECT_EQ(file_name(u"a/b\\c"), u"c");
  EXPECT_EQ(file_name(u"plain.iso"), u"plain.iso");
}

TEST(StudioText, NumberLists) {
  struct Case {
    std::u16string in;
    std::vector<int> out;
  } cases[] = {
      {u"", {}},           {u"no digits", {}},      {u"-7x8", {-7, 8}},
      {u"12", {12}},       {u"3, 5;7", {3, 5, 7}},  {u"3 5 7", {3, 5, 7}},
      {u"- 4", {4}},       {u"99999999999", {2147483647}}, {u"-99999999999", {-2147483647 - 1}},
      {u"+2", {2}},
  };
  for (const Case& c : cases) EXPECT_EQ(number_list(c.in), c.out);
}

TEST(StudioText, NextArgumentAtTheEndIsEmpty) {
  char a0[] = "vaskstudio", a1[] = "--flash-test", a2[] = "--hang-test";
  char* argv[] = {a0, a1, a2};
  int i = 1;
  EXPECT_EQ(next_arg(i, 3, argv), u"--hang-test");
  EXPECT_EQ(i, 2);
  EXPECT_EQ(next_arg(i, 3, argv), u"");
  EXPECT_EQ(i, 2);
}

TEST(StudioText, FontFamiliesInterThenNotoSansThenTheRest) {
  std::vector<std::u16string> f = {u"Noto Sans", u"X", u"Inter", u"Noto Sans JP", u"Noto Sans Display", u"inter"};
  order_families(f);
  EXPECT_EQ(f, (std::vector<std::u16string>{u"Inter", u"Noto Sans", u"X", u"Noto Sans JP", u"Noto Sans Display",
                                            u"inter"}));
}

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
