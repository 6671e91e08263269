// The platform window: the one SDL window of the program, its size record, the swap chain
// kept in step with it, and the per-frame event pump.
#include "doredo/window.hpp"

#include <cmath>
#include <deque>
#include <string>
#include <vector>

#include <SDL3/SDL.h>

#include "doredo/input/gamepad.hpp"
#include "doredo/input/router.hpp"
#include "doredo/input/sdl_bridge.hpp"
#include "doredo/log.hpp"
#include "doredo/time.hpp"
#include "gpu_internal.hpp"

namespace doredo::window {

// First id of the block SDL_RegisterEvents hands out; an event's type is this plus its CustomEvent
// value. Zero means nothing is registered, and both process and push_custom_event test for it.
uint32_t g_sdlCustomEventsStart = 0;

namespace {

const Module Log("doredo::window");

SDL_Window* g_window = nullptr;
WindowEventHook g_windowEventHook = nullptr;
SDL_Renderer* g_renderer = nullptr;
float g_frameBufferScale = 0.f;
bool g_frameBufferAspectFit = false;
// The last size resize_swapchain applied, not a live reading. It is all zeros until the first
// resize and again after shutdown, so the next real size counts as a change.
DoredoWindowSize g_windowSize{};
bool g_surfaceReady = true;
bool g_backgrounded = false;  // nothing in this program puts the application in the background
// Latches once is_paused has seen the window with input focus. Until then a missing focus does not
// count as a pause.
bool g_gotFocus = false;
bool g_lastPaused = false;
bool g_eventWatch = false;
// Events of the current poll. poll_events returns a pointer into this vector, so the pointer is
// good only until the next poll or shutdown.
std::vector<DoredoEvent> g_events;
// Owns the text that drop events in g_events point to. A deque leaves existing elements in place
// when it grows at the end; a vector could move short strings and leave earlier c_str() pointers
// dangling.
std::deque<std::string> g_eventStrings;
void (*g_consoleSize)(uint32_t*, uint32_t*) = nullptr;

bool SDLCALL event_watch(void*, SDL_Event* event) {
  (void)SDL_GetWindowFromEvent(event);
  // SDL ignores the return value of an event watch; only an event filter can drop events.
  return true;
}

// Turns a computed dimension into a whole size of at least 1: 1706.67 gives 1707, 2.5 gives 3, and
// 0.4 gives 1 instead of 0.
uint32_t round_size(double v) {
  const double r = std::round(v);  // halves away from zero
  return r < 1.0 ? 1u : static_cast<uint32_t>(r);
}

// The 640 by 480 default is written first, so it stands when no source is set or when the source
// leaves a value untouched.
void console_size(uint32_t* w, uint32_t* h) {
  *w = 640;
  *h = 480;
  if (g_consoleSize != nullptr) g_consoleSize(w, h);
}

// Measures the window again and passes the result on only if some field differs from g_windowSize,
// so repeated notices of the same size cost no swap chain work.
void resize_swapchain() {
  const DoredoWindowSize size = get_window_size();
  if (size.width == g_windowSize.width && size.height == g_windowSize.height &&
      size.fb_width == g_windowSize.fb_width && size.fb_height == g_windowSize.fb_height &&
      size.native_fb_width == g_windowSize.native_fb_width && size.native_fb_height == g_windowSize.native_fb_height &&
      size.scale == g_windowSize.scale) {
    return;
  }
  // The second test keeps the first measurement quiet, when the recorded scale is still zero.
  if (size.scale != g_windowSize.scale && g_windowSize.scale > 0.f) {
    Log.info("Display scale changed to {}", size.scale);
  }
  // Recorded before the callers run add_size, which copies this record into the event.
  g_windowSize = size;
  if (g_renderer != nullptr) {
    SDL_SetRenderLogicalPresentation(g_renderer, static_cast<int>(size.native_fb_width),
                                     static_cast<int>(size.native_fb_height), SDL_LOGICAL_PRESENTATION_DISABLED);
    SDL_SetRenderScale(g_renderer, size.scale, size.scale);
  }
  webgpu::resize_swapchain(size.fb_width, size.fb_height, size.native_fb_width, size.native_fb_height, false);
}

void add(DoredoEventType type) {
  DoredoEvent ev{};
  ev.type = type;
  g_events.push_back(ev);
}

void add_size(DoredoEventType type) {
  DoredoEvent ev{};
  ev.type = type;
  ev.windowSize = g_windowSize;
  g_events.push_back(ev);
}

// Copies text into g_eventStrings and returns the copy's address, valid until the next poll clears
// the deque. Null stays null, so a drop event without data keeps that meaning.
const char* keep(const char* text) {
  if (text == nullptr) return nullptr;
  g_eventStrings.emplace_back(text);
  return g_eventStrings.back().c_str();
}

void add_controller_event(DoredoEventType type, int32_t instance) {
  DoredoEvent ev{};
  ev.type = type;
  ev.controller = instance;
  g_events.push_back(ev);
}

// Handles one SDL event in a fixed order: UI hook, window and device handling, input router, pause
// check, and last the raw event. The application therefore reads any translated events before the
// DOREDO_SDL_EVENT they came from.
void process(const SDL_Event& event) {
  SDL_Event copy = event;
  SDL_Window* owner = SDL_GetWindowFromEvent(&event);
  // Events tied to no window, such as quit or gamepad changes, have a null owner and are handled
  // here too. Events of another window skip this block and are only forwarded raw.
  if (owner == nullptr || owner == g_window) {
    // Events the router does not take go to the UI first (window changes, focus).
    const bool routed = input::sdl::is_routed_event(event);
    if (!routed && g_windowEventHook != nullptr) g_windowEventHook(event);
    switch (event.type) {
      case SDL_EVENT_QUIT:
      case SDL_EVENT_WINDOW_CLOSE_REQUESTED: add(DOREDO_EXIT); break;
      case SDL_EVENT_WINDOW_MOVED: {
        DoredoEvent ev{};
        ev.type = DOREDO_WINDOW_MOVED;
        ev.windowPos = DoredoWindowPos{event.window.data1, event.window.data2};
        g_events.push_back(ev);
        break;
      }
      case SDL_EVENT_WINDOW_PIXEL_SIZE_CHANGED:
        // Must run before add_size so the event carries the new size. The event is queued even if
        // the size turned out unchanged.
        resize_swapchain();
        add_size(DOREDO_WINDOW_RESIZED);
        break;
      case SDL_EVENT_WINDOW_DISPLAY_SCALE_CHANGED:
        resize_swapchain();
        add_size(DOREDO_DISPLAY_SCALE_CHANGED);
        break;
      case SDL_EVENT_WINDOW_FOCUS_LOST: input::detail::focus_lost(); break;
      case SDL_EVENT_MOUSE_WHEEL: gamepad::set_mouse_scroll(event.wheel.x, event.wheel.y); break;
      case SDL_EVENT_GAMEPAD_ADDED: {
        const int32_t instance = gamepad::add_controller(event.gdevice.which);
        // Only a usable instance id reaches the input bridge, but the application gets the event
        // with whatever add_controller returned, 0 and -1 included.
        if (instance != 0 && instance != -1) input::sdl::gamepad_added(SDL_JoystickID(instance));
        add_controller_event(DOREDO_CONTROLLER_ADDED, instance);
        break;
      }
      case SDL_EVENT_GAMEPAD_REMOVED:
        input::sdl::gamepad_removed(event.gdevice.which);
        gamepad::remove_controller(event.gdevice.which);
        add_controller_event(DOREDO_CONTROLLER_REMOVED, int32_t(event.gdevice.which));
        break;
      case SDL_EVENT_GAMEPAD_REMAPPED: input::sdl::gamepad_remapped(event.gdevice.which); break;
      default:
        // Custom ids are known only at run time, so they cannot be case labels. The zero test
        // keeps unregistered ids from being compared against plain CustomEvent values.
        if (g_sdlCustomEventsStart != 0 &&
            event.type == g_sdlCustomEventsStart + static_cast<uint32_t>(CustomEvent::FutureResize)) {
          resize_swapchain();
          add_size(DOREDO_WINDOW_RESIZED);
        } else if (g_sdlCustomEventsStart != 0 &&
                   event.type == g_sdlCustomEventsStart + static_cast<uint32_t>(CustomEvent::RefreshSurface)) {
          webgpu::refresh_surface(false);
        }
        break;
    }
    if (routed) input::sdl::dispatch(event);
    // Checked after the event has been handled, because a focus, minimize or surface change may
    // just have altered the answer. Only a change is reported, so the application sees one event
    // per transition.
    const bool paused = is_paused();
    if (paused != g_lastPaused) {
      g_lastPaused = paused;
      time::internal::set_pause_reason(time::PauseReason::Window, paused);
      add(paused ? DOREDO_PAUSED : DOREDO_UNPAUSED);
    }
    if (event.type == SDL_EVENT_DROP_FILE || event.type == SDL_EVENT_DROP_TEXT || event.type == SDL_EVENT_DROP_BEGIN ||
        event.type == SDL_EVENT_DROP_COMPLETE || event.type == SDL_EVENT_DROP_POSITION) {
      // The raw copy would otherwise hold SDL's own pointers, whose text need not outlive further
      // polling, while the application reads it after the whole queue is drained.
      copy.drop.source = keep(event.drop.source);
      copy.drop.data = keep(event.drop.data);
    }
  }
  DoredoEvent ev{};
  ev.type = DOREDO_SDL_EVENT;
  ev.sdl = copy;
  g_events.push_back(ev);
}

}  // namespace

void set_window_event_hook(WindowEventHook hook) { g_windowEventHook = hook; }

// Prepares SDL before any window exists. On false the caller has to stop, since a failure can come
// after the video subsystem is already up; nothing is undone here.
bool initialize() {
  input::sdl::set_window_access({&get_sdl_window, &get_window_size});
  SDL_SetHint("SDL_ORIENTATIONS", "LandscapeLeft LandscapeRight");
  if (!SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS)) {
    Log.error("Error initializing SDL: {}", SDL_GetError());
    return false;
  }
  // Reserves one consecutive id per CustomEvent value below End. The test keeps a repeated call
  // from reserving a second block and changing ids already in use.
  if (g_sdlCustomEventsStart == 0) {
    g_sdlCustomEventsStart = SDL_RegisterEvents(static_cast<int>(CustomEvent::End));
  }
  if (!g_surfaceReady) time::internal::set_pause_reason(time::PauseReason::Surface, true);
  const struct {
    const char* name;
    const char* value;
  } hints[] = {
      {"SDL_SCREENSAVER_INHIBIT_ACTIVITY_NAME", g_config.appName != nullptr ? g_config.appName : ""},
      // SDL's own name for the controller adapter's rumble brake: a name SDL does not know
      // would be accepted and do nothing.
      {SDL_HINT_JOYSTICK_HIDAPI_GAMECUBE_RUMBLE_BRAKE, "1"},
      {"SDL_TOUCH_MOUSE_EVENTS", "0"},
      {"SDL_MOUSE_TOUCH_EVENTS", "0"},
  };
  for (const auto& h : hints) {
    if (!SDL_SetHint(h.name, h.value)) {
      Log.error("Error setting {}: {}", h.name, SDL_GetError());
      return false;
    }
  }
  if (!SDL_DisableScreenSaver()) {
    Log.error("Error disabling screensaver: {}", SDL_GetError());
    return false;
  }
  if (g_config.allowJoystickBackgroundEvents && !SDL_SetHint("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1")) {
    Log.error("Error setting {}: {}", "SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", SDL_GetError());
    return false;
  }
  return true;
}

