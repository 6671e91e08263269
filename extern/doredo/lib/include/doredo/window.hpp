// What the graphics layer uses of the platform window (the SDL window of the game).
#pragma once

#include <cstdint>

#include <SDL3/SDL_render.h>
#include <SDL3/SDL_video.h>

#include "doredo/doredo.h"

namespace doredo::window {

enum class CustomEvent : uint32_t {
  FutureResize = 0,
  RefreshSurface = 1,
  End = 2,
};

// The window's sizes; all 0 (with a warning) when SDL cannot tell them.
DoredoWindowSize get_window_size();
// The SDL window, or null before it exists.
SDL_Window* get_sdl_window();
// The SDL 2D renderer when the platform draws through it instead of WebGPU, else null.
SDL_Renderer* get_sdl_renderer();
// True when the window exists and can be presented to.
bool is_presentable();
// True when the window exists and is minimised.
bool is_minimized();
// Pushes an SDL user event of the platform's first user-event type plus `kind`.
bool push_custom_event(CustomEvent kind);

// Held around every change of the WebGPU surface. The window systems of this platform need
// no lock there, so it is empty; the scopes stay so that one can be added in one place.
class SurfaceLock {
public:
  SurfaceLock() {}
  ~SurfaceLock() {}
  SurfaceLock(const SurfaceLock&) = delete;
  SurfaceLock& operator=(const SurfaceLock&) = delete;
};

}  // namespace doredo::window
