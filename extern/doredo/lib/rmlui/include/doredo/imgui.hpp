// Dear ImGui on the platform's device: the context and its back ends (SDL3 for input with
// either our WebGPU renderer or SDL's 2D renderer), its settings and log files under the
// user's folders, the input layer that takes keyboard and mouse while a panel wants them,
// and the frame's hand-over: `freeze` copies the finished frame, with the pixels of every
// texture request of that frame, so that the render worker draws it while the main thread
// already builds the next one.
#pragma once

#include <cstdint>
#include <memory>

#include <SDL3/SDL_events.h>

#include "doredo/config.h"
#include "doredo/webgpu/wgpu.hpp"
#include "imgui.h"

namespace doredo::imgui {

// A frozen frame: deep copies of the draw lists (callback data included, texture ids
// resolved) and the texture work to apply before drawing. Empty when there is nothing.
class DrawData {
 public:
  struct Impl;
  DrawData() = default;
  explicit DrawData(std::shared_ptr<const Impl> impl) : m_impl(std::move(impl)) {}
  explicit operator bool() const { return m_impl != nullptr; }
  // The frozen header (null when empty); its lists are the copies.
  const ImDrawData* draw_data() const;
  // Vertices of every list.
  int total_vertices() const;
  const Impl* impl() const { return m_impl.get(); }

 private:
  std::shared_ptr<const Impl> m_impl;
};

// Main thread, before the application's set-up callback: the context, with "imgui.ini"
// under the user path and "imgui.log" under the cache path of the platform configuration.
void create_context();
// After that callback: the back ends and the input layer "doredo.imgui" at priority 200.
void initialize();
void shutdown();
bool has_context();
// Begins a frame (normal and overlay frames alike).
void new_frame(const DoredoWindowSize& size);
// Ends the frame and returns its frozen copy.
DrawData freeze();
// Draws a frozen frame into a pass whose target has the surface's format (render worker,
// or the main thread while the worker is idle).
void render(WGPURenderPassEncoder pass, const DrawData& data);
// Hands one SDL event to the SDL3 back end; its answer.
bool process_event(const SDL_Event& event);
// Nothing without a context. True forbids the panel to change the cursor (unless that was
// forbidden already) and remembers doing so; false lifts only its own ban.
void set_cursor_managed(bool managed);
// A picture for panels: `pixels` is width x height x 4 bytes of RGBA. ImTextureID_Invalid
// (no texture) for a side of 0 or past the device's limit, or without a context.
ImTextureID add_texture(int width, int height, const uint8_t* pixels);

// Counters for tests and diagnostics: device-object rebuilds of the renderer since start.
uint32_t device_object_rebuilds();

}  // namespace doredo::imgui

extern "C" ImTextureID doredo_imgui_add_texture(int width, int height, const uint8_t* pixels);