bool initialize_event_watch() {
  if (!SDL_AddEventWatch(event_watch, nullptr)) {
    Log.error("Error adding SDL event watch: {}", SDL_GetError());
    return false;
  }
  g_eventWatch = true;
  return true;
}

bool create_window(DoredoBackend backend) {
  int width = 1280, height = 960;
  // The configured size counts only if both sides are nonzero, and each side is then raised to its
  // minimum: 800 by 300 becomes 800 by 480, while 1920 by 0 falls back to 1280 by 960.
  if (g_config.windowWidth != 0 && g_config.windowHeight != 0) {
    width = static_cast<int>(std::max<uint32_t>(g_config.windowWidth, 640));
    height = static_cast<int>(std::max<uint32_t>(g_config.windowHeight, 480));
  }
  int x = g_config.windowPosX, y = g_config.windowPosY;
  // Only the pair -1, -1 means that no position was chosen; a single -1 is passed on as a real
  // coordinate.
  if (x == -1 && y == -1) x = y = static_cast<int>(SDL_WINDOWPOS_UNDEFINED);
  // The window starts hidden, and is_paused reports true until show_window makes it visible.
  SDL_WindowFlags flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIGH_PIXEL_DENSITY | SDL_WINDOW_HIDDEN;
  if (g_config.startFullscreen) flags |= SDL_WINDOW_FULLSCREEN;
  const SDL_PropertiesID props = SDL_CreateProperties();
  // The setters all run while this table is being built; the loop below only looks at their
  // results and uses the name for the log.
  const struct {
    const char* name;
    bool ok;
  } sets[] = {
      {SDL_PROP_WINDOW_CREATE_TITLE_STRING,
       SDL_SetStringProperty(props, SDL_PROP_WINDOW_CREATE_TITLE_STRING, g_config.appName)},
      {SDL_PROP_WINDOW_CREATE_X_NUMBER, SDL_SetNumberProperty(props, SDL_PROP_WINDOW_CREATE_X_NUMBER, x)},
      {SDL_PROP_WINDOW_CREATE_Y_NUMBER, SDL_SetNumberProperty(props, SDL_PROP_WINDOW_CREATE_Y_NUMBER, y)},
      {SDL_PROP_WINDOW_CREATE_WIDTH_NUMBER, SDL_SetNumberProperty(props, SDL_PROP_WINDOW_CREATE_WIDTH_NUMBER, width)},
      {SDL_PROP_WINDOW_CREATE_HEIGHT_NUMBER,
       SDL_SetNumberProperty(props, SDL_PROP_WINDOW_CREATE_HEIGHT_NUMBER, height)},
      {SDL_PROP_WINDOW_CREATE_FLAGS_NUMBER,
       SDL_SetNumberProperty(props, SDL_PROP_WINDOW_CREATE_FLAGS_NUMBER, static_cast<Sint64>(flags))},
      {SDL_PROP_WINDOW_CREATE_EXTERNAL_GRAPHICS_CONTEXT_BOOLEAN,
       SDL_SetBooleanProperty(props, SDL_PROP_WINDOW_CREATE_EXTERNAL_GRAPHICS_CONTEXT_BOOLEAN,
                              backend != BACKEND_NULL)},
  };
  for (const auto& s : sets) {
    if (!s.ok) {
      Log.error("Failed to set {}: {}", s.name, SDL_GetError());
      SDL_DestroyProperties(props);
      return false;
    }
  }
  g_window = SDL_CreateWindowWithProperties(props);
  SDL_DestroyProperties(props);
  if (g_window == nullptr) {
    Log.error("Failed to create window: {}", SDL_GetError());
    return false;
  }
  SDL_SetWindowMinimumSize(g_window, 640, 480);
  if (g_config.iconRGBA8 != nullptr && g_config.iconWidth != 0 && g_config.iconHeight != 0) {
    // The surface borrows the configured pixels instead of copying them, at four bytes per pixel
    // with no row padding. They must stay valid until the surface is destroyed below.
    SDL_Surface* icon = SDL_CreateSurfaceFrom(
        static_cast<int>(g_config.iconWidth), static_cast<int>(g_config.iconHeight), SDL_PIXELFORMAT_RGBA32,
        const_cast<uint8_t*>(g_config.iconRGBA8), static_cast<int>(g_config.iconWidth * 4));
    if (icon == nullptr) Log.fatal("Failed to create icon surface: {}", SDL_GetError());
    if (!SDL_SetWindowIcon(g_window, icon)) Log.warn("Failed to set window icon: {}", SDL_GetError());
    SDL_DestroySurface(icon);
  }
  return true;
}

