// The texts of the Settings rows: a choice's words, the resolution and frame-rate lines,
// the About labels, the tabs' one-line summaries and the "[settings] rows" log.
#include <cmath>
#include <cstdio>
#include <string>

#include <SDL3/SDL.h>

#include "doredo/doredo.h"
#include "pc_controls.h"
#include "pc_platform.h"
#include "pc_text.h"
#include "pc_update.h"
#include "pc_window.h"
#include "settings_rows.h"
#include "settings_window.h"

namespace settings_overlay {

namespace {

// Only a prefix at the very start counts, since rfind with position 0 can't match further in. Keys
// that start with "update." are not recognised here, so about_name passes them to tx itself.
bool is_key(const std::string& s) { return s.rfind("settings.", 0) == 0 || s.rfind("common.", 0) == 0; }

// False for a negative value, for one past the end and for a row without options; callers test it
// before indexing options.
bool valid_choice(const RowDef& r) { return r.value >= 0 && static_cast<size_t>(r.value) < r.options.size(); }

// The window's display read from SDL: its mode's rate and the best rate at the desktop's size.
DisplayRates read_display(SDL_DisplayID display) {
  DisplayRates out;
  if (display == 0) return out;
  if (const SDL_DisplayMode* mode = SDL_GetCurrentDisplayMode(display)) {
    // Adding a half before the cast rounds to the nearest whole rate: 59.94 becomes 60, where a
    // plain cast would give 59.
    out.now = static_cast<int>(mode->refresh_rate + 0.5f);
  }
  const SDL_DisplayMode* desktop = SDL_GetDesktopDisplayMode(display);
  // Modes are compared in pixels, not in window units: a width of 1280 at density 1.5 counts as
  // 1920.
  const auto size = [](const SDL_DisplayMode* m, int v) { return static_cast<int>(std::lround(v * m->pixel_density)); };
  int count = 0;
  SDL_DisplayMode** modes = SDL_GetFullscreenDisplayModes(display, &count);
  for (int i = 0; modes != nullptr && i < count; ++i) {
    const SDL_DisplayMode* m = modes[i];
    // A mode of another size may offer a higher rate that the desktop's size can't reach, so it is
    // left out. When the desktop mode is unknown, modes of every size count.
    if (desktop != nullptr &&
        (size(m, m->w) != size(desktop, desktop->w) || size(m, m->h) != size(desktop, desktop->h))) {
      continue;
    }
    const int rate = static_cast<int>(m->refresh_rate + 0.5f);
    if (rate > out.best) out.best = rate;
  }
  // The caller owns the array SDL returns; by now only plain numbers have been taken from it.
  SDL_free(modes);
  return out;
}

DisplayRatesReader s_rates_reader = nullptr;
DisplayIdReader s_display_id_reader = nullptr;
// The last reading, with its time and display. It means something only while s_rates_known is
// true.
DisplayRates s_rates;
uint64_t s_rates_at = 0;
bool s_rates_known = false;
SDL_DisplayID s_rates_display = 0;

// T(live) of the summaries: the current choice's text of the first row with a valid one.
std::string choice_text(Live live) {
  for (const RowDef& r : s_rows) {
    if (r.live == live && valid_choice(r)) return select_box_text(r);
  }
  return std::string();
}

// The row holds steps of ten percent, so 7 gives "70"; without the row the text is "100".
std::string volume_text(Live live) {
  const RowDef* r = row_of(live);
  return std::to_string(r != nullptr ? r->value * 10 : 100);
}

}  // namespace

std::string word(const std::string& s) { return is_key(s) ? tx(s.c_str()) : s; }

std::string en_word(const std::string& s) { return is_key(s) ? std::string(pc_text_lang("en", s.c_str())) : s; }

std::string select_box_text(const RowDef& r) {
  // This comes before the range check because frame_rate_option handles values out of range
  // itself.
  if (r.live == LIVE_FRAME_RATE) return frame_rate_option(r, r.value);
  if (!valid_choice(r)) return std::string();
  std::string text = word(r.options[static_cast<size_t>(r.value)]);
  // Drops the middle of a text with two or more separators: "2x · 1280x960 · HD" becomes "2x ·
  // HD". With a single separator first equals last and the text stays whole, as it does for choice
  // 0.
  if (r.live == LIVE_RES && r.value != 0) {
    static const std::string kSep = " \xC2\xB7 ";
    const size_t first = text.find(kSep);
    const size_t last = text.rfind(kSep);
    if (first != std::string::npos && last != first) text.erase(first, last - first);
  }
  return text;
}

std::string frame_rate_option(const RowDef& r, int j) {
  const int count = static_cast<int>(r.options.size());
  // Choice 1 takes its text from the display, not from options, and names the rate only when it is
  // known.
  if (j == 1) {
    const int hz = display_rates().now;
    return hz > 0 ? tx("settings.frame_rate.match_hz", {{"hz", std::to_string(hz)}}) : tx("settings.frame_rate.match");
  }
  if (j >= 2 && j < count) return tx("settings.frame_rate.cap", {{"fps", r.options[static_cast<size_t>(j)]}});
  if (j < 0 || j >= count) return std::string();
  return word(r.options[static_cast<size_t>(j)]);
}

// These texts don't pass through tx, so the result is the same in every UI language. A value past
// the last option gives "match", a negative one "off".
std::string frame_rate_code(const RowDef& r) {
  if (r.value < 1) return "off";
  if (r.value == 1) return "match";
  return valid_choice(r) ? r.options[static_cast<size_t>(r.value)] : "match";
}

void set_display_rates_reader(DisplayRatesReader reader) {
  s_rates_reader = reader;
  // Drops the kept reading, so going back to SDL's display reads it afresh.
  s_rates_known = false;
}

void set_display_id_reader(DisplayIdReader reader) { s_display_id_reader = reader; }

uint32_t rates_display_id() {
  if (s_display_id_reader != nullptr) return s_display_id_reader();
  SDL_Window* window = doredo_get_window();
  return window != nullptr ? uint32_t(SDL_GetDisplayForWindow(window)) : 0;
}

DisplayRates display_rates() {
  // A reader set here bypasses the cache, so each call sees its current answer.
  if (s_rates_reader != nullptr) return s_rates_reader();
  SDL_Window* window = doredo_get_window();
  if (window == nullptr) return DisplayRates{};
  const SDL_DisplayID display = SDL_GetDisplayForWindow(window);
  const uint64_t now = SDL_GetTicks();
  // A reading 999 ms old is reused and one 1000 ms old is replaced. The display is looked up on
  // every call, so moving the window to another one takes effect at once. Unknown rates are kept
  // just as long as known ones.
  if (!s_rates_known || display != s_rates_display || now - s_rates_at >= 1000) {
    s_rates = read_display(display);
    s_rates_at = now;
    s_rates_display = display;
    s_rates_known = true;
  }
  return s_rates;
}

std::string about_name(const RowDef& r) {
  if (r.live == LIVE_UPD_VERSION) return tx("update.version", {{"version", kVersion}});
  if (r.live == LIVE_UPD_BACK) {
    PcUpdateStatus status{};
    status = update_status();
    return tx("update.go_back", {{"version", status.previous}});
  }
  return tx(r.name);
}

std::string summary(int tab) {
  switch (tab) {
    case 0: {
      const RowDef* pause = row_of(LIVE_PAUSE);
      return tx(
          "settings.summary.general",
          {{"window", choice_text(LIVE_WINDOW)},
           {"pause", tx(pause != nullptr && pause->value != 0 ? "settings.summary.pauses" : "settings.summary.runs")}});
    }
    case 1:
      // The icon choice is named only when the call returns exactly 1.
      if (pc_window_icon_game_available() == 1) {
        return tx("settings.summary.appearance_icon", {{"theme", choice_text(LIVE_THEME)},
                                                       {"icon", choice_text(LIVE_GAMEICON)},
                                                       {"background", choice_text(LIVE_MENUBG)}});
      }
      return tx("settings.summary.appearance",
                {{"theme", choice_text(LIVE_THEME)}, {"background", choice_text(LIVE_MENUBG)}});
    case 2:
      return tx("settings.summary.graphics", {{"renderer", choice_text(LIVE_BACKEND)},
                                              {"resolution", choice_text(LIVE_RES)},
                                              {"filtering", choice_text(LIVE_ANISO)}});
    case 3:
      return tx("settings.summary.audio", {{"master", volume_text(LIVE_VOL_MASTER)},
                                           {"music", volume_text(LIVE_VOL_MUSIC)},
                                           {"effects", volume_text(LIVE_VOL_EFFECTS)}});
    case 4:
      return tx("settings.summary.controls", {{"button", pc_controls_menu_name(s_win.ctrl == CTRL_KEYBOARD ? 1 : 0)}});
    case 6: return tx("update.version", {{"version", kVersion}});
    // Tab 5 lands here, as would any number without a case.
    default: return tx("settings.summary.enhancements", {{"speed", choice_text(LIVE_SPEED_GAME)}});
  }
}

void log_rows(const char* when) {
  // Takes the real window state before logging. The value is written straight to the row, without
  // apply_live, so nothing is applied or stored by it.
  if (RowDef* window = row_of(LIVE_WINDOW)) window->value = pc_platform_is_fullscreen() ? 1 : 0;
  for (int tab : kTabOrder) {
    std::string list;
    for (const RowDef& r : s_rows) {
      if (r.tab != tab || r.name == nullptr) continue;
      std::string value;
      if (r.kind == TOGGLE) {
        value = r.value != 0 ? "on" : "off";
      } else if (r.kind == SELECT || r.kind == SLIDER) {
        // A value without a matching option is logged as its bare number, which keeps a bad
        // setting visible.
        value = valid_choice(r) ? en_word(r.options[static_cast<size_t>(r.value)]) : std::to_string(r.value);
      } else {
        continue;
      }
      if (r.locked) value += " (locked while this game runs)";
      if (!list.empty()) list += "; ";
      list += en_word(r.name) + " = " + value;
    }
    // A tab with no toggle, choice or slider gets no line.
    if (!list.empty()) {
      printf("[settings] rows %s, %s: %s\n", when != nullptr ? when : "", en_word(kTabNames[tab]).c_str(),
             list.c_str());
    }
  }
  // Pushes the lines out now, so they aren't left in the buffer if the program ends abruptly.
  fflush(stdout);
}

}  // namespace settings_overlay
