// The studio's page drawing on its real path: the synthetic page (a header, six cards, 50
// list rows, 40 mug shots) at 1360 x 840 DIPs drawn by the cairo canvas into the page
// cache, at scales 1 and 1.5 (goal: 10 ms a full paint); a composition of a new 3D frame
// and top layer over the cached base, uploaded and presented in a window (goal: 2 ms; needs
// a display and a WebGPU device); the width of a 20-character text (goal: 25 us); and the
// studio's own Overview, Moves and Animations pages over a synthetic list of 420 species,
// drawn the same way (goal: 10 ms a full paint).
#include <benchmark/benchmark.h>

#include <SDL3/SDL.h>

#include <filesystem>
#include <memory>

#include "bench_run.h"
#include "doredo/webgpu/api.hpp"
#include "doredo/webgpu/gpu.hpp"
#include "studio/anim_cards.h"
#include "studio/app_pages.h"
#include "studio/compose.h"
#include "studio/lang.h"
#include "studio/learnset_card.h"
#include "studio/model_card.h"
#include "studio/overview_cards.h"
#include "studio/species_header.h"
#include "studio/species_list.h"
#include "studio/linux/fonts.h"
#include "studio/linux/page_window.h"
#include "studio/window.h"
#include "support/studio_sample_page.h"
#include "support/studio_fonts.h"
#include "support/temp_folder.h"

