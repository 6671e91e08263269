// What the 3D view's benchmarks share: the SDL events the view posts to, without SDL's
// signal handlers (they would turn SIGTERM and Ctrl+C into a quit event that a benchmark
// never reads, so it could not be stopped), and a wait until the device has drawn all that
// was submitted to it.
#pragma once

#include <SDL3/SDL.h>

#include "doredo/webgpu/api.hpp"
#include "doredo/webgpu/gpu.hpp"

namespace vask_test {

inline void bench_events_up() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_InitSubSystem(SDL_INIT_EVENTS);
}

inline void gpu_idle() {
  const auto& a = doredo::webgpu::api();
  WGPUQueueWorkDoneCallbackInfo info{};
  info.mode = WGPUCallbackMode_WaitAnyOnly;
  info.callback = [](WGPUQueueWorkDoneStatus, WGPUStringView, void*, void*) {};
  WGPUFutureWaitInfo wait{a.wgpuQueueOnSubmittedWorkDone(doredo::webgpu::queue().Get(), info), 0};
  a.wgpuInstanceWaitAny(doredo::webgpu::instance().Get(), 1, &wait, 600'000'000'000ull);
}

}  // namespace vask_test