// Needs create_window to have succeeded. Failures are carried in ok rather than returned at once,
// so the property set is destroyed on each path.
bool create_renderer() {
  if (g_window == nullptr) return false;
  const SDL_PropertiesID props = SDL_CreateProperties();
  bool ok = SDL_SetPointerProperty(props, SDL_PROP_RENDERER_CREATE_WINDOW_POINTER, g_window);
  if (ok && !SDL_SetNumberProperty(props, SDL_PROP_RENDERER_CREATE_PRESENT_VSYNC_NUMBER, -1)) {
    Log.error("Failed to set {}: {}", SDL_PROP_RENDERER_CREATE_PRESENT_VSYNC_NUMBER, SDL_GetError());
    ok = false;
  }
  if (ok) {
    g_renderer = SDL_CreateRendererWithProperties(props);
    if (g_renderer == nullptr) {
      Log.error("Failed to create renderer: {}", SDL_GetError());
      ok = false;
    }
  }
  SDL_DestroyProperties(props);
  return ok;
}

void show_window() {
  if (g_window != nullptr && !SDL_ShowWindow(g_window)) Log.warn("Failed to show window: {}", SDL_GetError());
}

void destroy_window() {
  // The renderer is bound to the window and has to go first. Clearing both pointers makes a second
  // call do nothing.
  if (g_renderer != nullptr) {
    SDL_DestroyRenderer(g_renderer);
    g_renderer = nullptr;
  }
  if (g_window != nullptr) {
    SDL_DestroyWindow(g_window);
    g_window = nullptr;
  }
}