namespace {

// The host's speed in the same run, the reference of this file's goals.
[[maybe_unused]] const bool kCalibrated = vask_bench::calibration();

// The goals as multiples of the calibration, from the absolute goals above over the
// calibration of the sitting the goals were set from (its walk 770 us of processor time, its
// step 11.8 ns):
// 10 ms a full paint (13 walks), 2 ms a composition by the wall, the device's work
// in it (2.6 walks of the time column), 25 us a text's width (0.032 walks).
[[maybe_unused]] const bool kGoals = vask_bench::goals({
    vask_bench::at_most_walks("BM_FullPaint/10", 13),
    vask_bench::at_most_walks("BM_FullPaint/15", 13),
    {.figure = {"BM_Compose/10"}, .at_most = 2.6, .of = {"BM_Calibration"}, .unit = "us"},
    {.figure = {"BM_Compose/15"}, .at_most = 2.6, .of = {"BM_Calibration"}, .unit = "us"},
    vask_bench::at_most_walks("BM_TextWidth20", 0.032),
    vask_bench::at_most_walks("BM_PagesPaint/0", 13),
    vask_bench::at_most_walks("BM_PagesPaint/1", 13),
    vask_bench::at_most_walks("BM_PagesPaint/4", 13),
});

using namespace studio;

void BM_FullPaint(benchmark::State& state) {
  const float scale = float(state.range(0)) / 10.0f;
  const Palette pal = make_palette(1);
  PageWindow page(nullptr, vask_test::studio_fonts());
  std::vector<std::unique_ptr<Bitmap>> faces = vask_test::sample_faces(page.canvas());
  const int w = int(vask_test::kSamplePageW * scale), h = int(vask_test::kSamplePageH * scale);
  const auto base = [&](Canvas& c) { vask_test::draw_sample_page(c, pal, faces); };
  const auto top = [&](Canvas& c) { return vask_test::draw_sample_top(c, pal); };
  for (auto _ : state) {
    page.full_paint(w, h, scale, base, top, {});
    benchmark::DoNotOptimize(page.base_surface());
  }
}
BENCHMARK(BM_FullPaint)->Arg(10)->Arg(15)->Unit(benchmark::kMillisecond);

void BM_Compose(benchmark::State& state) {
  const float scale = float(state.range(0)) / 10.0f;
  if (!SDL_InitSubSystem(SDL_INIT_VIDEO) || !gpu_open()) {
    state.SkipWithError("no display or no WebGPU device");
    return;
  }
  const Palette pal = make_palette(2);
  SDL_Window* window = SDL_CreateWindow("Velmaris Studio bench", int(vask_test::kSamplePageW * scale),
                                        int(vask_test::kSamplePageH * scale), 0);
  {
    PageWindow page(window, vask_test::studio_fonts());
    std::vector<std::unique_ptr<Bitmap>> faces = vask_test::sample_faces(page.canvas());
    int w = 0, h = 0;
    window_pixels(window, w, h);
    // The 3D view's frame: a texture of the device at the stage's size.
    const Rect stage = vask_test::sample_stage();
    WGPUTextureDescriptor d{};
    d.usage = WGPUTextureUsage_TextureBinding | WGPUTextureUsage_RenderAttachment;
    d.dimension = WGPUTextureDimension_2D;
    d.size = {uint32_t(stage.w * scale + 255) / 256 * 256, uint32_t(stage.h * scale + 255) / 256 * 256, 1};
    d.format = WGPUTextureFormat_BGRA8Unorm;
    d.mipLevelCount = 1;
    d.sampleCount = 1;
    const wgpu::Texture view =
        wgpu::Texture::Acquire(doredo::webgpu::api().wgpuDeviceCreateTexture(doredo::webgpu::device().Get(), &d));
    const ViewFrame frame{view.Get(), int(stage.w * scale + 0.5f), int(stage.h * scale + 0.5f), stage,
                          vask_test::sample_page_area()};
    page.full_paint(
        w, h, scale, [&](Canvas& c) { vask_test::draw_sample_page(c, pal, faces); }, nullptr, frame);
    const auto top = [&](Canvas& c) { return vask_test::draw_sample_top(c, pal); };
    for (auto _ : state) benchmark::DoNotOptimize(page.compose(top, frame));
  }
  SDL_DestroyWindow(window);
  gpu_drop();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(BM_Compose)->Arg(10)->Arg(15)->Unit(benchmark::kMillisecond);

void BM_TextWidth20(benchmark::State& state) {
  CairoCanvas canvas(vask_test::studio_fonts());
  const std::u16string text = u"Vexlorn 0123 Brekkat";
  for (auto _ : state) benchmark::DoNotOptimize(canvas.text_width(text, 13, Weight::Normal));
}
BENCHMARK(BM_TextWidth20)->Unit(benchmark::kMicrosecond);

// A list of 420 species with mug shots, evolution lines of three, and a learnset of 40 moves.
void load_pages_state() {
  if (g.all.size() == 420) return;
  lang_load(VASK_STUDIO_LANG_DIR, "en");
  g.all.clear();
  g.by_index.clear();
  for (int k = 0; k < 420; ++k) {
    Entry e;
    e.index = k + 1;
    e.name = u"Vexlorn " + widen(std::to_string(k + 1));
    e.category = u"Seed";
    e.s.national_kiv = uint16_t(k + 1);
    e.s.types[0] = uint8_t(k % 18), e.s.types[1] = uint8_t((k + 3) % 18);
    e.s.abilities[0] = uint8_t(k % 70 + 1);
    for (int i = 0; i < 6; ++i) e.s.base_stats[i] = uint16_t(40 + (k * 7 + i * 13) % 120);
    e.s.gender_ratio = 127, e.s.catch_rate = 45, e.s.growth_rate = 3;
    if (k % 3 != 2) e.s.evolutions[0] = VaskEvolution{4, uint16_t(16 + k % 20), uint16_t(k + 2)};
    e.mug.assign(42 * 42 * 4, uint8_t(k));
    g.by_index[e.index] = int(g.all.size());
    g.all.push_back(std::move(e));
  }
  g.shown.clear();
  for (int k = 0; k < 420; ++k) g.shown.push_back(k);
  g.selected = 4;
  g.page_tabs = {4};
  g.cur_tab = 0;
  g.learn.clear();
  for (int k = 0; k < 40; ++k) {
    LearnRow r;
    r.group = k < 20 ? 0 : k < 34 ? 1 : 2;
    r.move = 10 + k, r.how = k < 20 ? 1 + 3 * k : k - 20;
    r.name = u"Move " + widen(std::to_string(k));
    r.mv.power = int16_t(k * 5), r.mv.accuracy = 100, r.mv.pp = 20, r.mv.type = uint8_t(k % 18);
    g.learn.push_back(r);
  }
  g.learn_move = 13;
  g.disc_serial = 1;
}

void BM_PagesPaint(benchmark::State& state) {
  load_pages_state();
  const int tab = int(state.range(0));
  const Palette pal = make_palette(1);
  PageWindow page(nullptr, vask_test::studio_fonts());
  HitList hits;
  const PageLook look{&pal, {}, HIT_NONE, &hits};
  const Entry& e = g.all[size_t(g.selected)];
  const float W = 1360, H = 840;
  const Rect pg{292, 36, W - 292, H - 36};
  const Rect model{320, 262, 560, tab == 0 ? 420.0f : 560.0f};
  const Rect stage{model.x + 1, model.y + 48, model.w - 2, model.h - 94};
  const auto base = [&](Canvas& c) {
    hits.clear();
    c.fill(Rect{0, 0, W, H}, pal.bg);
    draw_rail(c, look, H);
    draw_list(c, look, 56, 236, H, ListBox{true, false, u""});
    draw_header(c, look, pg, 64, 170, 214, e);
    if (tab == 0) {
      draw_model_card(c, look, model, stage, ViewFacts{true, true, {}});
      draw_stats_card(c, look, Rect{900, 262, 430, 260}, e);
      draw_train_card(c, look, Rect{900, 536, 430, 266}, e);
      draw_abil_card(c, look, Rect{320, 696, 275, 180}, e);
      draw_match_card(c, look, Rect{605, 696, 275, 140}, e, MatchLists{{}, {10, 11, 12}, {1, 2}, {}, {}});
      draw_evo_card(c, look, Rect{320, 890, 1010, 124}, e);
    } else if (tab == 1) {
      draw_learnset_card(c, look, Rect{900, 262, 430, 560}, e);
      draw_model_card(c, look, model, stage, ViewFacts{true, true, {}});
    } else {
      draw_anim_cards(c, look, Rect{900, 262, 430, 330}, Rect{900, 606, 430, 200}, e);
      draw_model_card(c, look, model, stage, ViewFacts{true, true, {}});
    }
  };
  for (auto _ : state) {
    page.full_paint(int(W), int(H), 1, base, nullptr, {});
    benchmark::DoNotOptimize(page.base_surface());
  }
  state.counters["areas"] = double(hits.size());
}
// 0 Overview, 1 Moves, 4 Animations, as the tabs are numbered.
BENCHMARK(BM_PagesPaint)->Arg(0)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace

VASK_BENCH_MAIN()
