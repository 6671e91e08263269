// Waits of the GPU tests. A test waits for the completion it needs (a buffer map, the
// queue's work, a request) by its future, however long a loaded machine takes: the software
// driver compiles shaders while it draws, and with every core busy one draw has taken over
// a minute. The bound only keeps a completion that never comes from hanging the run, and
// reaching it fails the test with a message that names what was waited for.
#pragma once

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "doredo/webgpu/api.hpp"

namespace vask_test {

inline constexpr uint64_t kGpuWaitBoundNs = 600'000'000'000ull;  // ten minutes

// True when `future` completed. `instance` must have been made with timed waits.
inline bool wait_gpu(const doredo::webgpu::Api& api, WGPUInstance instance, WGPUFuture future,
                     const std::string& what) {
  WGPUFutureWaitInfo info{future, 0};
  const WGPUWaitStatus status = api.wgpuInstanceWaitAny(instance, 1, &info, kGpuWaitBoundNs);
  if (status == WGPUWaitStatus_Success && info.completed != 0) return true;
  if (status == WGPUWaitStatus_TimedOut) {
    ADD_FAILURE() << what << " did not complete within ten minutes";
  } else {
    ADD_FAILURE() << what << ": the wait failed (wait status " << static_cast<uint32_t>(status) << ")";
  }
  return false;
}

// Waits until the GPU has finished everything submitted to `queue` so far.
inline bool wait_queue_done(const doredo::webgpu::Api& api, WGPUInstance instance, WGPUQueue queue,
                            const std::string& what) {
  WGPUQueueWorkDoneCallbackInfo info{};
  info.mode = WGPUCallbackMode_AllowSpontaneous;
  info.callback = [](WGPUQueueWorkDoneStatus, WGPUStringView, void*, void*) {};
  return wait_gpu(api, instance, api.wgpuQueueOnSubmittedWorkDone(queue, info), what);
}

}  // namespace vask_test