void shutdown() {
  // The watch and window are released while SDL is still running; SDL_Quit comes last. The state
  // reset in between lets a later start begin with no recorded size and no focus seen.
  if (g_eventWatch) {
    SDL_RemoveEventWatch(event_watch, nullptr);
    g_eventWatch = false;
  }
  destroy_window();
  if (!SDL_EnableScreenSaver()) Log.warn("Error enabling screensaver: {}", SDL_GetError());
  g_events.clear();
  g_eventStrings.clear();
  g_windowSize = DoredoWindowSize{};
  g_gotFocus = false;
  g_lastPaused = false;
  SDL_Quit();
}

SDL_Window* get_sdl_window() { return g_window; }
SDL_Renderer* get_sdl_renderer() { return g_renderer; }

// Works from its arguments alone. A positive scale sizes the frame buffer from the console size in
// the window's shape; otherwise it takes the pixel size. Aspect fit then shrinks one side to the
// console's shape.
DoredoWindowSize compute_window_size(uint32_t width, uint32_t height, uint32_t pixel_width, uint32_t pixel_height,
                                     float scale, float frame_buffer_scale, bool aspect_fit, uint32_t console_width,
                                     uint32_t console_height) {
  uint32_t fb_w = pixel_width, fb_h = pixel_height;
  if (frame_buffer_scale > 0.f) {
    const double cw = console_width, ch = console_height;
    const double a = pixel_height != 0 ? static_cast<double>(pixel_width) / pixel_height : 0.0;
    if (cw > 0 && ch > 0 && a > 0) {
      // Wide window: height comes from the console. Console 640 by 480, scale 2 and pixels 1920 by
      // 1080 give 960 high and 960 * 1.7778 = 1707 wide. A tall 1080 by 1920 window takes the
      // other branch: 1280 wide, 2276 high.
      if (a >= cw / ch) {
        fb_h = round_size(frame_buffer_scale * ch);
        fb_w = round_size(fb_h * a);
      } else {
        fb_w = round_size(frame_buffer_scale * cw);
        fb_h = round_size(fb_w / a);
      }
    } else {
      // Without a usable window or console shape there is no ratio to apply, so the console size
      // is taken unscaled, with each side at least 1.
      fb_w = std::max<uint32_t>(console_width, 1);
      fb_h = std::max<uint32_t>(console_height, 1);
    }
  }
  if (aspect_fit && console_width != 0 && console_height != 0) {
    if (fb_w > 0 && fb_h > 0) {
      const double c = static_cast<double>(console_width) / console_height;
      // Continuing the example, 1707 by 960 is wider than 4:3, so the width drops to 1280. In the
      // tall case 1280 by 2276 keeps its width and the height drops to 960.
      if (static_cast<double>(fb_w) / fb_h > c) {
        fb_w = round_size(c * fb_h);
      } else {
        fb_h = round_size(fb_w / c);
      }
    } else {
      fb_w = std::max<uint32_t>(fb_w, 1);
      fb_h = std::max<uint32_t>(fb_h, 1);
    }
  }
  return DoredoWindowSize{width, height, fb_w, fb_h, pixel_width, pixel_height, scale};
}

