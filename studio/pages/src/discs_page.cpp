// The disc folders page and the removed-disc bar.
#include "studio/discs_page.h"

#include <algorithm>
#include <vector>

#include "studio/disc_folders.h"
#include "studio/lang.h"
#include "studio/text_util.h"
#include "studio/win_state.h"

namespace studio {
namespace {

// Shared by the two wrappers below. The button grows leftwards from `right` to fit its label plus
// 28, and its width is returned. `hover_alpha` matters only for a primary button.
float button(Canvas& c, const PageLook& look, float right, float y, float h, std::u16string_view label, int id,
             bool primary, float hover_alpha) {
  const Palette& P = *look.pal;
  const float w = c.text_width(label, 12.5f, Weight::SemiBold) + 28;
  const Rect r{right - w, y, w, h};
  const bool hovered = look.hover == id;
  if (primary) {
    c.round_fill(r, 8, hovered ? alpha(P.accent, hover_alpha) : P.accent_bg);
    c.round_line(r, 8, P.accent_line, 1);
  } else {
    c.round_fill(r, 8, hovered ? P.hover : P.bg);
    c.round_line(r, 8, P.line2, 1);
  }
  c.text(label, r, 12.5f, primary ? P.accent2 : P.text2, Weight::SemiBold, Align::Centre, false);
  if (look.hits) hit(*look.hits, r, id);
  return w;
}

std::u16string file_name_of(const std::filesystem::path& p) { return widen(file_name(p.string())); }

}  // namespace

// Returns the new button's left edge, not its width, so a caller can chain buttons leftwards by
// passing the result less a gap.
float page_button(Canvas& c, const PageLook& look, float right, float y, std::u16string_view label, int id,
                  bool primary) {
  return right - button(c, look, right, y, 32, label, id, primary, 0.2f);
}

// Unlike `page_button` this returns the width. The caller subtracts it to place the next button
// and to size the text.
float bar_button(Canvas& c, const PageLook& look, float right, float y, std::u16string_view label, int id,
                 bool primary) {
  return button(c, look, right, y, 30, label, id, primary, 0.25f);
}

// Builds the messages under a row, in the order they are shown. Both the height calculation and
// the drawing call it, so they agree on the number of notes and their text as long as the state
// stays the same between the two calls.
std::vector<DiscNote> disc_notes(const Palette& pal, int row) {
  std::vector<DiscNote> notes;
  const Colour red = rgb(kRefusalRed);
  const std::u16string name = tx(kDiscNames[row]);
  if (!g_discs.bad[row].empty()) {
    const std::u16string reason = row == 0 ? tx("check.dol.text") : tx("hub.lang.not_original", {{"disc", name}});
    // With no accepted file the row itself already shows the refused name, so the reason is
    // enough. With one, the row shows the accepted name, and the refused file has to be named in
    // the note.
    notes.push_back({g_discs.path[row].empty() ? reason : file_name_of(g_discs.bad[row]) + u": " + reason, red});
  }
  // Only the first row can say this: its file is gone from the list, yet a disc is still loaded
  // and was not forced.
  if (row == 0 && g_discs.path[0].empty() && g.disc && !g.disc_forced) {
    notes.push_back({tx("studio.discs.in_use_gone"), pal.mute});
  }
  if (g_discs.msg_row == row && !g_discs.msg.empty())
    notes.push_back({g_discs.msg, g_discs.msg_err ? red : pal.accent2});
  return notes;
}

// Must add up to exactly what `draw_discs` uses. The base is 68, a pending choice adds 96 (164), a
// running copy 34 (102) and a confirmation 74. A confirmation with one note 15 high gives 68 + 74
// + 15 + 8 = 165.
float disc_row_height(Canvas& c, const Palette& pal, int row, float rw) {
  float h = g_discs.pick == row ? 164 : g_discs.busy == row ? 102 : 68;
  if (g_discs.confirm == row) h += 74;
  for (const DiscNote& n : disc_notes(pal, row)) {
    const float text_h = c.para_height(n.text, rw - 40, 12);
    // A measured height that is zero, negative, above 2000 or not a number is replaced by 26.
    // `draw_discs` applies the same rule, and the two must stay alike or the rows drift.
    h += (text_h > 0 && text_h <= 2000 ? text_h : 26) + 8;
  }
  return h;
}

void draw_discs(Canvas& c, const PageLook& look, float rx, float ly, float rw) {
  const Palette& P = *look.pal;
  const Colour red = rgb(kRefusalRed);
  discs_page_painted(true);
  c.text(tx("studio.settings.discs"), Rect{rx, ly, rw, 26}, 16, P.text, Weight::SemiBold, Align::Leading, false);
  float heights[kDiscRows], total = 0;
  // All rows are measured before any is drawn, because the card behind them is painted first and
  // needs the total.
  for (int row = 0; row < kDiscRows; ++row) total += heights[row] = disc_row_height(c, P, row, rw);
  const Rect card{rx, ly + 34, rw, total};
  c.round_fill(card, 12, P.card);
  c.round_line(card, 12, P.line, 1);
  const float R = rx + rw - 20;
  float y = ly + 34;
  for (int row = 0; row < kDiscRows; ++row) {
    if (row) c.fill(Rect{rx + 16, y, rw - 32, 1}, P.line);
    const std::u16string name = tx(kDiscNames[row]);
    const bool accepted = !g_discs.path[row].empty(), refused = !g_discs.bad[row].empty();
    float limit = R;
    // While a copy or move runs on any row, no row offers add, replace or remove. A row that is
    // asking a question hides only its own.
    if (g_discs.busy < 0 && g_discs.pick != row && g_discs.confirm != row) {
      // A refused file counts as something to remove or replace, even though it was not accepted.
      if (accepted || refused) {
        limit = page_button(c, look, R, y + 18, tx("discs.remove"), HIT_DISC_REMOVE + row, false);
        limit = page_button(c, look, limit - 8, y + 18, tx("discs.replace"), HIT_DISC_ADD + row, false);
      } else {
        limit = page_button(c, look, R, y + 18, tx("discs.add"), HIT_DISC_ADD + row, true);
      }
    }
    if (accepted) {
      // The folder button sits 8 left of whatever came before. It does not depend on the test
      // above, so it stays during a copy and then moves close to the right edge.
      const Rect f{limit - 8 - 32, y + 18, 32, 32};
      const bool hovered = look.hover == HIT_DISC_SHOW + row;
      c.round_fill(f, 8, hovered ? P.hover : P.bg);
      c.round_line(f, 8, P.line2, 1);
      draw_svg(c, look.ui_dir / "icons" / "folder.svg", {{"#FFFFFF", hex_colour(hovered ? P.text : P.text2)}}, f.x + 7,
               y + 25, 18);
      if (look.hits) hit(*look.hits, f, HIT_DISC_SHOW + row);
      limit = f.x;
    }
    // `limit` is now the left edge of the leftmost control. The text starts 20 in and stops 16
    // before it, which makes the 36.
    const float tw = limit - rx - 36;
    c.text(name, Rect{rx + 20, y + 14, tw, 22}, 14, P.text, Weight::Medium, Align::Leading, false);
    if (accepted) {
      c.text(file_name_of(g_discs.path[row]), Rect{rx + 20, y + 38, tw, 20}, 12.5f, P.mute, Weight::Normal,
             Align::Leading, false);
    } else if (refused) {
      c.text(file_name_of(g_discs.bad[row]), Rect{rx + 20, y + 38, tw, 20}, 12.5f, red, Weight::Normal, Align::Leading,
             false);
    } else {
      c.text(tx("discs.not_added"), Rect{rx + 20, y + 38, tw, 20}, 12.5f, P.faint, Weight::Normal, Align::Leading,
             false);
    }
    // The name and file take the first 68. From here `cy` moves down by each block's height, in
    // the order the height was added up.
    float cy = y + 68;
    if (g_discs.pick == row) {
      const std::u16string size = gb_text(g_discs.pick_bytes);
      c.text(tx("discs.found", {{"disc", name}, {"file", file_name_of(g_discs.pick_path)}, {"size", size}}),
             Rect{rx + 20, cy - 6, rw - 40, 20}, 12.5f, P.text, Weight::Normal, Align::Leading, false);
      c.text(tx("discs.choice", {{"size", size}}), Rect{rx + 20, cy + 16, rw - 40, 20}, 12.5f, P.mute, Weight::Normal,
             Align::Leading, false);
      // Placed from the right, so on screen the order is copy, move, cancel, with copy as the
      // primary one.
      float left = page_button(c, look, R, cy + 46, tx("common.cancel"), HIT_DISC_CANCEL, false);
      left = page_button(c, look, left - 8, cy + 46, tx("discs.move"), HIT_DISC_MOVE, false);
      page_button(c, look, left - 8, cy + 46, tx("discs.copy"), HIT_DISC_COPY, true);
      cy += 96;
    } else if (g_discs.busy == row) {
      // The percentage is read once, so text and bar show the same value. The clamp keeps the bar
      // inside its track: 37 on a track of 600 fills 222.
      const int pct = std::clamp(g_discs.pct.load(), 0, 100);
      c.text(tx(g_discs.busy_move ? "discs.moving" : "discs.copying",
                {{"disc", name}, {"percent", widen(std::to_string(pct))}}),
             Rect{rx + 20, cy - 6, rw - 40, 20}, 12.5f, P.mute, Weight::Normal, Align::Leading, false);
      c.round_fill(Rect{rx + 20, cy + 20, rw - 40, 4}, 2, P.line);
      c.round_fill(Rect{rx + 20, cy + 20, (rw - 40) * float(pct) / 100, 4}, 2, P.accent);
      cy += 34;
    }
    if (g_discs.confirm == row) {
      c.text(tx(row == 0 ? "discs.remove_ask_us" : "discs.remove_ask", {{"disc", name}}),
             Rect{rx + 20, cy - 6, rw - 40, 36}, 12.5f, P.text, Weight::Normal, Align::Leading, true);
      const float left = page_button(c, look, R, cy + 34, tx("common.cancel"), HIT_DISC_CANCEL, false);
      page_button(c, look, left - 8, cy + 34, tx("discs.remove"), HIT_DISC_CONFIRM, true);
      cy += 74;
    }
    for (const DiscNote& n : disc_notes(P, row)) {
      float h = c.para_height(n.text, rw - 40, 12);
      if (!(h > 0 && h <= 2000)) h = 26;
      c.text(n.text, Rect{rx + 20, cy - 6, rw - 40, h + 8}, 12, n.colour, Weight::Normal, Align::Leading, true);
      cy += h + 8;
    }
    // Steps by the measured height, not by `cy`, so the dividers stay in line with the card
    // painted earlier.
    y += heights[row];
  }
  c.text(tx("studio.discs.shared"), Rect{rx + 4, card.y + card.h + 10, rw - 8, 20}, 11.5f, P.faint, Weight::Normal,
         Align::Leading, false);
}

void draw_disc_gone_bar(Canvas& c, const PageLook& look, Rect page) {
  const Palette& P = *look.pal;
  const Rect bar{page.x + 16, 46, page.w - 32, 44};
  c.round_fill(bar, 10, P.card);
  c.round_line(bar, 10, rgb(kBarOutline), 1);
  const float ok =
      bar_button(c, look, bar.x + bar.w - 10, bar.y + 7, tx("studio.discs.gone_ok"), HIT_DISC_GONE_OK, false);
  const float open = bar_button(c, look, bar.x + bar.w - 10 - ok - 8, bar.y + 7, tx("studio.discs.gone_open"),
                                HIT_DISC_GONE_OPEN, true);
  // The 50 is 16 on the left, 16 before the buttons, 8 between them and 10 at the right end. A bar
  // of 900 with buttons of 60 and 120 leaves 670 for the text.
  c.text(tx("studio.discs.gone_bar"), Rect{bar.x + 16, 46, bar.w - ok - open - 50, 44}, 13, P.text, Weight::Medium,
         Align::Leading, true);
}

}  // namespace studio
