/*
 * Checks the memory, disk and performance watch through the lines it leaves in the log, the CSV
 * file and the overlay. Each case sets global figures that stand in for the clock, memory,
 * processor, frame and graphics sources, then calls watch_check or perf_tick, which read them. The
 * fixture opens a log in a fresh folder and hooks the sources in before the case, and unhooks them
 * after it. Processor and frame figures are not reset between cases, so a case that depends on
 * them sets them first.
 */
#include "studio/watch.h"

#include <gtest/gtest.h>

#include <fstream>

#include "services_test_support.h"
#include "studio/lang.h"
#include "studio/log.h"
#include "support/temp_folder.h"

using namespace studio;
using studio_test::g_ticks;
using studio_test::g_usage;
using studio_test::lines_of;
using studio_test::read_all;

namespace {

// The log's lines after the four at its head, so that index 0 is the first line a case caused. The
// log must hold at least those four.
std::vector<std::string> log_body() {
  std::vector<std::string> lines = lines_of(read_all(log_file_path().string()));
  lines.erase(lines.begin(), lines.begin() + 4);
  return lines;
}

// Counts lines, not hits: a line that holds the text twice adds one.
size_t count_with(const std::vector<std::string>& lines, const std::string& text) {
  size_t n = 0;
  for (const std::string& l : lines) n += l.find(text) != std::string::npos;
  return n;
}

// Running totals, as a system reports them: the share of a row comes from how far both moved since
// the row before.
uint64_t g_busy = 0, g_wall = 0;
bool stepped_cpu(uint64_t& busy, uint64_t& wall, unsigned& processors) {
  busy = g_busy;
  wall = g_wall;
  processors = 4;
  return true;
}

// What the 3D view reports for the next row; perf_tick reads them when it is called, so they are
// set before it.
int g_frames = 0;
double g_mean = 0, g_worst = 0;
void viewer_stats(int& frames, double& mean, double& worst) { frames = g_frames, mean = g_mean, worst = g_worst; }
// Fixed figures, so the page columns of a row are known and differ from those of the view.
void page_stats(int& frames, double& mean, double& worst) { frames = 3, mean = 1.5, worst = 2.25; }

// The graphics memory the drivers report; below 0 none does.
double g_gpu_mb = -1;
// The result tells whether there is a figure at all; false makes the column read -1.
bool stepped_gpu(double& mb) {
  mb = g_gpu_mb;
  return g_gpu_mb >= 0;
}

// The members are built before SetUp, so the stepped clock and zeroed memory are in place when the
// log opens. They go in reverse order after TearDown: the probes first, then the folder.
class StudioWatch : public ::testing::Test {
 protected:
  void SetUp() override {
    log_open(dir_.path(), false);
    set_cpu_times_source(stepped_cpu);
    set_frame_stats_sources(viewer_stats, page_stats);
    g_gpu_mb = -1;
    set_gpu_memory_source(stepped_gpu);
  }
  // The sources are global pointers to functions of this test; they are cleared so that no later
  // case reads them.
  void TearDown() override {
    set_gpu_memory_source(nullptr);
    set_cpu_times_source(nullptr);
    set_frame_stats_sources(nullptr, nullptr);
  }
  vask_test::TempFolder dir_{"studio_watch"};
  studio_test::SteppedProbes probes_;
};

}  // namespace

