// The flash and menu self-tests on the window thread.
#include "studio/self_tests.h"

#include <SDL3/SDL_events.h>
#include <SDL3/SDL_timer.h>
#include <SDL3/SDL_video.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "studio/commands.h"
#include "studio/hit.h"
#include "studio/layout.h"
#include "studio/log.h"
#include "studio/paint.h"
#include "studio/test_pictures.h"
#include "studio/win_state.h"
#include "studio/window.h"
#include "studio/wnd_proc.h"

namespace studio {

namespace {

int g_flash_ticks = 0;

// The test's three switches, read once a run: only the 3D view's stage is judged, what the
// ticks click, and whether they click through mouse events rather than by command.
struct FlashSwitches {
  bool stage = false;
  FlashKind kind = FlashKind::Tabs;
  bool mouse = false;
};

const FlashSwitches& flash_switches() {
  static const FlashSwitches s{std::getenv("VASK_FLASH_STAGE") != nullptr,
                               flash_kind_of(std::getenv("VASK_FLASH_KIND")),
                               std::getenv("VASK_FLASH_MOUSE") != nullptr};
  return s;
}

// The stage of the tab shown, cut to the page, in the window's pixels. The view draws into
// the page's own frame, so its area is this part of the window rather than a window of its
// own; empty on a tab without a stage.
SDL_Rect stage_pixels() {
  const Layout L = layout();
  Rect st{};
  if (g.tab == 0) st = L.stage;
  else if (preview_tab(g.tab)) st = L.mv.stage;
  const float x0 = std::max(L.page.x, st.x), x1 = std::min(L.page.x + L.page.w, st.x + st.w);
  const float y0 = std::max(L.page.y, st.y), y1 = std::min(L.page.y + L.page.h, st.y + st.h);
  if (st.w <= 0 || st.h <= 0 || x1 <= x0 || y1 <= y0) return SDL_Rect{};
  const int l = px(x0), t = px(y0);
  return SDL_Rect{l, t, px(x1) - l, px(y1) - t};
}

// The window's own composed frame (or only its stage), judged with the tab it shows.
void judge_frame() {
  ShotPart frame;
  if (!window_picture(frame.rgba, frame.at.w, frame.at.h)) return;
  if (!flash_switches().stage) {
    flash_test_frame(frame.rgba.data(), frame.at.w, frame.at.h, g.tab);
    return;
  }
  std::vector<uint8_t> cut;
  SDL_Rect got{};
  if (compose_shot({frame}, stage_pixels(), 0, cut, got)) flash_test_frame(cut.data(), got.w, got.h, g.tab);
}

// The selected species' last place in the shown list; 0 when it is not shown.
int selected_row() {
  int pos = 0;
  for (size_t k = 0; k < g.shown.size(); ++k)
    if (g.shown[k] == g.selected) pos = int(k);
  return pos;
}

// The press's release, handed over on the heap: the timer thread only posts it.
Uint32 release_left(void* event, SDL_TimerID, Uint32) {
  SDL_Event* up = static_cast<SDL_Event*>(event);
  SDL_PushEvent(up);
  delete up;
  return 0;
}

constexpr Uint32 kReleaseMs = 120;

// A left press on the middle of the command's area, as the mouse would make it, released
// 120 ms later. The events go to the window itself: the system pointer stays where the
// player left it, so there is nothing to put back. No area, no press.
void press_through_mouse(int command) {
  const HitArea* area = nullptr;
  for (const HitArea& a : g.hits)
    if (a.id == command) area = &a;
  if (!area) return;
  const float k = dips_per_point();
  SDL_Event e{};
  e.type = SDL_EVENT_MOUSE_MOTION;
  e.motion.windowID = g.window;
  e.motion.x = (area->r.x + area->r.w / 2) / k;
  e.motion.y = (area->r.y + area->r.h / 2) / k;
  const float x = e.motion.x, y = e.motion.y;
  SDL_PushEvent(&e);
  e = SDL_Event{};
  e.type = SDL_EVENT_MOUSE_BUTTON_DOWN;
  e.button.windowID = g.window;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.down = true;
  e.button.clicks = 1;
  e.button.x = x, e.button.y = y;
  SDL_PushEvent(&e);
  SDL_Event* up = new SDL_Event(e);
  up->type = SDL_EVENT_MOUSE_BUTTON_UP;
  up->button.down = false;
  if (!SDL_AddTimer(kReleaseMs, release_left, up)) {
    SDL_PushEvent(up);
    delete up;
  }
}

// The window's own picture with the open menu over it.
void menu_looked(const ShotPart& menu) {
  std::vector<ShotPart> parts(1);
  SDL_Window* w = SDL_GetWindowFromID(g.window);
  if (w && SDL_GetWindowPosition(w, &parts[0].at.x, &parts[0].at.y) &&
      window_picture(parts[0].rgba, parts[0].at.w, parts[0].at.h)) {
    if (menu.at.w > 0) parts.push_back(menu);
    drag_test_shot_of("menu_test.png", parts);
  }
}

void close_current_window() {
  SDL_Event close{};
  close.type = SDL_EVENT_WINDOW_CLOSE_REQUESTED;
  close.window.windowID = g.window;
  SDL_PushEvent(&close);
}

}  // namespace

void menu_test_arm(uint32_t window, int command) {
  if (command > 0 && window) window_timers().set(window, kMenuTestTimer, kMenuTestMs, SDL_GetTicks());
}

void menu_test_step(int command) {
  window_timers().kill(g.window, kMenuTestTimer);
  look_at_next_menu(menu_looked);
  click(command);
  // A command that opened no menu still leaves its picture, of the window alone.
  if (!menu_was_looked_at()) {
    logf(Level::Info, "test", "menu test: command %d opened no menu", command);
    menu_looked(ShotPart{});
  }
  close_current_window();
}

namespace {

// The test reads the current window's pixels (or its stage's) from now on.
void begin_flash_test(int flips) {
  SDL_Window* w = SDL_GetWindowFromID(g.window);
  SDL_Rect area{};
  if (!w || !SDL_GetWindowPosition(w, &area.x, &area.y) || !SDL_GetWindowSizeInPixels(w, &area.w, &area.h)) return;
  if (flash_switches().stage) {
    const SDL_Rect st = stage_pixels();
    area = SDL_Rect{area.x + st.x, area.y + st.y, st.w, st.h};
  }
  if (!flash_test_start(flips, area)) return;
  g_flash_ticks = 0;
  judge_frame();
  window_timers().set(g.window, kFlashTimer, kFlashTickMs, SDL_GetTicks());
}

}  // namespace

void flash_test_view_framed(int flips) {
  if (flips <= 0 || flash_test_running()) return;
  SDL_Window* w = SDL_GetWindowFromID(g.window);
  const bool maximised = w != nullptr && (SDL_GetWindowFlags(w) & SDL_WINDOW_MAXIMIZED) != 0;
  if (std::getenv("VASK_FLASH_MAX") == nullptr || maximised) return begin_flash_test(flips);
  // The window grows first; the test starts once the desktop has had time to redraw it.
  if (w != nullptr) SDL_MaximizeWindow(w);
  window_timers().set(g.window, kFlashStartTimer, kFlashStartMs, SDL_GetTicks());
}

void flash_test_step(int timer, int flips, int watch_s) {
  if (timer == kFlashStartTimer) {
    window_timers().kill(g.window, kFlashStartTimer);
    begin_flash_test(flips);
    return;
  }
  if (timer != kFlashTimer || !flash_test_running()) return;
  ++g_flash_ticks;
  const bool watch = watch_s > 0;
  const bool over =
      watch ? int64_t(g_flash_ticks) * kFlashTickMs >= int64_t(watch_s) * 1000 : g_flash_ticks > 2 * flips;
  if (over) {
    window_timers().kill(g.window, kFlashTimer);
    judge_frame();
    // The window that ran the clicks closes itself; the others stay. Its close is asked
    // before the result is written, so that it comes before anything asked after that.
    if (!watch) close_current_window();
    flash_test_finish();
    return;
  }
  // Flip between the Overview and the Moves (a watch only looks), judging what the window
  // composed each time.
  if (!watch) {
    const int command = flash_command(flash_switches().kind, g.tab, selected_row(), int(g.shown.size()), g_flash_ticks);
    if (flash_switches().mouse) press_through_mouse(command);
    else click(command);
  }
  judge_frame();
}

}  // namespace studio
