// The studio's species list and its disc-folder watch through the product's own code: the
// list built from a synthetic disc of 420 species (goal: at most 0.3 ms a species), and a
// watch tick over 20 disc files when nothing changed (goal: at most 0.5 ms). Run pinned,
// e.g. `taskset -c 2 studio_list_bench --benchmark_repetitions=3`.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench_run.h"
#include "pc_paths.h"
#include "studio/disc_folders.h"
#include "studio/disc_load.h"
#include "studio/win_state.h"
#include "support/disc_image_fixture.h"
#include "support/game_disc_writer.h"
#include "support/temp_folder.h"

namespace {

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

}  // namespace

VASK_BENCH_MAIN()
