/*
 * Runs the log against real files in temporary folders and reads back what was written. log_open
 * starts a file with a four-line header, thins out older files and judges the newest earlier log;
 * logf and the log_note calls then add to the open log, and log_exit writes the closing line that
 * the next log_open looks for. All of this is one state for the whole program, so each test opens
 * its own log first. Tests that compare whole lines hold a SteppedProbes, which puts the clock
 * under their control.
 */
#include "studio/log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <gtest/gtest.h>
#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "services_test_support.h"
#include "studio/diag.h"
#include "support/temp_folder.h"

using namespace studio;
using studio_test::lines_of;
using studio_test::read_all;

namespace {

void write_file(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Gives the lines a test wrote itself. A file with fewer than four lines comes back whole, so a
// broken header shows up as a wrong count or text in the caller.
std::vector<std::string> body_lines(const std::string& path) {
  std::vector<std::string> lines = lines_of(read_all(path));
  // The header's four lines come first.
  if (lines.size() >= 4) lines.erase(lines.begin(), lines.begin() + 4);
  return lines;
}

}  // namespace

TEST(StudioLog, LinesCarrySecondsLevelWindowTagAndArea) {
  vask_test::TempFolder dir("studio_log");
  // The probes must be in place before log_open, because the seconds in each line count from the
  // opening: 1500 more ticks make 1.500.
  studio_test::SteppedProbes probes;
  log_open(dir.path(), false);
  studio_test::g_ticks += 1500;
  log_set_window(12);
  logf(Level::Error, "app", "broken %d", 7);
  logf(Level::Warn, "disc", "%s", "careful");
  // The log was opened without the detail flag, so this line is missing below: five calls, four
  // lines.
  logf(Level::Detail, "draw", "dropped");
  // The window tag belongs to the thread that set it, so the worker's line has blanks where the
  // others have w12. The join makes sure the line is written before the file is read.
  std::thread([] { logf(Level::Info, "load", "from a worker"); }).join();
  log_set_window(0);
  logf(Level::Info, "app", "no window");
  const std::vector<std::string> lines = body_lines(log_file_path());
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "   1.500 ERROR  w12 [app] broken 7");
  EXPECT_EQ(lines[1], "   1.500 warn   w12 [disc] careful");
  EXPECT_EQ(lines[2], "   1.500 info       [load] from a worker");
  EXPECT_EQ(lines[3], "   1.500 info       [app] no window");
}

TEST(StudioLog, DetailLinesOnlyWithTheDetailFlag) {
  vask_test::TempFolder dir("studio_log");
  studio_test::SteppedProbes probes;
  log_open(dir.path(), true);
  logf(Level::Detail, "draw", "kept");
  const std::vector<std::string> lines = body_lines(log_file_path());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "   0.000 detail     [draw] kept");
}

TEST(StudioLog, HeaderNamesTheBuildTheMarkerTheStartAndTheImage) {
  vask_test::TempFolder dir("studio_log");
  log_open(dir.path(), false);
  const std::string path = log_file_path().string();
  EXPECT_EQ(std::filesystem::path(path).filename().string().rfind("studio-", 0), 0u);
  const std::vector<std::string> lines = lines_of(read_all(path));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_NE(lines[0].find(std::string("[app] ") + diag_build_stamp()), std::string::npos);
  EXPECT_NE(lines[1].find("[log] exit line: on"), std::string::npos);
  EXPECT_NE(lines[2].find("[app] started "), std::string::npos);
  EXPECT_NE(lines[2].find(" (local time)"), std::string::npos);
  // The load address, and the link time as eight hexadecimal digits: the test program's
  // own file, written when it was linked.
  struct stat st {};
  ASSERT_EQ(stat("/proc/self/exe", &st), 0);
  char linked[16];
  // The time is cut to 32 bits so that it fits the eight digits.
  snprintf(linked, sizeof linked, "%08lx", static_cast<unsigned long>(uint32_t(st.st_mtime)));
  EXPECT_NE(lines[3].find("[app] exe loaded at 0x"), std::string::npos) << lines[3];
  EXPECT_TRUE(lines[3].ends_with(std::string(", linked ") + linked + " (for crash reports)")) << lines[3];
}

// A text with line breaks (a file name may hold them) stays on its line, so that no text
// can forge the exit line that the next start looks for.
TEST(StudioLog, ControlCharactersStayOnTheirLineAndForgeNoExitLine) {
  vask_test::TempFolder dir("studio_log");
  studio_test::SteppedProbes probes;
  log_open(dir.path(), false);
  const std::string forged = "a\r\n   9.999 info       [exit] clean at 10:00:00\x01";
  logf(Level::Info, "load", "opening %s", forged.c_str());
  const std::filesystem::path first = log_file_path();
  const std::vector<std::string> lines = body_lines(first);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "   0.000 info       [load] opening a\\r\\n   9.999 info       [exit] clean at 10:00:00\\x01");
  // Opening a second log in the same folder makes the first one the previous run. Its header holds
  // the marker and the forged text is no exit line, so it counts as unclean.
  log_open(dir.path(), false);
  EXPECT_EQ(previous_run_unclean(), first);
}

