// Tab drags: reorder, tear-off, dock and the window's move.
#include "studio/tear_off.h"

#include <SDL3/SDL_events.h>
#include <SDL3/SDL_keyboard.h>
#include <SDL3/SDL_mouse.h>
#include <SDL3/SDL_timer.h>
#include <SDL3/SDL_video.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "studio/draw.h"
#include "studio/lang.h"
#include "studio/layout.h"
#include "studio/log.h"
#include "studio/paint.h"
#include "studio/tabs.h"
#include "studio/test_pictures.h"
#include "studio/win_state.h"
#include "studio/window.h"

#include "vask_core.h"

namespace studio {

// The index of the tab that the drag test presses first.
int g_drag_test = -1;

namespace {

// Which stage drag_test_step runs next; it goes up by one on each call.
int g_drag_stage = 0;
// The test's first window and the one its tear-off made; 0 while there is none.
uint32_t g_drag_main = 0, g_drag_new = 0;
// Where the test last moved the pointer, and so where its drop takes place.
SDL_Point g_drag_last{0, 0};

// The requests are only queued, so g_windows doesn't change under the loop.
void close_all_windows() {
  for (const WindowSlot& s : g_windows) {
    SDL_Event e{};
    e.type = SDL_EVENT_WINDOW_CLOSE_REQUESTED;
    e.window.windowID = s.window;
    SDL_PushEvent(&e);
  }
}

// A strip not drawn yet has no step of its own: a tab's usual width stands in.
constexpr float kTabStepFallback = 180;

float step_of(const WinState& s) { return s.strip_step > 0 ? s.strip_step : kTabStepFallback; }

// The window's client origin and its frame's top-left corner, desktop pixels.
bool window_corners(uint32_t id, SDL_Point& client, SDL_Point& frame) {
  // Without known borders the frame's corner is taken to be the client's. On false the frame is
  // left unset.
  SDL_Window* w = SDL_GetWindowFromID(id);
  if (!w || !SDL_GetWindowPosition(w, &client.x, &client.y)) return false;
  int top = 0, left = 0, bottom = 0, right = 0;
  if (!SDL_GetWindowBordersSize(w, &top, &left, &bottom, &right)) top = left = 0;
  frame = {client.x - left, client.y - top};
  return true;
}

// The active window's live state is in g and the others' is parked in their slots, so an active
// slot's parked copy must not be read. Null for an id that is no studio window.
WinState* state_of(uint32_t id) {
  for (WindowSlot& s : g_windows) {
    if (s.window == id) return s.active ? static_cast<WinState*>(&g) : &s.parked;
  }
  return nullptr;
}

void pause_views() {
  g.viewer.set_paused(true);
  for (WindowSlot& s : g_windows) {
    if (!s.active) s.parked.viewer.set_paused(true);
  }
}

// Turns a press into a drag: it settles which tabs travel, where the pointer holds the tab and
// where a window dropped outside will stand. It needs the source active, as it reads the strip's
// measures from g.
void start_drag() {
  TabDrag& d = g_drag;
  d.active = true;
  pause_views();
  const std::vector<int> sel = sel_list();
  // Pressing a selected tab takes the whole selection along; any other tab travels alone.
  d.tabs = std::find(sel.begin(), sel.end(), d.press_tab) != sel.end() ? sel : std::vector<int>{d.press_tab};
  SDL_Point client{}, frame{};
  window_corners(g.window, client, frame);
  // The tab is held where it was pressed, not where the pointer has gone by the drag's start.
  const float s = g.scale > 0 ? g.scale : 1.0f;
  // Desktop pixels become DIPs before the strip's measures are taken off. At scale 1.5, a press
  // 360 pixels into the client is at 240; with strip_x0 50 and a step of 180, tab 1 starts at 230
  // and is held 10 in.
  d.grab_dx = float(d.press_x - client.x) / s - (g.strip_x0 + float(d.press_tab) * step_of(g));
  d.win_off_x = d.press_x - frame.x, d.win_off_y = d.press_y - frame.y;
  // If every tab travels, the window itself moves, so the pointer keeps its exact offset from the
  // frame.
  if (d.tabs.size() == g.page_tabs.size()) {
    d.new_off_x = d.win_off_x, d.new_off_y = d.win_off_y;
  } else {
    // A new window starts unscrolled with the torn tab first, so adding tab_scroll gives the
    // strip's own start. The tab then appears under the pointer at the same hold, 18 DIPs down,
    // halfway into the 36 high strip.
    d.new_off_x = client.x - frame.x + int(std::lround((g.strip_x0 + g.tab_scroll + d.grab_dx) * g.scale));
    d.new_off_y = client.y - frame.y + int(std::lround(18 * g.scale));
  }
}

void find_dock(SDL_Point scr) {
  // Every early return leaves g_drag.dock at the 0 that drag_move set, meaning no dock.
  if (!desktop_coordinates()) return;
  const uint32_t w = studio_window_at(scr);
  if (w == 0 || w == g_drag.src) return;
  WinState* s = state_of(w);
  SDL_Point client{}, frame{};
  if (!s || !window_corners(w, client, frame)) return;
  const float scale = s->scale > 0 ? s->scale : 1.0f;
  const float x = float(scr.x - client.x) / scale, y = float(scr.y - client.y) / scale;
  // The strip is 36 high; 8 above and 16 below it still count as over it.
  if (y < -8 || y > 52) return;
  g_drag.dock = w;
  // Rounds to the nearest boundary between tabs: 2.6 steps into the strip gives 3, before tab 3.
  // The largest value is the tab count, which appends.
  g_drag.dock_at = std::clamp(int(std::lround((x - s->strip_x0) / step_of(*s))), 0, int(s->page_tabs.size()));
}

void show_chip(SDL_Point scr) {
  TabDrag& d = g_drag;
  const float s = g.scale > 0 ? g.scale : 1.0f;
  // The chip's window is made on first need, and drag_move then hides it over the strip instead of
  // making it again.
  if (!d.preview && !d.tabs.empty()) {
    const int pw = int(std::ceil((chip_width() + 2 * kChipMargin) * s));
    const int ph = int(std::ceil((kDragChipH + 2 * kChipMargin) * s));
    d.preview = make_chip_window(pw, ph, s, [](Canvas& c) { draw_chip(c); });
  }
  if (!d.preview) return;
  const int h = int(std::lround(kDragChipH * s)), m = int(std::lround(kChipMargin * s));
  // The hold is kept at least 8 from the chip's left edge and 10 from its right, so the pointer
  // stays on the chip when the tab was wider.
  const int gx = int(std::lround(std::clamp(d.grab_dx, 8.0f, chip_width() - 10) * s));
  // Over a dock the chip hangs 16 DIPs below the pointer, leaving the insertion mark in view;
  // elsewhere it is centred on the pointer's height.
  if (d.dock) SDL_SetWindowPosition(d.preview, scr.x, scr.y + int(std::lround(16 * s)) - m);
  else SDL_SetWindowPosition(d.preview, scr.x - gx - m, scr.y - h / 2 - m);
  if (SDL_GetWindowFlags(d.preview) & SDL_WINDOW_HIDDEN) {
    SDL_ShowWindow(d.preview);
    // What was put in a window before it was mapped never reaches the screen on X: the
    // chip's picture goes up again now that it shows (and on each exposure).
    SDL_UpdateWindowSurface(d.preview);
  }
}

// The desktop's pointer now, and whether its left button is down. The chip's own events
// are placed by it: the chip moves behind the pointer, and where it stood when X placed an
// event is no longer known.
SDL_Point desktop_pointer(bool* left = nullptr) {
  float x = 0, y = 0;
  const SDL_MouseButtonFlags buttons = SDL_GetGlobalMouseState(&x, &y);
  if (left) *left = (buttons & SDL_BUTTON_LMASK) != 0;
  return SDL_Point{int(std::lround(x)), int(std::lround(y))};
}

// The desktop point the drag last acted on.
SDL_Point g_drag_at{0, 0};

// A move of the pressed drag to the desktop point, in the source's client DIPs.
void follow(SDL_Point scr) {
  // drag_move works on the active window, so the source comes first. If it is gone, the drag ends.
  if (!activate(g_drag.src)) {
    drag_end();
    return;
  }
  SDL_Point client{}, frame{};
  window_corners(g.window, client, frame);
  const float s = g.scale > 0 ? g.scale : 1.0f;
  drag_move(scr, float(scr.x - client.x) / s, float(scr.y - client.y) / s);
}

// The left release of the pressed drag at the desktop point.
void release(SDL_Point scr) {
  if (!activate(g_drag.src)) {
    drag_end();
    return;
  }
  // The watch is stopped while g_drag.src still names its window, since the drop ends the drag.
  window_timers().kill(g_drag.src, kDragWatchTimer);
  drag_drop(scr);
}

}  // namespace

// Wayland doesn't tell clients where their windows stand on the desktop, so docking by position
// and placing new windows are left out there.
bool desktop_coordinates() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return !(driver && std::strcmp(driver, "wayland") == 0);
}

