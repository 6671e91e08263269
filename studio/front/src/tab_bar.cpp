/*
 * Lays out and paints the tab row along a window's top edge, and runs a tab's menu. draw_tab_bar
 * works from g on each call: it settles the tab width and the scroll, paints the tabs through
 * TabDrawer and registers with hit() the areas that answer the pointer. It also writes strip_x0,
 * strip_step and the snapped scroll back into g, and the tab drag reads these to turn a pointer
 * position into a tab's place, so they must match what was painted. tab_menu waits for a choice,
 * then moves, duplicates or closes tabs, sending its closes through click().
 */
#include "studio/tab_bar.h"

#include <SDL3/SDL_events.h>
#include <SDL3/SDL_timer.h>

#include <algorithm>
#include <cmath>

#include "studio/commands.h"
#include "studio/draw.h"
#include "studio/hit.h"
#include "studio/hover.h"
#include "studio/lang.h"
#include "studio/page_surface.h"
#include "studio/place.h"
#include "studio/tabs.h"
#include "studio/win_state.h"
#include "studio/window.h"

namespace studio {

namespace {

TabMenuShow g_menu_show = nullptr;
uint64_t (*g_tab_clock)() = nullptr;

// The mean of two colours, channel by channel, with alpha set to 1 whatever the inputs hold.
Colour halfway(Colour a, Colour b) { return Colour{(a.r + b.r) * 0.5f, (a.g + b.g) * 0.5f, (a.b + b.b) * 0.5f, 1}; }

// Draws tabs left to right from a running x.
struct TabDrawer {
  // The strip sets x before each tab, while a dragged group sets it once and lets draw() carry it
  // along.
  Canvas& c;
  const Layout& L;
  const PageLook& look;
  float x = 0;

