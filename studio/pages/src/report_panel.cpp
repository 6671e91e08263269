// The report panel, dialog buttons and the message page.
#include "studio/report_panel.h"

#include <algorithm>
#include <cstdio>

#include "doredo/text.hpp"
#include "studio/discs_page.h"
#include "studio/lang.h"
#include "studio/win_state.h"

namespace studio {

// Paints a two-stage report panel over a dimmed window, the buttons along its foot, and a
// page-wide message with an optional button. Positions are worked out again at every call from the
// window size, so nothing about layout is stored here. Which stage shows, the ticks, the error and
// the saved file's details come from g, which this code reads but does not change. Clickable areas
// go into look.hits when that list is given; with a null list the same calls just paint. Button
// rows are built from right to left: dialog_button takes a right edge and returns the left edge it
// reached, from which the next button is placed.
float dialog_button(Canvas& c, const PageLook& look, float right, float y, std::u16string_view label, int id,
                    bool primary) {
  const Palette& P = *look.pal;
  const float w = c.text_width(label, 12.5f, Weight::SemiBold) + 36;
  const Rect r{right - w, y, w, 36};
  const bool hovered = look.hover == id;
  if (primary) {
    c.round_fill(r, 9, hovered ? alpha(P.accent, 0.25f) : P.accent_bg);
    c.round_line(r, 9, P.accent_line, 1);
  } else {
    c.round_fill(r, 9, hovered ? P.hover : P.bg);
    c.round_line(r, 9, P.line2, 1);
  }
  c.text(label, r, 13, primary ? P.accent2 : P.text2, Weight::SemiBold, Align::Centre, false);
  if (look.hits) hit(*look.hits, r, id);
  return r.x;
}

// The panel keeps 20 units free on both sides until it reaches 580 wide, and sits a third of the
// way down the spare height, though not above 60. In a 1000 by 800 window the first stage gets x
// 210 and y 120; the shorter later stage gets y 183.
Rect report_rect(float w, float h) {
  const float rw = std::min(w - 40, 580.0f);
  const float rh = g.report_stage == 0 ? 440 : 250;
  return Rect{(w - rw) / 2, std::max(60.0f, (h - rh) / 3), rw, rh};
}

// This must stay inside the frame that draw_report paints at offsets 20 and 116: it is that frame
// inset by 8 on all sides, hence 28, 124, and a height of 112 - 16 = 96. Move one and the other
// has to follow.
Rect report_note_rect(float w, float h) {
  const Rect r = report_rect(w, h);
  return Rect{r.x + 28, r.y + 124, r.w - 56, 96};
}

void draw_report(Canvas& c, const PageLook& look, float w, float h) {
  if (!g.report_open) return;
  const Palette& P = *look.pal;
  const Colour red = rgb(kRefusalRed);
  c.fill(Rect{0, 0, w, h}, Colour{0, 0, 0, P.dark ? 0.55f : 0.35f});
  // The backdrop's area covers the panel too, and is added before the controls that overlap it, so
  // the list runs from back to front.
  if (look.hits) hit(*look.hits, Rect{0, 0, w, h}, HIT_REP_BG);
  const Rect r = report_rect(w, h);
  c.round_fill(r, 14, P.card);
  c.round_line(r, 14, P.line2, 1);
  const float X = r.x + 28, W = r.w - 56;
  c.text(tx("studio.report.title"), Rect{X, r.y + 22, W, 30}, 20, P.text, Weight::Bold, Align::Leading, false);
  // Buttons are 36 high, so starting 56 above the bottom edge leaves 20 below them; the right edge
  // matches the text margin of 28.
  const float by = r.y + r.h - 56, right = r.x + r.w - 28;
  if (g.report_stage == 0) {
    c.text(tx("studio.report.intro"), Rect{X, r.y + 56, W, 36}, 12.5f, P.mute, Weight::Normal, Align::Leading, true);
    c.text(tx("studio.report.note_label"), Rect{X, r.y + 98, W, 22}, 13, P.text, Weight::Medium, Align::Leading, false);
    const Rect frame{r.x + 20, r.y + 116, r.w - 40, 112};
    c.round_fill(frame, 8, P.bg);
    c.round_line(frame, 8, P.line2, 1);
    c.text(tx("studio.report.note_hint"), Rect{X, r.y + 232, W, 20}, 11.5f, P.faint, Weight::Normal, Align::Leading,
           false);
    const char* const ticks[2] = {"studio.report.tick_shots", "studio.report.tick_open"};
    // The ids are HIT_REP_TICK + k, so the two values must be consecutive and in the order of
    // g.report_tick. The clickable area spans the box and its label.
    for (int k = 0; k < 2; ++k) {
      const float t = r.y + 262 + 30 * float(k);
      const Rect box{X, t + 3, 18, 18};
      if (g.report_tick[k]) {
        c.round_fill(box, 4, P.accent);
        c.round_line(box, 4, P.accent, 1);
        c.text(u"\u2713", Rect{X, t + 2, 18, 20}, 12, P.bg, Weight::Bold, Align::Centre, false);
      } else {
        c.round_fill(box, 4, look.hover == HIT_REP_TICK + k ? P.hover : P.bg);
        c.round_line(box, 4, P.line2, 1);
      }
      c.text(tx(ticks[k]), Rect{X + 28, t, W - 28, 24}, 13, P.text2, Weight::Normal, Align::Leading, false);
      if (look.hits) hit(*look.hits, Rect{X, t, W, 24}, HIT_REP_TICK + k);
    }
    c.text(tx("studio.report.privacy"), Rect{X, r.y + 328, W, 40}, 11.5f, P.mute, Weight::Normal, Align::Leading, true);
    if (!g.report_error.empty()) {
      // The error shares its height with the buttons, so 260 units of the width are kept free for
      // them; at full panel width that leaves 524 - 260 = 264 for the wrapped text.
      c.text(g.report_error, Rect{X, r.y + r.h - 50, W - 260, 36}, 11.5f, red, Weight::Normal, Align::Leading, true);
    }
    const float left = dialog_button(c, look, right, by, tx("studio.report.save"), HIT_REP_SAVE, true);
    dialog_button(c, look, left - 10, by, tx("studio.report.cancel"), HIT_REP_CANCEL, false);
    return;
  }
  // From here on the report is treated as saved, whatever non-zero value the stage has; the body
  // text depends on whether the copy succeeded.
  c.text(tx(g.report_copied ? "report.saved_body" : "report.saved_not_copied"), Rect{X, r.y + 60, W, 44}, 13, P.text2,
         Weight::Normal, Align::Leading, true);
  c.round_fill(Rect{X, r.y + 116, W, 40}, 8, P.bg);
  c.text(widen(g.report_file), Rect{r.x + 42, r.y + 116, W - 120, 40}, 12.5f, P.text, Weight::Medium, Align::Leading,
         false);
  // Adding 0.5 rounds to the nearest whole byte instead of cutting off: 1.5 becomes 1572864. The
  // limit below is compared with the unrounded megabyte figure, not with this text.
  const std::string mb = doredo::text::byte_size(uint64_t(g.report_mb * 1048576.0 + 0.5));
  const bool big = g.report_mb > kReportBigMb;
  c.text(tx("report.size", {{"size", widen(mb)}}), Rect{X + W - 110, r.y + 116, 96, 40}, 12, big ? red : P.mute,
         Weight::Normal, Align::Trailing, false);
  if (big) {
    c.text(tx("report.too_big", {{"size", widen(mb)}}) + u" " + tx("studio.report.too_big_hint"),
           Rect{X, r.y + 162, W, 36}, 11.5f, red, Weight::Normal, Align::Leading, true);
  }
  const float left = dialog_button(c, look, right, by, tx("report.done"), HIT_REP_DONE, true);
  dialog_button(c, look, left - 10, by, tx("report.open_folder"), HIT_REP_OPEN, false);
}

// A negative symbol, an empty body and an empty note are each left out without moving the rest,
// because every part has a fixed offset from cy. The content is centred in the area right of a
// 56-wide strip and below a 36-high one.
void draw_message_page(Canvas& c, const PageLook& look, float w, float h, std::u16string_view title,
                       std::u16string_view body, int symbol, bool choose, std::u16string_view note) {
  const Palette& P = *look.pal;
  const float col = w - 56;
  const float cy = (h - 36) / 2 + 36 - 90;
  // The text column is held between 200 and 520. A width of 1000 gives col 944 and the cap of 520,
  // starting at 268; a width of 300 leaves 164, so the floor of 200 applies.
  const float bw = col - 80 > 200 ? std::min(col - 80, 520.0f) : 200;
  const float bx = 56 + col / 2 - bw / 2;
  if (symbol >= 0) draw_symbol(c, look, symbol, 56 + col / 2 - 28, cy - 70, 56, P.mute);
  c.text(title, Rect{96, cy, col - 80, 40}, 24, P.text, Weight::Bold, Align::Centre, false);
  if (!body.empty()) c.text(body, Rect{bx, cy + 44, bw, 70}, 14, P.mute, Weight::Normal, Align::Centre, true);
  if (!note.empty())
    c.text(note, Rect{bx, cy + 118, bw, 40}, 12, alpha(P.mute, 0.8f), Weight::Normal, Align::Centre, true);
  if (choose) {
    const std::u16string label = tx("studio.disc.choose");
    const float bwid = c.text_width(label, 14, Weight::SemiBold) + 40;
    const Rect r{56 + col / 2 - bwid / 2, cy + 128, bwid, 40};
    c.round_fill(r, 10, look.hover == HIT_CHOOSE_DISC ? alpha(P.accent, 0.85f) : P.accent);
    c.text(label, r, 14, P.on_accent, Weight::SemiBold, Align::Centre, false);
    if (look.hits) hit(*look.hits, r, HIT_CHOOSE_DISC);
  }
}

}  // namespace studio
