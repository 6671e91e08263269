// SDL windows, window timers and application messages.
#include "studio/window.h"

#include <math.h>

#include <algorithm>

#include <SDL3/SDL_mouse.h>
#include <SDL3/SDL_properties.h>

#include "doredo/webgpu/gpu.hpp"
#include "studio/diag.h"
#include "studio/log.h"

namespace studio {
namespace {

// Wraps SDL's windows, displays and event queue for the studio, and keeps the table of window
// timers. Placement goes in two steps: work_area_of picks a display for a wanted rectangle, then
// fit_into or fit_at_corner brings the rectangle inside that display's usable area. The timer
// table runs no clock of its own: the caller passes in the time, asks how long it may wait, then
// collects what is due. Application messages travel as one registered SDL event type, and the
// record in them passes from poster to receiver. The display and adapter lists are handed to the
// diagnostics as functions.
std::vector<DisplayFacts> sdl_displays() {
  std::vector<DisplayFacts> out;
  int count = 0;
  SDL_DisplayID* ids = SDL_GetDisplays(&count);
  const SDL_DisplayID primary = SDL_GetPrimaryDisplay();
  for (int i = 0; ids && i < count; ++i) {
    SDL_Rect bounds{};
    if (!SDL_GetDisplayBounds(ids[i], &bounds)) continue;  // a display without bounds is skipped
    DisplayFacts d;
    d.w = bounds.w, d.h = bounds.h, d.x = bounds.x, d.y = bounds.y;
    if (const SDL_DisplayMode* mode = SDL_GetCurrentDisplayMode(ids[i]))
      d.hz = mode->refresh_rate > 0 ? (unsigned long)lroundf(mode->refresh_rate) : 0;
    const float scale = SDL_GetDisplayContentScale(ids[i]);
    d.scaling = scale > 0 ? unsigned(lroundf(scale * 100)) : 100;
    d.main = ids[i] == primary;
    out.push_back(d);
  }
  SDL_free(ids);
  return out;
}

// Dawn names the adapter and its driver; it has no figure for the adapter's own memory.
std::vector<GpuFacts> webgpu_adapters() {
  std::vector<GpuFacts> out;
  // Without a device the list stays empty.
  if (!doredo::webgpu::device()) return out;
  const doredo::webgpu::AdapterInfo& info = doredo::webgpu::adapter_info();
  GpuFacts g;
  g.name = info.device.empty() ? info.description : info.device;
  g.driver = info.description;
  g.software = info.adapterType == WGPUAdapterType_CPU;
  out.push_back(g);
  return out;
}

}  // namespace

// Queues an expose event instead of painting, so the repaint happens when the event loop reaches
// it.
void invalidate_window(uint32_t window) {
  SDL_Event e{};
  e.type = SDL_EVENT_WINDOW_EXPOSED;
  e.window.windowID = window;
  SDL_PushEvent(&e);
}

void register_diag_sources() { diag_set_sources(webgpu_adapters, sdl_displays); }

// On a work area of 1920 x 1040 at 0,0, an 800 x 600 window wanted at 1800,900 keeps its size and
// moves to 1120,440. An empty work area returns the wish unchanged.
SDL_Rect fit_into(SDL_Rect want, const SDL_Rect& work) {
  if (work.w <= 0 || work.h <= 0) return want;
  // The size comes first: once it is no larger than the work area, the right and bottom limits
  // below cannot fall under the lower bounds, which std::clamp requires.
  want.w = std::clamp(want.w, 1, work.w);
  want.h = std::clamp(want.h, 1, work.h);
  // 64-bit sums: a saved corner may be any int the session file held.
  const long long right = static_cast<long long>(work.x) + work.w - want.w;
  const long long bottom = static_cast<long long>(work.y) + work.h - want.h;
  want.x = int(std::clamp<long long>(want.x, work.x, right));
  want.y = int(std::clamp<long long>(want.y, work.y, bottom));
  return want;
}

// Shrinks before it moves, to keep the corner. On a work area 1920 wide at 0 with a minimum of
// 600, a window 800 wide at x 1200 becomes 720 wide and stays. At x 1500 there is room for 420, so
// it becomes 600 wide and fit_into moves it to 1320.
SDL_Rect fit_at_corner(SDL_Rect want, const SDL_Rect& work, int min_w, int min_h) {
  if (work.w <= 0 || work.h <= 0) return want;
  const long long room_w = static_cast<long long>(work.x) + work.w - want.x;
  const long long room_h = static_cast<long long>(work.y) + work.h - want.y;
  // The inner min stops a window already narrower than the minimum from being widened.
  if (room_w < want.w) want.w = int(std::max<long long>(room_w, std::min(want.w, min_w)));
  if (room_h < want.h) want.h = int(std::max<long long>(room_h, std::min(want.h, min_h)));
  return fit_into(want, work);
}

// Takes the display that shares the largest area with the wanted rectangle; on a tie the first
// listed wins. False means that no usable bounds were found.
bool work_area_of(const SDL_Rect& want, SDL_Rect& work) {
  int count = 0;
  SDL_DisplayID* displays = SDL_GetDisplays(&count);
  SDL_DisplayID best = 0;
  long long best_area = 0;
  for (int i = 0; displays && i < count; ++i) {
    SDL_Rect b{}, common{};
    if (!SDL_GetDisplayBounds(displays[i], &b) || !SDL_GetRectIntersection(&want, &b, &common)) continue;
    const long long area = static_cast<long long>(common.w) * common.h;
    if (area > best_area) best_area = area, best = displays[i];
  }
  SDL_free(displays);
  // Nothing overlaps, as with a place saved on a screen since unplugged: the display under the
  // mouse is tried, then the primary one.
  if (!best) {
    float mx = 0, my = 0;
    SDL_GetGlobalMouseState(&mx, &my);
    const SDL_Point p{int(mx), int(my)};
    best = SDL_GetDisplayForPoint(&p);
  }
  if (!best) best = SDL_GetPrimaryDisplay();
  return best && SDL_GetDisplayUsableBounds(best, &work);
}

// The two values may come from different displays. Neither is written when the result is false.
bool desktop_right_top(int& right, int& top) {
  int count = 0;
  SDL_DisplayID* displays = SDL_GetDisplays(&count);
  bool any = false;
  for (int i = 0; displays && i < count; ++i) {
    SDL_Rect b{};
    if (!SDL_GetDisplayBounds(displays[i], &b)) continue;
    // The first display sets the value outright, so a desktop lying wholly left of zero still
    // gives its true, negative edge.
    right = any ? std::max(right, b.x + b.w) : b.x + b.w;
    top = any ? std::min(top, b.y) : b.y;
    any = true;
  }
  SDL_free(displays);
  return any;
}

SDL_Rect fit_on_screen(const SDL_Rect& want) {
  SDL_Rect work{};
  return work_area_of(want, work) ? fit_into(want, work) : want;
}

// The window comes back hidden, and the caller has to show it. Without a corner its position is
// left to SDL; null means failure, already logged.
SDL_Window* create_window(const char* title, int w, int h, const SDL_Point* at, bool tool) {
  // The corner is given at creation: a hidden window moved later may be placed anew when shown.
  const SDL_PropertiesID props = SDL_CreateProperties();
  SDL_SetStringProperty(props, SDL_PROP_WINDOW_CREATE_TITLE_STRING, title);
  SDL_SetNumberProperty(props, SDL_PROP_WINDOW_CREATE_WIDTH_NUMBER, w);
  SDL_SetNumberProperty(props, SDL_PROP_WINDOW_CREATE_HEIGHT_NUMBER, h);
  SDL_SetNumberProperty(
      props, SDL_PROP_WINDOW_CREATE_FLAGS_NUMBER,
      SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIGH_PIXEL_DENSITY | SDL_WINDOW_HIDDEN | (tool ? SDL_WINDOW_UTILITY : 0));
  if (at) {
    SDL_SetNumberProperty(props, SDL_PROP_WINDOW_CREATE_X_NUMBER, at->x);
    SDL_SetNumberProperty(props, SDL_PROP_WINDOW_CREATE_Y_NUMBER, at->y);
  }
  SDL_Window* window = SDL_CreateWindowWithProperties(props);
  SDL_DestroyProperties(props);
  if (!window) {
    logf(Level::Error, "window", "no window: %s", SDL_GetError());
    return nullptr;
  }
  // The size asked for is in DIPs: at a display scale above 1 the window grows with it.
  const float scale = window_scale(window);
  // At scale 1.5 and density 1, a width of 1280 becomes 1920. Where the density already matches
  // the scale, as with 2 and 2, the size stays.
  if (scale != 1.0f && SDL_GetWindowPixelDensity(window) < scale) {
    SDL_SetWindowSize(window, int(float(w) * scale / SDL_GetWindowPixelDensity(window) + 0.5f),
                      int(float(h) * scale / SDL_GetWindowPixelDensity(window) + 0.5f));
  }
  return window;
}

// Falls back to 1 for a null window or a failed query, so the result can be used as a factor or
// divisor.
float window_scale(SDL_Window* window) {
  const float s = window ? SDL_GetWindowDisplayScale(window) : 0.0f;
  return s > 0 ? s : 1.0f;
}

void window_pixels(SDL_Window* window, int& width, int& height) {
  width = height = 0;
  if (window) SDL_GetWindowSizeInPixels(window, &width, &height);
}

TimerTable& window_timers() {
  static TimerTable table;
  return table;
}

// Window and id together are the key: setting an existing timer restarts it with the new interval
// instead of adding a second.
void TimerTable::set(SDL_WindowID window, int id, uint32_t ms, uint64_t now) {
  for (Timer& t : timers_) {
    if (t.window == window && t.id == id) {
      t.ms = ms;
      t.next = now + ms;
      return;
    }
  }
  timers_.push_back(Timer{window, id, ms, now + ms});
}

void TimerTable::kill(SDL_WindowID window, int id) {
  std::erase_if(timers_, [&](const Timer& t) { return t.window == window && t.id == id; });
}

void TimerTable::kill_all(SDL_WindowID window) {
  std::erase_if(timers_, [&](const Timer& t) { return t.window == window; });
}

// Returns -1 when no timer matches, 0 when one is already due, otherwise the milliseconds to the
// nearest, capped at the largest int.
int TimerTable::wait_until(uint64_t now, const SDL_WindowID* only) const {
  uint64_t next = UINT64_MAX;
  for (const Timer& t : timers_)
    if (!only || t.window == *only) next = std::min(next, t.next);
  if (next == UINT64_MAX) return -1;
  if (next <= now) return 0;
  return int(std::min<uint64_t>(next - now, 0x7FFFFFFF));
}

// The result holds copies, so timers may be set or killed while it is walked; one killed meanwhile
// still stands in that list. A 100 ms timer due at 1000 and collected at 1350 fires once and is
// next due at 1450. An interval of 0 counts as 1, so it is not due again at the same time.
std::vector<TimerTable::Fired> TimerTable::take_due(uint64_t now, const SDL_WindowID* only) {
  std::vector<Fired> out;
  for (Timer& t : timers_) {
    if (t.next > now || (only && t.window != *only)) continue;
    out.push_back(Fired{t.window, t.id});
    // A late tick fires once; the next one keeps the timer's rhythm from now.
    t.next = now + (t.ms ? t.ms : 1);
  }
  return out;
}

int TimerTable::wait_ms(uint64_t now) const { return wait_until(now, nullptr); }
std::vector<TimerTable::Fired> TimerTable::due(uint64_t now) { return take_due(now, nullptr); }
int TimerTable::wait_ms_of(SDL_WindowID window, uint64_t now) const { return wait_until(now, &window); }
std::vector<TimerTable::Fired> TimerTable::due_of(SDL_WindowID window, uint64_t now) { return take_due(now, &window); }

// SDL clears the storage of the calling thread, so the scope has to end on the worker thread
// itself.
WorkerThreadScope::~WorkerThreadScope() { SDL_CleanupTLS(); }

// Registered once, at the first call. SDL gives 0 when it has no event numbers left, and posting
// then fails.
uint32_t app_event_type() {
  static const uint32_t type = SDL_RegisterEvents(1);
  return type;
}

// False means that the record has been destroyed here, not handed back.
bool post_app_message(SDL_WindowID window, int32_t code, std::unique_ptr<AppRecord> record) {
  const uint32_t type = app_event_type();
  if (type == 0) return false;  // the record goes with the pointer
  SDL_Event e{};
  e.user.type = type;
  e.user.windowID = window;
  e.user.code = code;
  e.user.data1 = record.get();
  // SDL copies the event, so a local one will do. After a successful push another thread may
  // already have taken the record and freed it, so it must not be touched here again.
  if (!SDL_PushEvent(&e)) return false;
  record.release();  // the receiver owns it now
  return true;
}

// Call it once for an event: the raw pointer stays in the event, and a second call would create a
// second owner.
std::unique_ptr<AppRecord> take_app_record(const SDL_Event& event) {
  // If registration failed, the type is 0 and would match an event of type 0, hence the second
  // test.
  if (event.type != app_event_type() || event.type == 0) return nullptr;
  return std::unique_ptr<AppRecord>(static_cast<AppRecord*>(event.user.data1));
}

}  // namespace studio
