// The search results as the drop-down under the global field and the palette show them:
// their rectangles, which rows are shown around the chosen one, the keys that move the
// choice, and the rows themselves (picture or symbol, the title with its matched words lit,
// number, the line it was found through, and its kind), each recording its click area.
#pragma once

#include <stddef.h>

#include <string>
#include <vector>

#include "studio/canvas.h"
#include "studio/draw.h"

namespace studio {

inline constexpr float kSResRow = 40;
inline constexpr int kSResDropRows = 8;
inline constexpr int kSResPalRows = 10;
inline constexpr float kSNote = 26;
// Result rows past this many record no click area: their ids would be other commands'.
inline constexpr int kSResClickable = HIT_SRES_END - HIT_SRES + 1;

// The drop-down under the global field and the palette, for a page `layout_w` wide showing
// `results` results and a note or none.
Rect drop_rect(float layout_w, size_t results, bool note);
Rect pal_rect(float layout_w, size_t results, bool note);
// The first result shown of `n` in `rows` rows so that the chosen one is visible.
int sres_first(int ssel, int n, int rows);
// Up (-1) or Down (+1) in a search field: the choice moves within the results.
void sres_step(int step);

// What a key in one of the three search boxes asks for; the front carries it out (the
// shortcut handler for PassToKey, swallowing the key when that used it).
enum class BoxKey {
  Default,  // the box's own editing
  Swallow,  // nothing more (Up/Down already moved the choice)
  Choose,  // choose result `ssel`, in a new tab when Ctrl is held
  ClearAndClose,  // empty the global field, close the drop-down and the palette, focus the window
  Close,  // close the palette (its text stays) and focus the window
  ClearFilter,  // empty the list's filter (the list follows) and keep the focus
  FocusWindow,  // the list box gives the focus back to the window
  OpenPalette,  // start the palette afresh
  PassToKey,  // the window's shortcut handler decides
};
enum class Box { List, Global, Palette };
struct KeyPress {
  int key = 0;  // an SDL key code
  bool ctrl = false, shift = false;
};
// The search boxes' key routing: Up and Down move the choice in the two search fields and
// are swallowed; the list box hands them to the shortcut handler.
BoxKey search_box_key(Box box, KeyPress k);

// The current window's results in the rectangle from (x, y), `w` wide, at most `rows`
// rows; `query` is what the field holds (for the no-results line).
void draw_sres_rows(Canvas& c, const PageLook& look, float x, float y, float w, int rows, std::u16string_view query);
// A title in its box with the characters of each mark's first match lit in `lit`.
void text_marked(Canvas& c, std::u16string_view title, const std::vector<std::u16string>& marks, Rect box, float size,
                 Weight weight, Colour colour, Colour lit);
// The mug shot of the species at position `pos` of `all`, made by this canvas on first use
// (null without picture bytes or when the canvas can't make it).
const Bitmap* entry_mug(Canvas& c, int pos);

}  // namespace studio
