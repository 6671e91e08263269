// The platform layer's start and presentation as the frame core builds them: the back-end
// choice of the start, and the presentation of a finished frame on the render worker. The
// flat interface the game program calls is doredo/doredo.h; the pieces below are the seams
// its tests drive.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "doredo/doredo.h"
#include "doredo/gfx/ui_hooks.hpp"
#include "doredo/webgpu/viewport.hpp"
#include "doredo/webgpu/wgpu.hpp"

namespace doredo::platform {

// The steps of one back-end attempt; the start wires them to the window layer and the
// device.
struct BackendSteps {
  std::function<bool(DoredoBackend)> createWindow;
  std::function<bool(DoredoBackend, bool allowCpu)> startDevice;
  std::function<void()> destroyWindow;
};

// False for the back ends this system's GPU library cannot drive (Direct3D, Metal).
bool backend_available(DoredoBackend backend);
const char* backend_name(DoredoBackend backend);
// The desired back end first (unless BACKEND_AUTO), then the preferred order. Nothing when
// every attempt failed.
std::optional<DoredoBackend> choose_backend(DoredoBackend desired, bool allowCpu, const BackendSteps& steps);

}  // namespace doredo::platform

namespace doredo::present {

// What the window picture needs besides the game picture: where the picture lies, the UI
// layer and the frozen panel frame.
struct WindowLayer {
  webgpu::Viewport viewport;
  UiLayer ui;
  PanelFrame panel;
  // An overlay frame: the last picture again under a fresh panel, in passes of its own
  // names and without profiling.
  bool overlayFrame = false;
};

// Render worker: acquires the surface texture and encodes the window picture into it.
// Null when there is nothing to draw into; `status` tells why.
wgpu::Texture encode_window_picture(const wgpu::CommandEncoder& encoder, const WindowLayer& layer,
                                    WGPUSurfaceGetCurrentTextureStatus& status);
// Render worker: what encode_window_picture draws once it has the surface's view: the game
// picture fitted to the viewport (or the UI layer in its place), the UI layer blended over
// it, then the panel's pass.
void encode_window_layers(const wgpu::CommandEncoder& encoder, const wgpu::TextureView& view, uint32_t width,
                          uint32_t height, const WindowLayer& layer);
// Render worker: submits the encoder's work, presents the texture when one was acquired,
// applies the remedy of the acquire status otherwise, then runs the after-submit callbacks.
// `commandsLabel` names the command buffer the encoder is finished into.
bool submit_and_present(wgpu::CommandEncoder& encoder, const wgpu::Texture& texture,
                        WGPUSurfaceGetCurrentTextureStatus status, bool acquired, bool stepEncoder,
                        std::vector<std::function<void()>> afterSubmit,
                        const char* commandsLabel = "Redraw command buffer");

struct Scissor {
  uint32_t x = 0;
  uint32_t y = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  bool operator==(const Scissor&) const = default;
};
// The viewport's edges rounded outwards and clamped to the surface.
Scissor present_scissor(const webgpu::Viewport& viewport, uint32_t surfaceWidth, uint32_t surfaceHeight);

struct TimingMaxima {
  uint64_t acquireNs = 0;
  uint64_t submitNs = 0;
  uint64_t presentNs = 0;
};
// The longest acquire, submit and present seen; `reset` clears them.
TimingMaxima timing_maxima(bool reset);
// Gives frame smoothing, which lies below the presentation, its reach into the frame core and
// the presentation: keeping steps, the kept step's state, its blended and exact pictures, the
// window picture, the render worker's idle tick, and the timing maxima and kept-step counters
// for its statistics. The flat interface's start-up calls it.
void register_smoothing_hooks();
// Frames presented since the process started.
uint64_t presented_frames();

}  // namespace doredo::present
