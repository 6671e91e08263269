// The species list at the left of a species page: its title, the frame of its filter box
// with the clear button, one row per species the filter keeps (mug shot, name, number),
// the chosen and hovered rows, the line shown when nothing matches, and the scroll thumb.
// Every visible row records its click area.
#pragma once

#include <string>

#include "studio/canvas.h"
#include "studio/draw.h"
#include "studio/list_view.h"

namespace studio {

inline constexpr float kRowsTop = 132;  // row 0's top at no scroll, and the rows' clip
inline constexpr float kTabBar = 36;

// What the list's filter box is like at this paint.
struct ListBox {
  bool exists = false;
  bool focused = false;
  std::u16string text;
};

// The list in the column from x0, `w` wide, of a window `h` high.
void draw_list(Canvas& c, const PageLook& look, float x0, float w, float h, const ListBox& box);
// The scroll thumb's top and height for `rows` rows in a view from kRowsTop to `h`; a
// height of 0 when they all fit.
Rect list_thumb(float x0, float w, float h, size_t rows, float scroll);

}  // namespace studio