TEST(StudioLog, TwelveEarlierLogsKeepTheNewestNineAndJudgeTheNewest) {
  vask_test::TempFolder dir("studio_log");
  for (int i = 1; i <= 12; ++i) {
    // Only the newest log gets the marker and no exit line, so the judgement at the end can name
    // no other file.
    char name[64];
    snprintf(name, sizeof name, "studio-20250101-0000%02d", i);
    const std::string body = i == 12 ? "   0.000 info       [log] exit line: on\n" : "";
    write_file(dir.file(std::string(name) + ".log"), body);
    write_file(dir.file(std::string(name) + ".dmp"), "dump");
  }
  // The eleven measurement files are counted apart from the logs: nine stay, so 01 and 02 go,
  // while 03 stays although the log of that name is deleted.
  for (int i = 1; i <= 11; ++i) {
    char name[64];
    snprintf(name, sizeof name, "studio-20250101-0000%02d_perf.csv", i);
    write_file(dir.file(name), "#");
  }
  log_open(dir.path(), false);
  // Of twelve logs the nine newest stay, 04 to 12, and a deleted log takes the dump of the same
  // name with it.
  for (int i = 1; i <= 3; ++i) {
    char name[64];
    snprintf(name, sizeof name, "studio-20250101-0000%02d", i);
    EXPECT_FALSE(std::filesystem::exists(dir.file(std::string(name) + ".log"))) << name;
    EXPECT_FALSE(std::filesystem::exists(dir.file(std::string(name) + ".dmp"))) << name;
  }
  EXPECT_TRUE(std::filesystem::exists(dir.file("studio-20250101-000004.log")));
  EXPECT_TRUE(std::filesystem::exists(dir.file("studio-20250101-000004.dmp")));
  EXPECT_FALSE(std::filesystem::exists(dir.file("studio-20250101-000002_perf.csv")));
  EXPECT_TRUE(std::filesystem::exists(dir.file("studio-20250101-000003_perf.csv")));
  EXPECT_EQ(previous_run_unclean(), std::filesystem::path(dir.file("studio-20250101-000012.log")));
}

TEST(StudioLog, JudgementOfThePreviousLog) {
  // The marker says that the run would write an exit line when it ends. Without it a missing exit
  // line proves nothing, so such a log is not called unclean.
  const std::string marker = "   0.000 info       [log] exit line: on\n";
  const std::string exit_line = "  12.000 info   w1  [exit] clean at 10:00:00: 1 window(s)\n";
  // Long enough to push the exit line out of the end of the file that is searched; a run that
  // wrote this much after its exit line counts as unclean.
  const std::string padding(9000, 'x');
  // In the last case the words stand in the text behind another area, and only an exit line with
  // [exit] in the area's own place counts.
  struct Case {
    const char* name;
    std::string body;
    bool unclean;
  } cases[] = {
      {"no marker", "   0.000 info       [app] hello\n", false},
      {"empty", "", false},
      {"marker and exit line", marker + exit_line, false},
      {"marker, no exit line", marker + "   1.000 info       [app] crash\n", true},
      {"exit line pushed out", marker + exit_line + padding + "\n", true},
      {"exit words inside a text", marker + "   1.000 info       [load] x [exit] clean at\n", true},
  };
  for (const Case& c : cases) {
    vask_test::TempFolder dir("studio_log");
    write_file(dir.file("studio-20250101-000001.log"), c.body);
    log_open(dir.path(), false);
    EXPECT_EQ(!previous_run_unclean().empty(), c.unclean) << c.name;
  }
  vask_test::TempFolder none("studio_log");
  log_open(none.path(), false);
  EXPECT_TRUE(previous_run_unclean().empty());
  vask_test::TempFolder nine("studio_log");
  // Exactly nine earlier logs are the limit at which nothing may be deleted yet.
  for (int i = 1; i <= 9; ++i) write_file(nine.file("studio-20250101-00000" + std::to_string(i) + ".log"), "");
  log_open(nine.path(), false);
  for (int i = 1; i <= 9; ++i)
    EXPECT_TRUE(std::filesystem::exists(nine.file("studio-20250101-00000" + std::to_string(i) + ".log")));
}

// Two starts in one second get two names: the later never writes into the earlier log.
TEST(StudioLog, AStartWithinTheSameSecondGetsItsOwnFile) {
  vask_test::TempFolder dir("studio_log");
  const time_t now = time(nullptr);
  std::vector<std::string> taken;
  // The names of this second and the next two are all taken, so the test still meets a used name
  // when the clock moves on before log_open.
  for (time_t t = now; t <= now + 2; ++t) {
    tm lt{};
    localtime_r(&t, &lt);
    char name[64];
    snprintf(name, sizeof name, "studio-%04d%02d%02d-%02d%02d%02d.log", lt.tm_year + 1900, lt.tm_mon + 1, lt.tm_mday,
             lt.tm_hour, lt.tm_min, lt.tm_sec);
    write_file(dir.file(name), "another run\n");
    taken.push_back(dir.file(name));
  }
  log_open(dir.path(), false);
  const std::string mine = log_file_path().string();
  ASSERT_FALSE(mine.empty());
  for (const std::string& t : taken) {
    EXPECT_NE(mine, t);
    EXPECT_EQ(read_all(t), "another run\n");
  }
  // The first run of a second has the plain name, and the next one adds _02 to it.
  EXPECT_NE(mine.find("_02.log"), std::string::npos) << mine;
}

