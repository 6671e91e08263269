// The UI renderer on the product's frame core and device (the CPU Vulkan driver): recording
// one UI frame of 500 geometry draws, two layers, a drop shadow and a blur (goals: under
// 1 us a geometry draw, 0.5 ms the frame); freezing a Dear ImGui frame of 20,000 vertices
// (goal: 100 us) and replaying it as the UI layer. Only the recording is timed: the frame
// core's begin and end, the submission and the GPU's work (waited for after each frame) are
// outside the clock, and the clock is the recording thread's processor time.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <time.h>
#include <unistd.h>
#include <filesystem>
#include <string>
#include <vector>

#include <SDL3/SDL.h>

#include "doredo/config.h"
#include "doredo/gfx/frame.hpp"
#include "doredo/gfx/recording.hpp"
#include "doredo/imgui.hpp"
#include "doredo/rmlui/render_interface.hpp"
#include "doredo/rmlui/ui_target.hpp"
#include "doredo/webgpu/api.hpp"
#include "doredo/webgpu/gpu.hpp"
#include "doredo/window.hpp"

namespace {

namespace gfx = doredo::gfx;
namespace rml = doredo::rmlui;
using namespace doredo::webgpu;

// The recording thread's own processor time: on a pinned core the render worker, which
// encodes each pass as it is handed over, would otherwise be counted with it.
double thread_seconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

constexpr uint32_t kWidth = 640, kHeight = 480;

bool g_started = false;
bool g_ok = false;
std::string g_cache;

bool start() {
  if (g_started) return g_ok;
  g_started = true;
  bool& ok = g_ok;
  g_cache = (std::filesystem::temp_directory_path() / ("velmaris-ui-bench-" + std::to_string(getpid()))).string();
  const std::string& cache = g_cache;
  std::filesystem::create_directories(cache);
  doredo::g_config = DoredoConfig{};
  doredo::g_config.msaa = 1;
  doredo::g_config.logLevel = LOG_ERROR;
  doredo::g_config.windowWidth = kWidth;
  doredo::g_config.windowHeight = kHeight;
  doredo::g_config.cachePath = cache.c_str();
  SDL_SetHint(SDL_HINT_VIDEO_DRIVER, "offscreen");
  if (!doredo::window::initialize() || !doredo::window::create_window(BACKEND_VULKAN)) return false;
  ok = initialize(BACKEND_VULKAN, true);
  if (!ok) return false;
  rml::register_pipeline_builder();
  gfx::initialize();
  rml::initialize_pipeline();
  return ok;
}

void submit(wgpu::CommandEncoder& encoder, std::vector<std::function<void()>> afterSubmit) {
  wgpu::CommandBuffer commands = wgpu::CommandBuffer::Acquire(api().wgpuCommandEncoderFinish(encoder.Get(), nullptr));
  WGPUCommandBuffer handle = commands.Get();
  api().wgpuQueueSubmit(queue().Get(), 1, &handle);
  gfx::after_present();
  for (auto& work : afterSubmit) work();
}

TextureWithSampler make_target() {
  TextureWithSampler t;
  WGPUTextureDescriptor desc{};
  desc.usage = WGPUTextureUsage_RenderAttachment | WGPUTextureUsage_TextureBinding;
  desc.dimension = WGPUTextureDimension_2D;
  desc.size = {kWidth, kHeight, 1};
  desc.format = WGPUTextureFormat_RGBA8Unorm;
  desc.mipLevelCount = 1;
  desc.sampleCount = 1;
  t.texture = wgpu::Texture::Acquire(api().wgpuDeviceCreateTexture(device().Get(), &desc));
  t.view = wgpu::TextureView::Acquire(api().wgpuTextureCreateView(t.texture.Get(), nullptr));
  t.size = desc.size;
  t.format = desc.format;
  return t;
}

void ui_frame(benchmark::State& state) {
  if (!start()) {
    state.SkipWithError("no WebGPU adapter");
    return;
  }
  rml::RenderInterface r;
  r.SetRenderTargetFormat(WGPUTextureFormat_RGBA8Unorm);
  r.CreateDeviceObjects();
  r.SetWindowSize(kWidth, kHeight);
  const TextureWithSampler target = make_target();
  // 500 small quads, as a screen full of panels and labels gives.
  std::vector<rml::Vertex> vertices(4);
  const std::vector<uint32_t> indices = {0, 1, 2, 0, 2, 3};
  const rml::FilterHandle shadow = r.CompileFilter(rml::DropShadowFilter{4, {2, 2}, {0, 0, 0, 160}});
  const rml::FilterHandle blur = r.CompileFilter(rml::BlurFilter{6});
  double drawSeconds = 0;
  for (auto _ : state) {
    gfx::begin_frame();
    const double t0 = thread_seconds();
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
    const rml::LayerHandle a = r.PushLayer();
    r.RenderVertices(vertices, indices, std::array<float, 2>{10, 10}.data(), 0);
    r.CompositeLayers(a, 0, rml::CompositeMode::Blend, std::vector<rml::FilterHandle>{shadow});
    r.PopLayer();
    const rml::LayerHandle b = r.PushLayer();
    r.RenderVertices(vertices, indices, std::array<float, 2>{40, 40}.data(), 0);
    r.CompositeLayers(b, 0, rml::CompositeMode::Blend, std::vector<rml::FilterHandle>{blur});
    r.PopLayer();
    r.EndFrame();
    const double t1 = thread_seconds();
    state.SetIterationTime(t1 - t0);
    drawSeconds += d1 - d0;
    gfx::finish();
    gfx::end_frame(submit);
    gfx::synchronize();
    // The driver draws on the CPU, on the pinned core too: the next frame's recording must
    // not share it with this frame's drawing.
    gfx::gpu_synchronize();
  }
  r.ReleaseFilter(shadow);
  r.ReleaseFilter(blur);
  state.counters["ns_per_draw"] = drawSeconds * 1e9 / (double(state.iterations()) * 500);
}
BENCHMARK(ui_frame)->UseManualTime()->Iterations(300)->Unit(benchmark::kMicrosecond);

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
  for (auto _ : state) {
    gfx::begin_frame();
    const double t0 = thread_seconds();
    r.BeginFrame(target, target, rml::BaseLayerContent::Transparent);
    const float origin[2] = {0, 0};
    r.RenderVertices(vertices, indices, origin, 0);
    r.EndFrame();
    state.SetIterationTime(thread_seconds() - t0);
    gfx::finish();
    gfx::end_frame(submit);
    gfx::synchronize();
    // The driver draws on the CPU, on the pinned core too: the next frame's recording must
    // not share it with this frame's drawing.
    gfx::gpu_synchronize();
  }
}
BENCHMARK(ui_frame_one_draw)->UseManualTime()->Iterations(300)->Unit(benchmark::kMicrosecond);

