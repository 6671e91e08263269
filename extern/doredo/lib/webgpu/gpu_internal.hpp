// Shared between the device start-up and the swap-chain code.
#pragma once

#include <cstdint>

#include "doredo/webgpu/gpu.hpp"

namespace doredo::webgpu {

// Set by initialize when the window has no surface to present into.
extern bool g_headless;

// Releases the presenter's pipelines, layouts and buffers and every render target, in the
// order shutdown needs.
void release_presentation_objects();

namespace detail {
// Waits on the instance for one future; `completed` tells whether it finished in time.
WGPUWaitStatus wait_for(WGPUFuture future, uint64_t timeoutNs, bool* completed = nullptr);
}  // namespace detail

}  // namespace doredo::webgpu