uint32_t studio_window_at(SDL_Point pt) {
  // The studio knows only its own windows' order: the one with the keyboard first, then
  // the others from the one opened last.
  std::vector<uint32_t> order;
  if (SDL_Window* focus = SDL_GetKeyboardFocus()) order.push_back(SDL_GetWindowID(focus));
  for (auto it = g_windows.rbegin(); it != g_windows.rend(); ++it) {
    if (std::find(order.begin(), order.end(), it->window) == order.end()) order.push_back(it->window);
  }
  // The source and the chip are skipped: the chip lies under the pointer for much of a drag and
  // would hide the window behind it.
  const uint32_t chip = g_drag.preview ? SDL_GetWindowID(g_drag.preview) : 0;
  for (uint32_t id : order) {
    if (id == g_drag.src || id == chip || !state_of(id)) continue;
    SDL_Window* w = SDL_GetWindowFromID(id);
    if (!w || (SDL_GetWindowFlags(w) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED))) continue;
    SDL_Point client{}, frame{};
    int width = 0, height = 0;
    if (!window_corners(id, client, frame) || !SDL_GetWindowSize(w, &width, &height)) continue;
    int top = 0, left = 0, bottom = 0, right = 0;
    // The window size covers the client area alone, so the borders are added to test the whole
    // frame, title bar included.
    if (!SDL_GetWindowBordersSize(w, &top, &left, &bottom, &right)) top = left = bottom = right = 0;
    const SDL_Rect r{frame.x, frame.y, width + left + right, height + top + bottom};
    if (SDL_PointInRect(&pt, &r)) return id;
  }
  return 0;
}

