// The UI renderer on the product's frame core and device (the CPU Vulkan driver): one UI
// frame of 500 geometry draws and two filtered elements, a drop shadow and a blur, each
// replayed clipped to its element as the program draws them (goals: under 1 us a
// geometry draw, 0.5 ms the frame); freezing a Dear ImGui frame of 20,000 vertices (goal:
// 100 us) and replaying it as the UI layer. A frame is timed whole, from the frame core's
// begin to the GPU's end of its work: the wall time, and as counters every thread's
// processor time (cpu_us: the recording, the render worker's encoding, the driver's
// drawing) and the recording thread's alone (recording_us). A hub page drawn plain and as
// the documents dress it (ui_frame_page: glass, gradient in a clip mask, faded picture)
// gives what those passes cost.
//
// Where a frame goes on the CPU Vulkan driver (one core, 640x480): a frame with no pass
// 0.4 ms; one 4-sample pass with one draw (ui_frame_one_draw) about 5 ms, of which the
// driver's resolve into the single-sampled target is about 4.4 ms, the colour clear 0.3 ms
// and a stencil clear 0.5 ms; the 500 quads at 4 samples about 7 ms more; a filter pass on
// a work target about 0.2 ms when it had to clear the whole frame. The base layer's clear
// and resolve are the floor of every frame; pushed layers resolve only what they drew.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <time.h>

#include <algorithm>
#include <unistd.h>
#include <filesystem>
#include <string>
#include <vector>

#include <SDL3/SDL.h>

#include "bench_run.h"
#include "doredo/config.h"
#include "doredo/gfx/frame.hpp"
#include "doredo/gfx/recording.hpp"
#include "doredo/imgui.hpp"
#include "doredo/rmlui/render_interface.hpp"
#include "doredo/rmlui/ui_target.hpp"
#include "doredo/webgpu/api.hpp"
#include "doredo/webgpu/gpu.hpp"
#include "doredo/window.hpp"
#include "ui_bench_device.h"
#include "ui_paint.h"

