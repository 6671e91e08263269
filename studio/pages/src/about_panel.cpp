// The About pane, the go-back dialog and the crash bar.
#include "studio/about_panel.h"

#include <algorithm>
#include <cstdio>

#include "studio/app_pages.h"
#include "studio/discs_page.h"
#include "studio/goback.h"
#include "studio/lang.h"
#include "studio/log.h"
#include "studio/perf_timer.h"
#include "studio/report_files.h"
#include "studio/report_panel.h"
#include "studio/win_state.h"

namespace studio {
namespace {

std::u16string text_of(const char* s) { return widen(s ? s : ""); }

// A failed update's line: the failure, and what an unpack found wrong where it says.
std::u16string failure_text(const PcUpdateStatus& s) {
  // An empty key falls back to the general failure text. The reason is added only when both key
  // and detail are filled; the detail is itself a text key, with the entry's name put into its
  // text.
  std::u16string line = s.error_key[0] ? tx(s.error_key) : tx("update.failed");
  if (s.error_key[0] && s.error_detail[0])
    line = tx("update.failed.because",
              {{"failure", line}, {"reason", tx(s.error_detail, {{"entry", widen(s.error_entry)}})}});
  return line;
}

Colour tone_colour(const Palette& P, UpdLine::Tone t) {
  return t == UpdLine::Accent ? P.accent2 : t == UpdLine::Failure ? rgb(kRefusalRed) : P.faint;
}

// Callers place these rows 78 apart. The texts end 20 before the track, and only the track takes
// the click, not the label.
void switch_row(Canvas& c, const PageLook& look, float rx, float rw, float y, const char* label, const char* help,
                bool on, int id) {
  const Palette& P = *look.pal;
  const float R = rx + rw - 20;
  c.fill(Rect{rx + 16, y, rw - 32, 1}, P.line);
  const Rect track{R - 56, y + 22, 56, 32};
  const bool hovered = look.hover == id;
  c.round_fill(track, 16, on ? P.accent : hovered ? P.line2 : alpha(P.line2, 0.8f));
  // The knob's centre sits 16 in from either end of the 56 wide track: R - 16 when on, R - 56 + 16
  // = R - 40 when off.
  const float kx = on ? R - 16 : R - 40;
  c.round_fill(Rect{kx - 11, y + 38 - 11, 22, 22}, 11, on ? P.on_accent : P.text2);
  if (look.hits) hit(*look.hits, track, id);
  c.text(tx(label), Rect{rx + 20, y + 16, rw - 116, 22}, 14, P.text, Weight::Medium, Align::Leading, false);
  c.text(tx(help), Rect{rx + 20, y + 40, rw - 116, 36}, 12, P.mute, Weight::Normal, Align::Leading, true);
}

}  // namespace

std::u16string shown_version(const PcUpdateStatus& s, bool running) {
  return running && s.current[0] ? text_of(s.current) : widen(kBuiltInVersion);
}

// Takes the update's state from its arguments alone, so the caller must settle beforehand which
// state to show, as draw_about does for a check just asked for. With `enabled` false, draw_about
// gives the icon button no id.
UpdLine update_line(const PcUpdateStatus& s, bool running, bool checking, bool can_restart, bool game) {
  UpdLine u;
  const std::u16string latest = text_of(s.latest);
  const bool on = running && checking && s.state != PC_UPDATE_OFF;
  const std::u16string velmaris = u"Velmaris";
  // Fills the line for a downloaded update. Another running program is tested first, and only the
  // middle case sets `enabled`. Each case sets the text, so whatever stood there before is
  // replaced.
  auto ready = [&](bool updates_on) {
    u.icon = "restart.svg";
    u.id = HIT_UPD_RESTART;
    if (s.other_running) {
      u.text = game ? tx("update.wait_game") : tx("update.close_other", {{"program", velmaris}});
    } else if (updates_on && can_restart) {
      u.text = tx("update.ready", {{"version", latest}});
      u.tone = UpdLine::Accent, u.medium = true, u.enabled = true;
    } else {
      u.text = tx("studio.update.restart_by_hand");
    }
  };
  // With checks off or the updater not running, this text goes in first and ready then overwrites
  // it. Passing false rules out the enabled restart: a downloaded update reads as restart by hand,
  // or as waiting for the other program. A failure keeps the off text and changes only tone, icon
  // and id.
  if (!on) {
    u.text = tx(!running ? "update.unavailable" : "update.off");
    if (s.state == PC_UPDATE_READY && running) {
      ready(false);
    } else if (s.state == PC_UPDATE_FAILED && running) {
      u.tone = UpdLine::Failure, u.icon = "download.svg", u.id = HIT_UPD_RETRY;
    }
    return u;
  }
  switch (s.state) {
    case PC_UPDATE_CHECKING: u.text = tx("update.checking"); break;
    case PC_UPDATE_UP_TO_DATE: u.text = tx("update.up_to_date"); break;
    case PC_UPDATE_AVAILABLE:
      u.text = tx("update.available", {{"version", latest}});
      u.tone = UpdLine::Accent, u.medium = true, u.enabled = true;
      break;
    case PC_UPDATE_DOWNLOADING: {
      // Multiplying comes first because this is whole-number division: 50 of 200 gives 5000 / 200
      // = 25, where 50 / 200 would already be 0. It rounds down, so 199 of 200 shows 99; a size of
      // 0 shows 0.
      const uint64_t pct = s.size ? s.done * 100 / s.size : 0;
      u.text = tx("update.downloading", {{"version", latest}, {"percent", widen(std::to_string(pct))}});
      break;
    }
    case PC_UPDATE_READY: ready(true); break;
    case PC_UPDATE_FAILED:
      u.text = failure_text(s);
      // Retry is enabled only when a newer version is known by name.
      u.tone = UpdLine::Failure, u.icon = "download.svg", u.id = HIT_UPD_RETRY, u.enabled = s.latest[0] != 0;
      break;
    default: break;  // idle: no line
  }
  return u;
}

void draw_about(Canvas& c, const PageLook& look, float rx, float ly, float rw) {
  const Palette& P = *look.pal;
  // Held as a copy because the state may be replaced below, for this paint only.
  PcUpdateStatus s = perf_update_status();
  const bool running = perf_update_on();
  // A check asked for shows as running until the updater tells how it went.
  if (perf_update_asked() && s.state != PC_UPDATE_DOWNLOADING && s.state != PC_UPDATE_READY) {
    // A download under way or finished keeps its state. Otherwise the pane says it is checking,
    // which also takes the check link away further down.
    s.state = PC_UPDATE_CHECKING;
  }
  const bool offered = goback_offered();
  const UpdLine u = update_line(s, running, g.prefs.update_check, !g.root_dir.empty(), perf_game_running());
  const float R = rx + rw - 20;
  c.text(tx("studio.settings.about"), Rect{rx, ly, rw, 26}, 16, P.text, Weight::SemiBold, Align::Leading, false);
  const float T = ly + 34;
  // The height adds up from the rows: 256 to the end of the switches, 78 for the go-back row when
  // offered and 96 for the logs row, so 352 or 430. A row that changes height must be changed here
  // too.
  const Rect cardr{rx, T, rw, offered ? 430.0f : 352.0f};
  c.round_fill(cardr, 12, P.card);
  c.round_line(cardr, 12, P.line, 1);
  const float left = icon_button(c, look, R, T + 22, u.icon, u.enabled ? u.id : HIT_NONE, u.enabled);
  // The texts start at rx + 20 and are L wide, so they end 16 before the button's left edge.
  const float L = left - rx - 36;
  c.text(tx("update.version", {{"version", shown_version(s, running)}}), Rect{rx + 20, T + 14, L, 22}, 14, P.text,
         Weight::Medium, Align::Leading, false);
  c.text(tx("update.shared_version"), Rect{rx + 20, T + 36, L, 18}, 12, P.mute, Weight::Normal, Align::Leading, false);
  if (!u.text.empty()) {
    c.text(u.text, Rect{rx + 20, T + 54, L, 18}, 12, tone_colour(P, u.tone), u.medium ? Weight::Medium : Weight::Normal,
           Align::Leading, false);
  }
  const bool on = running && g.prefs.update_check && s.state != PC_UPDATE_OFF;
  std::u16string link;
  int link_id = HIT_NONE;
  // A ready update gets at most the close link, and only while the other program runs, no game
  // does and the apps root is set. Checking and downloading get no link; the remaining states,
  // failure included, offer a new check.
  if (on && s.state == PC_UPDATE_READY) {
    if (s.other_running && !perf_game_running() && !perf_apps_root().empty()) {
      link = tx("update.close_button", {{"program", u"Velmaris"}}), link_id = HIT_UPD_CLOSE_OTHER;
    }
  } else if (on && s.state != PC_UPDATE_CHECKING && s.state != PC_UPDATE_DOWNLOADING) {
    link = tx("update.check_now"), link_id = HIT_UPD_CHECK;
  }
  if (!link.empty()) {
    const float lw = c.text_width(link, 12, Weight::Medium);
    c.text(link, Rect{rx + 20, T + 74, lw + 4, 18}, 12, look.hover == link_id ? P.text : P.accent2, Weight::Medium,
           Align::Leading, false);
    if (look.hits) hit(*look.hits, Rect{rx + 16, T + 72, lw + 14, 22}, link_id);
  }
  switch_row(c, look, rx, rw, T + 100, "update.auto", "update.auto_help", g.prefs.update_auto, HIT_UPD_SW_AUTO);
  switch_row(c, look, rx, rw, T + 178, "update.check_setting", "update.check_help", g.prefs.update_check,
             HIT_UPD_SW_CHECK);
  float y = T + 256;
  if (offered) {
    c.fill(Rect{rx + 16, y, rw - 32, 1}, P.line);
    const float bl = page_button(c, look, R, y + 22, tx("update.go_back_button"), HIT_UPD_GOBACK, false);
    const std::u16string prev = goback_version();
    c.text(tx("update.go_back", {{"version", prev}}), Rect{rx + 20, y + 14, bl - rx - 36, 22}, 14, P.text,
           Weight::Medium, Align::Leading, false);
    c.text(tx("update.go_back_help", {{"version", prev}}), Rect{rx + 20, y + 38, bl - rx - 36, 36}, 12, P.mute,
           Weight::Normal, Align::Leading, true);
    y += 78;
  }
  c.fill(Rect{rx + 16, y, rw - 32, 1}, P.line);
  const float fl = icon_button(c, look, R, y + 26, "folder.svg", HIT_SET_LOGS_DIR, true);
  c.text(tx("settings.logs"), Rect{rx + 20, y + 14, fl - rx - 36, 22}, 14, P.text, Weight::Medium, Align::Leading,
         false);
  c.text(tx("settings.logs.sub"), Rect{rx + 20, y + 38, fl - rx - 36, 36}, 12, P.mute, Weight::Normal, Align::Leading,
         true);
  const TextStyle figures(true, 0);
  c.text(short_path(shown_path(widen(log_file_path().parent_path().string()))), Rect{rx + 20, y + 72, fl - rx - 36, 18},
         11.5f, P.faint, Weight::Normal, Align::Leading, false);
}

// Whole units of 1 << 20 bytes, rounded and at least 1: 300,000 bytes give 0.29 and show as 1,
// 5,872,026 give 5.6 and show as 6. The largest 64-bit count comes to 14 digits, which the buffer
// holds.
std::u16string mb_text(uint64_t bytes) {
  char n[32];
  snprintf(n, sizeof n, "%.0f", std::max(1.0, double(bytes) / double(uint64_t(1) << 20)));
  return widen(n);
}

// One flag for the whole process, folded at first, handed out by reference so that a caller can
// flip it.
bool& update_notes_open() {
  static bool open = false;
  return open;
}

// What reaches the switch below is decided by upd_attention. The default branch draws every state
// other than available, downloading and ready as a failure with a retry button, so a further state
// let through there needs its own case.
void draw_update_line(Canvas& c, const PageLook& look, float cx, float y, float w) {
  if (!upd_attention()) return;
  const Palette& P = *look.pal;
  const PcUpdateStatus& s = perf_update_status();
  const std::u16string latest = text_of(s.latest);
  const Colour red = rgb(kRefusalRed);
  const bool can_restart = !g.root_dir.empty(), game = perf_game_running();
  std::u16string title, sub, button;
  Colour dot = rgb(kBarOutline);
  int id = HIT_NONE;
  bool primary = true;
  switch (s.state) {
    case PC_UPDATE_AVAILABLE:
      title = tx("update.available", {{"version", latest}});
      sub = tx("update.both") + u" \u00B7 " + tx("update.size", {{"mb", mb_text(s.size)}});
      button = tx("update.download"), id = HIT_UPD_DOWNLOAD;
      break;
    case PC_UPDATE_DOWNLOADING: {
      const uint64_t pct = s.size ? s.done * 100 / s.size : 0;
      title = tx("update.downloading", {{"version", latest}, {"percent", widen(std::to_string(pct))}});
      sub = tx("update.both");
      break;
    }
    case PC_UPDATE_READY:
      title = tx("update.ready", {{"version", latest}});
      dot = P.accent;
      // Unlike in the About line, the title goes on saying that the update is ready, and what
      // stands in the way goes below it. Without a root directory there is the by-hand text and no
      // button.
      if (s.other_running) {
        sub = game ? tx("update.wait_game") : tx("update.close_other", {{"program", u"Velmaris"}});
        if (!game && !perf_apps_root().empty())
          button = tx("update.close_button", {{"program", u"Velmaris"}}), id = HIT_UPD_CLOSE_OTHER;
      } else {
        sub = tx(can_restart ? "studio.update.ready_body" : "studio.update.restart_by_hand");
        if (can_restart) button = tx("update.restart"), id = HIT_UPD_RESTART;
      }
      break;
    default:  // failed with a newer version known
      title = failure_text(s);
      sub = tx("update.both");
      dot = red;
      button = tx("update.retry"), id = HIT_UPD_RETRY, primary = false;
      break;
  }
  std::u16string notes = text_of(s.notes);
  // The notes hold line breaks as the two characters backslash and n. Each pair becomes one real
  // break and the search resumes at that place; the break can't match again, so the loop ends.
  for (size_t at = notes.find(u"\\n"); at != std::u16string::npos; at = notes.find(u"\\n", at))
    notes.replace(at, 2, u"\n");
  const bool link = !notes.empty() && s.state != PC_UPDATE_FAILED;
  const float x0 = cx - w / 2;
  const float bw = button.empty() ? 0 : c.text_width(button, 12.5f, Weight::SemiBold) + 28;
  // The texts run from x0 + 34 to 16 before the button, or before the card's edge without one.
  // With w 600 and bw 100, H is 436: the text ends at 470 and the button starts at 486.
  const float H = w - 50 - (button.empty() ? 0 : bw + 14);
  const float sh = c.para_height(sub, H, 12);
  // A measured height of 0, or of 2000 and more, isn't counted, and the card keeps its base of 42.
  float m = sh > 0 && sh < 2000 ? 42 + sh : 42;
  // Taken before m grows by the link's 24: this is the link's top, or the progress bar's when
  // there is no link.
  const float link_row = y + m;
  if (link) m += 24;
  const float body = m + (s.state == PC_UPDATE_DOWNLOADING ? 12 : 0);
  const bool unfolded = update_notes_open() && link;
  // Measured with the width and size the notes are drawn with at the end; the card's height relies
  // on the two matching. Its 22 is 14 above the notes and 8 below.
  const float nh = unfolded ? c.para_height(notes, w - 56, 12.5f) : 0;
  const Rect cardr{x0, y, w, body + (unfolded ? 22 + nh : 8)};
  c.round_fill(cardr, 12, P.card);
  c.round_line(cardr, 12, P.line, 1);
  c.round_fill(Rect{x0 + 20 - 4.5f, y + 24 - 4.5f, 9, 9}, 4.5f, dot);
  if (!button.empty()) {
    const Rect b{x0 + w - 14 - bw, y + 15, bw, 34};
    const bool hovered = look.hover == id;
    if (primary) {
      c.round_fill(b, 8, hovered ? alpha(P.accent, 0.2f) : P.accent_bg);
      c.round_line(b, 8, P.accent_line, 1);
    } else {
      c.round_fill(b, 8, hovered ? P.hover : P.bg);
      c.round_line(b, 8, P.line2, 1);
    }
    c.text(button, b, 12.5f, primary ? P.accent2 : P.text2, Weight::SemiBold, Align::Centre, false);
    if (look.hits) hit(*look.hits, b, id);
  }
  c.text(title, Rect{x0 + 34, y + 12, H, 22}, 13.5f, s.state == PC_UPDATE_FAILED ? red : P.text, Weight::Medium,
         Align::Leading, false);
  c.text(sub, Rect{x0 + 34, y + 36, H, sh + 4}, 12, P.mute, Weight::Normal, Align::Leading, true);
  if (link) {
    const std::u16string l = tx(unfolded ? "update.notes_hide" : "update.notes");
    const float lw = c.text_width(l, 12, Weight::Medium);
    c.text(l, Rect{x0 + 34, link_row, lw + 6, 20}, 12, look.hover == HIT_UPD_NOTES ? P.text : P.accent2, Weight::Medium,
           Align::Leading, false);
    if (look.hits) hit(*look.hits, Rect{x0 + 30, link_row, lw + 14, 20}, HIT_UPD_NOTES);
  }
  if (s.state == PC_UPDATE_DOWNLOADING) {
    const float bar_row = link ? link_row + 24 : link_row;
    c.round_fill(Rect{x0 + 34, bar_row + 2, w - 48, 4}, 2, P.line);
    // An unknown size leaves the bar empty, and the cap at 1 below keeps the fill inside its
    // track.
    const float part = s.size ? float(double(s.done) / double(s.size)) : 0;
    c.round_fill(Rect{x0 + 34, bar_row + 2, (w - 48) * std::min(part, 1.0f), 4}, 2, P.accent);
  }
  if (unfolded) {
    const float top = y + body + 10;
    c.fill(Rect{x0 + 16, top - 6, w - 32, 1}, P.line);
    c.text(notes, Rect{x0 + 34, top + 4, w - 56, nh + 4}, 12.5f, P.text2, Weight::Normal, Align::Leading, true);
  }
}

void draw_goback(Canvas& c, const PageLook& look, float ww, float wh) {
  if (!g.goback_open) return;
  const Palette& P = *look.pal;
  c.fill(Rect{0, 0, ww, wh}, Colour{0, 0, 0, P.dark ? 0.55f : 0.35f});
  // This area spans the whole window and is recorded before the buttons' own. The card records
  // none, so its text lies under this id as well.
  if (look.hits) hit(*look.hits, Rect{0, 0, ww, wh}, HIT_UPD_GOBACK_BG);
  const PcUpdateStatus& s = perf_update_status();
  const std::u16string prev = goback_version(), cur = text_of(s.current);
  const bool busy = s.other_running || perf_hub_open();
  const std::u16string title = tx("update.go_back_title", {{"version", prev}});
  const std::u16string ask = tx("update.go_back_ask", {{"version", prev}, {"program", u"Studio"}});
  const std::u16string warn = tx("update.go_back_warn", {{"version", prev}, {"current", cur}});
  const std::u16string close =
      busy ? (perf_game_running() ? tx("update.wait_game") : tx("update.go_back_close", {{"program", u"Velmaris"}}))
           : std::u16string();
  const float w = std::min(ww - 40, 520.0f), inner = w - 56;
  const float a = c.para_height(ask, inner, 13), b = c.para_height(warn, inner - 44, 12.5f);
  const float cl = close.empty() ? 0 : c.para_height(close, inner, 12.5f) + 12;
  // The 188 is 64 down to the question, 16 to the warning box, 28 for the box's padding, 20 above
  // the buttons and 60 from their top to the card's bottom. The texts must be drawn with the
  // widths and sizes they were measured with, or they no longer fit this sum.
  const float h = a + b + cl + 188;
  // A third of the spare height goes above the card, but at least 60: with a card 300 high, a
  // window 900 high gives 200, and one 420 high gives 40, raised to 60.
  const float x0 = (ww - w) / 2, y0 = std::max(60.0f, (wh - h) / 3);
  c.round_fill(Rect{x0, y0, w, h}, 14, P.card);
  c.round_line(Rect{x0, y0, w, h}, 14, P.line2, 1);
  c.text(title, Rect{x0 + 28, y0 + 22, inner, 30}, 20, P.text, Weight::Bold, Align::Leading, false);
  c.para(ask, x0 + 28, y0 + 64, inner, 13, P.text2);
  const Colour orange = rgb(kBarOutline);
  const Rect box{x0 + 28, y0 + 64 + a + 16, inner, b + 28};
  c.round_fill(box, 9, alpha(orange, P.dark ? 0.10f : 0.12f));
  c.round_line(box, 9, alpha(orange, 0.45f), 1);
  c.text(u"!", Rect{box.x + 12, box.y + 12, 20, 20}, 14, orange, Weight::Bold, Align::Centre, false);
  c.para(warn, box.x + 40, box.y + 14, inner - 44, 12.5f, P.text2);
  if (!close.empty()) c.para(close, x0 + 28, box.y + box.h + 12, inner, 12.5f, P.mute);
  const float by = y0 + h - 60;
  // The buttons are laid out from the right, `right` being the next one's right edge, 10 before
  // the one drawn last. While busy there is no confirm button. Cancel is drawn in each case, at
  // the far right when it stands alone.
  float right = x0 + w - 28;
  if (!busy) {
    const std::u16string label = tx("update.go_back_button");
    const float bw = c.text_width(label, 12.5f, Weight::SemiBold) + 36;
    const Rect r{right - bw, by, bw, 36};
    const Colour red = rgb(look.hover == HIT_UPD_GOBACK_YES ? kConfirmRedHover : kConfirmRed);
    c.round_fill(r, 9, red);
    c.round_line(r, 9, red, 1);
    c.text(label, r, 13, Colour{1, 1, 1, 1}, Weight::SemiBold, Align::Centre, false);
    if (look.hits) hit(*look.hits, r, HIT_UPD_GOBACK_YES);
    right = r.x - 10;
  } else if (!perf_game_running() && !perf_apps_root().empty()) {
    right = dialog_button(c, look, right, by, tx("update.close_button", {{"program", u"Velmaris"}}),
                          HIT_UPD_CLOSE_OTHER, true) -
            10;
  }
  dialog_button(c, look, right, by, tx("common.cancel"), HIT_UPD_GOBACK_NO, false);
}

void draw_crash_bar(Canvas& c, const PageLook& look, Rect page) {
  const Palette& P = *look.pal;
  const Rect bar{page.x + 16, 46, page.w - 32, 44};
  c.round_fill(bar, 10, P.dark ? rgb(0x2A2220) : rgb(0xFBEDEA));
  c.round_line(bar, 10, rgb(kRefusalRed), 1);
  // The result of bar_button is used as the button's width, while those of icon_button,
  // page_button and dialog_button above are used as left edges. The 50 taken off the text's width
  // leaves 16 before the dismiss button.
  const float report =
      bar_button(c, look, bar.x + bar.w - 10, bar.y + 7, tx("report.crash_report"), HIT_CRASH_REPORT, true);
  const float dismiss = bar_button(c, look, bar.x + bar.w - 10 - report - 8, bar.y + 7, tx("report.crash_dismiss"),
                                   HIT_CRASH_DISMISS, false);
  c.text(tx("report.crash_bar", {{"program", u"Studio"}}), Rect{bar.x + 16, 46, bar.w - report - dismiss - 50, 44}, 13,
         P.text, Weight::Medium, Align::Leading, false);
}

}  // namespace studio
