// The studio front through the product's own code: `layout` of a species' Moves tab with a
// 60-row learnset and a 9-stage evolution family, the text measured by the cairo canvas
// (goal: at most 0.1 ms; it runs on every paint, wheel turn and placement); a species page
// opened in the current tab followed by the window's full paint on the WebGPU device, as a
// row click or a Back press does; and a full paint of that Moves tab as the window draws it:
// the front's `paint_base` and `paint_top` over the layout, every page through the cairo
// canvas into the page window's layers (goal: at most 10 ms a paint).
// Run pinned, e.g. `taskset -c 2 studio_front_bench --benchmark_repetitions=3`.
#include <SDL3/SDL.h>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bench_run.h"
#include "doredo/config.h"
#include "studio/compose.h"
#include "studio/disc_load.h"
#include "studio/lang.h"
#include "studio/layout.h"
#include "studio/paint.h"
#include "studio/tabs.h"
#include "studio/window.h"
#include "studio/linux/cairo_canvas.h"
#include "studio/linux/fonts.h"
#include "studio/linux/page_window.h"
#include "studio/paint.h"
#include "studio/search.h"
#include "studio/species_data.h"
#include "studio/win_state.h"
#include "support/disc_image_fixture.h"
#include "support/game_disc_writer.h"
#include "support/studio_fonts.h"
#include "support/temp_folder.h"

namespace {

// The host's speed in the same run, the reference of this file's goals.
[[maybe_unused]] const bool kCalibrated = vask_bench::calibration();

// The goals as multiples of the calibration, from the absolute goals above over the
// calibration of the sitting the goals were set from (its walk 770 us of processor time, its
// step 11.8 ns):
// 0.1 ms a layout (0.13 walks), 10 ms a paint of the tab (13).
[[maybe_unused]] const bool kGoals = vask_bench::goals({
    vask_bench::at_most_walks("BM_LayoutMovesTab60Rows9Stages", 0.13),
    vask_bench::at_most_walks("BM_PaintMovesTab", 13),
    // No goal was given for the rows below: each is held at half again what it measured
    // against the same run's reference when its goal was set, a guard against a slowdown.
    {.figure = {"BM_OpenPageAndFullPaint"}, .at_most = 8.7, .of = {"BM_Calibration"}, .unit = "us"},
});

using namespace studio;

// A writer-made disc opened as the studio opens one, with its species list and their
// positions; false (the benchmark skipped with the reason) when it has fewer than `least`.
bool open_fixture_disc(benchmark::State& state, vask_test::TempFolder& dir, size_t least) {
  const std::string path =
      dir.write("game.iso", gamedisc::container(nodtest::build_image(gamedisc::game_disc().options), "iso"));
  std::string error;
  g.disc = open_shared_disc(path, error);
  if (!g.disc) {
    state.SkipWithError(error.c_str());
    return false;
  }
  g.all = species_list(g.disc.get());
  if (g.all.size() < least) {
    state.SkipWithError("too few species");
    return false;
  }
  g.by_index.clear();
  for (size_t i = 0; i < g.all.size(); ++i) g.by_index[g.all[i].index] = int(i);
  return true;
}

// The Moves tab of the species at `pos` as the only tab, at scale 1, with its learnset.
void show_moves_tab(int pos) {
  g.scale = 1;
  g.page_tabs = {pos};
  g.tab_hist = {{pos}};
  g.tab_pos = {0};
  g.cur_tab = 0;
  g.selected = pos;
  g.tab = 1;
  g.learn_group = 0;
  ensure_learnset();
}

void BM_LayoutMovesTab60Rows9Stages(benchmark::State& state) {
  vask_test::TempFolder dir("studio_front_bench");
  if (!open_fixture_disc(state, dir, 9)) return;
  // Nine stages, each evolving into the next.
  for (size_t i = 0; i < 9; ++i) {
    for (VaskEvolution& ev : g.all[i].s.evolutions) ev = VaskEvolution{};
    if (i < 8) g.all[i].s.evolutions[0] = VaskEvolution{4, uint16_t(16 + i), uint16_t(g.all[i + 1].index)};
  }
  show_moves_tab(4);
  g.learn.assign(60, LearnRow{});
  CairoCanvas measure(Fonts::current());
  set_measure_canvas(&measure);
  const size_t family = evolution_family(g.all[4].index).size();
  float bottom = 0;
  for (auto _ : state) {
    const Layout L = layout_of(1400, 900);
    bottom = L.bottom;
    benchmark::DoNotOptimize(bottom);
  }
  state.counters["family"] = double(family);
  state.counters["rows"] = double(g.learn.size());
  set_measure_canvas(nullptr);
  win_state_reset();
}
BENCHMARK(BM_LayoutMovesTab60Rows9Stages)->Unit(benchmark::kMicrosecond);

// Drops what the model thread posted: each record is freed as the event loop would.
void drain_app_events() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == app_event_type()) take_app_record(e);
  }
}