// Turns an event's window coordinates into a desktop point. If the window is gone, they are
// returned merely rounded.
SDL_Point event_point(SDL_WindowID window, float x, float y) {
  int wx = 0, wy = 0;
  if (SDL_Window* w = SDL_GetWindowFromID(window)) SDL_GetWindowPosition(w, &wx, &wy);
  return SDL_Point{wx + int(std::lround(x)), wy + int(std::lround(y))};
}

// Handles events that reach a window other than the source while a tab is pressed. True means the
// event is used up; false lets the ordinary handling have it, which includes the source's own
// motion and release.
bool drag_pointer_event(SDL_Event& e) {
  if (!g_drag.pressed) return false;
  const SDL_WindowID chip = g_drag.preview ? SDL_GetWindowID(g_drag.preview) : 0;
  switch (e.type) {
    case SDL_EVENT_WINDOW_EXPOSED:
      if (chip == 0 || e.window.windowID != chip) return false;
      SDL_UpdateWindowSurface(g_drag.preview);
      return true;
    case SDL_EVENT_MOUSE_MOTION:
      if (e.motion.windowID == g_drag.src) return false;
      follow(e.motion.windowID == chip ? desktop_pointer() : event_point(e.motion.windowID, e.motion.x, e.motion.y));
      return true;
    case SDL_EVENT_MOUSE_BUTTON_UP:
      if (e.button.button != SDL_BUTTON_LEFT || e.button.windowID == g_drag.src) return false;
      release(e.button.windowID == chip ? desktop_pointer() : event_point(e.button.windowID, e.button.x, e.button.y));
      return true;
    case SDL_EVENT_KEY_DOWN:
    case SDL_EVENT_KEY_UP:
      // A key pressed while the chip has the keyboard is readdressed to the source and then
      // handled as usual.
      if (chip != 0 && e.key.windowID == chip) e.key.windowID = g_drag.src;
      return false;
    default: return false;
  }
}

