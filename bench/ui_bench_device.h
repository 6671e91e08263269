// The UI benchmarks' device: the product's window layer, WebGPU device, frame core and UI
// pipelines on the CPU Vulkan driver with an offscreen window, started once a process and
// taken down in order before it ends (left to the static destructors, the device's loss
// would be reported as fatal).
#pragma once

#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <SDL3/SDL.h>
#include <benchmark/benchmark.h>

#include "bench_run.h"
#include "doredo/config.h"
#include "doredo/gfx/frame.hpp"
#include "doredo/rmlui/pipeline.hpp"
#include "doredo/webgpu/gpu.hpp"
#include "doredo/window.hpp"

namespace ui_bench {

struct DeviceState {
  bool started = false;
  bool ok = false;
  std::string cache;
};

inline DeviceState& device_state() {
  static DeviceState s;
  return s;
}

// True when the device is up; the window is `width` x `height`.
inline bool start_device(uint32_t width, uint32_t height) {
  DeviceState& s = device_state();
  if (s.started) return s.ok;
  s.started = true;
  s.cache = (std::filesystem::temp_directory_path() / ("velmaris-ui-bench-" + std::to_string(getpid()))).string();
  std::filesystem::create_directories(s.cache);
  doredo::g_config = DoredoConfig{};
  doredo::g_config.msaa = 1;
  doredo::g_config.logLevel = LOG_ERROR;
  doredo::g_config.windowWidth = width;
  doredo::g_config.windowHeight = height;
  doredo::g_config.cachePath = s.cache.c_str();
  SDL_SetHint(SDL_HINT_VIDEO_DRIVER, "offscreen");
  if (!doredo::window::initialize() || !doredo::window::create_window(BACKEND_VULKAN)) return false;
  s.ok = doredo::webgpu::initialize(BACKEND_VULKAN, true);
  if (!s.ok) return false;
  doredo::rmlui::register_pipeline_builder();
  doredo::gfx::initialize();
  doredo::rmlui::initialize_pipeline();
  return s.ok;
}

inline void stop_device() {
  DeviceState& s = device_state();
  if (s.ok) {
    doredo::rmlui::shutdown_pipeline();
    doredo::gfx::shutdown();
    doredo::webgpu::shutdown();
  }
  if (s.started) doredo::window::shutdown();
  std::error_code ignored;
  if (!s.cache.empty()) std::filesystem::remove_all(s.cache, ignored);
  s = DeviceState{};
}

// The benchmarks' main: the device goes down after the last of them.
inline int run_benchmarks(int argc, char** argv) {
  const int code = vask_bench::run(argc, argv);
  stop_device();
  return code;
}

// A clock's reading in seconds (the thread's or the process's processor time, or the wall).
inline double clock_seconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// An RGBA8 target of the frame's size for the UI passes to draw into.
inline doredo::webgpu::TextureWithSampler make_target(uint32_t width, uint32_t height, WGPUTextureUsage extra = 0) {
  using namespace doredo::webgpu;
  TextureWithSampler t;
  WGPUTextureDescriptor desc{};
  desc.usage = WGPUTextureUsage_RenderAttachment | WGPUTextureUsage_TextureBinding | extra;
  desc.dimension = WGPUTextureDimension_2D;
  desc.size = {width, height, 1};
  desc.format = WGPUTextureFormat_RGBA8Unorm;
  desc.mipLevelCount = 1;
  desc.sampleCount = 1;
  t.texture = wgpu::Texture::Acquire(api().wgpuDeviceCreateTexture(device().Get(), &desc));
  t.view = wgpu::TextureView::Acquire(api().wgpuTextureCreateView(t.texture.Get(), nullptr));
  t.size = desc.size;
  t.format = desc.format;
  return t;
}

}  // namespace ui_bench
