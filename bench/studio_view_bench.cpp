// The studio's 3D view on its real path over the WebGPU device (the software driver here),
// with a writer-made model of 20,000 corners in 40 parts playing its idle, the clock held
// still so that nothing changes between calls: a timer tick that finds nothing to do
// (goal: 1 us), the texture and material check per part (goal: 0.3 us a part), and the
// recording and submission of a frame per part, posing excluded (goal: 15 us a part).
#include <benchmark/benchmark.h>

#include <SDL3/SDL.h>

#include "bench_run.h"
#include "doredo/config.h"
#include "doredo/webgpu/api.hpp"
#include "doredo/webgpu/gpu.hpp"
#include "studio/compose.h"
#include "studio/viewer.h"
#include "support/studio_model_writer.h"
#include "support/studio_view_bench_host.h"
#include "support/temp_folder.h"
#include "vask/formats.hpp"
#include "viewer_impl.hpp"

namespace {

// The host's speed in the same run, the reference of this file's goals.
[[maybe_unused]] const bool kCalibrated = vask_bench::calibration();

// The goals as multiples of the calibration, from the absolute goals above over the
// calibration of the sitting the goals were set from (its walk 770 us of processor time, its
// step 11.8 ns):
// 1 us an idle tick (85 steps), 0.3 us a part checked (25), 15 us a part recorded and
// submitted (1,270).
[[maybe_unused]] const bool kGoals = vask_bench::goals({
    vask_bench::at_most_steps("BM_IdleTickUnchanged", 85),
    vask_bench::at_most_steps("BM_ApplyTexturesUnchanged", 25, "per_part_ns"),
    vask_bench::at_most_steps("BM_FrameRecordAndSubmit", 1270, "per_part_ns"),
});

using namespace studio;

uint64_t still_counter() { return 1'000'000; }
uint64_t still_frequency() { return 1'000'000; }

struct Host : ViewHost {
  SDL_WindowID view_window() override { return 1; }
  void view_drag_started() override {}
  void view_set_timer(uint32_t) override {}
  void view_kill_timer() override {}
  bool view_minimised() override { return false; }
};

// One view with the model, made once for the run.
struct Bench {
  vask_test::TempFolder cache{"studio_view_bench"};
  Host host;
  Viewer view;
  wgpu::Texture share;
  bool ready = false;
  Bench() {
    doredo::g_config.cachePath = cache.path().c_str();
    vask_test::bench_events_up();
    static const ViewClock clock{still_counter, still_frequency};
    set_view_clock(&clock);
    if (!gpu_open() || !view.create(&host)) return;
    view.set_cut(false);
    view.move(0, 0, 640, 480);
    VaskModel m{};
    if (!vask::parse_kpl_model(modeltest::view_bench_model(20000, 40), &m)) return;
    view.set_model(&m);
    view.render();
    view.render();
    ready = view.impl()->parts.size() == 40;
  }
};

Bench& bench() {
  static Bench b;
  return b;
}

void BM_IdleTickUnchanged(benchmark::State& state) {
  Bench& b = bench();
  if (!b.ready) {
    state.SkipWithError("no WebGPU device");
    return;
  }
  for (auto _ : state) b.view.timer_tick();
}
BENCHMARK(BM_IdleTickUnchanged);

void BM_ApplyTexturesUnchanged(benchmark::State& state) {
  Bench& b = bench();
  if (!b.ready) {
    state.SkipWithError("no WebGPU device");
    return;
  }
  Viewer::Impl& m = *b.view.impl();
  for (auto _ : state) m.apply_textures(m.model.idle_animation, 0);
  state.counters["per_part_ns"] =
      benchmark::Counter(double(state.iterations()) * 40, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ApplyTexturesUnchanged);

void BM_FrameRecordAndSubmit(benchmark::State& state) {
  Bench& b = bench();
  if (!b.ready) {
    state.SkipWithError("no WebGPU device");
    return;
  }
  int n = 0;
  for (auto _ : state) {
    b.view.render();
    if (++n % 32 == 0) {
      // The software driver draws behind; its backlog is not the view's cost.
      state.PauseTiming();
      vask_test::gpu_idle();
      state.ResumeTiming();
    }
  }
  // Nothing of the run is left for the driver to draw when the process takes the device
  // down: a frame still drawing then could hang the exit.
  vask_test::gpu_idle();
  state.counters["per_part_ns"] =
      benchmark::Counter(double(state.iterations()) * 40, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// A fixed count: the timed part is microseconds while each frame costs the software driver
// milliseconds behind it, so letting the library grow the count to its minimum time would
// draw millions of frames.
BENCHMARK(BM_FrameRecordAndSubmit)->Unit(benchmark::kMicrosecond)->Iterations(vask_bench::iterations(512));

}  // namespace
VASK_BENCH_MAIN()