namespace {

[[maybe_unused]] const bool kCalibrated = vask_bench::calibration();
[[maybe_unused]] const bool kGoals = vask_bench::goals({
    // Multiples of the calibration of the same run: in the sitting the goals were set from
    // (its step 11.8 ns, its walk 770 us) a draw within 1,000 ns, the recording within 500 us
    // and the freeze within 100 us.
    {.figure = {"ui_frame", "ns_per_draw"},
     .at_most = 85,
     .of = {"BM_Calibration", "step_time"},
     .unit = "ns",
     .of_scale = 1e9},
    {.figure = {"ui_frame", "recording_us"}, .at_most = 0.65, .of = {"BM_Calibration", "cpu"}, .unit = "us"},
    {.figure = {"imgui_freeze"}, .at_most = 0.13, .of = {"BM_Calibration"}, .unit = "us"},
    // No goal was given for the rows below: each is held at half again what it measured
    // against the same run's reference when its goal was set, a guard against a slowdown.
    {.figure = {"ui_frame_one_draw", "recording_us"}, .at_most = 0.041, .of = {"BM_Calibration", "cpu"}, .unit = "us"},
    {.figure = {"ui_frame_page/0", "recording_us"}, .at_most = 0.07, .of = {"BM_Calibration", "cpu"}, .unit = "us"},
    {.figure = {"ui_frame_page/1", "recording_us"}, .at_most = 0.18, .of = {"BM_Calibration", "cpu"}, .unit = "us"},
    {.figure = {"ui_frame_page/2", "recording_us"}, .at_most = 0.12, .of = {"BM_Calibration", "cpu"}, .unit = "us"},
    {.figure = {"ui_frame_page/4", "recording_us"}, .at_most = 0.12, .of = {"BM_Calibration", "cpu"}, .unit = "us"},
    {.figure = {"ui_frame_page/7", "recording_us"}, .at_most = 0.19, .of = {"BM_Calibration", "cpu"}, .unit = "us"},
    {.figure = {"imgui_replay", "recording_us"}, .at_most = 0.45, .of = {"BM_Calibration", "cpu"}, .unit = "us"},
});

namespace gfx = doredo::gfx;
namespace rml = doredo::rmlui;
using namespace doredo::webgpu;

using ui_bench::clock_seconds;
double thread_seconds() { return clock_seconds(CLOCK_THREAD_CPUTIME_ID); }
double process_seconds() { return clock_seconds(CLOCK_PROCESS_CPUTIME_ID); }
double wall_seconds() { return clock_seconds(CLOCK_MONOTONIC); }

constexpr uint32_t kWidth = 640, kHeight = 480;

bool start() { return ui_bench::start_device(kWidth, kHeight); }

// What a whole frame took, summed over the timed frames.
struct FrameClock {
  double wall = 0, cpu = 0, recording = 0;
  double wall0 = 0, cpu0 = 0, recording0 = 0;
  void begin() { wall0 = wall_seconds(), cpu0 = process_seconds(), recording0 = thread_seconds(); }
  // The recording ends before the frame is handed to the GPU.
  void recorded() { recording += thread_seconds() - recording0; }
  double end() {
    const double w = wall_seconds() - wall0;
    wall += w;
    cpu += process_seconds() - cpu0;
    return w;
  }
  void report(benchmark::State& state) const {
    const double n = double(std::max<int64_t>(state.iterations(), 1));
    state.counters["cpu_us"] = cpu * 1e6 / n;
    state.counters["recording_us"] = recording * 1e6 / n;
  }
};

void submit(wgpu::CommandEncoder& encoder, std::vector<std::function<void()>> afterSubmit) {
  wgpu::CommandBuffer commands = wgpu::CommandBuffer::Acquire(api().wgpuCommandEncoderFinish(encoder.Get(), nullptr));
  WGPUCommandBuffer handle = commands.Get();
  api().wgpuQueueSubmit(queue().Get(), 1, &handle);
  gfx::after_present();
  for (auto& work : afterSubmit) work();
}

TextureWithSampler make_target() { return ui_bench::make_target(uint32_t(kWidth), uint32_t(kHeight)); }

// A Dear ImGui frame of the benchmark's size, and the list its UI is drawn into.
ImDrawList* new_imgui_frame() {
  DoredoWindowSize size{};
  size.width = size.native_fb_width = kWidth;
  size.height = size.native_fb_height = kHeight;
  size.scale = 1;
  doredo::imgui::new_frame(size);
  return ImGui::GetForegroundDrawList();
}

// Two filtered elements as the program's painter leaves them in its draw list: a layer
// pushed, the element's box drawn, and the composite through the element's filters under
// the element's box grown by how far those ink, which is all the filter passes touch.
bool build_filtered_elements() {
  ImDrawList* list = new_imgui_frame();
  const float radii[4] = {0, 0, 0, 0};
  const struct {
    float x, y;
    const char* filter;
  } elements[] = {{10, 10, "drop-shadow(2px 2px 4px #000000a0)"}, {40, 40, "blur(6px)"}};
  for (const auto& e : elements) {
    const vask::ui::UiRect box{e.x, e.y, 20, 20};
    const std::vector<rml::FilterDesc> filters = vask::ui::parse_filters(e.filter, {1}, box, radii);
    if (filters.empty()) return false;
    const float ink = vask::ui::filter_ink(filters);
    rml::UiCommand push;
    push.kind = rml::UiCommandKind::PushLayer;
    rml::add_command(*list, push);
    list->AddRectFilled(ImVec2(box.left, box.top), ImVec2(box.left + box.width, box.top + box.height),
                        IM_COL32(255, 255, 255, 255));
    rml::UiCommand composite;
    composite.kind = rml::UiCommandKind::Composite;
    composite.filterCount = uint32_t(std::min(filters.size(), size_t(rml::MaxCommandFilters)));
    for (uint32_t i = 0; i < composite.filterCount; ++i) composite.filters[i] = filters[i];
    list->PushClipRect(ImVec2(box.left - ink, box.top - ink),
                       ImVec2(box.left + box.width + ink, box.top + box.height + ink), false);
    rml::add_command(*list, composite);
    list->PopClipRect();
  }
  return true;
}

void ui_frame(benchmark::State& state) {
  if (!start()) {
    state.SkipWithError("no WebGPU adapter");
    return;
  }
  doredo::imgui::create_context();
  doredo::imgui::initialize();
  if (!build_filtered_elements()) {
    state.SkipWithError("the filter texts were not read");
    doredo::imgui::shutdown();
    return;
  }
  const doredo::imgui::DrawData filtered = doredo::imgui::freeze();
  rml::RenderInterface r;
  r.SetRenderTargetFormat(WGPUTextureFormat_RGBA8Unorm);
  r.CreateDeviceObjects();
  r.SetWindowSize(kWidth, kHeight);
  const TextureWithSampler target = make_target();
  // 500 small quads, as a screen full of panels and labels gives.
  std::vector<rml::Vertex> vertices(4);
  const std::vector<uint32_t> indices = {0, 1, 2, 0, 2, 3};
  double drawSeconds = 0;
  FrameClock clock;
  for (auto _ : state) {
    clock.begin();
    gfx::begin_frame();
    r.BeginFrame(target, target, rml::BaseLayerContent::Transparent);
    const double d0 = thread_seconds();
    for (int i = 0; i < 500; ++i) {
      const float x = float(i % 25) * 25, y = float(i / 25) * 24;
      const float corners[4][2] = {{x, y}, {x + 20, y}, {x + 20, y + 20}, {x, y + 20}};
      for (int v = 0; v < 4; ++v) vertices[v].position[0] = corners[v][0], vertices[v].position[1] = corners[v][1];
      const float origin[2] = {0, 0};
      r.RenderVertices(vertices, indices, origin, 0);
    }
    const double d1 = thread_seconds();
    rml::replay(r, *filtered.draw_data());
    r.EndFrame();
    clock.recorded();
    drawSeconds += d1 - d0;
    gfx::finish();
    gfx::end_frame(submit);
    gfx::synchronize();
    gfx::gpu_synchronize();
    state.SetIterationTime(clock.end());
  }
  clock.report(state);
  state.counters["ns_per_draw"] = drawSeconds * 1e9 / (double(state.iterations()) * 500);
  doredo::imgui::shutdown();
}
BENCHMARK(ui_frame)->UseManualTime()->Iterations(vask_bench::iterations(300))->Unit(benchmark::kMicrosecond);

// One draw: what a UI frame costs besides its draws (passes, pipelines, targets).
void ui_frame_one_draw(benchmark::State& state) {
  if (!start()) {
    state.SkipWithError("no WebGPU adapter");
    return;
  }
  rml::RenderInterface r;
  r.SetRenderTargetFormat(WGPUTextureFormat_RGBA8Unorm);
  r.CreateDeviceObjects();
  r.SetWindowSize(kWidth, kHeight);
  const TextureWithSampler target = make_target();
  std::vector<rml::Vertex> vertices(4);
  const std::vector<uint32_t> indices = {0, 1, 2, 0, 2, 3};
  FrameClock clock;
  for (auto _ : state) {
    clock.begin();
    gfx::begin_frame();
    r.BeginFrame(target, target, rml::BaseLayerContent::Transparent);
    const float origin[2] = {0, 0};
    r.RenderVertices(vertices, indices, origin, 0);
    r.EndFrame();
    clock.recorded();
    gfx::finish();
    gfx::end_frame(submit);
    gfx::synchronize();
    gfx::gpu_synchronize();
    state.SetIterationTime(clock.end());
  }
  clock.report(state);
}
BENCHMARK(ui_frame_one_draw)->UseManualTime()->Iterations(vask_bench::iterations(300))->Unit(benchmark::kMicrosecond);

// A hub page as the documents draw it, over a backdrop of 200 quads: a panel, a column and
// a picture. Plain (argument 0): the panel opaque, the column flat, the picture as it is,
// as the screens drew them before. The argument's bits dress them: 1 the panel's glass over
// its blurred backdrop (the layer filled from the one beneath, drawn on and laid back,
// and the base layer a copy of the scene), 2 the column's gradient inside its rounded
// corners through the clip mask, 4 the picture faded and greyed through the image-effects
// shader; 7 all three, as the screens draw them now.
bool build_page(int dress, rml::TextureHandle picture) {
  const bool glassy = (dress & 1) != 0, graded = (dress & 2) != 0, faded = (dress & 4) != 0;
  ImDrawList* list = new_imgui_frame();
  for (int i = 0; i < 200; ++i) {
    const float x = float(i % 20) * 32, y = float(i / 20) * 48;
    list->AddRectFilled(ImVec2(x, y), ImVec2(x + 28, y + 40), IM_COL32(40 + i % 200, 90, 160, 255));
  }
  const vask::ui::UiRect panel{80, 60, 480, 360}, column{100, 80, 140, 320};
  const float radii[4] = {18, 18, 18, 18};
  if (glassy) {
    const std::vector<rml::FilterDesc> glass =
        vask::ui::parse_filters("blur(10dp) glass(18dp 24dp 0.35)", {1}, panel, radii);
    if (glass.size() != 2) return false;
    const float ink = vask::ui::filter_ink(glass);
    rml::UiCommand back;
    back.kind = rml::UiCommandKind::Composite;
    back.backdrop = true;
    back.filterCount = 2;
    back.filters[0] = glass[0], back.filters[1] = glass[1];
    list->PushClipRect(ImVec2(panel.left - ink, panel.top - ink),
                       ImVec2(panel.left + panel.width + ink, panel.top + panel.height + ink), false);
    rml::add_command(*list, back);
    list->PopClipRect();
  }
  list->AddRectFilled(ImVec2(panel.left, panel.top), ImVec2(panel.left + panel.width, panel.top + panel.height),
                      glassy ? IM_COL32(37, 45, 38, 204) : IM_COL32(37, 45, 38, 255), 18);
  if (graded) {
    const std::vector<rml::UiCommand> gradients =
        vask::ui::decorator_gradients("linear-gradient(180deg, #2A322E, #1C211F)", column);
    if (gradients.size() != 1) return false;
    rml::UiCommand on;
    on.kind = rml::UiCommandKind::EnableClipMask;
    on.enable = true;
    rml::add_command(*list, on);
    rml::UiCommand mask;
    mask.kind = rml::UiCommandKind::ClipMask;
    mask.rect[0] = column.left, mask.rect[1] = column.top;
    mask.rect[2] = column.left + column.width, mask.rect[3] = column.top + column.height;
    mask.radii[0] = mask.radii[3] = 14;
    rml::add_command(*list, mask);
    rml::add_command(*list, gradients[0]);
    rml::UiCommand off = on;
    off.enable = false;
    rml::add_command(*list, off);
  } else {
    list->AddRectFilled(ImVec2(column.left, column.top), ImVec2(column.left + column.width, column.top + column.height),
                        IM_COL32(34, 40, 37, 255), 14, ImDrawFlags_RoundCornersLeft);
  }
  rml::UiCommand image;
  image.kind = rml::UiCommandKind::Image;
  image.rect[0] = 280, image.rect[1] = 100, image.rect[2] = 376, image.rect[3] = 196;
  image.texture = picture;
  if (faded) image.fadeStart = 0.6f, image.fadeEnd = 1, image.desaturation = 0.6f;
  list->PushClipRect(ImVec2(0, 0), ImVec2(kWidth, kHeight), false);
  rml::add_command(*list, image);
  list->PopClipRect();
  return true;
}

void ui_frame_page(benchmark::State& state) {
  if (!start()) {
    state.SkipWithError("no WebGPU adapter");
    return;
  }
  doredo::imgui::create_context();
  doredo::imgui::initialize();
  rml::RenderInterface r;
  r.SetRenderTargetFormat(WGPUTextureFormat_RGBA8Unorm);
  r.CreateDeviceObjects();
  r.SetWindowSize(kWidth, kHeight);
  std::vector<uint8_t> pixels(96 * 96 * 4);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i * 7);
  for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
  const int size[2] = {96, 96};
  const rml::TextureHandle picture = r.GenerateTexture(pixels, size);
  const int dress = int(state.range(0));
  const bool dressed = (dress & 1) != 0;
  if (!build_page(dress, picture)) {
    state.SkipWithError("the page's filter or gradient texts were not read");
    doredo::imgui::shutdown();
    return;
  }
  const doredo::imgui::DrawData page = doredo::imgui::freeze();
  const TextureWithSampler target = make_target(), scene = make_target();
  FrameClock clock;
  for (auto _ : state) {
    clock.begin();
    gfx::begin_frame();
    r.BeginFrame(target, scene, dressed ? rml::BaseLayerContent::Scene : rml::BaseLayerContent::Transparent);
    rml::replay(r, *page.draw_data());
    r.EndFrame();
    clock.recorded();
    gfx::finish();
    gfx::end_frame(submit);
    gfx::synchronize();
    gfx::gpu_synchronize();
    state.SetIterationTime(clock.end());
  }
  clock.report(state);
  const rml::RenderInterface::CallCounts& c = r.call_counts();
  state.counters["layers"] = double(c.pushLayer) / double(std::max<int64_t>(state.iterations(), 1));
  r.ReleaseTexture(picture);
  doredo::imgui::shutdown();
}
BENCHMARK(ui_frame_page)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(7)
    ->UseManualTime()
    ->Iterations(vask_bench::iterations(200))
    ->Unit(benchmark::kMicrosecond);