void drag_watch() {
  if (!g_drag.pressed || g_drag.src != g.window) {
    // A timer left from an earlier drag stops itself here.
    window_timers().kill(g.window, kDragWatchTimer);
    return;
  }
  // Input still on its way tells where the pointer went and whether the button came up;
  // only with none waiting is the desktop's own pointer the news.
  SDL_PumpEvents();
  if (SDL_HasEvents(SDL_EVENT_MOUSE_MOTION, SDL_EVENT_MOUSE_BUTTON_UP)) return;
  bool left = false;
  const SDL_Point at = desktop_pointer(&left);
  // With the button already up and no event to tell of it, the drag would hang; the drop is made
  // where the pointer is now.
  if (!left) {
    logf(Level::Info, "tabs", "the tab's release reached no window: dropped at %d,%d", at.x, at.y);
    release(at);
  } else if (g_drag.active && (at.x != g_drag_at.x || at.y != g_drag_at.y)) {
    // Reached only if the pointer has left the last point acted on, so a resting pointer causes no
    // repaint.
    follow(at);
  }
}

// Two less than a strip step, but at least 180: a step of 230 gives 228, a step of 125 gives 180.
float chip_width() { return std::max(180.0f, step_of(g) - 2); }

// Takes the pointer twice, as a desktop point and in the source's client DIPs, and needs the
// source active. The first moves only measure the distance; later ones choose between a place in
// the strip, a dock and a tear-off.
void drag_move(SDL_Point scr, float cx, float cy) {
  TabDrag& d = g_drag;
  g_drag_at = scr;
  const float s = g.scale > 0 ? g.scale : 1.0f;
  if (!d.active) {
    const long dx = scr.x - d.press_x, dy = scr.y - d.press_y;
    // A press becomes a drag once it is 6 DIPs away, compared as squares: at scale 1.5 the limit
    // is 81, or 9 pixels.
    if (dx * dx + dy * dy < std::lround(36 * s * s)) return;
    // The pressed tab may have been closed since the press.
    if (d.press_tab < 0 || size_t(d.press_tab) >= g.page_tabs.size()) return;
    start_drag();
  }
  const uint32_t old = d.dock;
  d.mouse_x = cx;
  d.dock = 0;
  int width = 0, height = 0;
  window_pixels(SDL_GetWindowFromID(g.window), width, height);
  // The strip holds on to the tab until the pointer is 30 above it, 30 below it or 30 past either
  // side, so a small slip doesn't tear it off.
  if (cy > -30 && cy < 66 && cx > -30 && cx < float(width) / s + 30) {
    d.torn = false;
    if (d.preview) SDL_HideWindow(d.preview);
    // insert counts places among the tabs that stay: with six tabs and two dragged it runs from 0
    // to 4.
    const int room = int(g.page_tabs.size()) - int(d.tabs.size());
    d.insert = std::clamp(int(std::lround((cx - d.grab_dx - g.strip_x0) / step_of(g))), 0, std::max(0, room));
  } else {
    d.torn = true;
    find_dock(scr);
    show_chip(scr);
  }
  // The dock just left must be painted again to lose its insertion mark.
  if (old && old != d.dock) invalidate_window(old);
  if (d.dock) invalidate_window(d.dock);
  invalidate_window(g.window);
}

