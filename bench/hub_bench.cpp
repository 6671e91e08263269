// The hub's set-up pictures: the seven jobs the set-up runs together at a disc size of
// 1,024 (the disc's three faces, the wordmarks, the smear, the bare frame and the icons,
// from the art the program ships), and the smear alone in eight row bands against one.
// Goals, on 2 cores (run with `taskset -c 0,1 hub_bench`): the seven jobs below 300 ms;
// the smear's eight bands at least 1.7 times as fast as one. Beside the smear, the same
// run splits plain arithmetic of about the smear's length into one job and eight through
// the same job runner: what the two cores give short jobs at the machine's present load,
// the reference for the smear's ratio.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "hub_internal.h"
#include "pc_icon_draw.h"
#include "pc_paths.h"

namespace {

// The program's folder is the source tree, whose ui/ holds the art; the user's root is a
// folder of the bench's own.
void use_source_art() {
  static bool done = false;
  if (done) return;
  done = true;
  const std::filesystem::path root = std::filesystem::temp_directory_path() / "vask_hub_bench";
  std::filesystem::create_directories(root);
  setenv("VASK_ROOT", root.c_str(), 1);
  pc_paths_setup(VASK_SOURCE_DIR "/");
}

void BM_SetUpSevenJobs(benchmark::State& state) {
  use_source_art();
  const hub::PictureSizes sizes = hub::picture_sizes(1.0f);
  bool label_ok = false, wordmark_ok = false;
  for (auto _ : state) {
    pc_run_together(hub::picture_jobs(sizes, label_ok, wordmark_ok));
    benchmark::DoNotOptimize(hub::s_label.px.data());
  }
  if (!label_ok || !wordmark_ok || hub::s_label.w != 1024 + 64) state.SkipWithError("the art was not drawn");
  hub::art_reset();
}
BENCHMARK(BM_SetUpSevenJobs)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

void BM_Smear(benchmark::State& state) {
  const int bands = int(state.range(0));
  hub::Picture out;
  for (auto _ : state) {
    hub::make_smear(512, out, bands);
    benchmark::DoNotOptimize(out.px.data());
  }
}
BENCHMARK(BM_Smear)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// A dependent chain of multiply-adds that stays in registers: no memory, no library call.
double arithmetic(uint64_t steps) {
  double x = 1.0;
  for (uint64_t i = 0; i < steps; ++i) x = x * 0.9999999 + 1e-9;
  return x;
}

void BM_SmearReference(benchmark::State& state) {
  const int bands = int(state.range(0));
  // About the smear's single-band time.
  constexpr uint64_t kSteps = 4u << 20;
  std::vector<double> sums(size_t(bands), 0.0);
  std::vector<std::function<void()>> jobs;
  for (int j = 0; j < bands; ++j) {
    jobs.emplace_back([&sums, j, bands] { sums[size_t(j)] = arithmetic(kSteps / uint64_t(bands)); });
  }
  for (auto _ : state) {
    pc_run_together(jobs);
    benchmark::DoNotOptimize(sums.data());
  }
}
BENCHMARK(BM_SmearReference)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

}  // namespace

BENCHMARK_MAIN();