// 601 is over 600 and warns. 640 is 39 above that and stays quiet, 652 is 51 above and warns
// again. Three check lines and two warnings make the five lines.
TEST_F(StudioWatch, PrivateBudgetWarnsAgainOnlyAfterFiftyMore) {
  for (double mb : {601.0, 640.0, 652.0}) {
    g_usage.private_mb = mb;
    watch_check("first window paint");
  }
  const std::vector<std::string> lines = log_body();
  EXPECT_EQ(count_with(lines, "[watch] private memory above the 600 MB budget (after first window paint)"), 2u);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_NE(lines[0].find("after first window paint: private 601.0 MB"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("warn"), std::string::npos);
  EXPECT_NE(lines[2].find("private 640.0 MB"), std::string::npos);
  EXPECT_NE(lines[4].find("warn"), std::string::npos);
}

// At "start" there is no baseline, so 400 MB says nothing about growth. The first load sets it to
// 100, and 300 is 200 above it, which warns. Had the second load moved the baseline to 300, that
// warning would be absent.
TEST_F(StudioWatch, GrowthNeedsTheFirstLoadBaselineAndKeepsTheFirstOne) {
  g_usage.private_mb = 400;
  watch_check("start");
  g_usage.private_mb = 100;
  watch_check("first load");
  g_usage.private_mb = 300;
  watch_check("first load");  // does not move the baseline
  g_usage.private_mb = 251;
  watch_check("later");
  const std::vector<std::string> lines = log_body();
  EXPECT_EQ(count_with(lines, "memory has grown 150 MB past its level after loading (after first load)"), 1u);
  EXPECT_EQ(count_with(lines, "memory has grown 150 MB past its level after loading (after later)"), 0u)
      << "251 is not 50 past the last warning at 300";
}

// Exactly 200 MB read and 5 MB written are within the budgets. From a to b the counters move by
// 200.5 and 5.5, which is over both.
TEST_F(StudioWatch, ReadAndWrittenBudgetsAreStrictAndCountFromTheLastLine) {
  g_usage.read_mb = 200;
  g_usage.written_mb = 5;
  watch_check("a");
  g_usage.read_mb = 400.5;
  g_usage.written_mb = 10.5;
  watch_check("b");
  // Called while the counters still stand at 400.5 and 10.5, so c reports 0.5 MB read and nothing
  // written.
  watch_forget_io();
  g_usage.read_mb = 401;
  watch_check("c");
  const std::vector<std::string> lines = log_body();
  EXPECT_EQ(count_with(lines, "more than 200 MB (after a)"), 0u);
  EXPECT_EQ(count_with(lines, "more than 5 MB written since the last check (after a)"), 0u);
  EXPECT_EQ(count_with(lines, "read more than 200 MB (after b)"), 1u);
  EXPECT_EQ(count_with(lines, "more than 5 MB written since the last check (after b)"), 1u);
  EXPECT_EQ(count_with(lines, "after c: private 0.0 MB, working set 0.0 MB (peak 0.0), read 0.5 MB, wrote 0.00 MB"),
            1u);
}

// One memory warning and then twenty for reading make 21, one more than the overlay keeps, so the
// memory one drops out.
TEST_F(StudioWatch, OverlayKeepsTheNewestTwentyWarnings) {
  // Short texts with the same slots as the real ones, so that the overlay's lines can be compared
  // whole.
  std::ofstream(dir_.file("en.txt")) << "studio.dev.memory = mem {private} {working} {peak}\n"
                                        "studio.dev.disk = disk {read} {written}\n"
                                        "studio.dev.base = base {private}\n"
                                        "studio.dev.ok = all fine\n"
                                        "studio.dev.out_of_place = out of place\n"
                                        "studio.dev.warn.read = read a lot\n"
                                        "studio.dev.warn.private = private high\n";
  lang_load(dir_.path(), "en");
  // Without a warning the last line is the all-clear; once there are some, the heading "out of
  // place" and the warnings take its place.
  EXPECT_EQ(watch_lines().back(), u"all fine");
  g_usage.private_mb = 700;
  watch_check("first");  // private: the oldest, pushed out below
  for (int i = 1; i <= 20; ++i) {
    g_usage.read_mb += 250;
    watch_check("next");
  }
  // One more MB is far below the budget, so this check adds no warning. It sets the baseline,
  // which gives the overlay its third line, and brings the total read to 20 * 250 + 1 = 5001.
  g_usage.read_mb += 1;
  watch_check("first load");
  const std::vector<std::u16string> lines = watch_lines();
  ASSERT_EQ(lines.size(), 4u + 20u);
  EXPECT_EQ(lines[0], u"mem 700.0 0.0 0.0");
  EXPECT_EQ(lines[1], u"disk 5001.0 0.0");
  EXPECT_EQ(lines[2], u"base 700.0");
  EXPECT_EQ(lines[3], u"out of place");
  for (size_t i = 4; i < lines.size(); ++i) EXPECT_EQ(lines[i], u"  read a lot");
}

// A state line alone, without a check before it: its read and written figures start from zero.
TEST_F(StudioWatch, StateLineNamesTheLastThirtySeconds) {
  g_usage.private_mb = 10;
  log_state("2 windows");
  const std::vector<std::string> lines = log_body();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("[state] "), std::string::npos);
  EXPECT_NE(lines[0].find(", 2 windows; memory: private 10.0 MB, working set 0.0 MB (peak 0.0); read 0.0 MB, wrote "
                          "0.00 MB in the last 30 s"),
            std::string::npos)
      << lines[0];
}

