// The list's scroll kept on the selected row.
#include "studio/list_view.h"

#include <SDL3/SDL_video.h>

#include <algorithm>

#include "studio/win_state.h"
#include "studio/window.h"

namespace studio {

namespace {

// The client height in DIPs; 0 when the window is not known.
float client_height() {
  SDL_Window* w = SDL_GetWindowFromID(g.window);
  if (!w) return 0;
  int width = 0, height = 0;
  window_pixels(w, width, height);
  return g.scale > 0 ? float(height) / g.scale : float(height);
}

}  // namespace

void ensure_visible() {
  const auto it = std::find(g.shown.begin(), g.shown.end(), g.selected);
  if (g.selected < 0 || it == g.shown.end()) return;
  const float y = float(it - g.shown.begin()) * kRow;
  const float room = client_height() - kListTop;
  // The row becomes the first visible one, then the last; in a view smaller than a row
  // its bottom edge wins.
  if (g.scroll > y) g.scroll = y;
  if (y + kRow > g.scroll + room) g.scroll = y + kRow - room;
}

int list_page_rows() { return std::max(1, int((client_height() - kListTop) / kRow) - 1); }

}  // namespace studio
