// Tabs, pages and each tab's history.
#include "studio/tabs.h"

#include <SDL3/SDL_events.h>
#include <SDL3/SDL_timer.h>
#include <SDL3/SDL_video.h>

#include <algorithm>
#include <string>

#include "studio/layout.h"
#include "studio/list_view.h"
#include "studio/log.h"
#include "studio/preview.h"
#include "studio/species_data.h"
#include "studio/start_options.h"
#include "studio/text_util.h"
#include "studio/window.h"

namespace studio {

namespace {

size_t tab_count() { return g.page_tabs.size(); }

// Whoever filled the tab lists last, they run parallel from here: a missing or broken
// history becomes the tab's page alone, and the current tab lies on a tab.
void mend_tab_lists() {
  // Afterwards tab_hist[t][tab_pos[t]] equals page_tabs[t] for each tab. A tab on page 7 with
  // history {3, 7} but position 0 points at 3, so it is cut back to {7}.
  const size_t n = tab_count();
  g.tab_hist.resize(n);
  g.tab_pos.resize(n, 0);
  for (size_t t = 0; t < n; ++t) {
    const int p = g.tab_pos[t];
    if (p < 0 || size_t(p) >= g.tab_hist[t].size() || g.tab_hist[t][size_t(p)] != g.page_tabs[t]) {
      g.tab_hist[t] = {g.page_tabs[t]};
      g.tab_pos[t] = 0;
    }
  }
  if (n == 0) g.cur_tab = -1;
  else if (g.cur_tab < 0 || size_t(g.cur_tab) >= n) g.cur_tab = 0;
}

// False also when the window no longer exists.
bool window_visible() {
  SDL_Window* w = SDL_GetWindowFromID(g.window);
  return w && !(SDL_GetWindowFlags(w) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED));
}

// A tab's page shown again (a tab switch or a history step): the species is loaded afresh
// only when it is not the one shown already.
void reshow(int page) {
  // Clearing selected makes open_page treat the species as new and load it, and navigating keeps
  // the tab's history as it is.
  if (page == g.selected) return;
  g.navigating = true;
  g.selected = -1;
  open_page(page, false);
  g.navigating = false;
}

// The request is queued, not carried out here, so the caller still finishes with its window in
// place.
void close_request(uint32_t window) {
  SDL_Event e{};
  e.type = SDL_EVENT_WINDOW_CLOSE_REQUESTED;
  e.window.windowID = window;
  e.window.timestamp = SDL_GetTicksNS();
  SDL_PushEvent(&e);
}

}  // namespace

// An editor page gives its editor's number, a species 0, and the other pages -1. note_place uses
// the result as the key for remembered places.
int page_owner(int page) {
  if (const std::optional<int> ed = page_editor(page)) return *ed;
  if (page >= 0 && size_t(page) < g.all.size()) return 0;
  return -1;
}

void note_place() {
  if (g.cur_tab < 0 || size_t(g.cur_tab) >= g.page_tabs.size()) return;
  const int p = g.page_tabs[size_t(g.cur_tab)];
  const int owner = page_owner(p);
  // pscroll belongs to the page on screen, so a species' place is noted only while that species is
  // the one selected.
  if (owner > 0 || (owner == 0 && p == g.selected)) g.places[owner] = {p, g.pscroll};
}

bool is_page(int page) {
  return page == kHome || page == kSettings || page_editor(page) || (page >= 0 && size_t(page) < g.all.size());
}

// App pages are their own numbers and are tested before negatives are turned away. Other numbers
// are looked up in by_index, and the result is the position in g.all, not the number given.
int page_from_number(int number) {
  if (number == kHome || number == kSettings || page_editor(number)) return number;
  if (number < 0) return kNoPage;
  const auto it = g.by_index.find(number);
  if (it == g.by_index.end() || it->second < 0 || size_t(it->second) >= g.all.size()) return kNoPage;
  return it->second;
}

