// The studio's page drawing on its real path: the synthetic page (a header, six cards, 50
// list rows, 40 mug shots) at 1360 x 840 DIPs drawn by the cairo canvas into the page
// cache, at scales 1 and 1.5 (goal: 10 ms a full paint); a composition of a new 3D frame
// and top layer over the cached base, uploaded and presented in a window (goal: 2 ms; needs
// a display and a WebGPU device); and the width of a 20-character text (goal: 25 us).
#include <benchmark/benchmark.h>

#include <SDL3/SDL.h>

#include <filesystem>
#include <memory>

#include "doredo/webgpu/api.hpp"
#include "doredo/webgpu/gpu.hpp"
#include "studio/compose.h"
#include "studio/linux/fonts.h"
#include "studio/linux/page_window.h"
#include "studio/window.h"
#include "support/studio_sample_page.h"
#include "support/temp_folder.h"

namespace {

using namespace studio;

Fonts& bench_fonts() {
  static vask_test::TempFolder dir("studio_bench_fonts");
  static Fonts& fonts = [] () -> Fonts& {
    for (const char* f : {"/usr/share/fonts/truetype/inter-vf/Inter-roman.var.ttf",
                          "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf"}) {
      std::error_code ec;
      std::filesystem::create_symlink(f, dir.path() + "/" + std::filesystem::path(f).filename().string(), ec);
    }
    return Fonts::load(dir.path(), dir.path() + "/cache");
  }();
  return fonts;
}

void BM_FullPaint(benchmark::State& state) {
  const float scale = float(state.range(0)) / 10.0f;
  const Palette pal = make_palette(1);
  PageWindow page(nullptr, bench_fonts());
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
    PageWindow page(window, bench_fonts());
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
    page.full_paint(w, h, scale, [&](Canvas& c) { vask_test::draw_sample_page(c, pal, faces); }, nullptr, frame);
    const auto top = [&](Canvas& c) { return vask_test::draw_sample_top(c, pal); };
    for (auto _ : state) benchmark::DoNotOptimize(page.compose(top, frame));
  }
  SDL_DestroyWindow(window);
  gpu_drop();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(BM_Compose)->Arg(10)->Arg(15)->Unit(benchmark::kMillisecond);

void BM_TextWidth20(benchmark::State& state) {
  CairoCanvas canvas(bench_fonts());
  const std::u16string text = u"Vexlorn 0123 Brekkat";
  for (auto _ : state) benchmark::DoNotOptimize(canvas.text_width(text, 13, Weight::Normal));
}
BENCHMARK(BM_TextWidth20)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
