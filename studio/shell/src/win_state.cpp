// The current window's state, the parked ones, and the placement line.
#include "studio/win_state.h"

#include <cmath>
#include <utility>

#include <SDL3/SDL_video.h>

#include "studio/lang.h"
#include "studio/log.h"
#include "studio/place.h"

namespace studio {

// Holds the current window's state in g and the other windows' states parked in their slots of
// g_windows. A switch swaps states by moving them: the outgoing one goes into its slot, then the
// incoming one comes out of its own. The active slot's parked member is therefore a blank that
// travels along with the switches. g.window and g.win_no arrive with the state, so code that works
// on another window has to call activate first. The rest answers questions about the current
// window's tabs and records where that window stands on the desktop.
App g;
std::vector<WindowSlot> g_windows;
int g_windows_opened = 0;

namespace {

void swap_state(WinState& a, WinState& b) {
  WinState t = std::move(a);
  a = std::move(b);
  b = std::move(t);
}

// The swaps touch just this base part of g; what App adds to it stays shared between the windows.
WinState& state_of_g() { return static_cast<WinState&>(g); }

}  // namespace

// Pages -11 to -17 become 1 to 7: -10 - (-11) is 1 and -10 - (-17) is 7. tab_label uses the result
// as an index into kEditors.
std::optional<int> page_editor(int page) {
  if (page >= -17 && page <= -11) return -10 - page;
  return std::nullopt;
}

// An unknown id returns false before anything has moved, so the current window stays current. Zero
// counts as success and changes nothing.
bool activate(uint32_t window) {
  if (window == 0 || window == g.window) return true;
  WindowSlot* found = nullptr;
  for (WindowSlot& s : g_windows) {
    if (s.window == window) found = &s;
  }
  if (found == nullptr) return false;
  // The outgoing state must be parked before the incoming one is fetched. In the other order it
  // would land in the slot of the window being activated.
  for (WindowSlot& s : g_windows) {
    if (!s.active) continue;
    swap_state(s.parked, state_of_g());
    s.active = false;
  }
  swap_state(found->parked, state_of_g());
  found->active = true;
  log_set_window(g.win_no);
  publish_place();
  return true;
}

// The first window keeps whatever g already holds; a later one starts with the blank state from
// the slot that was active.
void window_added(uint32_t window) {
  if (!g_windows.empty()) {
    for (WindowSlot& s : g_windows) {
      if (!s.active) continue;
      swap_state(s.parked, state_of_g());
      s.active = false;
    }
  }
  g.window = window;
  WindowSlot slot;
  slot.window = window;
  slot.active = true;
  g_windows.push_back(std::move(slot));
  // Closing does not lower the count: after w2 closes, the next window is w3.
  g.win_no = ++g_windows_opened;
  log_set_window(g.win_no);
  // A window opens without tabs of its own yet; the one-second count takes them up.
  log_note_open(int(g_windows.size()), 0);
}

// Removes the active window, so the one being closed has to be activated first. The front slot
// then takes over.
void window_removed() {
  // Read now, because the reset below wipes the number that the log line needs.
  const int closed = g.win_no;
  for (size_t i = 0; i < g_windows.size(); ++i) {
    if (g_windows[i].active) {
      g_windows.erase(g_windows.begin() + long(i));
      break;
    }
  }
  state_of_g() = WinState();
  if (!g_windows.empty()) {
    swap_state(g_windows[0].parked, state_of_g());
    g_windows[0].parked = WinState();
    g_windows[0].active = true;
    log_set_window(g.win_no);
  }
  publish_place();
  // The last window's close is the program's end, which its own "closed" line says.
  if (!g_windows.empty()) logf(Level::Info, "window", "w%d closed (%zu open)", closed, g_windows.size());
}

// With three history entries and position 2, a step of 1 gives 3 and is refused, while -1 gives 1
// and is allowed.
bool can_go(int step) {
  const int t = g.cur_tab;
  if (t < 0 || size_t(t) >= g.tab_pos.size() || size_t(t) >= g.tab_hist.size()) return false;
  const long q = long(g.tab_pos[size_t(t)]) + step;
  return q >= 0 && size_t(q) < g.tab_hist[size_t(t)].size();
}

int cur_page() {
  return g.cur_tab >= 0 && size_t(g.cur_tab) < g.page_tabs.size() ? g.page_tabs[size_t(g.cur_tab)] : kHome;
}

// Negative page numbers are the studio's own pages; having no valid current tab counts as one too.
bool on_app_page() {
  return g.cur_tab < 0 || size_t(g.cur_tab) >= g.page_tabs.size() || g.page_tabs[size_t(g.cur_tab)] < 0;
}

// Ascending tab indices. The current tab is included even when it is not flagged, and tab_sel may
// be shorter than page_tabs.
std::vector<int> sel_list() {
  std::vector<int> out;
  for (size_t t = 0; t < g.page_tabs.size(); ++t) {
    if (int(t) == g.cur_tab || (t < g.tab_sel.size() && g.tab_sel[t])) out.push_back(int(t));
  }
  return out;
}

std::u16string tab_label(int idx) {
  if (const std::optional<int> ed = page_editor(idx)) {
    return tx((std::string("studio.editor.") + kEditors[*ed]).c_str());
  }
  if (idx == kHome) return tx("studio.home.tab");
  if (idx == kSettings) return tx("studio.settings.title");
  if (idx >= 0 && size_t(idx) < g.all.size()) return g.all[size_t(idx)].name;
  return {};
}

void note_window_rect() {
  SDL_Window* w = SDL_GetWindowFromID(g.window);
  if (w == nullptr) return;
  const SDL_WindowFlags flags = SDL_GetWindowFlags(w);
  // Minimised leaves both the flag and the rectangle alone; maximised updates the flag but keeps
  // the last normal rectangle.
  if (flags & SDL_WINDOW_MINIMIZED) return;  // keeps whether it comes back maximised
  g.restore_maximized = (flags & SDL_WINDOW_MAXIMIZED) != 0;
  if (g.restore_maximized) return;
  int x = 0, y = 0, width = 0, height = 0;
  if (!SDL_GetWindowPosition(w, &x, &y) || !SDL_GetWindowSize(w, &width, &height)) return;
  // Stored as edges, not as a size: 800 x 600 at 100,50 becomes 100, 50, 900, 650.
  g.normal[0] = x, g.normal[1] = y, g.normal[2] = x + width, g.normal[3] = y + height;
}

// Writes a line when the state, corner or size differs from the last one logged; a change of
// scaling alone writes none.
void log_window_place(const char* why) {
  SDL_Window* w = SDL_GetWindowFromID(g.window);
  if (w == nullptr) return;
  int x = 0, y = 0, width = 0, height = 0;
  if (!SDL_GetWindowPosition(w, &x, &y) || !SDL_GetWindowSize(w, &width, &height)) return;
  // The outer frame, as the placement compares it; a desktop without borders gives none.
  int top = 0, left = 0, bottom = 0, right = 0;
  if (SDL_GetWindowBordersSize(w, &top, &left, &bottom, &right)) {
    // With a top border of 30 and 1 on the other sides, 800 x 600 at 100,100 becomes 802 x 631 at
    // 99,70.
    x -= left, y -= top, width += left + right, height += top + bottom;
  }
  const SDL_WindowFlags flags = SDL_GetWindowFlags(w);
  const int state = (flags & SDL_WINDOW_MAXIMIZED) ? 3 : (flags & SDL_WINDOW_MINIMIZED) ? 2 : 0;
  PlaceSeen now{true, state, x, y, width, height};
  const PlaceSeen& was = g.place_seen;
  if (was.valid && was.state == now.state && was.left == now.left && was.top == now.top && was.width == now.width &&
      was.height == now.height) {
    return;
  }
  g.place_seen = now;
  // Counts from 1 in SDL's list order; 0 means the window's display was not found.
  int display = 0;
  const SDL_DisplayID mine = SDL_GetDisplayForWindow(w);
  int count = 0;
  if (SDL_DisplayID* displays = SDL_GetDisplays(&count)) {
    for (int i = 0; i < count; ++i) {
      if (displays[i] == mine) display = i + 1;
    }
    SDL_free(displays);
  }
  logf(Level::Info, "window", "place (%s): %d x %d at %d,%d, %s, on display %d, scaling %.0f%%", why, width, height, x,
       y,
       state == 3   ? "maximised"
       : state == 2 ? "minimised"
                    : "normal",
       display, double(g.scale) * 100.0);
}

void win_state_reset() {
  g_windows.clear();
  g_windows_opened = 0;
  static_cast<WinState&>(g) = WinState();
  // These fields are not covered by the WinState assignment above, so they are reset by name.
  g.prefs = Prefs();
  g.pal = Palette();
  g.pal.dark = true;
  g.settings_dir.clear(), g.root_dir.clear(), g.disc_path.clear(), g.ui_dir.clear();
  g.disc.reset();
  g.disc_serial = 0;
  g.load_error.clear();
  g.loading = g.load_stays = false;
  g.disc_lines.clear();
  g.region_disc_arg.clear();
  g.jp_disc.reset();
  g.jp_tried = false;
  g.jp_path.clear();
  g.all.clear(), g.by_index.clear(), g.style_of.clear();
  g.any_move = 0;
  g.target_loaded = -1;
  g.tl_x0 = g.tl_x1 = 0;
  g.tl_frames = 0;
  g.screenshot.clear();
  g.select_given = false;
  g.disc_forced = false;
  g.session.clear();
  g.crash_bar = g.disc_forced = false;
  g.form_at_start = 0;
  g.game_camera.clear();
  g.shot_model = false;
  g.report_prev = false;
}

}  // namespace studio
