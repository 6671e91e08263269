// What the graphics layer uses of the platform window (the SDL window of the game).
#pragma once

#include <cstdint>

#include <SDL3/SDL_events.h>
#include <SDL3/SDL_render.h>
#include <SDL3/SDL_video.h>

#include "doredo/config.h"

namespace doredo::window {

enum class CustomEvent : uint32_t {
  FutureResize = 0,
  RefreshSurface = 1,
  End = 2,
};

// The first of the platform's own SDL user events; CustomEvent values count from it.
extern uint32_t g_sdlCustomEventsStart;

// SDL hints and subsystems; false after an error line.
bool initialize();
bool initialize_event_watch();
// Creates the hidden window from g_config (the back end decides only whether the window
// brings its own graphics context).
bool create_window(DoredoBackend backend);
bool create_renderer();
void show_window();
void destroy_window();
void shutdown();

// The window's sizes; fatal when SDL cannot tell them, because every frame needs them.
DoredoWindowSize get_window_size();

// The size record for a window of `pixel_width` x `pixel_height` pixels (and `width` x
// `height` points) under a render scale and the 4:3 fit, with the console's frame buffer
// of `console_width` x `console_height`.
DoredoWindowSize compute_window_size(uint32_t width, uint32_t height, uint32_t pixel_width, uint32_t pixel_height,
                                     float scale, float frame_buffer_scale, bool aspect_fit, uint32_t console_width,
                                     uint32_t console_height);
// Where the console's frame-buffer size comes from (the video interface); 640 x 480 without.
void set_console_size_source(void (*source)(uint32_t* width, uint32_t* height));

// The per-frame pump: the events of this frame, ended by a DOREDO_NONE record; valid until
// the next call.
const DoredoEvent* poll_events();
// The UI above hears every event of the window that the input router does not take.
using WindowEventHook = void (*)(const SDL_Event& event);
void set_window_event_hook(WindowEventHook hook);
bool is_paused();
void set_surface_ready(bool ready);
void request_frame_buffer_resize();
void set_frame_buffer_scale(float scale);
void set_frame_buffer_aspect_fit(bool fit);
void set_title(const char* title);
void set_fullscreen(bool fullscreen);
bool get_fullscreen();
void set_window_size(uint32_t width, uint32_t height);
void set_window_position(uint32_t x, uint32_t y);
void center_window();
void set_background_input(bool enabled);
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