// Ends the drag in one of five ways: a plain click, a dock in another window, a move of the whole
// window, a new window or a new place in the strip. The source must be active on entry.
void drag_drop(SDL_Point pt) {
  TabDrag& d = g_drag;
  if (!d.active) {
    if (d.clear_on_up) {
      std::fill(g.tab_sel.begin(), g.tab_sel.end(), 0);
      invalidate_window(g.window);
    }
    drag_end();
    return;
  }
  // What the drop needs is copied out of g_drag before drag_end, so nothing after it relies on the
  // drag's state.
  const std::vector<int> tabs = d.tabs;
  const uint32_t src = g.window;
  const float s = g.scale > 0 ? g.scale : 1.0f;
  if (d.torn && d.dock) {
    const uint32_t dock = d.dock;
    const int at = d.dock_at;
    drag_end();
    // The dock window's room is known before anything leaves the source: a full window
    // takes nothing and the tabs stay where they were.
    if (!activate(dock)) return;
    // tabs_fit counts the active window's tabs, hence the switch to the dock and back.
    const bool fits = tabs_fit(tabs.size(), "dock");
    activate(src);
    if (!fits) return;
    std::vector<TabRec> recs = take_tabs(tabs, true);
    if (recs.empty()) return;
    place_children();
    invalidate_window(src);
    activate(dock);
    put_tabs(recs, at);
    if (SDL_Window* w = SDL_GetWindowFromID(dock)) SDL_RaiseWindow(w);
    // The source is looked at once more to see whether it was emptied; the dock is active when the
    // drop is done.
    activate(src);
    if (g.page_tabs.empty()) {
      SDL_Event e{};
      e.type = SDL_EVENT_WINDOW_CLOSE_REQUESTED;
      e.window.windowID = src;
      SDL_PushEvent(&e);
    }
    activate(dock);
    logf(Level::Info, "tabs", "%zu tab(s) moved to another window", recs.size());
    return;
  }
  if (d.torn) {
    const int off_x = d.new_off_x, off_y = d.new_off_y;
    drag_end();
    const int a = int(std::lround(40 * s));
    // With both offsets 0, the window is set 120 DIPs left of the pointer and 20 above it, so the
    // pointer falls on its strip: at scale 1.5 that is 180 and 30 pixels.
    const SDL_Point at = off_x || off_y ? SDL_Point{pt.x - off_x, pt.y - off_y} : SDL_Point{pt.x - 3 * a, pt.y - a / 2};
    // Taking all tabs would leave an empty window behind, so the window is moved instead.
    if (tabs.size() == g.page_tabs.size()) {
      if (SDL_Window* w = SDL_GetWindowFromID(src)) SDL_SetWindowPosition(w, at.x, at.y);
      logf(Level::Info, "tabs", "window moved by its %zu tab(s)", tabs.size());
      return;
    }
    std::vector<TabRec> recs = take_tabs(tabs, true);
    if (recs.empty()) return;
    place_children();
    invalidate_window(src);
    NewWindowTabs init;
    for (TabRec& r : recs) {
      init.tabs.push_back(r.idx);
      init.hist.push_back(std::move(r.hist));
      init.pos.push_back(r.pos);
    }
    // Where the desktop gives no places, the compositor puts the new window.
    init.has_at = desktop_coordinates();
    init.at_x = at.x, init.at_y = at.y;
    // recs keeps its size though the histories were moved out. g is the new window's state by now,
    // so the group is marked as selected there.
    if (open_tabs_window(init) != 0 && recs.size() > 1) {
      g.tab_sel.assign(g.page_tabs.size(), 1);
      invalidate_window(g.window);
    }
    return;
  }
  const int at = d.insert;
  drag_end();
  // insert was counted without the dragged tabs, so it fits the row once they are out: A B C D
  // with B dragged to 2 becomes A C D, then A C B D. The page isn't shown in between, as put_tabs
  // shows one right after.
  std::vector<TabRec> recs = take_tabs(tabs, false);
  if (recs.empty()) return;
  put_tabs(recs, at);
  logf(Level::Info, "tabs", "%zu tab(s) moved to place %d", tabs.size(), at);
}

// Presses a tab 40 DIPs in and 18 down, filling g_drag so that drag_move and drag_drop can follow,
// and returns the desktop point.
SDL_Point drag_test_press(uint32_t window, int t) {
  activate(window);
  SDL_Point client{}, frame{};
  window_corners(window, client, frame);
  const SDL_Point p{client.x + px(float(t) * step_of(g) + g.strip_x0 + 40), client.y + px(18)};
  g_drag.src = window;
  g_drag.press_tab = t;
  g_drag.press_x = p.x, g_drag.press_y = p.y;
  g_drag.pressed = true;
  tab_press(t, false, false);
  return p;
}

void drag_test_move(SDL_Point scr) {
  g_drag_last = scr;
  activate(g_drag.src);
  SDL_Point client{}, frame{};
  window_corners(g.window, client, frame);
  const float s = g.scale > 0 ? g.scale : 1.0f;
  drag_move(scr, float(scr.x - client.x) / s, float(scr.y - client.y) / s);
}

