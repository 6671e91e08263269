// The UI texts' and the game letters' hot paths: a pc_text hit, tx with two values, a
// glyph-fetch cache hit, and a missing letter's first draw with its faces open. The
// program's own ui/ and Fonts/ (made by the build beside it) are used when present.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_run.h"
#include "pc_font_internal.h"
#include "vask/bridge/hooks.h"
#include "pc_paths.h"
#include "pc_text.h"

namespace {

// The host's speed in the same run, the reference of this file's goals.
[[maybe_unused]] const bool kCalibrated = vask_bench::calibration();

[[maybe_unused]] const bool kGoals = vask_bench::goals({
    // No goal was given for the rows below: each is held at half again what it measured
    // against the same run's reference when its goal was set, a guard against a slowdown.
    vask_bench::at_most_steps("BM_TextHit", 2.5),
    vask_bench::at_most_steps("BM_TxTwoValues", 20),
    vask_bench::at_most_steps("BM_GlyphFetchHit", 1.5),
    vask_bench::at_most_steps("BM_MissingFirstDraw", 9900),
});

void setup_once() {
  static const bool done = [] {
    const std::string folder = std::filesystem::temp_directory_path().string() + "/vask_ui_text_bench/";
    std::filesystem::create_directories(folder + "ui/lang");
    std::ofstream(folder + "ui/lang/en.txt") << "hub.play = Play\nsaves.count = {n} saves in {slot} at {time}\n";
    std::error_code ec;
    std::filesystem::remove(folder + "Fonts", ec);
    char fonts[1024];
    pc_paths_get(PC_PLACE_FONTS, nullptr, fonts, sizeof fonts);  // the program's own
    std::filesystem::create_directory_symlink(fonts, folder + "Fonts", ec);
    pc_paths_reset();
    pc_paths_setup(folder.c_str());
    setenv("VASK_LANG", "en", 1);
    setenv("VASK_OPEN_FONTS", "1", 1);
    pc_text_init();
    pc_font_render_start();
    // One letter per slot first: its faces open and its bank's arena exists, as after the
    // first message of a run.
    for (uint32_t slot = 0; slot < 5; ++slot) {
      const uint8_t* bank = nullptr;
      if (VaskHook_GlyphMissing != nullptr) VaskHook_GlyphMissing(slot, 0xE9, 22, 18, 13, &bank);
    }
    return true;
  }();
  (void)done;
}

void BM_TextHit(benchmark::State& state) {
  setup_once();
  for (auto _ : state) benchmark::DoNotOptimize(pc_text("hub.play"));
}
BENCHMARK(BM_TextHit);

void BM_TxTwoValues(benchmark::State& state) {
  setup_once();
  for (auto _ : state) benchmark::DoNotOptimize(tx("saves.count", {{"n", "3"}, {"slot", "A"}}));
}
BENCHMARK(BM_TxTwoValues);

void BM_GlyphFetchHit(benchmark::State& state) {
  setup_once();
  if (VaskHook_GlyphFetch == nullptr || pc_font::s_recipe[1].latin == nullptr) {
    state.SkipWithError("no open fonts in the program's Fonts/");
    return;
  }
  std::vector<uint8_t> letter(6 * 13, 0x11);
  for (auto _ : state) {
    const uint8_t* px = letter.data();
    int h = 13, y = 5;
    benchmark::DoNotOptimize(VaskHook_GlyphFetch(1, 'W', 12, 22, 18, 13, &px, &h, &y));
  }
}
BENCHMARK(BM_GlyphFetchHit);

// Each iteration draws a letter that was never drawn before (Latin Extended and Greek
// letters round the slots), so every one is a first draw; the slots' faces and banks exist.
void BM_MissingFirstDraw(benchmark::State& state) {
  setup_once();
  if (VaskHook_GlyphMissing == nullptr) {
    state.SkipWithError("the fonts did not start");
    return;
  }
  static uint32_t next = 0x100;
  for (auto _ : state) {
    const uint8_t* bank = nullptr;
    const uint32_t slot = 1 + (next % 4);
    const uint16_t code = uint16_t(0x100 + (next / 4) % 0x2A0);
    ++next;
    benchmark::DoNotOptimize(VaskHook_GlyphMissing(slot, code, 22, 18, 13, &bank));
  }
}
BENCHMARK(BM_MissingFirstDraw)->Iterations(vask_bench::iterations(200));

}  // namespace

VASK_BENCH_MAIN()
