/*
 * Exercises the log front end by steering the global configuration: with a callback set, lines
 * land in a global list, and without one they are read back from captured standard error. The
 * fixture saves that configuration before each test and restores it afterwards, because it is
 * shared by the whole process. Fatal messages end the process, so they run as death tests in a
 * child.
 */
#include "doredo/log.hpp"

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

// Owns copies of both texts, so a captured line stays valid after the callback returns.
struct Line {
  DoredoLogLevel level;
  std::string module;
  std::string message;
};

std::vector<Line> g_lines;

// Takes the message by length, since it may contain a NUL or be cut short of its terminator. The
// module is read as a C string and must not be null.
void capture(DoredoLogLevel level, const char* module, const char* message, uint32_t length) {
  g_lines.push_back({level, module, std::string(message, length)});
}

// Counts how often it is formatted, to show that filtered lines are never formatted.
struct Counted {};
int g_formatted = 0;

}  // namespace

// Stands outside the unnamed namespace because a specialisation must be declared where fmt's
// namespace is reachable. Parsing is inherited from the string_view formatter.
template <>
struct fmt::formatter<Counted> : fmt::formatter<fmt::string_view> {
  template <typename FormatContext>
  auto format(Counted, FormatContext& ctx) const -> decltype(ctx.out()) {
    ++g_formatted;
    return fmt::formatter<fmt::string_view>::format("counted", ctx);
  }
};

namespace {

class LogTest : public testing::Test {
 protected:
  void SetUp() override {
    m_saved = doredo::g_config;
    g_lines.clear();
    g_formatted = 0;
  }
  void TearDown() override { doredo::g_config = m_saved; }

  DoredoConfig m_saved{};
};

TEST_F(LogTest, LevelFilterDropsBeforeFormatting) {
  doredo::g_config.logCallback = &capture;
  doredo::g_config.logLevel = LOG_WARNING;
  const doredo::Module log("doredo::card");

  log.debug("{}", Counted{});
  log.info("{}", Counted{});
  EXPECT_EQ(g_formatted, 0);
  EXPECT_TRUE(g_lines.empty());

  log.warn("slot {} {}", 1, Counted{});
  log.error("failed: {}", "disk full");
  log.report(LOG_INFO, "dropped");
  log.report(LOG_ERROR, "kept {:02}", 7);
  // Of the three Counted arguments only the one given to warn passed the filter.
  EXPECT_EQ(g_formatted, 1);
  ASSERT_EQ(g_lines.size(), 3u);
  EXPECT_EQ(g_lines[0].level, LOG_WARNING);
  EXPECT_EQ(g_lines[0].module, "doredo::card");
  EXPECT_EQ(g_lines[0].message, "slot 1 counted");
  EXPECT_EQ(g_lines[1].level, LOG_ERROR);
  EXPECT_EQ(g_lines[1].message, "failed: disk full");
  EXPECT_EQ(g_lines[2].message, "kept 07");
}

TEST_F(LogTest, CallbackGetsFullLengthAndNothingReachesStandardError) {
  doredo::g_config.logCallback = &capture;
  doredo::g_config.logLevel = LOG_DEBUG;
  testing::internal::CaptureStderr();
  doredo::Module("doredo").debug("a{}b", std::string_view("\0", 1));
  // Only two of the three characters are announced, so "xy" must arrive, and the null module must
  // reach the callback as an empty string.
  doredo::log_internal(LOG_INFO, nullptr, "xyz", 2);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  ASSERT_EQ(g_lines.size(), 2u);
  EXPECT_EQ(g_lines[0].message, std::string("a\0b", 3));
  EXPECT_EQ(g_lines[1].module, "");
  EXPECT_EQ(g_lines[1].message, "xy");
}

TEST_F(LogTest, DefaultOutputGoesToStandardError) {
  doredo::g_config.logCallback = nullptr;
  doredo::g_config.logLevel = LOG_DEBUG;

  testing::internal::CaptureStderr();
  doredo::Module("doredo::window").error("x");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "[error] [doredo::window] x\n");

  testing::internal::CaptureStderr();
  doredo::log_internal(LOG_INFO, nullptr, "no module", 9);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "[info] [] no module\n");

  testing::internal::CaptureStderr();
  doredo::log_internal(LOG_WARNING, "doredo", "a\0b", 3);
  // The length is explicit because of the NUL: 10 for "[warning] ", 9 for "[doredo] ", 3 for the
  // message and 1 for the newline make 23.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string("[warning] [doredo] a\0b\n", 23));

  testing::internal::CaptureStderr();
  doredo::log_internal(static_cast<DoredoLogLevel>(7), "doredo", "odd", 3);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "[unknown] [doredo] odd\n");
}

TEST(LogLevelFormat, NamesAndTextSpecifications) {
  EXPECT_EQ(fmt::format("{}", LOG_DEBUG), "debug");
  EXPECT_EQ(fmt::format("{}", LOG_INFO), "info");
  EXPECT_EQ(fmt::format("{}", LOG_WARNING), "warning");
  EXPECT_EQ(fmt::format("{}", LOG_ERROR), "error");
  EXPECT_EQ(fmt::format("{}", LOG_FATAL), "fatal");
  EXPECT_EQ(fmt::format("{}", static_cast<DoredoLogLevel>(7)), "unknown");
  // Width, fill and precision apply to the level's name as to any string.
  EXPECT_EQ(fmt::format("[{:>7}]", LOG_INFO), "[   info]");
  EXPECT_EQ(fmt::format("[{:*<6}]", LOG_ERROR), "[error*]");
  EXPECT_EQ(fmt::format("[{:.4}]", LOG_WARNING), "[warn]");
}

using LogDeathTest = LogTest;

TEST_F(LogDeathTest, FatalPrintsAndAborts) {
  doredo::g_config.logCallback = nullptr;
  doredo::g_config.logLevel = LOG_DEBUG;
  EXPECT_DEATH(doredo::Module("doredo::gpu").fatal("lost device {}", 3), "\\[fatal\\] \\[doredo::gpu\\] lost device 3");
}

TEST_F(LogDeathTest, FatalAbortsEvenWhenFilteredOut) {
  doredo::g_config.logCallback = nullptr;
  // Puts the threshold above the fatal level, so the message is suppressed but the process must
  // still die.
  doredo::g_config.logLevel = static_cast<DoredoLogLevel>(LOG_FATAL + 1);
  EXPECT_DEATH(doredo::Module("doredo::gpu").fatal("lost device {}", 3),
               testing::Not(testing::HasSubstr("lost device")));
}

}  // namespace
