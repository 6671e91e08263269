// The studio's own disc dialog over the window.
#include "studio/disc_pick_panel.h"

#include <algorithm>

#include "studio/discs_page.h"
#include "studio/lang.h"
#include "studio/report_panel.h"
#include "studio/win_state.h"

namespace studio {

namespace {

constexpr float kPickRowH = 30;
constexpr float kListTop = 150;  // from the card's top to its first row
constexpr float kFoot = 76;  // the buttons' band under the rows

}  // namespace

// Every other position in this dialog is derived from this card. A 1000 by 700 window gives a card
// of 640 by 560 at 180, 70. The height does not go below 300, and the top stays at least 20 from
// the window's edge.
Rect pick_rect(float w, float h) {
  const float rw = std::min(w - 40, 640.0f);
  const float rh = std::clamp(h - 80, 300.0f, 560.0f);
  return Rect{(w - rw) / 2, std::max(20.0f, (h - rh) / 2), rw, rh};
}

Rect pick_field_rect(float w, float h) {
  const Rect r = pick_rect(w, h);
  // 56 is the card's padding on both sides and 70 the room kept for Up: a gap of 14 and a button
  // 56 wide.
  return Rect{r.x + 28, r.y + 98, r.w - 56 - 70, 32};
}

int pick_rows_shown(float w, float h) {
  const Rect r = pick_rect(w, h);
  // Counts whole rows between the heading and the buttons: a card of 560 leaves 334, which is 11
  // rows. There is at least one row, and no more than there are row ids, so an id cannot run into
  // the next range.
  return std::clamp(int((r.h - kListTop - kFoot) / kPickRowH), 1, HIT_PICK_ROW_END - HIT_PICK_ROW + 1);
}

void draw_disc_pick(Canvas& c, const PageLook& look, float w, float h) {
  if (!g.pick_open) return;
  const Palette& P = *look.pal;
  c.fill(Rect{0, 0, w, h}, Colour{0, 0, 0, P.dark ? 0.55f : 0.35f});
  // This target covers the whole window, card included, and goes into the list before the controls
  // that lie over it.
  if (look.hits) hit(*look.hits, Rect{0, 0, w, h}, HIT_PICK_BG);
  const Rect r = pick_rect(w, h);
  c.round_fill(r, 14, P.card);
  c.round_line(r, 14, P.line2, 1);
  const float X = r.x + 28, W = r.w - 56;
  c.text(tx("studio.pick.title"), Rect{X, r.y + 20, W, 30}, 20, P.text, Weight::Bold, Align::Leading, false);
  c.text(tx("studio.pick.why"), Rect{X, r.y + 50, W, 20}, 12, P.mute, Weight::Normal, Align::Leading, false);
  c.text(tx("studio.pick.path"), Rect{X, r.y + 74, W, 20}, 12.5f, P.text2, Weight::Medium, Align::Leading, false);
  // The field draws its own frame; Up beside it lists the folder's parent.
  const Rect field = pick_field_rect(w, h);
  const Rect up{field.x + field.w + 14, field.y, r.x + r.w - 28 - (field.x + field.w + 14), field.h};
  c.round_fill(up, 8, look.hover == HIT_PICK_UP ? P.hover : P.bg);
  c.round_line(up, 8, P.line2, 1);
  c.text(tx("studio.pick.up"), up, 12.5f, P.text2, Weight::SemiBold, Align::Centre, false);
  if (look.hits) hit(*look.hits, up, HIT_PICK_UP);

  const float y0 = r.y + kListTop;
  const int shown = pick_rows_shown(w, h);
  // Sized by the rows that fit, not by the entries found, so the box keeps its height from folder
  // to folder.
  const Rect list{X - 6, y0 - 6, W + 12, float(shown) * kPickRowH + 12};
  c.round_fill(list, 8, P.bg);
  if (g.pick_entries.empty()) {
    c.text(tx("studio.pick.empty"), Rect{X + 6, y0, W - 12, kPickRowH}, 12.5f, P.faint, Weight::Normal, Align::Leading,
           false);
  }
  for (int k = 0; k < shown; ++k) {
    // Row ids count places on screen, while `pick_top` is the first entry shown. With `pick_top`
    // at 5, the row with `k` 2 is entry 7, so whoever handles the id has to add the same offset.
    const size_t at = size_t(g.pick_top) + size_t(k);
    // Also covers an empty folder: the loop ends on its first pass and only the message above
    // remains.
    if (at >= g.pick_entries.size()) break;
    const PickEntry& e = g.pick_entries[at];
    const Rect row{X, y0 + float(k) * kPickRowH, W, kPickRowH};
    const int id = HIT_PICK_ROW + k;
    if (look.hover == id) c.round_fill(row, 6, P.hover);
    // Folders carry a trailing slash and the accent, images the page's text colour.
    c.text(e.folder ? e.name + u"/" : e.name, Rect{row.x + 10, row.y, row.w - 20, row.h}, 13,
           e.folder ? P.accent2 : P.text, e.folder ? Weight::SemiBold : Weight::Normal, Align::Leading, false);
    if (look.hits) hit(*look.hits, row, id);
  }
  const float by = r.y + r.h - 56, right = r.x + r.w - 28;
  if (!g.pick_error.empty()) {
    // Holding back 220 leaves the right end of the band to the two buttons.
    c.text(g.pick_error, Rect{X, by, W - 220, 36}, 11.5f, rgb(kRefusalRed), Weight::Normal, Align::Leading, true);
  }
  // Buttons are placed from the right. The value returned here is where the next one starts, less
  // a gap of 10.
  const float left = dialog_button(c, look, right, by, tx("studio.pick.open"), HIT_PICK_OPEN, true);
  dialog_button(c, look, left - 10, by, tx("studio.pick.cancel"), HIT_PICK_CANCEL, false);
}

}  // namespace studio