// The slow warning needs five slow rows in a row. Rows 0 and 1 count, row 2 with its 9 frames
// starts again, and rows 3 to 5 make three; the two rows after the loop complete the five.
TEST_F(StudioWatch, PerformanceRowsAndTheirWarnings) {
  g_frames = 10, g_mean = 20.5, g_worst = 30;
  g_busy = 0, g_wall = 10000000;
  for (int row = 0; row < 6; ++row) {
    g_ticks += 1000;
    g_wall += 10000000;
    g_busy += 3000000;  // 30 % of one of four processors
    if (row == 2) g_frames = 9;
    else g_frames = 10;
    perf_tick("home");
  }
  const std::vector<std::string> csv = lines_of(read_all(perf_file_path().string()));
  // Two head lines and six rows.
  ASSERT_EQ(csv.size(), 8u);
  EXPECT_EQ(csv[0], "# Velmaris Studio performance, one row a second (studio/win32/log perf_tick)");
  EXPECT_EQ(csv[1],
            "seconds,where,frames,avg_ms,worst_ms,private_mb,ram_mb,cpu_pct,gpu_mb,page_frames,page_avg_ms,"
            "page_worst_ms");
  // The first row has no earlier processor reading to compare with, so its share is -1. The second
  // has 3000000 of 10000000 on one of four processors: 30 / 4 = 7.5 %.
  EXPECT_EQ(csv[2], "1.0,home,10,20.50,30.00,0.0,0.0,-1.0,-1.0,3,1.50,2.25");
  EXPECT_EQ(csv[3], "2.0,home,10,20.50,30.00,0.0,0.0,7.5,-1.0,3,1.50,2.25");
  std::vector<std::string> lines = log_body();
  EXPECT_EQ(count_with(lines, "runs slow"), 0u) << "the row of 9 frames started the count again";
  for (int row = 0; row < 2; ++row) {
    g_ticks += 1000;
    perf_tick("home");
  }
  lines = log_body();
  ASSERT_EQ(count_with(lines, "[perf] the 3D view runs slow: 20.5 ms a frame for 5 seconds (10 frames a second)"), 1u);
  // 59 seconds after the warning the view is still slow but the log stays quiet; one second later
  // the minute is over and it warns again.
  g_ticks += 59000;
  perf_tick("home");
  EXPECT_EQ(count_with(log_body(), "runs slow"), 1u) << "at most once a minute";
  g_ticks += 1000;
  perf_tick("home");
  EXPECT_EQ(count_with(log_body(), "runs slow"), 2u);
}

// Eleven rows are needed for ten processor shares, as the first row has none. Each is 30000000 /
// (4 * 10000000) = 75 %. The stall is there in every row but is logged once in these eleven
// seconds.
TEST_F(StudioWatch, StallAndBusyWarningsCarryTheirNumbers) {
  g_frames = 2, g_mean = 100, g_worst = 300;
  g_wall = 10000000;
  for (int row = 0; row < 11; ++row) {
    g_ticks += 1000;
    g_wall += 10000000;
    g_busy += 30000000;  // 75 % of four processors
    perf_tick("a page");
  }
  const std::vector<std::string> lines = log_body();
  EXPECT_EQ(count_with(lines, "[perf] the 3D view stalled: a frame took 300 ms (2 frames this second)"), 1u);
  EXPECT_EQ(count_with(lines, "[perf] the processor stayed busy: 75% of the machine for 10 seconds (10)"), 1u);
}

// The graphics memory column is the drivers' figure, -1 without one; above 2048 MB it
// warns, at most once a minute, its bracket always 0.
TEST_F(StudioWatch, GraphicsMemoryRowsAndTheirWarning) {
  // No frames, so the 3D view has nothing to warn about.
  g_frames = 0, g_mean = 0, g_worst = 0;
  for (double mb : {-1.0, 512.25, 2048.0, 2100.0, 2600.0}) {
    g_gpu_mb = mb;
    g_ticks += 1000;
    perf_tick("home");
  }
  const std::vector<std::string> csv = lines_of(read_all(perf_file_path().string()));
  ASSERT_EQ(csv.size(), 7u);
  // The ninth column: eight commas are stepped over, then the text up to the next one is taken.
  const auto gpu_of = [](const std::string& row) {
    size_t at = 0;
    for (int k = 0; k < 8; ++k) at = row.find(',', at) + 1;
    return row.substr(at, row.find(',', at) - at);
  };
  EXPECT_EQ(gpu_of(csv[2]), "-1.0");
  // 512.25 lies exactly between two tenths and is printed with the even one, 512.2.
  EXPECT_EQ(gpu_of(csv[3]), "512.2");
  EXPECT_EQ(gpu_of(csv[6]), "2600.0");
  const std::vector<std::string> lines = log_body();
  // 2048 is not above the budget, 2100 warns, and 2600 follows a second later, within the same
  // minute.
  EXPECT_EQ(count_with(lines, "graphics memory above"), 1u) << "2048 is within the budget; at most once a minute";
  EXPECT_EQ(count_with(lines, "[perf] graphics memory above the 2048 MB budget: 2100 MB (0)"), 1u);
}
