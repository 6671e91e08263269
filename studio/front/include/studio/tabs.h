// Every window's strip of tabs, each tab with its own Back / Forward history of pages: the
// page numbers, opening a page in the current tab or a new one, stepping through a tab's
// history, selecting tabs with presses, and lifting tabs with their histories out of one
// window and into another. All of it acts on the working window's state `g`; the caller
// makes the right window current first. Window thread only.
//
// After every operation the tab lists run parallel (`page_tabs`, `tab_hist`, `tab_pos`),
// every position lies inside its history and names the tab's page, and `cur_tab` is -1
// exactly when there are no tabs.
#pragma once

#include <climits>
#include <cstddef>
#include <string_view>
#include <vector>

#include "studio/hit.h"
#include "studio/win_state.h"

namespace studio {

// A page number that names no page.
inline constexpr int kNoPage = INT_MIN;
// The most tabs a window holds: as many as a session brings back, each with its own ids.
inline constexpr size_t kMaxTabs = size_t(kTabIds);
// The repaint timer of a newly made tab's growth, and its period.
inline constexpr int kTabBornTimer = 20;
inline constexpr unsigned kTabBornMs = 15;

// The editor a page belongs to: 0 for species pages, the editor for an editor page, -1 for
// home, settings and anything else.
int page_owner(int page);
// Remembers where the current tab stands, for the rail's editor icons to go back to: an
// editor's page, or the selected species' page, with its scroll.
void note_place();
// Whether a number is a page of the current species list.
bool is_page(int page);
// A stored page number back to a page: home, settings and editor pages stay, a species
// number becomes its position in `all`; anything else kNoPage.
int page_from_number(int number);

// Shows page `idx` in the current tab (cutting its Forward history), or in a new tab at the
// strip's end when `new_tab` or without tabs. A window at kMaxTabs opens it in the current
// tab (logged). A number that is no page changes nothing.
void open_page(int idx, bool new_tab);
// Opens row `i` of the filtered list (clamped to it) in the current tab.
void select_shown(int i);
// Moves the current tab `step` entries through its history and shows that page; nothing
// past either end.
void go(int step);
// Removes tabs `ts` (ascending, distinct, valid; anything else takes nothing) and returns
// them with their histories in that order. With `show` the tab that becomes current is
// shown.
std::vector<TabRec> take_tabs(const std::vector<int>& ts, bool show);
// Whether `adding` more tabs fit into the current window; when not, logs why `what` (a
// constant text: "dock", "move") moves nothing.
bool tabs_fit(size_t adding, const char* what);
// Inserts `recs` at strip position `at` (clamped), makes the first current and keeps a
// moved group selected. Refuses (logged, nothing changed, false) when they would pass
// kMaxTabs or when `recs` is empty.
bool put_tabs(const std::vector<TabRec>& recs, int at);
// The left press on tab `t` with Ctrl and Shift as the press reports them.
void tab_press(int t, bool ctrl, bool shift);
// Makes tab `t` current and shows its page without touching its history.
void show_tab(int t);
// Closes tab `t`; a window left without tabs gets Home, or closes when others remain (a
// close request on its queue).
void close_tab(int t);

// Opens a further window with `init`'s tabs (none: Home) and shows its current tab's page;
// the new window is current afterwards. 0 when no window could be made.
uint32_t open_tabs_window(const NewWindowTabs& init);
// The scripted tabs of a start (--tabs, --tab-select, --tab-move) once the species list is
// there: `tabs` opens a new tab per number (0 Home, -2 and -17 .. -11 those pages, any other
// a species by its number; unknown numbers skipped), `select` marks tab positions, `move`
// ("LIST>TARGET") moves the listed tabs to the target place.
void open_start_tabs(std::string_view tabs, std::string_view select, std::string_view move);

}  // namespace studio
