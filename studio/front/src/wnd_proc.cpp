#include "studio/wnd_proc.h"

#include <SDL3/SDL_timer.h>

#include <cmath>

#include "pc_update.h"
#include "studio/keys.h"
#include "studio/log.h"
#include "studio/perf_timer.h"
#include "studio/place.h"
#include "studio/prefs.h"
#include "studio/win_state.h"
#include "studio/window.h"

namespace studio {

namespace {

// Some studio window has the focus; the first gain after none is the program's activation.
int g_focused = 0;

void set_min_size(SDL_Window* window) {
  SDL_SetWindowMinimumSize(window, int(std::lround(kMinTrackW * g.scale)), int(std::lround(kMinTrackH * g.scale)));
}

// The game program may have changed the shared settings while the studio was in the
// background: its theme and the updater's choices are taken again.
void program_activated() {
  const int theme_was = g.prefs.theme_setting;
  const bool check_was = g.prefs.update_check, auto_was = g.prefs.update_auto;
  read_shared_settings(shared_settings_file(), g.prefs);
  if (g.prefs.theme_setting != theme_was && g.prefs.studio_theme < 0) apply_theme_all();
  if (g.prefs.update_check != check_was || g.prefs.update_auto != auto_was) {
    if (perf_update_on()) {
      pc_update_set_auto_download(g.prefs.update_auto ? 1 : 0);
      pc_update_check(g.prefs.update_check ? 1 : 0);
    }
    repaint_all();
  }
}

}  // namespace

void window_made(SDL_Window* window, bool no_view) {
  g.scale = window_scale(window);
  set_min_size(window);
  if (no_view) logf(Level::Info, "viewer", "3D view: turned off (--no-3d)");
  else g.viewer = make_view_handle(g.window);
  apply_theme();
}

bool window_event(const SDL_Event& e) {
  SDL_Window* window = SDL_GetWindowFromID(g.window);
  switch (e.type) {
    case SDL_EVENT_WINDOW_RESIZED:
    case SDL_EVENT_WINDOW_PIXEL_SIZE_CHANGED:
      note_window_rect();
      invalidate_window(g.window);
      return true;
    case SDL_EVENT_WINDOW_MAXIMIZED:
    case SDL_EVENT_WINDOW_MINIMIZED:
    case SDL_EVENT_WINDOW_RESTORED:
      note_window_rect();
      invalidate_window(g.window);
      if (!modal() && g.place_seen.valid)
        log_window_place(e.type == SDL_EVENT_WINDOW_MAXIMIZED   ? "maximised"
                         : e.type == SDL_EVENT_WINDOW_MINIMIZED ? "minimised"
                                                                : "restored");
      return true;
    case SDL_EVENT_WINDOW_MOVED:
      note_window_rect();
      window_timers().set(g.window, kMoveEndTimer, kMoveEndMs, SDL_GetTicks());
      return true;
    case SDL_EVENT_WINDOW_DISPLAY_SCALE_CHANGED:
      if (window) {
        const float was = g.scale;
        g.scale = window_scale(window);
        if (g.scale != was) {
          set_min_size(window);
          apply_theme();  // the icons for the new scale
          invalidate_window(g.window);
          logf(Level::Info, "dpi", "now %.0f%%", 100.0 * double(g.scale));
        }
      }
      return true;
    case SDL_EVENT_WINDOW_FOCUS_GAINED:
      if (g_focused++ == 0) program_activated();
      return true;
    case SDL_EVENT_WINDOW_FOCUS_LOST:
      if (g_focused > 0) --g_focused;
      return true;
    case SDL_EVENT_WINDOW_EXPOSED:
      return true;
    default:
      return key_event(e);
  }
}

void window_move_ended() {
  window_timers().kill(g.window, kMoveEndTimer);
  log_window_place("moved or resized");
}

void wnd_proc_reset() { g_focused = 0; }

}  // namespace studio