// Every page change in these files ends here. The page goes into the current tab or a new one,
// then becomes the window's shown page. An unknown page changes nothing, and without a current tab
// a new one is made even if new_tab is false.
void open_page(int idx, bool new_tab) {
  if (!is_page(idx)) return;
  mend_tab_lists();
  const bool have_tab = g.cur_tab >= 0 && size_t(g.cur_tab) < tab_count();
  if (new_tab && have_tab && tab_count() >= kMaxTabs) {
    logf(Level::Info, "tabs", "a window holds at most %zu tabs: the page opens in the current tab", kMaxTabs);
    new_tab = false;
  }
  if (!new_tab && have_tab) {
    const size_t t = size_t(g.cur_tab);
    // While navigating, the caller has already placed the tab in its history, so no step is added.
    // Opening the page a tab already shows adds none either.
    if (g.navigating || g.page_tabs[t] == idx) {
      g.page_tabs[t] = idx;
    } else {
      std::vector<int>& h = g.tab_hist[t];
      // A new page drops the steps ahead of the current one: {1, 2, 3} at position 1, opening 9,
      // becomes {1, 2, 9} at position 2.
      h.resize(std::min(h.size(), size_t(g.tab_pos[t]) + 1));
      h.push_back(idx);
      g.tab_pos[t] = int(h.size()) - 1;
      g.page_tabs[t] = idx;
    }
  } else {
    g.page_tabs.push_back(idx);
    g.tab_hist.push_back({idx});
    g.tab_pos.push_back(0);
    // Opening a new tab clears any selection of several tabs.
    g.tab_sel.assign(tab_count(), 0);
    g.cur_tab = int(tab_count()) - 1;
    // The growth is started only where it can be seen; a hidden window's new tab stands at full
    // width at once.
    if (window_visible()) {
      g.tab_born = g.cur_tab;
      g.tab_born_at = SDL_GetTicks();
      window_timers().set(g.window, kTabBornTimer, kTabBornMs, g.tab_born_at);
    }
  }
  if (idx < 0) {
    // With no species selected, going back to one counts as a change and loads it again.
    g.selected = -1;
    g.pscroll = 0;
    g.editor = page_editor(idx).value_or(0);
    place_children();
    invalidate_window(g.window);
    return;
  }
  g.last_mon = idx;
  g.editor = 0;
  // Reopening the selected species keeps its scroll position and form.
  if (idx != g.selected) {
    g.selected = idx;
    g.pscroll = 0;
    g.sel_kind = 0;
    g.rscroll = 0;
    ensure_visible();
    g.form = 0;
    // Forms and models come from the open disc; a list without one has nothing to load.
    if (g.disc) {
      load_forms(g.all[size_t(idx)].index);
      show_form();
    }
  }
  place_children();
  invalidate_window(g.window);
}

// An index beyond either end is clamped to the nearest row, so stepping past the list stays on its
// last or first entry. A negative entry opens nothing.
void select_shown(int i) {
  if (g.shown.empty()) return;
  i = std::clamp(i, 0, int(g.shown.size()) - 1);
  if (g.shown[size_t(i)] >= 0) open_page(g.shown[size_t(i)], false);
}

void go(int step) {
  if (!can_go(step)) return;
  const size_t t = size_t(g.cur_tab);
  // The position and the page must both move before open_page runs: it calls mend_tab_lists, which
  // would take a mismatch for a broken history and cut it to one page.
  const int p = g.tab_pos[t] + step;
  g.tab_pos[t] = p;
  g.page_tabs[t] = g.tab_hist[t][size_t(p)];  // the lists agree while the page is shown
  g.editor = 0;
  g.navigating = true;
  open_page(g.tab_hist[t][size_t(p)], false);
  g.navigating = false;
  place_children();
  invalidate_window(g.window);
}

// The selection and the anchor stay as they are; tab_press sets those around this call.
void show_tab(int t) {
  if (t < 0 || size_t(t) >= tab_count()) return;
  g.cur_tab = t;
  g.editor = 0;
  reshow(g.page_tabs[size_t(t)]);
  place_children();
}

// Removes the tabs and returns their pages with their histories. The indexes must be strictly
// ascending and in range, and one bad index refuses the whole list before anything is changed.
// With show false the page on screen is left alone, for a caller that puts the tabs straight back.
std::vector<TabRec> take_tabs(const std::vector<int>& ts, bool show) {
  if (ts.empty()) return {};
  mend_tab_lists();
  for (size_t k = 0; k < ts.size(); ++k) {
    if (ts[k] < 0 || size_t(ts[k]) >= tab_count() || (k > 0 && ts[k] <= ts[k - 1])) return {};
  }
  std::vector<TabRec> out;
  out.reserve(ts.size());
  for (int t : ts) out.push_back({g.page_tabs[size_t(t)], g.tab_hist[size_t(t)], g.tab_pos[size_t(t)]});
  const int first = ts.front();
  // Both answers are worked out before the erasing, while the indexes still mean the old row.
  const bool took_current = std::find(ts.begin(), ts.end(), g.cur_tab) != ts.end();
  const int before = int(std::count_if(ts.begin(), ts.end(), [](int t) { return t < g.cur_tab; }));
  // Erasing from the back leaves the lower indexes untouched.
  for (auto it = ts.rbegin(); it != ts.rend(); ++it) {
    const size_t t = size_t(*it);
    g.page_tabs.erase(g.page_tabs.begin() + long(t));
    g.tab_hist.erase(g.tab_hist.begin() + long(t));
    g.tab_pos.erase(g.tab_pos.begin() + long(t));
    if (t < g.tab_sel.size()) g.tab_sel.erase(g.tab_sel.begin() + long(t));
  }
  g.tab_sel.assign(tab_count(), 0);
  g.tab_anchor = -1;
  if (tab_count() == 0) {
    g.cur_tab = -1;
  } else if (took_current) {
    // Taking {1, 3} with 3 current makes tab 1 current, which was tab 2 before. With 4 current,
    // two tabs before it are gone and the same page is now tab 2.
    g.cur_tab = std::min(first, int(tab_count()) - 1);
  } else {
    g.cur_tab -= before;
  }
  if (show && g.cur_tab >= 0) reshow(g.page_tabs[size_t(g.cur_tab)]);
  return out;
}