void set_console_size_source(void (*source)(uint32_t*, uint32_t*)) { g_consoleSize = source; }

DoredoWindowSize get_window_size() {
  int w = 0, h = 0, pw = 0, ph = 0;
  if (!SDL_GetWindowSize(g_window, &w, &h)) Log.fatal("Failed to get window size: {}", SDL_GetError());
  if (!SDL_GetWindowSizeInPixels(g_window, &pw, &ph)) {
    Log.fatal("Failed to get window size in pixels: {}", SDL_GetError());
  }
  uint32_t cw = 0, ch = 0;
  // The console size affects the result only with scaling or aspect fit on, so the source is not
  // called otherwise.
  if (g_frameBufferScale > 0.f || g_frameBufferAspectFit) console_size(&cw, &ch);
  return compute_window_size(static_cast<uint32_t>(w), static_cast<uint32_t>(h), static_cast<uint32_t>(pw),
                             static_cast<uint32_t>(ph), SDL_GetWindowDisplayScale(g_window), g_frameBufferScale,
                             g_frameBufferAspectFit, cw, ch);
}

// Returns the frame's events as an array ended by DOREDO_NONE; no count is given, so callers read
// up to that entry. Even an idle frame yields a valid pointer.
const DoredoEvent* poll_events() {
  g_events.clear();
  g_eventStrings.clear();
  // Clears the last frame's wheel movement, which would otherwise persist when no new wheel event
  // arrives.
  gamepad::set_mouse_scroll(0.0f, 0.0f);
  SDL_Event event;
  if (is_paused()) {
    // While paused this blocks until an event arrives, so the program does not spin. The loop
    // below then drains whatever else is queued.
    if (SDL_WaitEvent(&event)) {
      process(event);
    } else {
      Log.warn("SDL_WaitEvent failed: {}", SDL_GetError());
    }
  }
  while (SDL_PollEvent(&event)) process(event);
  input::reconcile();
  input::sdl::update_cursor();
  add(DOREDO_NONE);
  return g_events.data();
}

