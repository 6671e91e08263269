// Player 1's pad filter on one read (shortcut combinations, fast-forward and both sticks,
// settings read afresh each time), and the window's 13-size icon set drawn from the icon
// file, and the controls screen's rebuild (every frame while it listens) and its live view
// (every frame it is open), on the product's RML tree and presenter with both stick
// columns. Goals: below 5 us per read; below 100 ms for the icon set on 2 cores (run with
// `taskset -c 0,1 controls_bench`); refresh below 1 ms; the live view below 100 us.
#include <benchmark/benchmark.h>

#include <SDL3/SDL.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench_run.h"
#include "pc_controls.h"
#include "pc_controls_ui_screen.h"
#include "pc_icon_draw.h"
#include "pc_paths.h"
#include "pc_settings.h"
#include "pc_text.h"
#include "ui_presenter.h"
#include "ui_window.h"

namespace {

// The host's speed in the same run, the reference of this file's goals.
[[maybe_unused]] const bool kCalibrated = vask_bench::calibration();

// The goals as multiples of the calibration, from the absolute goals above over the
// calibration of the sitting the goals were set from (its walk 770 us of processor time, its
// step 11.8 ns):
// 5 us a read (420 steps), 100 ms for the icon set on its two cores by the wall (130
// walks), 1 ms a refresh (1.3 walks), 100 us a live frame (0.13).
[[maybe_unused]] const bool kGoals = vask_bench::goals({
    vask_bench::at_most_steps("BM_PadFilterPlayer1", 420),
    {.figure = {"BM_IconSet13Sizes"}, .at_most = 130, .of = {"BM_Calibration"}, .unit = "us"},
    vask_bench::at_most_walks("BM_ControlsRefresh", 1.3),
    vask_bench::at_most_walks("BM_ControlsLiveFrame", 0.13),
});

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

// The controls screen open on the product's presenter, its document the shipped one.
class ControlsScreenBench {
 public:
  ControlsScreenBench() : presenter_(1340, 800) {
    namespace fs = std::filesystem;
    root_ = fs::temp_directory_path() / "vask_controls_screen_bench";
    fs::remove_all(root_);
    fs::create_directories(root_ / "program" / "ui" / "lang");
    fs::create_directories(root_ / "user");
    fs::copy_file(VASK_SOURCE_DIR "/ui/controls.rml", root_ / "program" / "ui" / "controls.rml");
    fs::copy_file(VASK_SOURCE_DIR "/ui/lang/en.txt", root_ / "program" / "ui" / "lang" / "en.txt");
    setenv("VASK_ROOT", (root_ / "user").c_str(), 1);
    setenv("VASK_LANG", "en", 1);
    pc_paths_reset();
    pc_paths_setup((root_ / "program").string().append("/").c_str());
    pc_text_init();
    char out[1400];
    const std::string settings = pc_paths_get(PC_PLACE_SETTINGS, nullptr, out, sizeof out);
    fs::create_directories(settings);
    pc_settings_load(settings.c_str());
    vask::ui::set_window_context(&presenter_);
    pc_controls_ui_open();
  }
  ~ControlsScreenBench() {
    vask_controls_ui::screen_reset();
    vask::ui::set_window_context(nullptr);
    pc_paths_reset();
    std::filesystem::remove_all(root_);
  }
  bool open() const { return pc_controls_ui_is_open() != 0; }

 private:
  vask::ui::UiPresenter presenter_;
  std::filesystem::path root_;
};

void BM_ControlsRefresh(benchmark::State& state) {
  ControlsScreenBench screen;
  if (!screen.open()) {
    state.SkipWithError("the controls screen did not open");
    return;
  }
  // Listening, as while the countdown runs.
  vask_controls_ui::start_listen(vask_controls_ui::slot_of_key("A"));
  for (auto _ : state) vask_controls_ui::refresh();
}
BENCHMARK(BM_ControlsRefresh)->Unit(benchmark::kMicrosecond);

void BM_ControlsLiveFrame(benchmark::State& state) {
  ControlsScreenBench screen;
  if (!screen.open()) {
    state.SkipWithError("the controls screen did not open");
    return;
  }
  for (auto _ : state) vask_controls_ui::live_frame();
}
BENCHMARK(BM_ControlsLiveFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

VASK_BENCH_MAIN()
