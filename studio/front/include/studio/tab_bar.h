// The top 36 DIPs of every studio window: Back and Forward, the strip of page tabs with its
// scrolling, the feedback of a tab drag and a new tab growing into place, the new-tab
// button, and the context menu of a tab. The strip's geometry is kept in the window's
// state for the pointer code; the clicks are the command table's.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "studio/canvas.h"
#include "studio/layout.h"

namespace studio {

inline constexpr float kTabW = 180, kTabMin = 110, kTabGap = 2, kTabBtn = 28, kTabEdge = 26;
inline constexpr float kStripX0 = 292;
inline constexpr int kTabGrowMs = 180;

// The clock a new tab grows by, in ms (null: SDL's, which `tab_born_at` is taken from).
void set_tab_clock(uint64_t (*now_ms)());
// Draws the bar for layout L's width, records its clickable areas in the window's hits and
// updates the strip fields.
void draw_tab_bar(Canvas& c, const Layout& L);

// One entry of a menu as the tab menu offers it (id 0 a separator).
struct TabMenuItem {
  int id = 0;
  std::u16string text;
  bool enabled = true;
};
// Shows a menu at the pointer and answers the chosen id, 0 when it was dismissed; tests
// register their own (null: the drawing layer's popup menu over the current window).
using TabMenuShow = int (*)(const std::vector<TabMenuItem>& items);
void set_tab_menu_show(TabMenuShow show);
// The context menu of tab t; nothing for a tab that does not exist.
void tab_menu(int t);

}  // namespace studio
