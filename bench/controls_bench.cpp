// Player 1's pad filter on one read (shortcut combinations, fast-forward and both sticks,
// settings read afresh each time), and the window's 13-size icon set drawn from the icon
// file. Goals: below 5 us per read; below 100 ms for the icon set on 2 cores (run with
// `taskset -c 0,1 controls_bench`).
#include <benchmark/benchmark.h>

#include <SDL3/SDL.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "pc_controls.h"
#include "pc_icon_draw.h"
#include "pc_settings.h"

namespace {

void BM_PadFilterPlayer1(benchmark::State& state) {
  const std::string folder = std::filesystem::temp_directory_path() / "vask_controls_bench/";
  std::filesystem::create_directories(folder);
  pc_settings_load(folder.c_str());
  pc_settings_set_string("menu_pad", "g16+g64");
  pc_settings_set_int("stick_snap", 1);
  int i = 0;
  for (auto _ : state) {
    PADStatus status{};
    status.button = (i & 8) ? 0x10 : 0;
    status.stickX = int8_t(100 - (i & 63));
    status.stickY = int8_t(i & 31);
    status.substickX = int8_t(-(i & 127));
    ++i;
    benchmark::DoNotOptimize(pc_pad_filter_player1(&status));
    benchmark::DoNotOptimize(status);
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_PadFilterPlayer1);

void BM_IconSet13Sizes(benchmark::State& state) {
  std::string text;
  if (!pc_icon::load_text(VASK_SOURCE_DIR "/ui/icons/velmaris-icon-rust.svg", text)) {
    state.SkipWithError("no icon file");
    return;
  }
  const doredo::svg::Layer full{text, ""}, small{text, "#mark"};
  static const int kSizes[13] = {256, 128, 96, 72, 64, 48, 40, 36, 32, 28, 24, 20, 16};
  for (auto _ : state) {
    SDL_Surface* drawn[13] = {};
    std::vector<std::function<void()>> jobs;
    for (int i = 0; i < 13; ++i) {
      jobs.emplace_back([&, i] { drawn[i] = pc_icon::draw({kSizes[i] < 48 ? small : full}, kSizes[i]); });
    }
    pc_run_together(jobs);
    for (SDL_Surface* s : drawn) SDL_DestroySurface(s);
  }
}
BENCHMARK(BM_IconSet13Sizes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