// Not a pure query: it may set g_gotFocus. Without a window, with no surface or while hidden, the
// answer is true whatever the pauseOnFocusLost setting.
bool is_paused() {
  if (g_window == nullptr || g_backgrounded || !g_surfaceReady) return true;
  const SDL_WindowFlags flags = SDL_GetWindowFlags(g_window);
  if (flags & SDL_WINDOW_HIDDEN) return true;
  if (!g_gotFocus) {
    g_gotFocus = (flags & SDL_WINDOW_INPUT_FOCUS) != 0;
    return false;
  }
  if (g_config.pauseOnFocusLost) {
    return !((flags & SDL_WINDOW_INPUT_FOCUS) != 0 && (flags & SDL_WINDOW_MINIMIZED) == 0);
  }
  return false;
}

// Looser than is_paused: hidden, minimized or unfocused windows still count as presentable.
bool is_presentable() { return g_window != nullptr && !g_backgrounded && g_surfaceReady; }

bool is_minimized() { return g_window != nullptr && (SDL_GetWindowFlags(g_window) & SDL_WINDOW_MINIMIZED) != 0; }

void set_surface_ready(bool ready) {
  g_surfaceReady = ready;
  time::internal::set_pause_reason(time::PauseReason::Surface, !ready);
}

bool push_custom_event(CustomEvent kind) {
  if (g_sdlCustomEventsStart == 0) return false;
  SDL_Event ev{};
  ev.type = g_sdlCustomEventsStart + static_cast<uint32_t>(kind);
  return SDL_PushEvent(&ev);
}