// A Dear ImGui frame of 5,000 rectangles (20,000 vertices).
void build_panel_frame() {
  DoredoWindowSize size{};
  size.width = size.native_fb_width = kWidth;
  size.height = size.native_fb_height = kHeight;
  size.scale = 1;
  doredo::imgui::new_frame(size);
  ImDrawList* list = ImGui::GetForegroundDrawList();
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
BENCHMARK(imgui_freeze)->Iterations(2000)->Unit(benchmark::kMicrosecond);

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
  for (auto _ : state) {
    gfx::begin_frame();
    const double t0 = thread_seconds();
    r.BeginFrame(target, target, rml::BaseLayerContent::Transparent);
    rml::replay(r, *frozen.draw_data());
    r.EndFrame();
    state.SetIterationTime(thread_seconds() - t0);
    gfx::finish();
    gfx::end_frame(submit);
    gfx::synchronize();
    // The driver draws on the CPU, on the pinned core too: the next frame's recording must
    // not share it with this frame's drawing.
    gfx::gpu_synchronize();
  }
  state.counters["vertices"] = frozen.total_vertices();
  doredo::imgui::shutdown();
}
BENCHMARK(imgui_replay)->UseManualTime()->Iterations(300)->Unit(benchmark::kMicrosecond);

// The device goes down in order before the process ends; left to the static destructors,
// its loss would be reported as fatal.
void stop() {
  if (g_ok) {
    rml::shutdown_pipeline();
    gfx::shutdown();
    shutdown();
  }
  if (g_started) doredo::window::shutdown();
  std::error_code ignored;
  if (!g_cache.empty()) std::filesystem::remove_all(g_cache, ignored);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  stop();
  return 0;
}