// A Dear ImGui frame of 5,000 rectangles (20,000 vertices).
void build_panel_frame() {
  ImDrawList* list = new_imgui_frame();
  for (int i = 0; i < 5000; ++i) {
    const float x = float(i % 100) * 6, y = float(i / 100) * 9;
    list->AddRectFilled(ImVec2(x, y), ImVec2(x + 5, y + 8), IM_COL32(i & 255, 80, 200, 255));
  }
}

void imgui_freeze(benchmark::State& state) {
  if (!start()) {
    state.SkipWithError("no WebGPU adapter");
    return;
  }
  doredo::imgui::create_context();
  doredo::imgui::initialize();
  int vertices = 0;
  for (auto _ : state) {
    state.PauseTiming();
    build_panel_frame();
    state.ResumeTiming();
    const doredo::imgui::DrawData frozen = doredo::imgui::freeze();
    vertices = frozen.total_vertices();
    benchmark::DoNotOptimize(frozen.draw_data());
  }
  state.counters["vertices"] = vertices;
  doredo::imgui::shutdown();
}
BENCHMARK(imgui_freeze)->Iterations(vask_bench::iterations(2000))->Unit(benchmark::kMicrosecond);

void imgui_replay(benchmark::State& state) {
  if (!start()) {
    state.SkipWithError("no WebGPU adapter");
    return;
  }
  doredo::imgui::create_context();
  doredo::imgui::initialize();
  build_panel_frame();
  const doredo::imgui::DrawData frozen = doredo::imgui::freeze();
  rml::RenderInterface r;
  r.SetRenderTargetFormat(WGPUTextureFormat_RGBA8Unorm);
  r.CreateDeviceObjects();
  r.SetWindowSize(kWidth, kHeight);
  const TextureWithSampler target = make_target();
  FrameClock clock;
  for (auto _ : state) {
    clock.begin();
    gfx::begin_frame();
    r.BeginFrame(target, target, rml::BaseLayerContent::Transparent);
    rml::replay(r, *frozen.draw_data());
    r.EndFrame();
    clock.recorded();
    gfx::finish();
    gfx::end_frame(submit);
    gfx::synchronize();
    gfx::gpu_synchronize();
    state.SetIterationTime(clock.end());
  }
  clock.report(state);
  state.counters["vertices"] = frozen.total_vertices();
  doredo::imgui::shutdown();
}
BENCHMARK(imgui_replay)->UseManualTime()->Iterations(vask_bench::iterations(300))->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return ui_bench::run_benchmarks(argc, argv); }
