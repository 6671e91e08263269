// Further windows, their starting tabs, the repaint of all windows and the tab drag's end.
#include <SDL3/SDL_hints.h>
#include <SDL3/SDL_video.h>

#include <algorithm>
#include <cmath>

#include "studio/lang.h"
#include "studio/log.h"
#include "studio/win_state.h"
#include "studio/window.h"

namespace studio {

const NewWindowTabs* g_new_window = nullptr;
TabDrag g_drag;

namespace {

WindowMadeHook g_window_made = nullptr;

// A window's size and corner when the studio has none to follow.
constexpr int kFirstW = 1280, kFirstH = 800;

size_t open_tabs() {
  size_t n = 0;
  for (const WindowSlot& s : g_windows) n += s.active ? g.page_tabs.size() : s.parked.page_tabs.size();
  return n;
}

}  // namespace

void set_window_made_hook(WindowMadeHook hook) { g_window_made = hook; }

bool take_new_window_tabs() {
  const NewWindowTabs* init = g_new_window;
  if (!init || init->tabs.empty()) return false;
  const size_t n = init->tabs.size();
  g.page_tabs = init->tabs;
  g.tab_hist = init->hist;
  g.tab_pos = init->pos;
  // A record with fewer histories than tabs gives each missing one the tab's page alone.
  g.tab_hist.resize(n);
  g.tab_pos.resize(n, 0);
  for (size_t k = 0; k < n; ++k) {
    if (g.tab_hist[k].empty()) g.tab_hist[k] = {g.page_tabs[k]};
    g.tab_pos[k] = std::clamp(g.tab_pos[k], 0, int(g.tab_hist[k].size()) - 1);
  }
  g.tab_sel.assign(n, 0);
  g.cur_tab = std::clamp(init->cur, 0, int(n) - 1);
  return true;
}

uint32_t open_window(const NewWindowTabs& init) {
  SDL_Window* from = SDL_GetWindowFromID(g.window);
  int x = 0, y = 0, w = kFirstW, h = kFirstH;
  bool placed = false;
  if (from && SDL_GetWindowPosition(from, &x, &y) && SDL_GetWindowSize(from, &w, &h)) {
    const int off = int(std::lround(32.0 * double(g.scale)));
    x += off, y += off;
    placed = true;
  }
  if (init.has_at) x = init.at_x, y = init.at_y, placed = true;
  // A tab dropped near a screen's edge, or a window as large as the screen, would open
  // partly off it: the new window lies wholly on the screen it is dropped on, its corner
  // where the tab was dropped while it can stay there (smaller, so that it does not hide
  // the window it came from). A screenshot run's windows keep their place (they stand off
  // the desktop on purpose).
  SDL_Rect work{};
  if (placed && g.screenshot.empty() && work_area_of(SDL_Rect{x, y, w, h}, work)) {
    const int min_w = int(std::lround(kWindowMinW * double(g.scale)));
    const int min_h = int(std::lround(kWindowMinH * double(g.scale)));
    const SDL_Rect fitted =
        init.has_at ? fit_at_corner(SDL_Rect{x, y, w, h}, work, min_w, min_h) : fit_into(SDL_Rect{x, y, w, h}, work);
    x = fitted.x, y = fitted.y, w = fitted.w, h = fitted.h;
  }
  g_new_window = &init;
  const SDL_Point at{x, y};
  SDL_Window* made = create_window(narrow(tx("studio.app.title")).c_str(), w, h, placed ? &at : nullptr);
  uint32_t id = 0;
  if (made) {
    id = SDL_GetWindowID(made);
    SDL_SetWindowSize(made, w, h);  // the same size as the window it came from
    window_added(id);
    g.scale = window_scale(made);
    const bool brought = take_new_window_tabs();
    if (g_window_made) g_window_made(made, brought);
  }
  g_new_window = nullptr;
  if (made) {
    // A screenshot run's windows never take the focus from the desktop.
    const bool quiet = !g.screenshot.empty();
    if (quiet) SDL_SetHint(SDL_HINT_WINDOW_ACTIVATE_WHEN_SHOWN, "0");
    SDL_ShowWindow(made);
    if (quiet) SDL_ResetHint(SDL_HINT_WINDOW_ACTIVATE_WHEN_SHOWN);
  }
  logf(Level::Info, "window", "new window (%zu open), %zu tabs", g_windows.size(), init.tabs.size());
  if (made) log_window_place("opened");
  log_note_open(int(g_windows.size()), int(open_tabs()));
  return id;
}

void repaint_all() {
  for (const WindowSlot& s : g_windows) invalidate_window(s.window);
}

void drag_end() {
  if (g_drag.active) {
    g.viewer.set_paused(false);
    for (WindowSlot& s : g_windows) {
      if (!s.active) s.parked.viewer.set_paused(false);
    }
  }
  if (g_drag.preview) SDL_DestroyWindow(g_drag.preview);
  const uint32_t dock = g_drag.dock;
  g_drag = TabDrag();
  if (dock != 0) invalidate_window(dock);
}

}  // namespace studio