  // A negative app_page marks a page that is no species; a species passes 0 and, without a
  // picture, gets neither icon nor icon space. A negative close_id leaves out the close button. A
  // floating tab registers no hit areas, but its close_id still reserves the button's width so the
  // label keeps its length.
  void draw(const std::u16string& label, const Bitmap* bmp, bool on, int id, int close_id, float w, bool selected,
            bool floating, int app_page) {
    const Palette& p = g.pal;
    const bool bright = on || selected;
    const Weight weight = bright ? Weight::Medium : Weight::Normal;
    const float tw_text = c.text_width(label, 13, weight);
    const bool icon = bmp != nullptr || app_page < 0;
    float room = w - 24;
    if (icon) room -= 28;
    if (close_id >= 0) room -= 24;
    // Remembers whether the label is cut, with one unit of slack. A tab 180 wide with icon and
    // close button has 180 - 24 - 28 - 24 = 104 for its label, so a label of 106 counts as cut.
    if (const int t = hit_tab(id); t >= 0 && t < kTabSlots) g_tab_cut[t] = tw_text > room + 1;
    // Taller than the strip, so the clips below cut off the lower rounded corners and the tab runs
    // straight down into the page.
    const Rect tall{x, 5, w, 48};
    // Fills the whole rounded shape under a 2.5 high clip, so the accent band follows the tab's
    // upper corners.
    auto band = [&] {
      c.push_clip(Rect{x, 5, w, 2.5f});
      c.round_fill(tall, 8, p.accent);
      c.pop_clip();
    };
    if (on) {
      // The clip reaches 36, so the current tab covers the strip's bottom line at 35; the selected
      // tab below is clipped at 35 and leaves that line visible.
      c.push_clip(Rect{0, 0, L.w, 36});
      c.round_fill(tall, 8, p.bg);
      c.round_line(tall, 8, p.line, 1);
      if (selected) band();
      c.pop_clip();
    } else if (floating) {
      c.round_fill(Rect{x, 7, w, 24}, 8, p.card);
      c.round_line(Rect{x, 7, w, 24}, 8, p.accent_line, 1);
    } else if (selected) {
      c.push_clip(Rect{0, 0, L.w, 35});
      c.round_fill(tall, 8, alpha(p.bg, 0.55f));
      c.round_line(tall, 8, alpha(p.line, 0.8f), 1);
      band();
      c.pop_clip();
    } else if (g.hover == id) {
      c.round_fill(Rect{x, 7, w, 24}, 8, p.hover);
    }
    if (bmp) {
      draw_mug(c, bmp, x + 12, 10, 20);
    } else if (app_page == kSettings) {
      draw_gear(c, x + 12, 10, 20, bright ? halfway(p.text, p.text2) : p.text2);
    } else if (const std::optional<int> ed = page_editor(app_page)) {
      draw_symbol(c, look, *ed, x + 12, 10, 20, bright ? p.text : p.text2);
    } else if (app_page < 0) {
      draw_o(c, look, x + 12, 10, 20);
    }
    c.text(label, Rect{x + (icon ? 40.0f : 12.0f), 6, std::min(room, tw_text + 2), 28}, 13, bright ? p.text : p.text2,
           weight, Align::Leading, false);
    if (!floating) {
      // The tab's area ends 22 before its right edge, leaving the rest to the close button.
      if (id >= 0) hit(g.hits, Rect{x, 5, close_id >= 0 ? w - 22 : w, 31}, id);
      if (close_id >= 0) {
        const float cx = x + w - 24;
        const bool hot = g.hover == close_id;
        if (hot) c.round_fill(Rect{cx, 11, 16, 16}, 4, p.hover);
        c.text(u"\u2715", Rect{cx, 10, 16, 18}, 10, hot ? p.text : p.faint, Weight::Normal, Align::Centre, false);
        hit(g.hits, Rect{cx, 9, 18, 20}, close_id);
      }
    }
    x += w + kTabGap;
  }
};

// The species' mug shot for its tab, made by this canvas the first time it is drawn.
const Bitmap* tab_bitmap(Canvas& c, int page) {
  // Pages that are no species are negative and get no picture.
  if (page < 0 || size_t(page) >= g.all.size()) return nullptr;
  Entry& e = g.all[size_t(page)];
  // The picture is made once and kept in the entry. A mug of any size but 42 x 42 x 4 = 7056 is
  // passed over, since make_bitmap is told the dimensions and not the length.
  if (!e.bmp && e.mug.size() == size_t(42) * 42 * 4)
    e.bmp = std::shared_ptr<Bitmap>(c.make_bitmap(e.mug.data(), 42, 42));
  return e.bmp.get();
}

void small_button(Canvas& c, float x, int id, const char16_t* glyph, float size) {
  if (g.hover == id) c.round_fill(Rect{x, 9, 24, 20}, 6, g.pal.hover);
  c.text(glyph, Rect{x, 7, 24, 22}, size, g.pal.mute, Weight::Normal, Align::Centre, false);
  hit(g.hits, Rect{x, 7, 24, 22}, id);
}

// A button that is not live is drawn faint and registers no hit area, so it can't be clicked or
// hovered.
void edge_button(Canvas& c, float bx, int id, const char16_t* glyph, bool live) {
  Colour colour = g.pal.faint;
  if (live) {
    colour = g.pal.mute;
    if (g.hover == id) {
      c.round_fill(Rect{bx + 1, 8, 24, 22}, 6, g.pal.hover);
      colour = g.pal.text;
    }
  }
  c.text(glyph, Rect{bx, 6, 26, 24}, 16, colour, Weight::Normal, Align::Centre, false);
  if (live) hit(g.hits, Rect{bx, 5, 26, 28}, id);
}

// The modal note stands for as long as the menu is open and is cleared before the choice is
// returned. Negative pointer coordinates are raised to 0.
int popup_at_pointer(const std::vector<TabMenuItem>& items) {
  set_modal("a menu open");
  const int chosen = popup_menu_at(std::max(0.0f, g.mouse_x), std::max(0.0f, g.mouse_y), items);
  set_modal(nullptr);
  return chosen;
}

}  // namespace

void draw_tab_bar(Canvas& c, const Layout& L) {
  const Palette& p = g.pal;
  const PageLook look{&g.pal, g.ui_dir, g.hover, &g.hits};
  c.fill(Rect{0, 0, L.w, 36}, p.win);
  c.fill(Rect{0, 35, L.w, 1}, p.line);
  const struct {
    int step, id;
    float x;
    const char16_t* glyph;
  } history[2] = {{-1, HIT_BACK, 8, u"\u2190"}, {1, HIT_FORWARD, 34, u"\u2192"}};
  for (const auto& b : history) {
    // The arrows keep their hit areas even when there is nowhere to go; go() asks can_go again
    // before it moves.
    const bool can = can_go(b.step);
    if (can && g.hover == b.id) c.round_fill(Rect{b.x, 7, 24, 24}, 6, p.hover);
    c.text(b.glyph, Rect{b.x, 7, 24, 22}, 15, can ? p.mute : p.faint, Weight::Normal, Align::Centre, false);
    hit(g.hits, Rect{b.x, 7, 24, 24}, b.id);
  }

  const int n = int(g.page_tabs.size());
  const float x0 = kStripX0;
  float avail = L.w - 8 - kTabBtn - x0;
  float tw = kTabW, step = kTabW + kTabGap;
  // Tabs share the room equally between kTabMin and kTabW. With 900 available and 10 tabs each
  // gets 90 less the gap, if that lies within the two limits.
  if (n > 0) tw = std::min(kTabW, std::max(kTabMin, avail / float(n) - kTabGap)), step = tw + kTabGap;
  const bool overflow = float(n) * step > avail + 0.5f;
  float sx0 = x0, savail = avail;
  bool more_left = false, more_right = false;
  if (!overflow) {
    g.tab_scroll = 0;
    g.tab_followed = g.cur_tab, g.tab_count_seen = n;
  } else {
    // An overflowing strip gives 28 to the menu button and kTabEdge at either end to the scroll
    // arrows.
    avail -= 28;
    sx0 = x0 + kTabEdge;
    savail = avail - 2 * kTabEdge;
    // The last visible tab needs no gap after it, so one gap is added to the room before dividing.
    // With X = 1000, eight tabs fit at 112 each and the step widens to 125, filling the strip
    // exactly.
    const float X = savail + kTabGap;
    const int vis = std::max(1, int(X / 112));
    tw = std::max(40.0f, X / float(vis) - kTabGap);
    step = tw + kTabGap;
    const int max_first = std::max(0, n - vis);
    // The scroll snaps to whole tabs: 300 at a step of 125 is 2.4 tabs, so the strip starts at tab
    // 2 and the scroll becomes 250.
    int first = std::clamp(int(std::lround(g.tab_scroll / step)), 0, max_first);
    // The current tab is brought into view only when it or the tab count has changed; otherwise
    // each repaint would undo the user's scrolling. With eight visible from tab 2 and tab 12
    // current, first becomes 5 and the strip shows 5 to 12.
    if (g.cur_tab >= 0 && (g.cur_tab != g.tab_followed || n != g.tab_count_seen)) {
      g.tab_followed = g.cur_tab, g.tab_count_seen = n;
      first = std::min(first, g.cur_tab);
      if (first + vis <= g.cur_tab) first = g.cur_tab - vis + 1;
      first = std::min(first, max_first);
    } else if (g.cur_tab < 0) {
      g.tab_followed = g.cur_tab, g.tab_count_seen = n;
    }
    g.tab_scroll = float(first) * step;
    more_left = first != 0;
    more_right = first < max_first;
  }

  c.push_clip(Rect{sx0, 0, savail, 36});
  // Hit areas are clipped like the painting, so a tab scrolled under an arrow takes no clicks
  // there. The clip is lifted again before the buttons outside the strip are registered.
  hit_clip() = Rect{sx0, 0, savail, 36};
  const float left = sx0 - g.tab_scroll;
  // strip_x0 already has the scroll taken off: it is where tab 0 would start, even when that lies
  // left of the visible strip.
  g.strip_x0 = left, g.strip_step = step, g.strip_avail = savail;
  g.tab_sel.resize(size_t(n), 0);

  const bool reordering = g_drag.active && !g_drag.torn && g_drag.src == g.window;
  std::vector<uint8_t> dragged(size_t(n), 0);
  int gap = 0;
  if (reordering) {
    for (int t : g_drag.tabs) {
      // A tab listed twice counts once, so the gap is as wide as the tabs really taken out of the
      // row.
      if (t >= 0 && t < n && !dragged[size_t(t)]) dragged[size_t(t)] = 1, ++gap;
    }
  }
  bool multi = false;
  // With another tab selected as well, the current one shows the selection band too.
  for (int t = 0; t < n; ++t) multi |= t != g.cur_tab && g.tab_sel[size_t(t)];
  float grow = 1, lag = 0;
  bool growing = false;
  if (!reordering && g.tab_born >= 0 && g.tab_born < n) {
    const uint64_t now = g_tab_clock ? g_tab_clock() : SDL_GetTicks();
    // A clock behind the tab's birth counts as no time passed, as the unsigned subtraction would
    // otherwise wrap to a huge value.
    const uint64_t elapsed = now > g.tab_born_at ? now - g.tab_born_at : 0;
    if (elapsed > uint64_t(kTabGrowMs - 1)) {
      g.tab_born = -1;
    } else {
      const float q = float(elapsed) / float(kTabGrowMs);
      // Fast at first, then slowing: halfway through the time grow is 1 - 0.5³ = 0.875, and the
      // later tabs lag by an eighth of a step.
      grow = 1 - (1 - q) * (1 - q) * (1 - q);
      lag = (1 - grow) * step;
      growing = true;
    }
  }

  TabDrawer d{c, L, look};
  auto app_page = [](int page) { return page < 0 ? page : 0; };
  int k = 0;
  for (int i = 0; i < n; ++i) {
    if (dragged[size_t(i)]) continue;
    // k counts places, i counts tabs. With five tabs, tab 1 dragged and insert 2, tabs 0, 2, 3 and
    // 4 stand at places 0, 1, 3 and 4, leaving place 2 open.
    if (reordering && k == g_drag.insert) k += gap;
    float x = left + float(k) * step;
    ++k;
    if (growing && i > g.tab_born) x -= lag;
    if (x + tw < sx0 || x > sx0 + savail) continue;
    const int page = g.page_tabs[size_t(i)];
    const bool on = i == g.cur_tab;
    const bool born = growing && i == g.tab_born;
    // The new tab is laid out at full width and uncovered from the left, so its label doesn't
    // shift as it grows.
    if (born) c.push_clip(Rect{x, 0, tw * grow, 36});
    d.x = x;
    d.draw(tab_label(page), tab_bitmap(c, page), on, tab_hit(i), tab_close_hit(i), tw,
           g.tab_sel[size_t(i)] || (on && multi), false, app_page(page));
    if (born) c.pop_clip();
  }
  if (g_drag.active && g_drag.torn && g_drag.src == g.window) {
    for (int t : g_drag.tabs) {
      if (t >= 0 && t < n) c.fill(Rect{left + float(t) * step, 4, tw, 31}, alpha(p.win, 0.7f));
    }
  }
  hit_clip() = Rect{};
  c.pop_clip();
  // The row's end moves with the growing tab, and the add button follows it.
  const float e = left + float(n) * step - lag;

  if (reordering) {
    const float m = float(gap);
    const float lo = std::max(left, sx0);
    const float hi = std::min(sx0 + savail - m * step + 2, left + float(n) * step - m * step);
    // When the group is wider than the strip, hi falls below lo; taking the larger of the two
    // keeps the clamp's bounds in order.
    d.x = std::clamp(g_drag.mouse_x - g_drag.grab_dx, lo, std::max(lo, hi));
    for (int t : g_drag.tabs) {
      if (t < 0 || t >= n) continue;
      const int page = g.page_tabs[size_t(t)];
      d.draw(tab_label(page), tab_bitmap(c, page), t == g.cur_tab, -1, tab_close_hit(t), tw, false, true,
             app_page(page));
    }
  }
  if (g_drag.active && g_drag.dock == g.window) {
    const float bx = std::clamp(left + float(g_drag.dock_at) * step - 2, sx0 + 3, std::max(sx0 + 3, sx0 + savail - 6));
    c.round_fill(Rect{bx, 4, 3, 28}, 1.5f, p.accent);
    c.round_fill(Rect{bx - 3, 4, 9, 2.5f}, 1.25f, p.accent);
    c.round_fill(Rect{bx - 3, 29.5f, 9, 2.5f}, 1.25f, p.accent);
  }
  if (overflow) {
    edge_button(c, x0, HIT_TAB_FIRST, u"\u2039", more_left);
    edge_button(c, x0 + avail - kTabEdge, HIT_TAB_LAST, u"\u203A", more_right);
    small_button(c, x0 + avail + 2, HIT_TAB_MENU, u"\u25BE", 13);
    small_button(c, x0 + avail + 30, HIT_PTAB_ADD, u"+", 15);
  } else {
    small_button(c, std::min(x0 + avail, e) + 4, HIT_PTAB_ADD, u"+", 15);
  }
}

void set_tab_menu_show(TabMenuShow show) { g_menu_show = show; }
// The clock's milliseconds are compared with g.tab_born_at, so both must count from the same
// start. Null goes back to SDL_GetTicks.
void set_tab_clock(uint64_t (*now_ms)()) { g_tab_clock = now_ms; }

void tab_menu(int t) {
  const int n = int(g.page_tabs.size());
  if (t < 0 || t >= n) return;
  const std::vector<TabMenuItem> items = {
      {1, tx("studio.tabmenu.move_new"), true},
      {2, tx("studio.tabmenu.duplicate"), true},
      {0, u"", true},
      {3, tx("studio.tabmenu.close"), true},
      {4, tx("studio.tabmenu.close_others"), n > 1},
      {5, tx("studio.tabmenu.close_right"), t < n - 1},
  };
  const int chosen = (g_menu_show ? g_menu_show : popup_at_pointer)(items);
  std::vector<int> group = sel_list();
  // The moves and closes act on the whole selection only if the clicked tab belongs to it;
  // otherwise on that tab alone. Duplicate, close others and close right use the clicked tab in
  // either case.
  if (group.size() <= 1 || std::find(group.begin(), group.end(), t) == group.end()) group = {t};
  const uint32_t self = g.window;
  switch (chosen) {
    case 1: {
      std::vector<TabRec> recs = take_tabs(group, true);
      if (recs.empty()) break;
      NewWindowTabs init;
      for (TabRec& r : recs) {
        init.tabs.push_back(r.idx);
        init.hist.push_back(std::move(r.hist));
        init.pos.push_back(r.pos);
      }
      open_tabs_window(init);
      // Opening a window changes which one g stands for, so the source is activated again before
      // its tabs are counted.
      activate(self);
      if (g.page_tabs.empty() && g_windows.size() > 1) {
        SDL_Event e{};
        e.type = SDL_EVENT_WINDOW_CLOSE_REQUESTED;
        e.window.windowID = self;
        SDL_PushEvent(&e);
      }
      break;
    }
    case 2: {
      // The history is copied first, because open_page may reallocate the lists it lives in.
      const std::vector<int> hist = size_t(t) < g.tab_hist.size() ? g.tab_hist[size_t(t)] : std::vector<int>{};
      const int pos = size_t(t) < g.tab_pos.size() ? g.tab_pos[size_t(t)] : 0;
      const size_t before = g.page_tabs.size();
      open_page(g.page_tabs[size_t(t)], true);
      // At the tab limit open_page reuses the current tab and the count stays the same; the
      // history is then not copied.
      if (g.page_tabs.size() > before && !hist.empty()) {
        const size_t nt = g.page_tabs.size() - 1;
        if (nt < g.tab_hist.size()) g.tab_hist[nt] = hist;
        if (nt < g.tab_pos.size()) g.tab_pos[nt] = std::clamp(pos, 0, int(hist.size()) - 1);
      }
      break;
    }
    // Each close goes through the close button's command, so the trail names every tab closed.
    case 3:
      // Closing from the highest index down keeps the remaining indexes valid: for tabs 2 and 5,
      // closing 2 first would turn 5 into 4.
      for (size_t k = group.size(); k-- > 0;) click(tab_close_hit(group[k]));
      break;
    case 4:
      for (int k = n - 1; k >= 0; --k) {
        if (k != t) click(tab_close_hit(k));
      }
      break;
    case 5:
      for (int k = n - 1; k > t; --k) click(tab_close_hit(k));
      break;
    default: break;
  }
  invalidate_window(g.window);
}

}  // namespace studio