// Defers the resize to the event pump, so the swap chain changes inside poll_events rather than in
// the middle of the caller's work. The pushed event also wakes a paused SDL_WaitEvent.
void request_frame_buffer_resize() {
  if (g_window != nullptr && !push_custom_event(CustomEvent::FutureResize)) {
    Log.warn("Failed to push SDL event for future resize: {}", SDL_GetError());
  }
}

void set_frame_buffer_scale(float scale) {
  // Negative values become 0, which selects the window's own pixel size. Clamping before the
  // comparison means -1 causes no resize when the scale is already 0.
  if (scale < 0.f) scale = 0.f;
  if (scale == g_frameBufferScale) return;
  g_frameBufferScale = scale;
  if (g_window != nullptr) request_frame_buffer_resize();
}

void set_frame_buffer_aspect_fit(bool fit) {
  if (fit == g_frameBufferAspectFit) return;
  g_frameBufferAspectFit = fit;
  if (g_window != nullptr) request_frame_buffer_resize();
}

void set_title(const char* title) {
  if (!SDL_SetWindowTitle(g_window, title)) Log.warn("Failed to set window title: {}", SDL_GetError());
}

void set_fullscreen(bool fullscreen) {
  if (!SDL_SetWindowFullscreen(g_window, fullscreen)) {
    Log.warn("Failed to set window fullscreen: {}", SDL_GetError());
  }
}

bool get_fullscreen() { return g_window != nullptr && (SDL_GetWindowFlags(g_window) & SDL_WINDOW_FULLSCREEN) != 0; }

void set_window_size(uint32_t width, uint32_t height) {
  // A maximized or minimized window is restored first, since a new size is meant for its normal
  // state. Failure is only logged and the resize is still tried.
  if (!SDL_RestoreWindow(g_window)) Log.warn("Failed to un-maximize window: {}", SDL_GetError());
  if (!SDL_SetWindowSize(g_window, static_cast<int>(width), static_cast<int>(height))) {
    Log.warn("Failed to set window size: {}", SDL_GetError());
  }
}

void set_window_position(uint32_t x, uint32_t y) {
  if (!SDL_SetWindowPosition(g_window, static_cast<int>(x), static_cast<int>(y))) {
    Log.warn("Failed to set window position: {}", SDL_GetError());
  }
}

void center_window() {
  if (!SDL_SetWindowPosition(g_window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED)) {
    Log.warn("Failed to center window: {}", SDL_GetError());
  }
}

void set_background_input(bool enabled) { SDL_SetHint("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", enabled ? "1" : "0"); }

}  // namespace doredo::window
