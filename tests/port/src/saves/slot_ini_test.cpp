// slot.ini's reading and rewriting: the three keys, comments and unknown lines kept, the
// first line of a key deciding, bounds, and the cleaning of what is stored.
#include <string>

#include <gtest/gtest.h>

#include "pc_slot_ini.h"

namespace {

using pc_saves::SlotIni;

TEST(SlotIni, ReadsItsKeysFromTheFirstLineOfEach) {
  struct Case {
    const char* text;
    const char* name;
    int accurate;
    const char* spot;
  } cases[] = {
      {"name = Mine\ntessaron_accurate = 1\nspot = Agate Village\n", "Mine", 1, "Agate Village"},
      {"  name=Spaced  \r\ntessaron_accurate = yes\n", "Spaced", 0, ""},
      {"# name = comment\n; spot = also\nname = Real\nname = Second\n", "Real", 0, ""},
      {"name\nspot =\n= lost\n", "", 0, ""},
      {"name = a\x01\x7f"
       "b\xff\n",
       "ab\xef\xbf\xbd", 0, ""},
      {"", "", 0, ""},
      // A blank behind a control letter is an end of the value too, as it reads back.
      {"name =\x01\x7f lead \x02\nspot = \x03 here\x04 \n", "lead", 0, "here"},
  };
  for (const Case& c : cases) {
    SlotIni ini;
    ASSERT_TRUE(pc_saves::parse_slot_ini(c.text, strlen(c.text), &ini)) << c.text;
    EXPECT_EQ(ini.name, c.name) << c.text;
    EXPECT_EQ(ini.accurate, c.accurate) << c.text;
    EXPECT_EQ(ini.spot, c.spot) << c.text;
  }
}

TEST(SlotIni, RefusesWhatNoSlotIniHolds) {
  SlotIni ini;
  const std::string nul("name = a\0b\n", 11);
  EXPECT_FALSE(pc_saves::parse_slot_ini(nul.data(), nul.size(), &ini));
  const std::string big(pc_saves::kSlotIniMaxBytes + 1, 'x');
  EXPECT_FALSE(pc_saves::parse_slot_ini(big.data(), big.size(), &ini));
  // Lines past the bound are dropped, not read.
  std::string many;
  for (size_t i = 0; i < pc_saves::kSlotIniMaxLines; ++i) many += "# line\n";
  many += "name = late\n";
  ASSERT_TRUE(pc_saves::parse_slot_ini(many.data(), many.size(), &ini));
  EXPECT_EQ(ini.name, "");
  EXPECT_EQ(ini.lines.size(), pc_saves::kSlotIniMaxLines);
  // A key set at the bound takes the place of a line that decides nothing.
  std::string full = "name = kept\n";
  for (size_t i = 1; i < pc_saves::kSlotIniMaxLines; ++i) full += "# line\n";
  ASSERT_TRUE(pc_saves::parse_slot_ini(full.data(), full.size(), &ini));
  pc_saves::slot_ini_set(ini, "spot", "There");
  EXPECT_EQ(ini.lines.size(), pc_saves::kSlotIniMaxLines);
  EXPECT_EQ(ini.name, "kept");
  EXPECT_EQ(ini.spot, "There");
}

TEST(SlotIni, ASetRewritesItsLineOnlyAndLongNamesAreCutBetweenLetters) {
  SlotIni ini;
  const std::string text = "# mine\nname = Old\nfuture = 3\n";
  ASSERT_TRUE(pc_saves::parse_slot_ini(text.data(), text.size(), &ini));
  pc_saves::slot_ini_set(ini, "name", "New\nname");
  pc_saves::slot_ini_set(ini, "spot", "Here");
  EXPECT_EQ(pc_saves::slot_ini_text(ini), "# mine\nname = Newname\nfuture = 3\nspot = Here\n");
  EXPECT_EQ(ini.name, "Newname");
  EXPECT_EQ(ini.spot, "Here");
  std::string wide;
  for (int i = 0; i < 100; ++i) wide += "\xE2\x82\xAC";  // 300 bytes
  pc_saves::slot_ini_set(ini, "name", wide);
  EXPECT_EQ(ini.name, wide.substr(0, 159 - 159 % 3));
  EXPECT_EQ(pc_saves::clean_text("abc\xC3", 10, 10), "abc\xEF\xBF\xBD");
  EXPECT_EQ(pc_saves::clean_text("abcdef", 10, 4), "abcd");
}

}  // namespace
