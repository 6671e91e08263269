// The disc folders page of the settings: the US, European and Japanese rows with what each
// folder holds, their Add, Replace and Remove buttons, the question whether to copy or
// move a chosen image, a copy's progress, the question before a removal, and the notes
// (a refused image, the open disc gone, the last result); and the bar over every page
// while the studio reads a US disc that left its folder. Page and bar buttons are drawn
// here too, for the other panes and the crash bar.
#pragma once

#include <string>
#include <vector>

#include "studio/canvas.h"
#include "studio/draw.h"

namespace studio {

// The red of a refusal and the bar's outline.
inline constexpr uint32_t kRefusalRed = 0xE0705E;
inline constexpr uint32_t kBarOutline = 0xE8955A;

// A page button whose right edge is at `right`, 32 high from `y`; its left edge.
float page_button(Canvas& c, const PageLook& look, float right, float y, std::u16string_view label, int id,
                  bool primary);
// A bar button, 30 high from `y`; its width.
float bar_button(Canvas& c, const PageLook& look, float right, float y, std::u16string_view label, int id,
                 bool primary);

// One row's note lines, as drawn below its extra areas.
struct DiscNote {
  std::u16string text;
  Colour colour;
};
std::vector<DiscNote> disc_notes(const Palette& pal, int row);
float disc_row_height(Canvas& c, const Palette& pal, int row, float rw);
// The page from (rx, ly), `rw` wide.
void draw_discs(Canvas& c, const PageLook& look, float rx, float ly, float rw);
// The removed-disc bar over the page rectangle.
void draw_disc_gone_bar(Canvas& c, const PageLook& look, Rect page);

}  // namespace studio
