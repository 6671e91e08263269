// The rail, home, settings and the placeholder pages.
#include "studio/app_pages.h"

#include <math.h>

#include <algorithm>

#include "studio/about_panel.h"
#include "studio/disc_folders.h"
#include "studio/discs_page.h"
#include "studio/lang.h"
#include "studio/log.h"
#include "studio/overview_cards.h"
#include "studio/perf_timer.h"
#include "studio/report_files.h"
#include "studio/report_panel.h"
#include "studio/species_header.h"
#include "studio/win_state.h"

namespace studio {
namespace {

// Averages the two text colours channel by channel, so channels of 1.0 and 0.6 give 0.8. Alpha is
// fixed at 1 whatever the palette's own alpha is.
Colour gear_colour(const Palette& P) {
  return Colour{(P.text.r + P.text2.r) / 2, (P.text.g + P.text2.g) / 2, (P.text.b + P.text2.b) / 2, 1};
}

// A home button: filled and outlined by hover, 44 high.
void home_button(Canvas& c, const PageLook& look, Rect r, int id) {
  const Palette& P = *look.pal;
  const bool hovered = look.hover == id;
  c.round_fill(r, 10, hovered ? P.panel2 : P.card);
  c.round_line(r, 10, hovered ? P.accent_line : P.line2, 1);
  // The hit list is optional: with none the button is only painted. The clickable area is the very
  // rectangle that was filled, so the two cannot drift apart.
  if (look.hits) hit(*look.hits, r, id);
}

}  // namespace

// Decides whether the home mark on the rail carries a dot. With updates switched off the answer is
// false before the status is even read.
bool upd_attention() {
  if (!perf_update_on()) return false;
  const PcUpdateStatus& s = perf_update_status();
  // A failure counts only when a latest version string is present. A failure with that string
  // empty leaves the rail quiet.
  return s.state == PC_UPDATE_AVAILABLE || s.state == PC_UPDATE_DOWNLOADING || s.state == PC_UPDATE_READY ||
         (s.state == PC_UPDATE_FAILED && s.latest[0] != 0);
}

// Sums the heights of the entries before `pos`: 46 for an editor, 11 for a negative entry, which
// is a divider. Two editors and one divider ahead give 94 + 46 + 46 + 11 = 197. The test against
// 10 keeps a larger `pos` from reading past the ten entries of the order table.
float rail_item_y(int pos) {
  float y = 94;
  for (int k = 0; k < pos && k < 10; ++k) y += kRailOrder[k] < 0 ? 11 : 46;
  return y;
}

// Paints the strip at the left, from 36 below the window's top to its bottom. Backgrounds go down
// before symbols, and each clickable item adds its hit rectangle as it is drawn.
void draw_rail(Canvas& c, const PageLook& look, float h) {
  const Palette& P = *look.pal;
  c.fill(Rect{0, 36, kRail, h - 36}, P.panel);
  c.fill(Rect{55, 36, 1, h - 36}, P.line);
  const Rect home{7, 44, 42, 42};
  // Both tests are needed, because editor 0 is also in force on pages other than home.
  if (g.editor == 0 && cur_page() == kHome) {
    c.round_fill(home, 10, P.accent_bg);
  } else if (look.hover == HIT_HOME) {
    c.round_fill(home, 10, P.hover);
  }
  draw_o(c, look, 11, 48, 34);
  if (upd_attention()) {
    // A larger disc in the panel colour goes under the dot and leaves a 2 unit ring around it,
    // which parts the dot from the mark drawn just before. Both must therefore come after
    // `draw_o`.
    c.round_fill(Rect{36, 46, 12, 12}, 6, P.panel);
    c.round_fill(Rect{38, 48, 8, 8}, 4, perf_update_status().state == PC_UPDATE_READY ? P.accent : rgb(kBarOutline));
  }
  if (look.hits) hit(*look.hits, home, HIT_HOME);
  for (int pos = 0; pos < 10; ++pos) {
    const float y = rail_item_y(pos);
    const int ed = kRailOrder[pos];
    if (ed < 0) {
      c.fill(Rect{14, y + 4, 28, 1}, P.line);
      continue;
    }
    // Editor 0 shares its number with the app's own pages, so it lights up only when none of those
    // is showing. Other editors need just the number to match.
    const bool active = ed == g.editor && (ed != 0 || !on_app_page());
    // Entries from `kRailDimFrom` on start out fainter. This is only the resting colour: the
    // active and hovered states below replace it.
    Colour colour = pos >= kRailDimFrom ? P.faint : P.mute;
    if (active) {
      c.round_fill(Rect{7, y, 42, 42}, 10, P.accent_bg);
      c.round_fill(Rect{0, y + 10, 3, 22}, 1.5f, P.accent);
      colour = P.accent2;
    } else if (look.hover == HIT_RAIL + ed) {
      c.round_fill(Rect{7, y, 42, 42}, 10, P.hover);
      colour = P.text;
    }
    draw_symbol(c, look, ed, 17, y + 10, 22, colour);
    // The id is built from the editor number, not from the position on the rail, and the hover
    // test above uses the same sum. Reordering the rail therefore leaves the ids alone.
    if (look.hits) hit(*look.hits, Rect{7, y, 42, 42}, HIT_RAIL + ed);
  }
}

// Lays out the centred welcome: mark, title, body text, a row of two or three buttons, a strip
// while no disc is loaded, and the update line. Everything vertical hangs off `cy` and `by`, so
// moving one of them moves all that follows.
void draw_home(Canvas& c, const PageLook& look, Rect pg) {
  const Palette& P = *look.pal;
  // The title starts 80 above the middle of the page. For a page at y 36 and 764 high that is 36 +
  // 382 - 80 = 338, with the mark at 268 and the buttons at 466.
  const float cy = pg.y + pg.h * 0.5f - 80;
  draw_o(c, look, pg.x + pg.w * 0.5f - 28, cy - 70, 56);
  c.text(tx("studio.home.title"), Rect{pg.x + 40, cy, pg.w - 80, 40}, 24, P.text, Weight::Bold, Align::Centre, false);
  c.text(tx("studio.home.body"), Rect{pg.x + pg.w * 0.5f - 260, cy + 44, 520, 70}, 14, P.mute, Weight::Normal,
         Align::Centre, true);
  const float by = cy + 128;
  const std::u16string settings = tx("studio.settings.title"), keys = tx("studio.settings.keys");
  const std::u16string report = tx("studio.settings.report"), report_keys = tx("studio.report.keys");
  // The widths are worked out before anything is drawn, since the row is centred as a whole. Here
  // 48 is the room up to the label, gear included, 14 the gap before the shortcut and 16 the right
  // padding: a label of 60 and a shortcut of 40 make 178. The text rectangles further down repeat
  // these offsets, so change both together.
  const float w_set =
      48 + c.text_width(settings, 14, Weight::Medium) + 14 + c.text_width(keys, 12, Weight::Normal) + 16;
  // The same sum without a gear, so the label starts at 20 instead of 48.
  const float w_rep =
      20 + c.text_width(report, 14, Weight::Medium) + 14 + c.text_width(report_keys, 12, Weight::Normal) + 16;
  // The third button exists only when an apps root is known. Otherwise its width and the gap
  // before it both stay out of the total, and the other two are centred alone.
  const bool apps = !perf_apps_root().empty();
  const bool open = perf_hub_open();
  // The arrow is joined to the label before measuring, so the button's width includes it.
  const std::u16string other = tx(open ? "studio.home.velmaris_opened" : "studio.home.open_velmaris") + u" \u2197";
  const float w_other = apps ? c.text_width(other, 14, Weight::Medium) + 40 : 0;
  const float total = w_set + 12 + w_rep + (apps ? 12 + w_other : 0);
  // Rounding puts the row's left edge on a whole unit, where the halved remainder could land on a
  // fraction.
  float x = roundf(pg.x + (pg.w - total) * 0.5f);
  home_button(c, look, Rect{x, by, w_set, 44}, HIT_SETTINGS);
  draw_gear(c, x + 16, by + 11, 22, gear_colour(P));
  c.text(settings, Rect{x + 48, by, c.text_width(settings, 14, Weight::Medium) + 2, 44}, 14, P.text, Weight::Medium,
         Align::Leading, false);
  c.text(keys,
         Rect{x + 48 + c.text_width(settings, 14, Weight::Medium) + 14, by, c.text_width(keys, 12, Weight::Normal) + 2,
              44},
         12, P.faint, Weight::Normal, Align::Leading, false);
  x += w_set + 12;
  home_button(c, look, Rect{x, by, w_rep, 44}, HIT_SET_REPORT);
  c.text(report, Rect{x + 20, by, c.text_width(report, 14, Weight::Medium) + 2, 44}, 14, P.text, Weight::Medium,
         Align::Leading, false);
  c.text(report_keys,
         Rect{x + 20 + c.text_width(report, 14, Weight::Medium) + 14, by,
              c.text_width(report_keys, 12, Weight::Normal) + 2, 44},
         12, P.faint, Weight::Normal, Align::Leading, false);
  x += w_rep + 12;
  if (apps) {
    home_button(c, look, Rect{x, by, w_other, 44}, HIT_OPEN_VELMARIS);
    c.text(other, Rect{x + 20, by, w_other - 20, 44}, 14, open ? P.accent2 : P.text, Weight::Medium, Align::Leading,
           false);
  }
  // Without a disc, a strip under the buttons says why. Loading wins over an earlier error, and
  // the plain no-disc text is used when neither applies.
  if (!g.disc) {
    const float sw = std::min(pg.w - 80, 700.0f);
    const float sx = roundf(pg.x + (pg.w - sw) * 0.5f), sy = by + 44 + 24;
    c.round_fill(Rect{sx, sy, sw, 64}, 12, P.card);
    c.round_line(Rect{sx, sy, sw, 64}, 12, P.accent_line, 1);
    const std::u16string msg = g.loading ? tx("studio.disc.reading")
                               : !g.load_error.empty()
                                   ? tx("studio.disc.error", {{"reason", shown_path(widen(g.load_error))}})
                                   : tx("studio.home.no_disc");
    // This width is for the loading case, which has no button. Otherwise it is replaced below,
    // once the button's place is known.
    float mw = sw - 40;
    if (!g.loading) {
      const std::u16string add = tx("studio.home.add_disc");
      const float bw = c.text_width(add, 14, Weight::SemiBold) + 36;
      const Rect b{sx + sw - bw - 12, sy + 12, bw, 40};
      c.round_fill(b, 10, look.hover == HIT_HOME_ADD_DISC ? alpha(P.accent, 0.85f) : P.accent);
      c.text(add, b, 14, P.on_accent, Weight::SemiBold, Align::Centre, false);
      if (look.hits) hit(*look.hits, b, HIT_HOME_ADD_DISC);
      // The message starts 20 inside the strip and stops 16 short of the button. With a strip of
      // 700 and a button of 136, the button begins at 552 and the text gets 552 - 16 - 20 = 516.
      mw = b.x - 16 - (sx + 20);
    }
    c.text(msg, Rect{sx + 20, sy, mw, 64}, 13, P.text, Weight::Normal, Align::Leading, true);
  }
  // 88 is the strip's 24 gap plus its height of 64. The update line thus keeps 28 of space below
  // whichever comes last, the buttons or the strip.
  const float strip = g.disc ? 0 : 88;
  draw_update_line(c, look, pg.x + pg.w * 0.5f, by + 44 + 28 + strip, std::min(pg.w - 80, 560.0f));
}

// Keeps the last three parts of a path behind an ellipsis, stepping left one separator at a time.
// `C:\a\b\c\d` becomes `…\b\c\d`. With fewer separators it cuts at the leftmost one, so `a\b`
// becomes `…\b`, and a name with no separator comes back whole.
std::u16string short_path(std::u16string_view path) {
  size_t at = path.size();
  std::u16string shown(path);
  for (int found = 0; found < 3; ++found) {
    // The search begins just before the previous separator, or the same one would be found again.
    // At 0 the subtraction would wrap round to the largest value and search the whole path, hence
    // the separate test.
    const size_t sep = at == 0 ? std::u16string_view::npos : path.find_last_of(u"\\/", at - 1);
    if (sep == std::u16string_view::npos) break;
    shown = u"\u2026" + std::u16string(path.substr(sep));
    at = sep;
  }
  return shown;
}

// Draws the list of panes at the left and the chosen pane beside it. Discs and about are handed on
// to their own drawing code, while the theme and reports panes are drawn here. `about` may be
// null, which leaves that pane blank.
void draw_settings(Canvas& c, const PageLook& look, Rect pg,
                   void (*about)(Canvas&, const PageLook&, float, float, float)) {
  const Palette& P = *look.pal;
  c.text(tx("studio.settings.title"), Rect{pg.x + 40, pg.y + 28, pg.w - 80, 40}, 24, P.text, Weight::Bold,
         Align::Leading, false);
  const float x = pg.x + 40, ly = pg.y + 92;
  for (int pane = 0; pane < kPaneCount; ++pane) {
    const float y = ly + 40 * float(pane);
    const Rect r{x, y, 200, 34};
    const bool shown = pane == g.settings_pane;
    if (shown) {
      c.round_fill(r, 8, P.accent_bg);
      c.round_fill(Rect{x, y + 8, 3, 18}, 1.5f, P.accent);
    } else {
      if (look.hover == HIT_SET_PANE + pane) c.round_fill(r, 8, P.hover);
      // Only panes that are not showing get a hit rectangle, so a click on the current one does
      // not select it again.
      if (look.hits) hit(*look.hits, r, HIT_SET_PANE + pane);
    }
    c.text(tx(kPanes[pane]), Rect{x + 14, y, 180, 34}, 13.5f, shown ? P.text : P.text2,
           shown ? Weight::Medium : Weight::Normal, Align::Leading, false);
  }
  const float rx = x + 232;
  // The pane takes what is left after the list and a 40 margin, up to 680. A page 1000 wide would
  // leave 688 and gets 680; one 480 wide leaves 168, and the test below then draws the list alone.
  const float rw = std::min(pg.x + pg.w - 40 - rx, 680.0f);
  // The disc pane is still the page shown when the window is too narrow to draw it: its
  // pending choice, confirmation and message stay for when it is wide enough again.
  discs_page_painted(g.settings_pane == 1);
  if (rw < 200) return;
  if (g.settings_pane == 1) return draw_discs(c, look, rx, ly, rw);
  if (g.settings_pane == 3) {
    if (about) about(c, look, rx, ly, rw);
    return;
  }
  // Discs and about have already returned, so any number other than 2 is treated as the first
  // pane, here and in the branch below.
  c.text(tx(kPanes[g.settings_pane == 2 ? 2 : 0]), Rect{rx, ly, rw, 26}, 16, P.text, Weight::SemiBold, Align::Leading,
         false);
  const float cy0 = ly + 34, lx = rx + 20, re = rx + rw - 20;
  if (g.settings_pane != 2) {
    const Rect cardr{rx, cy0, rw, 112};
    c.round_fill(cardr, 12, P.card);
    c.round_line(cardr, 12, P.line, 1);
    const char* const opts[3] = {"studio.settings.theme_windows", "studio.settings.theme_light",
                                 "studio.settings.theme_dark"};
    float ow[3], sw = 4;
    // Measures each option and adds up the frame in one go: 4 to begin with, then each width plus
    // a gap of 2. Widths of 60, 50 and 50 give 4 + 62 + 52 + 52 = 170. The frame is then set
    // against the right edge, so the sum must be complete before it is drawn.
    for (int k = 0; k < 3; ++k) sw += (ow[k] = c.text_width(tx(opts[k]), 12.5f, Weight::Normal) + 24) + 2;
    c.round_fill(Rect{re - sw, cy0 + 20, sw, 34}, 9, P.bg);
    c.round_line(Rect{re - sw, cy0 + 20, sw, 34}, 9, P.line2, 1);
    // A negative `studio_theme` means the studio has no choice of its own, and the shared setting
    // decides which option is marked.
    const int chosen = g.prefs.studio_theme >= 0 ? g.prefs.studio_theme : g.prefs.theme_setting;
    float ox = re - sw + 2;
    for (int k = 0; k < 3; ++k) {
      const Rect o{ox, cy0 + 23, ow[k], 28};
      const bool on = k == chosen;
      if (on) {
        c.round_fill(o, 7, P.accent_bg);
        c.round_line(o, 7, P.accent_line, 1);
      } else if (look.hover == HIT_THEME_OPT + k) {
        c.round_fill(o, 7, P.hover);
      }
      c.text(tx(opts[k]), o, 12.5f, on ? P.accent2 : P.text2, on ? Weight::SemiBold : Weight::Normal, Align::Centre,
             false);
      // The marked option normally takes no click. While the choice is only inherited it still
      // does, so the user can pick that same theme for the studio itself.
      if (look.hits && (!on || g.prefs.studio_theme < 0)) hit(*look.hits, o, HIT_THEME_OPT + k);
      ox += ow[k] + 2;
    }
    const float tw = re - sw - rx - 36;
    c.text(tx("studio.settings.theme"), Rect{lx, cy0 + 16, tw, 22}, 14, P.text, Weight::Medium, Align::Leading, false);
    c.text(tx("studio.settings.theme_help"), Rect{lx, cy0 + 40, tw, 40}, 12.5f, P.mute, Weight::Normal, Align::Leading,
           true);
    c.text(tx(g.prefs.studio_theme < 0 ? "studio.settings.theme_shared" : "studio.settings.theme_saved"),
           Rect{lx, cy0 + 82, rw - 40, 20}, 11.5f, P.faint, Weight::Normal, Align::Leading, false);
    return;
  }
  // The height is three rows of 96, so it has to follow the row count and the step used in the
  // loop.
  const Rect cardr{rx, cy0, rw, 288};
  c.round_fill(cardr, 12, P.card);
  c.round_line(cardr, 12, P.line, 1);
  struct Row {
    const char *title, *help, *button;
    int id;
  };
  static constexpr Row kRows[3] = {
      {"studio.settings.report", "studio.settings.report_help", "studio.settings.report_button", HIT_SET_REPORT},
      {"studio.settings.reports_dir", "studio.settings.reports_dir_help", "studio.settings.open_folder",
       HIT_SET_REPORTS_DIR},
      {"studio.settings.logs_dir", "studio.settings.logs_dir_help", "studio.settings.open_folder", HIT_SET_LOGS_DIR},
  };
  for (int row = 0; row < 3; ++row) {
    const float ry = cy0 + 96 * float(row);
    if (row) c.fill(Rect{rx + 16, ry, rw - 32, 1}, P.line);
    const std::u16string label = tx(kRows[row].button);
    const float bw = c.text_width(label, 12.5f, Weight::SemiBold) + 32;
    // 31 above and below centres the 34 high button in its row of 96.
    const Rect b{re - bw, ry + 31, bw, 34};
    const bool hovered = look.hover == kRows[row].id;
    if (row == 0) {
      c.round_fill(b, 8, hovered ? alpha(P.accent, 0.2f) : P.accent_bg);
      c.round_line(b, 8, P.accent_line, 1);
    } else {
      c.round_fill(b, 8, hovered ? P.hover : P.bg);
      c.round_line(b, 8, P.line2, 1);
    }
    c.text(label, b, 12.5f, row == 0 ? P.accent2 : P.text2, Weight::SemiBold, Align::Centre, false);
    if (look.hits) hit(*look.hits, b, kRows[row].id);
    const float tw = re - bw - rx - 36;
    c.text(tx(kRows[row].title), Rect{lx, ry + 16, tw, 22}, 14, P.text, Weight::Medium, Align::Leading, false);
    c.text(tx(kRows[row].help), Rect{lx, ry + 40, tw, 40}, 12.5f, P.mute, Weight::Normal, Align::Leading, true);
    // The first row opens the report form and has no folder to show; the other two add theirs as a
    // third line, shortened to fit.
    if (row) {
      const std::filesystem::path dir = row == 1 ? reports_dir() : log_file_path().parent_path();
      // Kept as a named local so that it lives through the text call after it and ends with this
      // block.
      const TextStyle figures(true, 0);
      c.text(short_path(shown_path(widen(dir.string()))), Rect{lx, ry + 64, tw, 20}, 11.5f, P.faint, Weight::Normal,
             Align::Leading, false);
    }
  }
}

// Draws the placeholder for one editor. Number 0 and anything past the table draw nothing, and
// this check must stay ahead of the `kEditors` lookup.
void draw_editor_page(Canvas& c, const PageLook& look, float w, float h, int editor) {
  if (editor < 1 || editor >= kEditorCount) return;
  const std::string name = kEditors[editor];
  const std::u16string title = tx("studio.coming_soon.title", {{"editor", tx(("studio.editor." + name).c_str())}});
  const std::string own = "studio.coming_soon." + name;
  // An editor can have body text of its own under a key that ends in its name. Where the language
  // table has none, the general text is used.
  const std::u16string body = has_text(own.c_str()) ? tx(own.c_str()) : tx("studio.coming_soon.body");
  // Editors 1 to 4 get an extra note; from 5 on it is an empty string.
  const std::u16string note = editor <= 4 ? tx("studio.coming_soon.edit_note") : std::u16string();
  draw_message_page(c, look, w, h, title, body, editor, false, note);
}

void draw_disc_waiting(Canvas& c, const PageLook& look, float w, float h) {
  // Returning here first means that an error left from an earlier attempt is not shown while a new
  // load is running.
  if (g.loading) return draw_message_page(c, look, w, h, tx("studio.disc.reading"), u"", 0, false, u"");
  const std::u16string body = g.load_error.empty()
                                  ? tx("studio.disc.none_body")
                                  : tx("studio.disc.error", {{"reason", shown_path(widen(g.load_error))}});
  draw_message_page(c, look, w, h, tx("studio.disc.none_title"), body, 0, true, u"");
}

void draw_planned(Canvas& c, const PageLook& look, Rect ct, int tab) {
  const Palette& P = *look.pal;
  card(c, P, Rect{ct.x, ct.y, ct.w, 170}, u"", u"");
  // A tab number outside the table gives an empty name in the title, and the table is not read.
  const std::u16string name = tab >= 0 && tab < kTabCount ? tx(kTabs[tab]) : std::u16string();
  c.text(tx("studio.tab.planned_title", {{"tab", name}}), Rect{ct.x, ct.y + 40, ct.w, 34}, 20, P.text, Weight::Bold,
         Align::Centre, false);
  // The text column is 520 wide whatever the card's width: in a card of 600 it starts 40 in.
  c.text(tx("studio.tab.planned_body"), Rect{ct.x + ct.w * 0.5f - 260, ct.y + 80, 520, 60}, 13.5f, P.mute,
         Weight::Normal, Align::Centre, true);
}

}  // namespace studio
