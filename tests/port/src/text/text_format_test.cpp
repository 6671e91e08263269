// Named values, plural rules, pc_text_format's buffer, clock times and dates.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "text_fixture.h"

namespace {

using vask_text_test::count_of;
using vask_text_test::TextFolder;

// A count's sign plays no part in the category, so -1 lands where 1 does. A rule name that is not
// known answers as one-other, and none gives other at each count here. The counts 21 and 22 tell
// polish from east-slavic: 21 is many in the first and one in the second.
TEST(TextPlural, RulesAtTheCountsThatMatter) {
  struct Case {
    const char* rule;
    const char* at[7];  // 0, 1, -1, 11, 12, 21, 22
  };
  const int counts[7] = {0, 1, -1, 11, 12, 21, 22};
  const Case cases[] = {
      {"one-other", {"other", "one", "one", "other", "other", "other", "other"}},
      {"unknown", {"other", "one", "one", "other", "other", "other", "other"}},
      {"none", {"other", "other", "other", "other", "other", "other", "other"}},
      {"french", {"one", "one", "one", "other", "other", "other", "other"}},
      {"polish", {"many", "one", "one", "many", "many", "many", "few"}},
      {"east-slavic", {"many", "one", "one", "many", "many", "one", "few"}},
      {"czech", {"other", "one", "one", "other", "other", "other", "other"}},
  };
  for (const Case& c : cases) {
    for (int i = 0; i < 7; ++i) {
      EXPECT_STREQ(pc_text_plural_category(c.rule, counts[i]), c.at[i]) << c.rule << " " << counts[i];
    }
  }
  // None of the seven counts above reaches czech's few, so 3 is asked on its own.
  EXPECT_STREQ(pc_text_plural_category("czech", 3), "few");
}

class TextFormat : public TextFolder {
 protected:
  // The texts are written before init() loads them. "only" has no .one form and "unknown" is given
  // no value, so that the tests can show what happens then.
  void SetUp() override {
    TextFolder::SetUp();
    lang("en",
         "twice = {a} and {a}\nchain = {a}-{b}\nkept = {a} {unknown}\n"
         "files.one = {n} file\nfiles.other = {n} files {who}\nonly.other = {n} things\n"
         "time.24 = {hh}:{mm}\ntime.12 = {h}:{mm} {ampm}\ntime.am = AM\ntime.pm = PM\n"
         "date.time = {day} {month} {year} {time}\ndate.time.long = {day} {monthlong} {year} {hh}.{mm}\n"
         "month.1 = Jan\nmonth.long.1 = January\nmonth.7 = Jul\n"
         "fr.files.one = {n} fichier\nfr.files.other = {n} fichiers\n");
    init();
  }
  void TearDown() override {
    // The forced clock outlives a test. -1 lifts it, or a later test would still get this one's 12
    // or 24 hours.
    pc_text_clock_force(-1);
    TextFolder::TearDown();
  }
};

TEST_F(TextFormat, FillCases) {
  EXPECT_EQ(tx("twice", {{"a", "x"}}), "x and x");
  // Both {a} marks are filled, and the {a} that came in with the value is not filled again.
  EXPECT_EQ(tx("twice", {{"a", "{a}"}}), "{a} and {a}");
  // Pairs are filled in the order given, so a later pair also reaches marks that an earlier value
  // brought in: {a}-{b} becomes {b}-{b}, then y-y.
  EXPECT_EQ(tx("chain", {{"a", "{b}"}, {"b", "y"}}), "y-y");
  EXPECT_EQ(tx("kept", {{"a", "1"}, {"absent", "2"}}), "1 {unknown}");
  EXPECT_EQ(tx("kept"), "{a} {unknown}");
}

TEST_F(TextFormat, BufferSizes) {
  char out[8] = "abcdefg";
  // With size 0 the buffer is left untouched and its pointer still comes back; size 1 has room for
  // the end mark alone.
  EXPECT_EQ(pc_text_format(out, 0, "twice", "a", "x", static_cast<const char*>(nullptr)), out);
  EXPECT_STREQ(out, "abcdefg");
  pc_text_format(out, 1, "twice", "a", "x", static_cast<const char*>(nullptr));
  EXPECT_STREQ(out, "");
  // "x and x" is 7 characters, so with its end mark it fills the 8 bytes exactly.
  pc_text_format(out, sizeof out, "twice", "a", "x", static_cast<const char*>(nullptr));
  EXPECT_STREQ(out, "x and x");
  // A null value counts as empty text; it is a null in a name's place that ends the pairs. The
  // unfilled text has 7 characters, more than size 5 holds, yet the result is whole: the limit is
  // on the filled text.
  pc_text_format(out, 5, "chain", "a", nullptr, "b", "z", static_cast<const char*>(nullptr));
  EXPECT_STREQ(out, "-z");
}

TEST_F(TextFormat, CountsTakeTheirCategory) {
  EXPECT_EQ(tx_count("files", 1, {{"who", "me"}}), "1 file");
  // The category ignores the sign, but {n} shows it.
  EXPECT_EQ(tx_count("files", -1), "-1 file");
  // The count itself fills {n}, ahead of an "n" among the caller's pairs.
  EXPECT_EQ(tx_count("files", 0, {{"who", "me"}, {"n", "no"}}), "0 files me");
  // 1 asks for only.one, which does not exist, so only.other is used.
  EXPECT_EQ(tx_count("only", 1), "1 things");
  ::testing::internal::CaptureStdout();
  // With neither form there, the .other key is shown, and the two misses together log one line.
  EXPECT_EQ(tx_count("nothing", 2), "nothing.other");
  EXPECT_EQ(tx_count("nothing", 3), "nothing.other");
  fflush(stdout);
  EXPECT_EQ(count_of(::testing::internal::GetCapturedStdout(), "no text for the key nothing.other"), 1);
}

TEST_F(TextFormat, TimesOnBothClocks) {
  pc_text_clock_force(0);
  // Hour 0 is 12 AM and hour 12 is 12 PM; 23 becomes 11. Minutes keep two digits.
  EXPECT_EQ(tx_time(0, 9), "12:09 AM");
  EXPECT_EQ(tx_time(12, 0), "12:00 PM");
  EXPECT_EQ(tx_time(23, 5), "11:05 PM");
  pc_text_clock_force(1);
  EXPECT_EQ(tx_time(0, 9), "00:09");
  EXPECT_EQ(tx_time(12, 0), "12:00");
}

TEST_F(TextFormat, DatesWithMonthsOutOfRange) {
  pc_text_clock_force(1);
  EXPECT_EQ(tx_date(2026, 7, 4, 9, 3, false), "4 Jul 2026 09:03");
  // Months 0 and 13 both give month 1, so 13 is not held at 12. The last argument picks the long
  // form, with the full month name and its own {hh}.{mm}.
  EXPECT_EQ(tx_date(2026, 0, 1, 0, 0, false), "1 Jan 2026 00:00");
  EXPECT_EQ(tx_date(2026, 13, 1, 0, 0, true), "1 January 2026 00.00");
}

TEST(TextClock, FormatsOfTheUsersLocale) {
  struct Case {
    const char* format;
    bool h24;
  };
  // The O in %OH is a modifier, so the H after it still decides. In %%H the first two characters
  // are a literal percent sign and the H is plain text. An empty format or a lone % counts as 12
  // hours.
  const Case cases[] = {{"%r", false}, {"%I:%M %p", false}, {"%l:%M", false}, {"%T", true},
                        {"%R", true},  {"%H:%M", true},     {"%k.%M", true},  {"%OH:%M", true},
                        {"", false},   {"%", false},        {"%%H", false}};
  for (const Case& c : cases) EXPECT_EQ(pc_text_format_is_24h(c.format), c.h24) << c.format;
}

TEST(TextClock, AskedOnceAndLoggedOnceFromManyThreads) {
  // Drops any answer held so far, so that the eight threads race to ask first.
  pc_text_clock_force(-1);
  ::testing::internal::CaptureStdout();
  std::vector<std::thread> threads;
  std::atomic<int> h24{0};
  for (int t = 0; t < 8; ++t) threads.emplace_back([&h24] { h24 += clock_24h() ? 1 : 0; });
  for (std::thread& t : threads) t.join();
  fflush(stdout);
  const std::string log = ::testing::internal::GetCapturedStdout();
  // The machine's locale decides which clock it is, so the test checks agreement: a sum from 1 to
  // 7 would mean that threads got different answers.
  EXPECT_TRUE(h24 == 0 || h24 == 8);
  EXPECT_EQ(count_of(log, "[text] the clock shows "), 1) << log;
  pc_text_clock_force(-1);
}

}  // namespace