TEST(StudioLog, ExitLineSummarisesTheRun) {
  vask_test::TempFolder dir("studio_log");
  studio_test::SteppedProbes probes;
  log_open(dir.path(), false);
  logf(Level::Warn, "app", "w");
  logf(Level::Error, "app", "e");
  // The exit line reports the highest counts seen, so the smaller second note must not lower 2 and
  // 5. The counts given to log_exit are those at the end and are printed separately.
  log_note_open(2, 5);
  log_note_open(1, 1);
  log_note_step("first paint", 40);
  // An equally slow step does not replace the earlier one, so "first paint" is the one named.
  log_note_step("second paint", 40);
  // The exit line shows whole megabytes: 123.4 becomes 123 and 45.2 becomes 45.
  studio_test::g_usage.peak_mb = 123.4;
  studio_test::g_usage.private_mb = 45.2;
  log_exit(1, 3);
  std::vector<std::string> lines = body_lines(log_file_path());
  ASSERT_EQ(lines.size(), 3u);
  const std::string& line = lines[2];
  EXPECT_NE(line.find("[exit] clean at "), std::string::npos);
  EXPECT_NE(line.find(": 1 window(s), 3 tab(s); 1 warning(s), 1 error(s); memory peak 123 MB working set, 45 MB "
                      "private; at most 2 window(s) and 5 tab(s) open; the slowest step: first paint (40 ms)"),
            std::string::npos)
      << line;
  vask_test::TempFolder again("studio_log");
  log_open(again.path(), false);
  // The new log starts without the 40 ms of the one before, and a step of 0 ms is not slow enough
  // to be named.
  log_note_step("nothing", 0);
  log_exit(0, 0);
  lines = body_lines(log_file_path());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("the slowest step: none timed (0 ms)"), std::string::npos) << lines[0];
  log_open(again.path(), false);
  EXPECT_TRUE(previous_run_unclean().empty()) << "a run with its exit line ended cleanly";
}

TEST(StudioLog, TrailLinesLoseTheirTimeField) {
  vask_test::TempFolder dir("studio_log");
  studio_test::SteppedProbes probes;
  log_open(dir.path(), false);
  // The leading number is dropped because the log puts its own time in front. A text without such
  // a number stays as it is, and so does a number with nothing but blanks after it, since cutting
  // it would leave an empty line.
  log_trail_line("   1.234 click   the row 5");
  log_trail_line("single");
  log_trail_line("   2.000   ");
  const std::vector<std::string> lines = body_lines(log_file_path());
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "   0.000 info       [do] click   the row 5");
  EXPECT_EQ(lines[1], "   0.000 info       [do] single");
  EXPECT_EQ(lines[2], "   0.000 info       [do]    2.000   ");
}

// A program started without anywhere for standard error to go writes it into the log;
// with a real standard error the log leaves it alone.
TEST(StudioLog, StandardErrorJoinsTheLogOnlyWhenItGoesNowhere) {
  for (const bool to_null : {true, false}) {
    vask_test::TempFolder dir("studio_log");
    // A copy of the real standard error is kept so that it can be put back after the log has let
    // go of descriptor 2.
    const int saved = dup(2);
    const int target =
        to_null ? open("/dev/null", O_WRONLY) : open(dir.file("stderr.txt").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(target, 0);
    // The swap must come before log_open, because that is where the log looks at where standard
    // error goes and takes it over.
    dup2(target, 2);
    close(target);
    log_open(dir.path(), false);
    // Written past logf on purpose: the text can reach the log file only through descriptor 2.
    fprintf(stderr, "from elsewhere\n");
    fflush(stderr);
    const std::string path = log_file_path().string();
    log_open(dir.path() + "/other", false);  // lets go of the first log
    dup2(saved, 2);
    close(saved);
    EXPECT_EQ(read_all(path).find("from elsewhere") != std::string::npos, to_null);
  }
}

TEST(StudioLog, NothingIsWrittenOrCountedWithoutAnOpenLog) {
  vask_test::TempFolder dir("studio_log");
  // The parent folder does not exist, so no file can be made. The empty path is how a caller
  // learns of it; logf must still be callable, and log_stem still gives a name.
  log_open(dir.path() + "/missing/deeper", false);
  EXPECT_TRUE(log_file_path().empty());
  logf(Level::Error, "app", "lost");
  EXPECT_FALSE(log_stem().empty());
}