void drag_test_shot(const char* name) {
  // Each window's own last composed frame at its place, the chip's from its surface: the
  // picture never depends on what the screen shows over them.
  const uint32_t was = g.window;
  std::vector<ShotPart> parts;
  // window_picture takes the active window's frame, so each is activated in turn and the one
  // active before is restored. Hidden or missing windows are left out.
  for (uint32_t id : {g_drag_main, g_drag_new}) {
    SDL_Window* w = SDL_GetWindowFromID(id);
    ShotPart part;
    if (!w || (SDL_GetWindowFlags(w) & SDL_WINDOW_HIDDEN) || !activate(id)) continue;
    if (!SDL_GetWindowPosition(w, &part.at.x, &part.at.y) || !window_picture(part.rgba, part.at.w, part.at.h)) continue;
    parts.push_back(std::move(part));
  }
  activate(was);
  SDL_Surface* chip = g_drag.preview && !(SDL_GetWindowFlags(g_drag.preview) & SDL_WINDOW_HIDDEN)
                          ? SDL_GetWindowSurface(g_drag.preview)
                          : nullptr;
  ShotPart part;
  if (chip && SDL_GetWindowPosition(g_drag.preview, &part.at.x, &part.at.y)) {
    part.at.w = chip->w, part.at.h = chip->h;
    part.rgba.resize(size_t(chip->w) * size_t(chip->h) * 4);
    // The chip's surface may have another pixel format and padded rows; the copy is packed RGBA,
    // four bytes a pixel.
    if (SDL_ConvertPixels(chip->w, chip->h, chip->format, chip->pixels, chip->pitch, SDL_PIXELFORMAT_RGBA32,
                          part.rgba.data(), chip->w * 4))
      parts.push_back(std::move(part));
  }
  drag_test_shot_of(name, parts);
}

// Each call runs one stage: tear a tab off, drop it, drag the new window's tabs back over the
// first strip, drop them there, report, then close everything. Spreading them over calls lets the
// windows handle their events in between.
void drag_test_step(uint32_t window) {
  const int k = g_drag_stage++;
  if (k == 0) {
    g_drag_main = window;
    activate(window);
    const int n = g_drag_test;
    const bool selected = n >= 0 && size_t(n) < g.tab_sel.size() && g.tab_sel[size_t(n)];
    // Saved because a plain press can clear the selection, and the drag should take the group as
    // it was.
    const std::vector<uint8_t> sel = g.tab_sel;
    const SDL_Point p = drag_test_press(window, n);
    if (selected) g.tab_sel = sel;
    // Far enough to start the drag, at 68 against a limit of 36 in squared DIPs, yet still inside
    // the strip. The six moves after it end 270 DIPs lower, well outside.
    drag_test_move({p.x + px(2), p.y + px(8)});
    for (int i = 1; i <= 6; ++i) drag_test_move({p.x + px(30.0f * float(i)), p.y + px(45.0f * float(i))});
    drag_test_shot("drag_1_torn.png");
  } else if (k == 1) {
    activate(g_drag.src);
    drag_drop(g_drag_last);
    g_drag_new = 0;
    if (g.window != g_drag_main) g_drag_new = g.window;
    // If the first window is still the active one, the latest opened of the others is taken as the
    // new one.
    for (auto it = g_windows.rbegin(); it != g_windows.rend() && !g_drag_new; ++it) {
      if (it->window != g_drag_main) g_drag_new = it->window;
    }
    logf(Level::Info, "test", "drag test: %zu windows after the drop", g_windows.size());
    drag_test_shot("drag_2_dropped.png");
  } else if (k == 2) {
    if (!g_drag_new || !activate(g_drag_new)) {
      // Without a second window there is nothing to dock, so the next call goes on to the report.
      g_drag_stage = 4;
      return;
    }
    g.tab_sel.assign(g.page_tabs.size(), 1);
    const SDL_Point p = drag_test_press(g_drag_new, 0);
    // Marked again because pressing a lone tab clears its flag. With all tabs taken, the dock
    // empties this window.
    g.tab_sel.assign(g.page_tabs.size(), 1);
    drag_test_move({p.x, p.y + px(10)});
    drag_test_move({p.x + px(20), p.y + px(80)});
    activate(g_drag_main);
    SDL_Point client{}, frame{};
    window_corners(g_drag_main, client, frame);
    // Four DIPs before the end of the last tab's step, which rounds to the place after it, so the
    // tabs are appended.
    const SDL_Point target{client.x + px(float(g.page_tabs.size()) * step_of(g) + g.strip_x0 - 4), client.y + px(18)};
    const SDL_Point start{p.x, p.y + px(80)};
    // Moves in eight even steps, the last landing exactly on the target.
    for (int i = 1; i <= 8; ++i)
      drag_test_move({start.x + (target.x - start.x) * i / 8, start.y + (target.y - start.y) * i / 8});
    logf(Level::Info, "test", "drag test: over the first window's strip: dock %s at %d", g_drag.dock ? "yes" : "no",
         g_drag.dock_at);
    drag_test_shot("drag_3_dock.png");
  } else if (k == 3) {
    activate(g_drag.src);
    drag_drop(g_drag_last);
  } else if (k == 4) {
    activate(g_drag_main);
    logf(Level::Info, "test", "drag test: %zu window(s) at the end, %zu tabs in the first", g_windows.size(),
         g.page_tabs.size());
    g_drag_new = 0;
    drag_test_shot("drag_4_back.png");
  } else {
    window_timers().kill(window, kDragTestTimer);
    close_all_windows();
  }
}

