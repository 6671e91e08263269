// The problem report's whole write, as "Report a problem" runs it in one frame of the main
// thread: pc_report_write on real files in a temporary folder, with this run's 4 MiB log,
// a 3 MiB performance record (cut to its head and last MiB), four saves and a 1 MiB
// screenshot made again before each write (untimed). Goal: under 50 ms on one core (three
// frames at 60 Hz). Run it with --benchmark_out=FILE: this run's log takes standard output.
#include <stdio.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <benchmark/benchmark.h>

#include "bench_run.h"
#include "pc_debug.h"
#include "pc_log.h"
#include "pc_paths.h"
#include "pc_report.h"
#include "support/temp_folder.h"

namespace {

// The host's speed in the same run, the reference of this file's goals.
[[maybe_unused]] const bool kCalibrated = vask_bench::calibration();

// The goals as multiples of the calibration, from the absolute goals above over the
// calibration of the sitting the goals were set from (its walk 770 us of processor time, its
// step 11.8 ns):
// 50 ms a write (65 walks).
[[maybe_unused]] const bool kGoals = vask_bench::goals({
    vask_bench::at_most_walks("BM_ReportWrite", 65),
});

std::string g_bench_perf;

struct ReportFiles {
  vask_test::TempFolder folder{"vask_report_bench"};
  std::string shot;
  ReportFiles() {
    setenv("VASK_ROOT", (folder.path() + "/user").c_str(), 1);
    pc_paths_setup((folder.path() + "/program/").c_str());
    char path[1400];
    const std::string card = pc_paths_get(PC_PLACE_SETTINGS, "USA/Card A", path, sizeof path);
    std::filesystem::create_directories(card);
    const std::string save(8256, 'S');
    for (int i = 0; i < 4; ++i) std::ofstream(card + "/save" + std::to_string(i) + ".gci", std::ios::binary) << save;
    g_bench_perf = folder.path() + "/perf.csv";
    std::ofstream perf(g_bench_perf, std::ios::binary);
    perf << "frame,ms\nunits,ms\n";
    for (size_t written = 0; written < 3u * 1048576u; written += 16) perf << "123456,16.66667\n";
    perf.close();
    char reports[1300];
    shot = std::string(pc_paths_dir(PC_PLACE_REPORTS, reports, sizeof reports)) + "/.report_screenshot.png";
    std::filesystem::create_directories(reports);
    // This run's log: 4 MiB of lines through the log's own writer.
    pc_log_start("report bench");
    const std::string line(127, 'L');
    for (int i = 0; i < 4 * 8192; ++i) printf("%s\n", line.c_str());
    pc_log_drain();
  }
};

ReportFiles& files() {
  static ReportFiles* f = new ReportFiles;
  return *f;
}

void BM_ReportWrite(benchmark::State& state) {
  ReportFiles& f = files();
  const std::string picture(1048576, 'P');
  for (auto _ : state) {
    state.PauseTiming();
    std::ofstream(f.shot, std::ios::binary) << picture;
    state.ResumeTiming();
    char out[1300];
    if (!pc_report_write("bench note", f.shot.c_str(), out, sizeof out)) {
      state.SkipWithError("the report was not written");
      break;
    }
    state.PauseTiming();
    std::filesystem::remove(out);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ReportWrite)->Unit(benchmark::kMillisecond);

}  // namespace

extern "C" const char* pc_health_perf_path(void) { return g_bench_perf.c_str(); }

VASK_BENCH_MAIN()
