// The tabs of a window with their histories: which page the current tab shows, opening a
// page in it or in a new tab, moving through a tab's history, a press on a tab, and tabs
// lifted out of a window to go to another.
#pragma once

#include <vector>

#include "studio/win_state.h"

namespace studio {

// Shows page `idx` in the current tab, or in a new tab at the end of the strip when
// `new_tab` is set or the window has none.
void open_page(int idx, bool new_tab);
// Moves the current tab through its history by `step` and shows that page; nothing where
// can_go says no.
void go(int step);
// A left press on tab `t` with Ctrl and Shift as the pointer event had them.
void tab_press(int t, bool ctrl, bool shift);
// Removes the tabs `ts` (ascending, distinct, existing) and hands them back with their
// histories, in the order of `ts`.
std::vector<TabRec> take_tabs(const std::vector<int>& ts, bool show);
// Inserts the tabs `recs` (not empty) at strip position `at`, the first of them current and
// a moved group selected.
void put_tabs(std::vector<TabRec> recs, int at);

}  // namespace studio
