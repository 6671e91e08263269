// The flash and menu self-tests on the window thread.
#include "studio/self_tests.h"

#include <SDL3/SDL_events.h>
#include <SDL3/SDL_timer.h>
#include <SDL3/SDL_video.h>

#include <vector>

#include "studio/commands.h"
#include "studio/hit.h"
#include "studio/linux/popup_menu.h"
#include "studio/log.h"
#include "studio/paint.h"
#include "studio/test_pictures.h"
#include "studio/win_state.h"
#include "studio/window.h"

namespace studio {

namespace {

int g_flash_ticks = 0;

// The window's own composed frame, judged with the tab it shows.
void judge_frame() {
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  if (window_picture(rgba, w, h)) flash_test_frame(rgba.data(), w, h, g.tab);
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
  look_at_next_menu(kMenuLookMs, menu_looked);
  click(command);
  // A command that opened no menu still leaves its picture, of the window alone.
  if (!menu_was_looked_at()) {
    logf(Level::Info, "test", "menu test: command %d opened no menu", command);
    menu_looked(ShotPart{});
  }
  close_current_window();
}

void flash_test_arm(uint32_t window, int flips) {
  if (flips <= 0 || !window) return;
  if (SDL_Window* w = SDL_GetWindowFromID(window)) SDL_MaximizeWindow(w);
  window_timers().set(window, kFlashStartTimer, kFlashStartMs, SDL_GetTicks());
}

void flash_test_step(int timer, int flips, int watch_s) {
  if (timer == kFlashStartTimer) {
    window_timers().kill(g.window, kFlashStartTimer);
    SDL_Window* w = SDL_GetWindowFromID(g.window);
    SDL_Rect area{};
    if (!w || !SDL_GetWindowPosition(w, &area.x, &area.y) || !SDL_GetWindowSizeInPixels(w, &area.w, &area.h)) return;
    if (!flash_test_start(flips, area)) return;
    g_flash_ticks = 0;
    judge_frame();
    window_timers().set(g.window, kFlashTimer, kFlashTickMs, SDL_GetTicks());
    return;
  }
  if (timer != kFlashTimer || !flash_test_running()) return;
  ++g_flash_ticks;
  const bool watch = watch_s > 0;
  const bool over = watch ? int64_t(g_flash_ticks) * kFlashTickMs >= int64_t(watch_s) * 1000 : g_flash_ticks > 2 * flips;
  if (over) {
    window_timers().kill(g.window, kFlashTimer);
    judge_frame();
    flash_test_finish();
    if (!watch) {
      // Every window goes as if each was closed.
      SDL_Event quit{};
      quit.type = SDL_EVENT_QUIT;
      SDL_PushEvent(&quit);
    }
    return;
  }
  // Flip between the Overview and the Moves (a watch only looks), judging what the window
  // composed each time.
  if (!watch) click(HIT_TAB + (g.tab == 0 ? 1 : 0));
  judge_frame();
}

}  // namespace studio