// Counts the active window's tabs, so the window that is to receive them must be activated first.
bool tabs_fit(size_t adding, const char* what) {
  if (tab_count() + adding <= kMaxTabs) return true;
  logf(Level::Info, "tabs", "%s of %zu tab(s) refused: the window has %zu and holds at most %zu", what, adding,
       tab_count(), kMaxTabs);
  return false;
}

// False means nothing was inserted, and the caller still holds the records. at counts places in
// the row as it is now; one past the last tab appends.
bool put_tabs(const std::vector<TabRec>& recs, int at) {
  if (recs.empty() || !tabs_fit(recs.size(), "move")) return false;
  mend_tab_lists();
  at = std::clamp(at, 0, int(tab_count()));
  for (size_t k = 0; k < recs.size(); ++k) {
    const TabRec& r = recs[k];
    // Each record goes one place after the last, so the group keeps its order.
    const long p = long(at) + long(k);
    g.page_tabs.insert(g.page_tabs.begin() + p, r.idx);
    // A record's history that does not hold its page at its position keeps the page alone.
    const bool whole = r.pos >= 0 && size_t(r.pos) < r.hist.size() && r.hist[size_t(r.pos)] == r.idx;
    g.tab_hist.insert(g.tab_hist.begin() + p, whole ? r.hist : std::vector<int>{r.idx});
    g.tab_pos.insert(g.tab_pos.begin() + p, whole ? r.pos : 0);
  }
  g.tab_sel.assign(tab_count(), 0);
  // A group stays selected after its move; a single tab doesn't need the mark.
  if (recs.size() > 1) std::fill(g.tab_sel.begin() + at, g.tab_sel.begin() + at + long(recs.size()), 1);
  g.navigating = true;
  g.editor = 0;
  g.cur_tab = at;
  g.tab_anchor = at;
  open_page(g.page_tabs[size_t(at)], false);
  g.navigating = false;
  place_children();
  invalidate_window(g.window);
  return true;
}

// Applies a press to the selection and the current tab. The anchor is the fixed end of a later
// shift range, and every branch but shift moves it to the pressed tab.
void tab_press(int t, bool ctrl, bool shift) {
  if (t < 0 || size_t(t) >= tab_count()) return;
  g.tab_sel.resize(tab_count(), 0);
  if (shift && g.tab_anchor >= 0 && size_t(g.tab_anchor) < tab_count()) {
    std::fill(g.tab_sel.begin(), g.tab_sel.end(), 0);
    // With the anchor at 2, shift on 5 selects 2 to 5, and shift on 1 after that selects 1 and 2.
    for (int k = std::min(g.tab_anchor, t); k <= std::max(g.tab_anchor, t); ++k) g.tab_sel[size_t(k)] = 1;
    show_tab(t);
  } else {
    const std::vector<int> s = sel_list();
    const bool in = std::find(s.begin(), s.end(), t) != s.end();
    if (ctrl && in && s.size() > 1) {
      g.tab_sel[size_t(t)] = 0;
      // The current tab can't be left current once deselected, so the first of the others selected
      // is shown.
      if (t == g.cur_tab) {
        for (int other : s) {
          if (other != t) {
            show_tab(other);
            break;
          }
        }
      }
      g.tab_anchor = t;
    } else if (ctrl && in) {
      g.tab_anchor = t;
    } else if (ctrl) {
      // The current tab's flag may be unset, so it is marked here to stay in the group once
      // another tab becomes current.
      if (g.cur_tab >= 0 && size_t(g.cur_tab) < g.tab_sel.size()) g.tab_sel[size_t(g.cur_tab)] = 1;
      g.tab_sel[size_t(t)] = 1;
      show_tab(t);
      g.tab_anchor = t;
    } else if (in && s.size() > 1) {
      // The press may begin a drag of the whole group, so the selection stands for now. drag_drop
      // clears it if the button comes up without a drag.
      g_drag.clear_on_up = true;
      g.tab_anchor = t;
      show_tab(t);
    } else {
      g_drag.clear_on_up = false;
      std::fill(g.tab_sel.begin(), g.tab_sel.end(), 0);
      g.tab_anchor = t;
      show_tab(t);
    }
  }
  invalidate_window(g.window);
}

