// The hub's set-up pictures: the seven jobs the set-up runs together at a disc size of
// 1,024 (the disc's three faces, the wordmarks, the smear, the bare frame and the icons,
// from the art the program ships), and the smear alone in eight row bands against one.
// Goals, on 2 cores (run with `taskset -c 0,1 hub_bench`): the seven jobs below 300 ms;
// the smear's eight bands at least 1.7 times as fast as one. Beside the smear, the same
// run writes the same picture's memory in the same row jobs through the same job runner,
// one job and eight: the reference for the smear's ratio.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench_run.h"
#include "hub_internal.h"
#include "pc_icon_draw.h"
#include "pc_paths.h"

namespace {

[[maybe_unused]] const bool kCalibrated = vask_bench::calibration();
[[maybe_unused]] const bool kGoals = vask_bench::goals({
    // Within 300 ms by the wall in the sitting the goals were set from, whose calibration's
    // walk took 770 us.
    {.figure = {"BM_SetUpSevenJobs"}, .at_most = 390, .of = {"BM_Calibration"}, .unit = "ms"},
    // Eight bands at least 1.7 times as fast as one: their time at most 1 / 1.7 of one's.
    {.figure = {"BM_Smear/8"},
     .at_most = 1 / 1.7,
     .of = {"BM_Smear/1"},
     .unit = "ms",
     .beside = {{"BM_SmearReference/8"}, {"BM_SmearReference/1"}}},
});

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

// The smear's reference: the same picture's buffer written the same way (every byte of
// every row, each row taken by the next free job from one shared counter, the jobs run
// together by the same runner), each pixel made by a short dependent chain of float
// multiply-adds from its place, about the smear's work in all. What its eight jobs gain over
// one is what the two cores give this memory shape at the machine's present load.
void reference_rows(int size, int y, uint8_t* px) {
  constexpr int kSteps = 106;  // about the smear's single-band time at a size of 512
  for (int x = 0; x < size; ++x) {
    float v = float(x) * 0.001f + float(y) * 0.002f;
    for (int k = 0; k < kSteps; ++k) v = v * 0.999f + 0.0005f;
    uint8_t* p = px + (size_t(y) * size_t(size) + size_t(x)) * 4;
    const auto b = uint8_t(int(v * 255.0f) & 0xFF);
    p[0] = b, p[1] = uint8_t(b + 1), p[2] = uint8_t(b + 2), p[3] = 255;
  }
}

void BM_SmearReference(benchmark::State& state) {
  const int bands = int(state.range(0));
  constexpr int kSize = 512;
  hub::Picture out;
  out.w = out.h = kSize;
  out.px.resize(size_t(kSize) * kSize * 4);
  std::atomic<int> next_row{0};
  std::vector<std::function<void()>> jobs;
  for (int j = 0; j < bands; ++j) {
    jobs.emplace_back([&next_row, &out] {
      for (int y; (y = next_row.fetch_add(1, std::memory_order_relaxed)) < kSize;)
        reference_rows(kSize, y, out.px.data());
    });
  }
  for (auto _ : state) {
    next_row.store(0, std::memory_order_relaxed);
    pc_run_together(jobs);
    benchmark::DoNotOptimize(out.px.data());
  }
}
BENCHMARK(BM_SmearReference)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

}  // namespace

VASK_BENCH_MAIN()
