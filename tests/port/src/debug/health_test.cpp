// The health thread on clocks and memory of the test's own: the rows' columns, the memory
// reports every ten minutes with one warning, the CSV's name beside the log and the
// retention of twenty files, the status file's reading, and a thread that a stop wakes and
// joins, after which nothing more is written.
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pc_debug.h"
#include "pc_health.h"
#include "support/temp_folder.h"

namespace {

uint64_t g_health_ns = 0;
uint64_t g_health_ms = 0;
pc_health::Memory g_health_memory;
bool g_health_memory_ok = true;
volatile uint32_t g_health_heartbeat = 0;

uint64_t HealthNs() { return g_health_ns; }
uint64_t HealthMs() { return g_health_ms; }
bool HealthMemory(pc_health::Memory* out) {
  *out = g_health_memory;
  return g_health_memory_ok;
}

std::string HealthRead(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> HealthLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class HealthThread : public ::testing::Test {
 protected:
  void SetUp() override {
    g_health_ns = 1000;
    g_health_ms = 50000;
    g_health_memory = pc_health::Memory{100u << 20, 80u << 20};
    g_health_memory_ok = true;
    g_health_heartbeat = 0;
    log_ = open_memstream(&text_, &size_);
    ASSERT_NE(log_, nullptr);
  }
  void TearDown() override {
    fclose(log_);
    free(text_);
  }
  pc_health::Sources Sources() {
    return pc_health::Sources{log_, HealthNs, HealthMs, HealthMemory, &g_health_heartbeat};
  }
  std::string Log() {
    fflush(log_);
    return std::string(text_, size_);
  }
  vask_test::TempFolder folder_{"vask_health"};
  FILE* log_ = nullptr;
  char* text_ = nullptr;
  size_t size_ = 0;
};

TEST_F(HealthThread, RowsCountFramesTimesAndMemory) {
  pc_health::Health health(Sources());
  ASSERT_TRUE(health.open(folder_.file("velmaris_20261212_142500.log")));
  EXPECT_EQ(std::string(health.path()), folder_.file("velmaris_20261212_142500_perf.csv"));
  health.frame();  // only remembers the time
  g_health_ns += 2500000000ull;  // a 2.5 s frame
  health.frame();
  g_health_ms += 1000;
  health.second();
  // Two frames of 10 and 30 ms in the game, with a failed memory query.
  g_health_heartbeat = 1;
  g_health_ns += 10000000;
  health.frame();
  g_health_ns += 30000000;
  health.frame();
  g_health_memory_ok = false;
  g_health_ms += 1000;
  health.second();
  g_health_memory_ok = true;
  g_health_ms += 1500;  // a late second
  health.second();
  health.stop();
  const std::vector<std::string> lines = HealthLines(HealthRead(folder_.file("velmaris_20261212_142500_perf.csv")));
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0],
            "# Velmaris performance log: one row a second. seconds since the start; where (hub or game); frames drawn; "
            "their average and worst time (ms); memory (MB): private, in RAM");
  EXPECT_EQ(lines[1], "seconds,where,frames,avg_ms,worst_ms,private_mb,ram_mb");
  EXPECT_EQ(lines[2], "1,hub,1,2500.0,2500.0,100,80");
  EXPECT_EQ(lines[3], "2,game,2,20.0,30.0,0,0");
  EXPECT_EQ(lines[4], "3,game,0,0.0,0.0,100,80");
  EXPECT_EQ(Log(), "");
}

TEST_F(HealthThread, MemoryIsReportedEveryTenMinutesWithOneWarning) {
  pc_health::Health health(Sources());
  ASSERT_TRUE(health.open(folder_.file("run.log")));
  struct Step {
    uint64_t seconds;
    uint64_t private_mb;
  };
  // 599 and 601 give no report; 600 the first (no growth); 1200 grows by 1100 MB (the warning);
  // 1800 is high and grows again, but the warning was given.
  const Step steps[] = {{599, 100}, {600, 200}, {601, 300}, {1200, 1300}, {1800, 5000}};
  for (const Step& s : steps) {
    g_health_ms = 50000 + s.seconds * 1000;
    g_health_memory.private_bytes = s.private_mb << 20;
    health.second();
  }
  EXPECT_EQ(HealthLines(Log()),
            (std::vector<std::string>{
                "[health] memory: 200 MB private, 80 MB in RAM (+0 MB in 10 min)",
                "[health] memory: 1300 MB private, 80 MB in RAM (+1100 MB in 10 min)",
                "[health] WARNING: memory is high or still growing (a leak?); the performance log has the curve: " +
                    folder_.file("run_perf.csv"),
                "[health] memory: 5000 MB private, 80 MB in RAM (+3700 MB in 10 min)",
            }));
}

