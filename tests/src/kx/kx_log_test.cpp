#include "kx/kx_log.h"

#include <stdint.h>
#include <string.h>

#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "kx/kx_mem.h"
#include "kx_test_support.h"

namespace {

using KxLog = kxtest::EngineHeap;

std::string format(uint32_t capacity, const char* fmt, ...) {
  char out[300];
  memset(out, 'Z', sizeof out);
  va_list args;
  va_start(args, fmt);
  KXlogFormat(out, capacity, fmt, args);
  va_end(args);
  return out;
}

std::string format_float(const char* fmt, double value) {
  char out[64];
  KXlogInit(0, 0);
  auto call = [&out](const char* f, ...) {
    va_list args;
    va_start(args, f);
    logVsnprintf_float(out, sizeof out, f, args);
    va_end(args);
  };
  call(fmt, value);
  return out;
}

TEST_F(KxLog, IntegerStringAndCharacterConversions) {
  struct Case {
    const char* fmt;
    uint32_t value;
    const char* expected;
  };
  const Case cases[] = {
      {"%5d", 42, "   42"}, {"%-5d|", 42, "42   |"},      {"%05x", 255, "000ff"},
      {"%X", 255, "FF"},    {"%d", uint32_t(-42), "-42"}, {"%d", 0x80000000u, "-2147483648"},
      {"%c", 'k', "k"},     {"100%%", 0, "100%"},         {"%u]%d", 7, "7"},
      {"[%lu]", 9, "["},    {"%08X", 0xBEEF, "0000BEEF"}, {"%-05d|", 3, "3    |"},
  };
  // "%u" and "%lu" are no conversions: their letters are gathered until a conversion
  // letter comes, or the format ends.
  for (const Case& c : cases) EXPECT_EQ(format(100, c.fmt, c.value), c.expected) << c.fmt;
  EXPECT_EQ(format(100, "%s|%-4s|%4s", "abc", "de", nullptr), "abc|de  |(null)");
  EXPECT_EQ(format(100, "%f and %d", 1.5, 3), "(float) and 3");
  EXPECT_EQ(format(4, "abcdef"), "abc");
  EXPECT_EQ(format(1, "abcdef"), "");
}

// A log line's text from the game's data is used only when it reads the line's arguments
// as the line's own text does, or fewer of them; a missing one, or one that would read
// more or read one as something else, gives the own text.
TEST(KxLogGameText, TheDiscsTextWhenItsConversionsAgree) {
  const char* own = "KXgfx: state at %08X, %d bytes\n";
  struct Case {
    const char* disc;
    bool taken;
  } cases[] = {
      {"gfx init %x (%d)\n", true},  // other widths and letters of the same kinds
      {"100%% done: %X %5d\n", true},  // a literal percent reads nothing
      {nullptr, false},
      {"gfx init %s %d\n", false},  // a text where a number is passed
      {"gfx init %d\n", true},  // fewer: the rest are not read
      {"gfx init\n", true},
      {"gfx init %d %d %d\n", false},  // more
      {"gfx init %f %d\n", false},  // a double
      {"%d%d%d%d%d%d%d%d%d%d%d%d%d%d%d%d%d", false},  // past the bound of conversions
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.disc == nullptr ? "null" : c.disc);
    EXPECT_EQ(KXlogGameText(c.disc, own), c.taken ? c.disc : own);
  }
  EXPECT_STREQ(KXlogGameText("joint chain of 16\n", "KXpart: joint chain too long\n"), "joint chain of 16\n");
}

TEST_F(KxLog, FloatConversions) {
  struct Case {
    const char* fmt;
    double value;
    const char* expected;
  };
  const Case cases[] = {
      {"%f", 0.05, "0.0500000000"},  {"%.1f", 3.96, "3.9"},       {"%f", 0.0, "0.0000000000"},
      {"%f", -1.5, "-1.5000000000"}, {"%4.2f|", 3.5, "   3.50|"}, {"%-4.2f|", 3.5, "3.50   |"},
      {"%.3f", 12.25, "12.250"},
  };
  for (const Case& c : cases) EXPECT_EQ(format_float(c.fmt, c.value), c.expected) << c.fmt;
}

TEST_F(KxLog, WriteGoesToTheConsoleAndTheBufferWithATimeStamp) {
  ASSERT_EQ(KXlogInit(65536, 1), 1u);
  testing::internal::CaptureStdout();
  KXlogWrite("abc");
  KXlogWrite("def\n");
  KXlogWritef("ghi %.1f", 2.25);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "[KXlog] abc\n[KXlog] def\n");

  ASSERT_EQ(KXlogGetLineCount(), 4u);  // the start-up line, then ours
  const std::regex stamp(R"(\[\d{1,2}/\d\d \d{1,2}:\d\d:\d\d\] )");
  EXPECT_TRUE(std::regex_match(KXlogGetLine(1), std::regex(R"(\[\d{1,2}/\d\d \d{1,2}:\d\d:\d\d\] abc)")))
      << KXlogGetLine(1);
  EXPECT_TRUE(std::regex_search(KXlogGetLine(2), stamp));
  EXPECT_NE(std::string(KXlogGetLine(3)).find("ghi 2.2"), std::string::npos);
  // The count itself names the end of the last line; beyond it there is nothing.
  EXPECT_EQ(KXlogGetLine(4), KXlogGetLine(3) + strlen(KXlogGetLine(3)) + 1);
  EXPECT_EQ(KXlogGetLine(5), nullptr);
}

TEST_F(KxLog, TheBufferKeepsTheMostRecent512Lines) {
  ASSERT_EQ(KXlogInit(65536, 0), 1u);
  ASSERT_EQ(kxtest::log_lines(), std::vector<std::string>{"KXlog: Init OK, log buffer size 65536 bytes\n"});
  testing::internal::CaptureStdout();
  for (int i = 0; i < 512; ++i) KXlogWrite("line %d", i);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(KXlogGetLineCount(), 512u);
  EXPECT_STREQ(KXlogGetLine(0), "line 0");
  EXPECT_STREQ(KXlogGetLine(511), "line 511");

  // Long lines drop the oldest by bytes as well.
  const std::string long_line(200, 'x');
  testing::internal::CaptureStdout();
  for (int i = 0; i < 400; ++i) KXlogWrite("%s", long_line.c_str());
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(KXlogGetLineCount(), 65536u / 201);
  EXPECT_EQ(KXlogGetLine(0), long_line);
}

TEST_F(KxLog, LongMessagesAreCutAt255Characters) {
  ASSERT_EQ(KXlogInit(65536, 0), 1u);
  const std::string text(300, 'm');
  testing::internal::CaptureStdout();
  KXlogWrite("%s", text.c_str());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "[KXlog] " + text.substr(0, 255) + "\n");
  EXPECT_EQ(std::string(KXlogGetLine(1)), text.substr(0, 255));
}

TEST_F(KxLog, InitWithoutABufferOrWithoutMemory) {
  testing::internal::CaptureStdout();
  EXPECT_EQ(KXlogInit(0, 1), 1u);
  KXlogWrite("only here");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "[KXlog] KXlog: Init OK, no buffer\n[KXlog] only here\n");
  EXPECT_EQ(KXlogGetLine(0), nullptr);

  // More than the heap holds: nothing stays allocated.
  const uint32_t allocated = _kxmemActiveAllocs;
  testing::internal::CaptureStdout();
  EXPECT_EQ(KXlogInit(8u << 20, 0), 0u);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "[KXlog] KXlog: Init FAILED\n");
  EXPECT_EQ(_kxmemActiveAllocs, allocated);
}

}  // namespace
