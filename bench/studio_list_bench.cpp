// The studio's species list and its disc-folder watch through the product's own code: the
// list built from a synthetic disc of 420 species (goal: at most 0.3 ms a species), and a
// watch tick over 20 disc files when nothing changed (goal: at most 0.5 ms). Run pinned,
// e.g. `taskset -c 2 studio_list_bench --benchmark_repetitions=3`.
#include <SDL3/SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench_run.h"
#include "bench_threads.h"
#include "pc_paths.h"
#include "studio/disc_folders.h"
#include "studio/disc_load.h"
#include "studio/win_state.h"
#include "studio/window.h"
#include "support/disc_image_fixture.h"
#include "support/game_disc_writer.h"
#include "support/temp_folder.h"

namespace {

// The host's speed in the same run, the reference of this file's goals.
[[maybe_unused]] const bool kCalibrated = vask_bench::calibration();

// The goals as multiples of the calibration, from the absolute goals above over the
// calibration of the sitting the goals were set from (its walk 770 us of processor time, its
// step 11.8 ns):
// 0.3 ms a species of the list (25,000 steps), and for the disc opened until the window
// has its list, by the wall (420 species: 164 walks of the time column); 0.5 ms a watch tick
// (0.65 walks).
[[maybe_unused]] const bool kGoals = vask_bench::goals({
    vask_bench::at_most_steps("BM_SpeciesList420", 25000, "s_per_species"),
    {.figure = {"BM_OpenDiscToSpeciesList420"},
     .at_most = 164,
     .of = {"BM_Calibration"},
     .unit = "us",
     .beside = {{"BM_OpenDiscToSpeciesList420", "cpu_ms", "ms"}}},
    vask_bench::at_most_walks("BM_WatchTickUnchanged20Files", 0.65),
});


void BM_SpeciesList420(benchmark::State& state) {
  vask_test::TempFolder dir("studio_list_bench");
  const std::string path =
      dir.write("game.iso", gamedisc::container(nodtest::build_image(gamedisc::game_disc(420).options), "iso"));
  std::string error;
  const std::shared_ptr<VaskDisc> disc = studio::open_shared_disc(path, error);
  if (!disc) {
    state.SkipWithError(error.c_str());
    return;
  }
  size_t rows = 0;
  for (auto _ : state) {
    std::vector<studio::Entry> list = studio::species_list(disc.get());
    rows = list.size();
    benchmark::DoNotOptimize(list.data());
  }
  state.counters["rows"] = double(rows);
  state.counters["s_per_species"] =
      benchmark::Counter(double(rows), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SpeciesList420)->Unit(benchmark::kMillisecond);

void BM_WatchTickUnchanged20Files(benchmark::State& state) {
  vask_test::TempFolder dir("studio_watch_bench");
  setenv("VASK_ROOT", dir.path().c_str(), 1);
  pc_paths_reset();
  for (int row : {0, 1}) {
    const std::filesystem::path folder = studio::disc_folder(row);
    std::filesystem::create_directories(folder);
    for (int i = 0; i < 10; ++i) std::ofstream(folder / ("disc" + std::to_string(i) + ".iso")) << "image " << i;
  }
  studio::g_discs.sig = studio::discs_signature();
  studio::discs_watch();  // the previous tick's figures
  for (auto _ : state) studio::discs_watch();
  if (studio::g_discs.sig != studio::discs_signature()) state.SkipWithError("the folders changed");
  studio::discs_reset();
  unsetenv("VASK_ROOT");
  pc_paths_reset();
}
BENCHMARK(BM_WatchTickUnchanged20Files)->Unit(benchmark::kMicrosecond);


// What the user waits for when the studio opens a disc: the loading thread opens the image,
// names it and builds its species list, and the window takes the posted list, as its loop
// does (g.all then holds the rows). Timed by the wall from the start of the loading until
// the window has the list, the process's processor time (every thread) as "cpu_ms".
void BM_OpenDiscToSpeciesList420(benchmark::State& state) {
  vask_test::TempFolder dir("studio_open_bench");
  const std::string path =
      dir.write("game.iso", gamedisc::container(nodtest::build_image(gamedisc::game_disc(420).options), "iso"));
  if (!SDL_InitSubSystem(SDL_INIT_EVENTS)) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  setenv("VASK_ROOT", dir.path().c_str(), 1);
  pc_paths_reset();
  studio::win_state_reset();
  studio::window_added(1);
  double cpu = 0;
  size_t rows = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    const double c0 = vask_bench::process_cpu_seconds();
    studio::g.disc_path = path;
    if (!studio::start_loading()) {
      state.SkipWithError("the loading did not start");
      break;
    }
    bool taken = false;
    for (SDL_Event e; !taken && SDL_WaitEventTimeout(&e, 120000);)
      if (std::unique_ptr<studio::AppRecord> r = studio::take_app_record(e))
        taken = studio::take_loading_message(e.user.code, std::move(r));
    if (!taken || !studio::g.disc) {
      state.SkipWithError(taken ? studio::g.load_error.c_str() : "no list from the loading thread");
      break;
    }
    rows = studio::g.all.size();
    cpu += vask_bench::process_cpu_seconds() - c0;
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    // The next open starts from no disc, as a studio opening does.
    state.PauseTiming();
    studio::win_state_reset();
    studio::window_added(1);
    state.ResumeTiming();
  }
  state.counters["rows"] = double(rows);
  state.counters["cpu_ms"] = cpu * 1e3 / double(std::max<int64_t>(state.iterations(), 1));
  studio::win_state_reset();
  unsetenv("VASK_ROOT");
  pc_paths_reset();
  SDL_QuitSubSystem(SDL_INIT_EVENTS);
}
BENCHMARK(BM_OpenDiscToSpeciesList420)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

VASK_BENCH_MAIN()
