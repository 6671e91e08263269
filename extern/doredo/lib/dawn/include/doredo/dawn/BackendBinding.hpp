// The window-system side of a WebGPU surface: the chained surface-source record for an SDL
// window.
#pragma once

#include <memory>

#include <SDL3/SDL_video.h>

#include "doredo/webgpu/webgpu.h"

namespace doredo::webgpu::utils {

// The surface source of the window as a chained record (X11 through Xlib, or Wayland), kept
// alive by the returned owner. Null when the window is null or its video driver gives no
// native window to draw into (for example SDL's "offscreen" and "dummy" drivers).
std::shared_ptr<const WGPUChainedStruct> SetupWindowAndGetSurfaceDescriptor(SDL_Window* window);

}  // namespace doredo::webgpu::utils