void BM_OpenPageAndFullPaint(benchmark::State& state) {
  vask_test::TempFolder dir("studio_front_bench");
  doredo::g_config.cachePath = dir.path().c_str();
  SDL_SetHint(SDL_HINT_VIDEO_DRIVER, "offscreen");
  if (!SDL_InitSubSystem(SDL_INIT_VIDEO)) {
    state.SkipWithError("no video");
    return;
  }
  if (!gpu_open()) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    state.SkipWithError("no WebGPU device");
    return;
  }
  win_state_reset();
  SDL_Window* window = create_window("studio", 1400, 900);
  const std::string path =
      dir.write("game.iso", gamedisc::container(nodtest::build_image(gamedisc::game_disc().options), "iso"));
  std::string error;
  if (window) g.disc = open_shared_disc(path, error);
  if (window && g.disc) {
    window_added(SDL_GetWindowID(window));
    g.scale = window_scale(window);
    g.all = species_list(g.disc.get());
    for (size_t i = 0; i < g.all.size(); ++i) g.by_index[g.all[i].index] = int(i);
    g.shown.clear();
    for (size_t i = 0; i < g.all.size(); ++i) g.shown.push_back(int(i));
    g.tab = 0;
    open_page(0, false);
    paint();
    int page = 0;
    for (auto _ : state) {
      // Two species in turn, so each open changes the page.
      page = page == 0 ? 1 : 0;
      open_page(page, false);
      paint();
      state.PauseTiming();
      drain_app_events();
      state.ResumeTiming();
    }
    state.counters["species"] = double(g.all.size());
    paint_window_closed();
    window_removed();
  } else {
    state.SkipWithError(window ? error.c_str() : "no offscreen window");
  }
  if (window) SDL_DestroyWindow(window);
  drain_app_events();
  win_state_reset();
  gpu_drop();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(BM_OpenPageAndFullPaint)->Unit(benchmark::kMillisecond);

void BM_PaintMovesTab(benchmark::State& state) {
  lang_load(VASK_STUDIO_LANG_DIR, "en");
  vask_test::TempFolder dir("studio_front_bench");
  if (!open_fixture_disc(state, dir, 5)) return;
  filter(u"");
  g.pal = make_palette(1);
  show_moves_tab(4);
  // Sixty level-up rows with their names, powers and types.
  g.learn.clear();
  for (int k = 0; k < 60; ++k) {
    LearnRow r;
    r.move = 10 + k, r.how = 1 + 2 * k;
    r.name = u"Move " + widen(std::to_string(k));
    r.mv.power = int16_t(k * 3), r.mv.accuracy = 100, r.mv.pp = 20, r.mv.type = uint8_t(k % 18);
    g.learn.push_back(r);
  }
  PageWindow page(nullptr, vask_test::studio_fonts());
  set_measure_canvas(&page.canvas());
  size_t areas = 0;
  for (auto _ : state) {
    const Layout L = layout_of(1400, 900);
    g.hits.clear();
    page.full_paint(
        1400, 900, 1,
        [&](Canvas& c) {
          paint_base(c, L);
          g.base_hits = g.hits;
        },
        [&](Canvas& c) { return paint_top(c, L); }, {});
    areas = g.hits.size();
    benchmark::DoNotOptimize(page.base_surface());
  }
  state.counters["areas"] = double(areas);
  set_measure_canvas(nullptr);
  win_state_reset();
}
BENCHMARK(BM_PaintMovesTab)->Unit(benchmark::kMillisecond);

}  // namespace

VASK_BENCH_MAIN()
