// The frame core's reach into the UI library above it: the platform's start, frames and
// presentation call the UI only through these hooks, which the UI library registers before
// the platform starts. With none registered the platform runs without UI: no panel, no UI
// layer, the game picture alone.
#pragma once

#include <functional>
#include <memory>

#include <SDL3/SDL_events.h>

#include "doredo/config.h"
#include "doredo/webgpu/gpu.hpp"
#include "doredo/webgpu/viewport.hpp"
#include "doredo/webgpu/wgpu.hpp"

namespace doredo::present {

// The UI layer of one frame as the present step draws it.
struct UiLayer {
  // Samples the UI target; empty when the UI drew nothing.
  wgpu::BindGroup bindGroup;
  // True: the target holds the UI alone, blended over the game picture; false: it holds the
  // game picture under the UI and is drawn in its place.
  bool overlay = false;
  webgpu::TextureWithSampler target;
};

// A frozen panel frame, opaque to the frame core.
using PanelFrame = std::shared_ptr<const void>;

struct UiHooks {
  // Start-up, in this order around the application's set-up callback: the panel's context
  // before it, its back ends and the UI target after it.
  std::function<void()> createPanelContext;
  std::function<void(const DoredoWindowSize&)> start;
  std::function<void()> stop;
  std::function<void(const DoredoWindowSize&)> beginPanelFrame;
  std::function<PanelFrame()> freezePanel;
  // Records the UI layer for the game picture's viewport (main thread, after the frame's
  // game passes).
  std::function<UiLayer(const webgpu::Viewport&)> recordLayer;
  // Draws a frozen panel frame into a pass on the surface.
  std::function<void(WGPURenderPassEncoder, const PanelFrame&)> drawPanel;
};

void set_ui_hooks(UiHooks hooks);
const UiHooks& ui_hooks();

}  // namespace doredo::present