void close_tab(int t) {
  if (t < 0 || size_t(t) >= tab_count()) return;
  mend_tab_lists();
  const size_t k = size_t(t);
  g.page_tabs.erase(g.page_tabs.begin() + long(k));
  g.tab_hist.erase(g.tab_hist.begin() + long(k));
  g.tab_pos.erase(g.tab_pos.begin() + long(k));
  if (k < g.tab_sel.size()) g.tab_sel.erase(g.tab_sel.begin() + long(k));
  if (g.tab_anchor >= int(tab_count())) g.tab_anchor = -1;
  if (tab_count() == 0) {
    g.cur_tab = -1;
  } else {
    // Closing the current tab 3 shows tab 2, and closing tab 0 while current shows the next one,
    // now 0. Closing tab 1 with 4 current gives 3, the same page as before.
    if (g.cur_tab >= t) g.cur_tab = std::max(g.cur_tab - 1, 0);
    if (g.cur_tab >= 0 && g.page_tabs[size_t(g.cur_tab)] != g.selected) reshow(g.page_tabs[size_t(g.cur_tab)]);
  }
  place_children();
  if (tab_count() == 0) {
    // A window left without tabs closes if there is another; the last window gets a Home tab
    // instead.
    if (g_windows.size() > 1) close_request(g.window);
    else open_page(kHome, false);
  }
}

// Once the window is open, g is read as the new window's state, so a caller that goes on with the
// source must activate it again. Returns 0 if no window could be opened.
uint32_t open_tabs_window(const NewWindowTabs& init) {
  const uint32_t id = open_window(init);
  if (id == 0) return 0;
  // The front's finishing of a new window may have shown the species already: its model
  // is asked for once.
  if (!g.page_tabs.empty()) {
    const int page = g.page_tabs[size_t(g.cur_tab)];
    if (page < 0 || page != g.selected) {
      g.navigating = true;
      open_page(page, false);
      g.navigating = false;
    }
  } else {
    open_page(kHome, false);
  }
  place_children();
  return id;
}

// The order matters: the tabs are opened first, so the selection and the move can name them by
// index. Numbers that match no page are skipped.
void open_start_tabs(std::string_view tabs, std::string_view select, std::string_view move) {
  // A switch's list opens at most this many pages: past the strip's own limit each one only
  // replaces the page in front, and a list of thousands would hold the start for nothing.
  constexpr size_t kStartPagesRead = 1000;
  if (!tabs.empty()) {
    const std::vector<int> pages = number_list(tabs);
    for (size_t k = 0; k < pages.size() && k < kStartPagesRead; ++k) {
      const int n = pages[k];
      if (n == 0) open_page(kHome, true);
      else if (n == kSettings || page_editor(n)) open_page(n, true);
      else if (n > 0 && g.by_index.count(n)) open_page(g.by_index.at(n), true);
    }
  }
  if (!select.empty()) {
    g.tab_sel.assign(tab_count(), 0);
    for (int t : number_list(select)) {
      if (t >= 0 && size_t(t) < tab_count()) g.tab_sel[size_t(t)] = 1;
    }
  }
  if (const std::optional<TabMove> m = read_tab_move(move)) {
    std::vector<int> list = m->tabs;
    // take_tabs wants ascending indexes, so the switch may list them in any order. The target
    // counts places in the row left after they are taken out.
    std::sort(list.begin(), list.end());
    // take_tabs refuses a list that repeats or names no tab: then nothing moves.
    const std::vector<TabRec> recs = take_tabs(list, true);
    if (recs.empty()) {
      logf(Level::Info, "tabs", "--tab-move %s: the tabs must be distinct and open; nothing moved",
           std::string(move).c_str());
    } else {
      put_tabs(recs, m->target);
    }
  }
  place_children();
}

}  // namespace studio