TEST_F(HealthThread, TheCsvIsNamedAfterTheLogAndTwentyAreKept) {
  EXPECT_EQ(pc_health::perf_path_for("/l/velmaris_1.log"), "/l/velmaris_1_perf.csv");
  EXPECT_EQ(pc_health::perf_path_for("/l/velmaris_1.LOG"), "/l/velmaris_1_perf.csv");
  EXPECT_EQ(pc_health::perf_path_for("/l/velmaris_1.txt"), "/l/velmaris_1.txt_perf.csv");
  EXPECT_EQ(pc_health::perf_path_for("log"), "log_perf.csv");
  for (int i = 0; i < 25; ++i) {
    char name[64];
    snprintf(name, sizeof name, "velmaris_202612%02d_000000_perf.csv", i + 1);
    std::ofstream(folder_.file(name)) << "x";
  }
  std::ofstream(folder_.file("other_perf.csv")) << "x";
  pc_health::Health health(Sources());
  ASSERT_TRUE(health.open(folder_.file("velmaris_20261231_000000.log")));
  health.stop();
  std::vector<std::string> kept;
  for (const auto& entry : std::filesystem::directory_iterator(folder_.path()))
    kept.push_back(entry.path().filename().string());
  std::sort(kept.begin(), kept.end());
  ASSERT_EQ(kept.size(), 21u);  // 19 old, the new one and the file of another name
  EXPECT_EQ(kept[0], "other_perf.csv");
  EXPECT_EQ(kept[1], "velmaris_20261207_000000_perf.csv");
  EXPECT_EQ(kept[20], "velmaris_20261231_000000_perf.csv");
}

TEST_F(HealthThread, AFileThatCannotBeMadeGivesItsLineAndNoPath) {
  pc_health::Health health(Sources());
  EXPECT_FALSE(health.open(folder_.file("missing/run.log")));
  EXPECT_EQ(health.path(), nullptr);
  EXPECT_EQ(Log(), "[health] cannot create " + folder_.file("missing/run_perf.csv") + "\n");
  health.frame();
  health.second();
}

TEST(HealthStatus, PrivateIsAnonymousPlusSwapAndRamIsTheResidentSet) {
  const std::string status = "Name:\tvaskbrek\nVmRSS:\t  204800 kB\nRssAnon:\t  102400 kB\nVmSwap:\t    1024 kB\n";
  pc_health::Memory m;
  ASSERT_TRUE(pc_health::parse_status(status.data(), status.size(), &m));
  EXPECT_EQ(m.ram_bytes, 204800ull * 1024);
  EXPECT_EQ(m.private_bytes, (102400ull + 1024) * 1024);
  for (const std::string& bad : {std::string(""), std::string("RssAnon: 5 kB\n"), std::string("VmRSS: kB\n"),
                                 std::string("VmRSS: 99999999999999999999 kB\n")})
    EXPECT_FALSE(pc_health::parse_status(bad.data(), bad.size(), &m)) << bad;
  ASSERT_TRUE(pc_health::read_memory(&m));
  EXPECT_GT(m.ram_bytes, 0u);
}

// The thread used to run until the process ended, writing its file and taking its lock while
// the exit closed streams and shut SDL down: a stop now wakes it from its wait and joins it.
// The names of this process's threads, as the system lists them.
std::vector<std::string> HealthThreadNames() {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
    std::string name = HealthRead((task.path() / "comm").string());
    while (!name.empty() && name.back() == '\n') name.pop_back();
    names.push_back(name);
  }
  return names;
}

TEST_F(HealthThread, TheThreadIsNamedVaskHealth) {
  pc_health::Health health(Sources());
  ASSERT_TRUE(health.open(folder_.file("run.log")));
  const auto before = HealthThreadNames();
  EXPECT_EQ(std::count(before.begin(), before.end(), "vask health"), 0);
  ASSERT_TRUE(health.start_thread());
  const auto names = HealthThreadNames();
  EXPECT_EQ(std::count(names.begin(), names.end(), "vask health"), 1);
  health.stop();
}

TEST_F(HealthThread, StopWakesAndJoinsTheThreadAndNothingIsWrittenAfter) {
  pc_health::Health health(Sources());
  ASSERT_TRUE(health.open(folder_.file("run.log")));
  ASSERT_TRUE(health.start_thread());
  EXPECT_TRUE(health.running());
  health.stop();
  EXPECT_FALSE(health.running());
  const std::string after_stop = HealthRead(folder_.file("run_perf.csv"));
  health.frame();
  health.stop();  // a second stop does nothing
  EXPECT_EQ(HealthRead(folder_.file("run_perf.csv")), after_stop);
  EXPECT_EQ(HealthLines(after_stop).size(), 2u);
}

}  // namespace
