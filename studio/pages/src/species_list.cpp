// The species list column.
#include "studio/species_list.h"

#include <algorithm>

#include "studio/lang.h"
#include "studio/search.h"
#include "studio/search_rows.h"
#include "studio/species_data.h"
#include "studio/win_state.h"

namespace studio {

// Paints the list column: panel, search field frame, visible rows and scroll thumb. g.shown holds
// positions in g.all, and g.scroll shifts the rows under a clip that starts at kRowsTop. Rows are
// selected by position in g.all but hovered and hit by index in g.shown, so the two numbers must
// not be mixed. list_thumb returns an empty Rect when everything fits, which draw_list takes as no
// thumb.
Rect list_thumb(float x0, float w, float h, size_t rows, float scroll) {
  const float total = kRow * float(rows), view = h - kRowsTop;
  if (total <= view) return Rect{};
  // With view 600 and total 2400 the thumb is 150 high; a scroll of 900 out of 1800 puts it 225
  // down, half of its free 450.
  const float t = std::max(30.0f, view * view / total);
  return Rect{x0 + w - 6, kRowsTop + scroll / (total - view) * (view - t), 3, t};
}

void draw_list(Canvas& c, const PageLook& look, float x0, float w, float h, const ListBox& box) {
  const Palette& P = *look.pal;
  c.fill(Rect{x0, kTabBar, w, h - kTabBar}, P.panel);
  c.fill(Rect{x0 + w - 1, kTabBar, 1, h - kTabBar}, P.line);
  {
    const TextStyle spaced(false, 0.17f);
    c.text(tx("studio.list.title"), Rect{x0 + 14, 46, w - 28, 26}, 11, P.mute, Weight::SemiBold, Align::Leading, false);
  }
  c.round_fill(Rect{x0 + 10, 82, w - 20, 34}, 8, P.bg);
  c.round_line(Rect{x0 + 10, 82, w - 20, 34}, 8, box.focused ? P.accent : P.line2, 1);
  if (box.exists && !box.text.empty()) {
    const float cx = x0 + w - 26;
    const Colour dot = look.hover == HIT_SEARCH_CLEAR ? P.text : P.faint;
    c.round_fill(Rect{cx - 8, 91, 16, 16}, 8, dot);
    c.line(cx - 3.2f, 95.8f, cx + 3.2f, 102.2f, P.bg, 1.6f);
    c.line(cx - 3.2f, 102.2f, cx + 3.2f, 95.8f, P.bg, 1.6f);
    if (look.hits) hit(*look.hits, Rect{cx - 12, 87, 24, 24}, HIT_SEARCH_CLEAR);
  }

  c.push_clip(Rect{x0, kRowsTop, w, h - kRowsTop});
  const size_t n = g.shown.size();
  // Starts at the first row still partly in view; a negative scroll is raised to 0 before the
  // unsigned conversion.
  for (size_t k = size_t(std::max(0.0f, g.scroll / kRow)); k < n; ++k) {
    const float y = kRowsTop + kRow * float(k) - g.scroll;
    if (y > h) break;
    const int pos = g.shown[k];
    if (pos < 0 || size_t(pos) >= g.all.size()) continue;
    const Entry& e = g.all[size_t(pos)];
    const bool chosen = pos == g.selected;
    if (chosen) {
      c.round_fill(Rect{x0 + 6, y + 2, w - 13, 46}, 8, P.accent_bg);
      c.fill(Rect{x0 + 6, y + 6, 2, 38}, P.accent);
    } else if (look.hover == HIT_ROW + int(k)) {
      c.round_fill(Rect{x0 + 6, y + 2, w - 13, 46}, 8, P.hover);
    }
    draw_mug(c, entry_mug(c, pos), x0 + 16, y + 6, 38);
    c.text(e.name, Rect{x0 + 64, y + 7, w - 76, 20}, 13.5f, P.text, chosen ? Weight::SemiBold : Weight::Normal,
           Align::Leading, false);
    {
      const TextStyle figures(true, 0);
      c.text(tx("studio.list.number", {{"number", number3(e.s.national_kiv)}}), Rect{x0 + 64, y + 26, w - 76, 18},
             11.5f, P.mute, Weight::Normal, Align::Leading, false);
    }
    // Rows whose id would pass HIT_ROW_END are drawn but take no hit, keeping them out of other id
    // ranges.
    if (look.hits && HIT_ROW + int(k) <= HIT_ROW_END) {
      hit(*look.hits, Rect{x0, std::max(y, kRowsTop), w, kRow}, HIT_ROW + int(k));
    }
  }
  // Shown when the filter matches nothing, not while g.all itself is empty.
  if (n == 0 && !g.all.empty()) {
    c.text(tx("studio.list.empty", {{"text", box.text.substr(0, kFilterMax)}}), Rect{x0 + 16, kListTop, w - 32, 60}, 13,
           P.mute, Weight::Normal, Align::Leading, true);
  }
  const Rect thumb = list_thumb(x0, w, h, n, g.scroll);
  if (thumb.h > 0) c.round_fill(thumb, 1.5f, alpha(P.mute, 0.45f));
  c.pop_clip();
}

}  // namespace studio