void draw_chip(Canvas& c) {
  const TabDrag& d = g_drag;
  const float w = chip_width(), m = kChipMargin;
  // The shadow is six rounded shapes, each 1 larger than the next and 3 lower than the chip. Their
  // faint blacks add up towards the chip's edge.
  for (int k = 6; k >= 1; --k)
    c.round_fill({m - float(k), m + 3 - float(k), w + 2.0f * float(k), kDragChipH + 2.0f * float(k)}, float(k) + 8,
                 Colour{0, 0, 0, 0.045f});
  c.round_fill({m, m, w, kDragChipH}, 8, g.pal.bg);
  c.round_line({m, m, w, kDragChipH}, 8, g.pal.accent_line, 1);
  // Shows the pressed tab, or the first dragged one if that index is out of range. With neither,
  // the chip shows Home.
  const int tab = d.press_tab >= 0 && size_t(d.press_tab) < g.page_tabs.size() ? d.press_tab
                  : d.tabs.empty()                                             ? -1
                                                                               : d.tabs.front();
  const int page = tab >= 0 && size_t(tab) < g.page_tabs.size() ? g.page_tabs[size_t(tab)] : kHome;
  PageLook look;
  look.pal = &g.pal;
  look.ui_dir = g.ui_dir;
  if (page >= 0 && size_t(page) < g.all.size()) {
    const Entry& e = g.all[size_t(page)];
    if (e.mug.size() == size_t(42) * 42 * 4) {
      // Made for the chip's own canvas and dropped after drawing; the entry's kept bitmap belongs
      // to the canvas that made it.
      std::unique_ptr<Bitmap> bmp = c.make_bitmap(e.mug.data(), 42, 42);
      draw_mug(c, bmp.get(), 22, 14, 20);
    }
  } else if (page == kSettings) {
    const Colour t = g.pal.text, t2 = g.pal.text2;
    draw_gear(c, 22, 14, 20, Colour{(t.r + t2.r) / 2, (t.g + t2.g) / 2, (t.b + t2.b) / 2, 1});
  } else if (const std::optional<int> ed = page_editor(page)) {
    draw_symbol(c, look, *ed, 22, 14, 20, g.pal.text);
  } else {
    draw_o(c, look, 22, 14, 20);
  }
  float right = w - 2;
  // A group shows its size in a pill at the right end, and the label gives up that width and 8
  // more.
  if (d.tabs.size() > 1) {
    const std::u16string count = widen(std::to_string(d.tabs.size()));
    const float bw = c.text_width(count, 12, Weight::SemiBold) + 14;
    c.round_fill({right - bw, 14, bw, 20}, 10, g.pal.accent_bg);
    c.text(count, {right - bw, 14, bw, 20}, 12, g.pal.accent, Weight::SemiBold, Align::Centre, false);
    right -= bw + 8;
  }
  // The label keeps a width of at least 4, even where the pill leaves less.
  c.text(tab_label(page), {50, 10, std::max(4.0f, right - 50), 28}, 13, g.pal.text, Weight::Medium, Align::Leading,
         false);
}

}  // namespace studio
