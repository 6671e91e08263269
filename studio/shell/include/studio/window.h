// The studio's top-level windows on SDL3, with what a window procedure had from the system:
// the display scale (DIPs), window timers kept in a table on the window thread and woken
// by SDL's wait, and application messages that carry one heap record each from a worker to
// the window thread.
#pragma once

#include <stdint.h>

#include <memory>
#include <vector>

#include <SDL3/SDL_events.h>
#include <SDL3/SDL_rect.h>
#include <SDL3/SDL_video.h>

namespace studio {

// A resizable hidden window of w x h DIPs at its display's scale, its top-left corner at
// `at` when given (else the desktop's choice); null (logged) when SDL has none.
SDL_Window* create_window(const char* title, int w, int h, const SDL_Point* at = nullptr, bool tool = false);
// The right edge and the top of the whole desktop, every display together, in desktop
// pixels; false when SDL knows no display.
bool desktop_right_top(int& right, int& top);
// The smallest a studio window may be made, in DIPs: the page's layout needs this much.
inline constexpr int kWindowMinW = 900, kWindowMinH = 600;

// `want` moved and shrunk as little as it takes to lie wholly inside `work`: a window
// larger than the work area takes the work area's size, one off it comes back to its edge.
SDL_Rect fit_into(SDL_Rect want, const SDL_Rect& work);
// A window that opens where the person put it (a dropped tab): its corner stays at that
// point and it is made smaller rather than moved, down to min_w x min_h; then fitted.
SDL_Rect fit_at_corner(SDL_Rect want, const SDL_Rect& work, int min_w, int min_h);
// The usable bounds of the display `want` (desktop coordinates) covers most, or of the
// display under the pointer when it covers none; false when SDL knows no display.
bool work_area_of(const SDL_Rect& want, SDL_Rect& work);
// `want` fitted into its work area (unchanged without one). A window is never made where
// the person can't see or reach all of it.
SDL_Rect fit_on_screen(const SDL_Rect& want);
// Device pixels per DIP: the display's scale (1 when SDL does not know it).
float window_scale(SDL_Window* window);
void window_pixels(SDL_Window* window, int& width, int& height);

// Asks the window thread to repaint the window (an expose event on its queue).
void invalidate_window(uint32_t window);

// Gives the system facts (Part of every log's start and report) the displays from SDL and
// the graphics adapter from the WebGPU device.
void register_diag_sources();

// Timers by window and id, each due every `ms` milliseconds from when it was set.
class TimerTable {
 public:
  struct Fired {
    SDL_WindowID window;
    int id;
  };
  // Sets or resets a timer; now is the caller's clock in ms.
  void set(SDL_WindowID window, int id, uint32_t ms, uint64_t now);
  void kill(SDL_WindowID window, int id);
  void kill_all(SDL_WindowID window);
  // How long the window thread may wait for events: -1 for ever, else ms until the next.
  int wait_ms(uint64_t now) const;
  // The timers due at `now`, each moved to its next time (a late tick fires once).
  std::vector<Fired> due(uint64_t now);
  // The same for one window's timers only (0: the thread's own), the others left due.
  int wait_ms_of(SDL_WindowID window, uint64_t now) const;
  std::vector<Fired> due_of(SDL_WindowID window, uint64_t now);
  size_t size() const { return timers_.size(); }

 private:
  struct Timer {
    SDL_WindowID window;
    int id;
    uint32_t ms;
    uint64_t next;
  };
  int wait_until(uint64_t now, const SDL_WindowID* only) const;
  std::vector<Fired> take_due(uint64_t now, const SDL_WindowID* only);
  std::vector<Timer> timers_;
};

// The window thread's timers.
TimerTable& window_timers();

// One record handed to the window thread. Its owner is whoever holds the pointer: the
// poster until the push succeeds, the receiver afterwards.
struct AppRecord {
  virtual ~AppRecord() = default;
};
// The SDL event type of application messages (registered once).
uint32_t app_event_type();
// Frees, when a worker thread's work ends, what SDL keeps for that thread (its error text):
// SDL frees it only for threads it made itself.
struct WorkerThreadScope {
  WorkerThreadScope() = default;
  WorkerThreadScope(const WorkerThreadScope&) = delete;
  WorkerThreadScope& operator=(const WorkerThreadScope&) = delete;
  ~WorkerThreadScope();
};
// Posts message `code` with the record to the window; a failed push frees the record here.
bool post_app_message(SDL_WindowID window, int32_t code, std::unique_ptr<AppRecord> record);
// The record of an application message event (empty for other events); the caller owns it.
std::unique_ptr<AppRecord> take_app_record(const SDL_Event& event);

}  // namespace studio
