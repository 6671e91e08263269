// The Settings window's row table and what a row does: reading settings.ini into the
// rows, storing and applying a changed value at once, the locks that follow the preset and
// the hub, which rows take the focus and the four ways a value changes.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <SDL3/SDL.h>

#include "doredo/webgpu/gpu.hpp"
#include "pc_audio.h"
#include "pc_debug.h"
#include "pc_desktop.h"
#include "pc_hub.h"
#include "pc_options.h"
#include "pc_platform.h"
#include "pc_settings.h"
#include "pc_smooth.h"
#include "pc_text.h"
#include "pc_update.h"
#include "pc_window.h"
#include "pelorin/vi.h"
#include "settings_rows.h"
#include "settings_window.h"

namespace settings_overlay {

// Indexed by tab number, the first value of each row in table(). These are text keys, not shown
// text, and kTabIcons must keep the same order.
const char* const kTabNames[TAB_COUNT] = {
    "settings.tab.general",  "settings.tab.appearance",   "settings.tab.graphics", "settings.tab.audio",
    "settings.tab.controls", "settings.tab.enhancements", "settings.tab.about"};
const char* const kTabIcons[TAB_COUNT] = {"general",  "appearance",   "graphics", "audio",
                                          "controls", "enhancements", "about"};

namespace {

constexpr const char* kArrow = "&#8250;";

using Choices = std::vector<std::string>;
// Eleven steps of ten, so a row's value times 10 is the volume: step 7 is 70.
const Choices kVolumes = {"0", "10", "20", "30", "40", "50", "60", "70", "80", "90", "100"};

// The braces fill the fields in the order RowDef declares them, so a field added in between would
// shift the values. rec is set on its own and stays -1 unless a row gives one.
RowDef row(int tab, Kind kind, const char* name, const char* sub, Choices options, int value, Live live, int rec = -1) {
  RowDef r{tab, kind, name, sub, std::move(options), value, live};
  r.rec = rec;
  return r;
}

// The order here is the order in which rows are listed within a tab, and a row's place is its
// index in s_rows and s_defaults. The fast-forward link must directly follow the fast-forward
// speed, since the focus code steps between them by one. The value given to each row is its
// default, which reset_default goes back to.
std::vector<RowDef> table() {
  // Some rows store their option's place as the number in settings.ini, such as the theme and the
  // resolution, so putting an option in the middle changes what a stored number means. In the
  // LIVE_OPTION rows, options holds the name of the game option instead of choices.
  return {
      row(0, TOGGLE, "settings.general.accurate_default", "settings.general.accurate_default.sub", {}, 0,
          LIVE_ACC_DEFAULT),
      row(0, OPEN, "accurate.what_off.link", "settings.general.accurate_what.sub", {kArrow}, 0, LIVE_ACC_WHAT),
      row(0, TOGGLE, "settings.general.import_ask", "settings.general.import_ask.sub", {}, 1, LIVE_IMPORT_ASK),
      row(0, SELECT, "settings.window", "settings.window.sub",
          {"settings.window.windowed", "settings.window.fullscreen"}, 0, LIVE_WINDOW),
      row(0, SELECT, "settings.language", "settings.language.sub", {"settings.language.auto"}, 0, LIVE_LANG),
      row(0, OPEN, "settings.lang_discs", "settings.lang_discs.sub", {kArrow}, 0, LIVE_LANGDISCS),
      row(0, TOGGLE, "settings.pause", "settings.pause.sub", {}, 0, LIVE_PAUSE),
      row(0, TOGGLE, "settings.menu_hint", "settings.menu_hint.sub", {}, 1, LIVE_MENUHINT),
      row(0, SELECT, "settings.menu_size", "settings.menu_size.sub",
          {"settings.menu_size.side_panel", "settings.menu_size.full_window"}, 0, LIVE_MENUSIZE),
      row(0, TOGGLE, "settings.quit_ask", "settings.quit_ask.sub", {}, 1, LIVE_QUITASK),
      row(0, ACTION, "settings.report", "settings.report.sub", {"settings.report.open"}, 0, NONE),
      row(0, TOGGLE, "settings.debug", "settings.debug.sub", {}, 0, LIVE_DEBUG),
      row(1, SELECT, "settings.theme", "settings.theme.sub",
          {"settings.theme.follow", "settings.theme.light", "settings.theme.dark"}, 0, LIVE_THEME),
      row(1, SELECT, "settings.window_icon", "settings.window_icon.sub",
          {"settings.window_icon.logo", "settings.window_icon.solmira_noctyra"}, 0, LIVE_GAMEICON),
      row(1, TOGGLE, "settings.animations", "settings.animations.sub", {}, 1, LIVE_ANIM),
      row(1, OPEN, "settings.disc_art", "settings.disc_art.sub", {kArrow}, 0, LIVE_DISCLABEL),
      row(1, TOGGLE, "settings.menu_bar", "settings.menu_bar.sub", {}, 0, LIVE_MENUBAR),
      row(1, SELECT, "settings.menu_bg", "settings.menu_bg.sub",
          {"settings.menu_bg.see_through", "settings.menu_bg.solid"}, 0, LIVE_MENUBG),
#ifdef _WIN32
      row(2, SELECT, "settings.renderer", "settings.renderer.sub", {"Vulkan", "Direct3D 12", "Direct3D 11"}, 0,
          LIVE_BACKEND),
#else
      // Only these two back ends can start here; Vulkan also on the processor, for a machine
      // without a graphics card (the "software" adapter preference).
      row(2, SELECT, "settings.renderer", "settings.renderer.sub",
          {"Vulkan", "settings.renderer.null", "settings.renderer.software"}, 0, LIVE_BACKEND),
#endif
      row(2, SELECT, "settings.resolution", "settings.resolution.sub",
          {"settings.resolution.0", "settings.resolution.1", "settings.resolution.2", "settings.resolution.3",
           "settings.resolution.4", "settings.resolution.5", "settings.resolution.6", "settings.resolution.7",
           "settings.resolution.8"},
          0, LIVE_RES),
      row(2, SELECT, "settings.frame_rate", "settings.frame_rate.sub",
          {"settings.frame_rate.off", "settings.frame_rate.match", "60", "120", "144", "165", "240"}, 0,
          LIVE_FRAME_RATE, 1),
      row(2, TOGGLE, "settings.vsync", "settings.vsync.sub", {}, 0, LIVE_VSYNC),
      row(2, SELECT, "settings.msaa", "settings.msaa.sub", {"common.none", "4× MSAA"}, 0, LIVE_MSAA),
      row(2, SELECT, "settings.aniso", "settings.aniso.sub",
          {"common.none", "settings.aniso.2", "settings.aniso.4", "settings.aniso.8", "settings.aniso.16"}, 0,
          LIVE_ANISO),
      row(2, DISABLED, "settings.aspect", "settings.aspect.sub", {"settings.aspect.original"}, 0, NONE),
      row(5, INFO, "settings.speed_note", "settings.speed_note.sub", {""}, 0, NONE),
      row(5, GROUP, "settings.speed.group_ff", "settings.speed.group_ff.sub", {}, 0, NONE),
      row(5, SELECT, "settings.speed_ff", nullptr, {"2×", "3×", "4×", "5×"}, 1, LIVE_FF_SPEED),
      row(5, OPEN, "settings.speed_ff.link", "settings.speed_ff.link.sub", {kArrow}, 0, LIVE_FF_LINK),
      row(5, SELECT, "settings.speed_ff_mode", "settings.speed_ff_mode.sub",
          {"settings.speed_ff_mode.hold", "settings.speed_ff_mode.press"}, 0, LIVE_FF_MODE),
      row(5, SELECT, "settings.speed_badge", "settings.speed_badge.sub",
          {"settings.speed_badge.show", "settings.speed_badge.hide"}, 0, LIVE_FF_BADGE),
      row(5, GROUP, "settings.speed.group_always", "settings.speed.group_always.sub", {}, 0, NONE),
      row(5, SELECT, "settings.speed_game", "settings.speed_game.sub",
          {"settings.speed.normal", "1.5×", "2×", "3×", "4×", "5×"}, 0, LIVE_SPEED_GAME),
      row(5, SELECT, "settings.speed_battle", "settings.speed_battle.sub",
          {"settings.speed.same", "settings.speed.normal", "1.5×", "2×", "3×", "4×", "5×"}, 0, LIVE_SPEED_BATTLE),
      row(5, GROUP, "settings.speed.group_sound", "settings.speed.group_sound.sub", {}, 0, NONE),
      row(5, SELECT, "settings.speed_sound", "settings.speed_sound.sub",
          {"settings.speed_sound.normal", "settings.speed_sound.faster"}, 0, LIVE_SPEED_SOUND, 0),
      row(5, GROUP, "settings.tweaks", "settings.tweaks.sub", {}, 0, NONE),
      row(5, TOGGLE, "settings.tweak.infinite_tms", "settings.tweak.infinite_tms.sub", {"infinite_tms"}, 0,
          LIVE_OPTION),
      row(5, TOGGLE, "settings.tweak.cstick_walk", "settings.tweak.cstick_walk.sub", {"cstick_walk"}, 0, LIVE_OPTION),
      row(3, SLIDER, "settings.volume_master", "settings.volume_master.sub", kVolumes, 10, LIVE_VOL_MASTER),
      row(3, SLIDER, "settings.volume_music", "settings.volume_music.sub", kVolumes, 10, LIVE_VOL_MUSIC),
      row(3, SLIDER, "settings.volume_effects", "settings.volume_effects.sub", kVolumes, 10, LIVE_VOL_EFFECTS),
      row(4, OPEN, "settings.controller", "settings.controller.sub", {kArrow}, 0, NONE),
      row(4, OPEN, "settings.adapter", "settings.adapter.sub", {kArrow}, 0, LIVE_ADAPTER),
      row(6, ACTION, "update.version", "update.shared_version", {"update.check"}, 0, LIVE_UPD_VERSION),
      row(6, TOGGLE, "update.auto", "update.auto_help", {}, 0, LIVE_UPD_AUTO),
      row(6, TOGGLE, "update.check_setting", "update.check_help", {}, 1, LIVE_UPD_CHECK),
      row(6, ACTION, "update.go_back", "update.go_back_help", {"update.go_back_button"}, 0, LIVE_UPD_BACK),
      row(6, OPEN, "adds.link", "adds.link.sub", {kArrow}, 0, LIVE_ADDS),
      row(6, ACTION, "settings.logs", "settings.logs.sub", {"settings.logs.open"}, 0, LIVE_LOGS),
  };
}

// Stored numbers that only switch something on or off.
int on(const char* key, int fallback) { return pc_settings_int(key, fallback) != 0 ? 1 : 0; }
// Stricter than on(): a stored 2 reads as off here and as on there.
int is_one(const char* key) { return pc_settings_int(key, 0) == 1 ? 1 : 0; }

// Each change is written to disk at once, so none is lost if the program ends without closing the
// window.
void set_and_save(const char* key, int value) {
  pc_settings_set_int(key, value);
  pc_settings_save();
}

void set_and_save(const char* key, const char* value) {
  pc_settings_set_string(key, value);
  pc_settings_save();
}

// Everything that isn't master or music counts as effects, so this may be called for the three
// volume rows alone.
const char* volume_key(Live live) {
  return live == LIVE_VOL_MASTER ? "volume_master" : live == LIVE_VOL_MUSIC ? "volume_music" : "volume_effects";
}

// As with the volumes, the last choice catches the rest: whatever is neither fast-forward nor game
// speed is taken as battle speed. speed_key must divide them the same way, or a code would be
// looked up in one list and stored for another.
int speed_list(Live live) {
  return live == LIVE_FF_SPEED ? PC_SPEED_LIST_FF : live == LIVE_SPEED_GAME ? PC_SPEED_LIST_GAME : PC_SPEED_LIST_BATTLE;
}

const char* speed_key(Live live) {
  return live == LIVE_FF_SPEED ? "speed_ff" : live == LIVE_SPEED_GAME ? "speed_game" : "speed_battle";
}

// Turns the stored value of a row's key into the row's value, as set-up reads it.
void read_row(RowDef& r) {
  switch (r.live) {
    // Asked of the platform, not of settings.ini, so that the row shows the window's real state.
    case LIVE_WINDOW: r.value = pc_platform_is_fullscreen() ? 1 : 0; break;
    case LIVE_THEME: {
      const int v = pc_settings_int("ui_appearance", 0);
      // A number outside the three choices falls back to the first one, following the system.
      r.value = v >= 0 && v <= 2 ? v : 0;
      break;
    }
    case LIVE_PAUSE: r.value = on("overlay_pause", 0); break;
    case LIVE_ANIM: r.value = on("ui_animations", 1); break;
    case LIVE_GAMEICON:
      r.value = is_one("ui_window_icon");
      // Reading this row also applies it, which gives the window its icon during set-up.
      pc_window_icon_game(r.value == 1 ? 1 : 0);
      break;
    case LIVE_MENUBG: r.value = is_one("ui_menu_solid"); break;
    case LIVE_MENUHINT: r.value = on("ui_menu_hint", 1); break;
    case LIVE_MENUSIZE: r.value = is_one("menu_full"); break;
    case LIVE_QUITASK: r.value = on("quit_hub_ask", 1); break;
    case LIVE_MENUBAR: r.value = on("menu_bar_always", 0); break;
    case LIVE_DEBUG: r.value = on("debug_tools", 0); break;
    case LIVE_BACKEND: {
      // The default "auto" matches none of the names compared below and shows as the first choice.
      const char* s = pc_settings_string("gpu_backend", "auto");
#ifdef _WIN32
      r.value = strcmp(s, "d3d12") == 0 ? 1 : strcmp(s, "d3d11") == 0 ? 2 : 0;
#else
      // A Direct3D name reads as Vulkan.
      r.value = strcmp(s, "null") == 0 ? 1 : strcmp(pc_settings_string("gpu", ""), "software") == 0 ? 2 : 0;
#endif
      // Kept from the first reading alone, so later changes to the row don't touch it. reset_rows
      // sets it back to -1, and the next reading fills it again.
      if (s_backend_at_start < 0) s_backend_at_start = r.value;
      break;
    }
    case LIVE_RES: {
      const int v = pc_settings_int("render_scale", 0);
      r.value = v >= 0 && v <= 8 ? v : 0;
      break;
    }
    case LIVE_VSYNC: r.value = on("vsync", 0); break;
    case LIVE_MSAA: r.value = pc_settings_int("msaa", 1) == 4 ? 1 : 0; break;
    case LIVE_ANISO: {
      const int v = pc_settings_int("anisotropy", 1);
      // The stored number is the strength itself: 1, 2, 4 and 8 become rows 0 to 3. Anything else,
      // 16 as well as an odd value like 3, shows as row 4.
      r.value = v == 1 ? 0 : v == 2 ? 1 : v == 4 ? 2 : v == 8 ? 3 : 4;
      break;
    }
    case LIVE_VOL_MASTER:
    case LIVE_VOL_MUSIC:
    case LIVE_VOL_EFFECTS: {
      int v = pc_settings_int(volume_key(r.live), 100);
      // Limited to 0 to 100 and then rounded down to a step: 75 shows as step 7, and 250 becomes
      // 100, step 10. The stored 75 stays as it is until the row is changed.
      v = v < 0 ? 0 : v > 100 ? 100 : v;
      r.value = v / 10;
      break;
    }
    case LIVE_SPEED_GAME:
    case LIVE_SPEED_BATTLE: {
      const int at = pc_speed_row_for_code(speed_list(r.live), pc_settings_int(speed_key(r.live), 0));
      // A code that isn't in the list comes back negative and shows as the first row.
      r.value = at >= 0 ? at : 0;
      break;
    }
    case LIVE_FF_SPEED: {
      const int at = pc_speed_row_for_code(PC_SPEED_LIST_FF, pc_settings_int("speed_ff", 1));
      if (at >= 0) r.value = at;  // else the built-in row stays
      break;
    }
    case LIVE_SPEED_SOUND: r.value = on("speed_sound", 0); break;
    case LIVE_FF_MODE: r.value = is_one("speed_ff_mode"); break;
    // The row runs opposite to the setting: a stored 1 shows the badge, which is row 0.
    case LIVE_FF_BADGE: r.value = pc_settings_int("speed_badge", 1) == 0 ? 1 : 0; break;
    case LIVE_FRAME_RATE: {
      const std::string s = pc_settings_string("frame_smoothing", "off");
      r.value = 1;  // any other text matches the display
      if (s == "off") {
        r.value = 0;
      } else {
        // Starts at 2 because the first two options are text keys, while the rest are the stored
        // texts themselves: "144" is found at place 4.
        for (size_t j = 2; j < r.options.size(); ++j) {
          if (r.options[j] == s) {
            r.value = static_cast<int>(j);
            break;
          }
        }
      }
      break;
    }
    default: break;
  }
}

void read_live(Live live) {
  if (RowDef* r = row_of(live)) read_row(*r);
}

void read_language(RowDef& r) {
  // Cuts the list back to the automatic choice before adding the languages, so reading it twice
  // doesn't list them twice.
  r.options.assign(1, "settings.language.auto");
  s_lang_codes.clear();
  for (const auto& [code, name] : pc_text_languages()) {
    s_lang_codes.push_back(code);
    r.options.push_back(name);
  }
  const std::string stored = pc_settings_string("language", "auto");
  // Row 0 is automatic, so the language at place i in s_lang_codes is row i + 1. A stored code
  // that is no longer offered shows as automatic, and the setting itself isn't rewritten.
  r.value = 0;
  for (size_t i = 0; i < s_lang_codes.size(); ++i) {
    if (s_lang_codes[i] == stored) {
      r.value = static_cast<int>(i) + 1;
      break;
    }
  }
}

// Both must hold: the choice is locked in, and it was locked in as accurate.
bool accurate() { return pc_option_accurate_locked() && pc_option_tessaron_accurate(); }

// Signed on purpose, since callers subtract 1 and compare the result with values that can be
// negative.
int count_of(const RowDef& r) { return static_cast<int>(r.options.size()); }

}  // namespace

// Filled before main runs. table() copies kVolumes, so that list has to stay above this line in
// the same file, where it is set up first.
std::vector<RowDef> s_rows = table();
// Runs parallel to s_rows, one default per row, and is empty until setup_values has run.
std::vector<int> s_defaults;
// Has one entry fewer than the language row has options, because the automatic choice has no code
// here.
std::vector<std::string> s_lang_codes;
// Below 0 means that the renderer row hasn't been read yet.
int s_backend_at_start = -1;

// Gives the first match. Several rows share NONE and two share LIVE_OPTION, so for those it can't
// pick out a certain row. The pointer is valid until s_rows is replaced.
RowDef* row_of(Live live) {
  for (RowDef& r : s_rows) {
    if (r.live == live) return &r;
  }
  return nullptr;
}

int row_index(Live live) {
  for (size_t i = 0; i < s_rows.size(); ++i) {
    if (s_rows[i].live == live) return static_cast<int>(i);
  }
  return -1;
}

bool theme_is_dark() {
  const RowDef* theme = row_of(LIVE_THEME);
  if (theme != nullptr && theme->value == 2) return true;
  if (theme != nullptr && theme->value == 1) return false;
  // When following the system, an unknown system theme counts as dark.
  return SDL_GetSystemTheme() != SDL_SYSTEM_THEME_LIGHT;
}

// Replaces the rows, which makes pointers from row_of and focused_row invalid. Until setup_values
// runs again the rows show built-in values and reset_default does nothing, since s_defaults is
// empty.
void reset_rows() {
  s_rows_logger = nullptr;
  s_rows = table();
  s_defaults.clear();
  s_lang_codes.clear();
  s_backend_at_start = -1;
}

// Expects rows fresh from table(). Run again on rows that already hold stored values, it would
// take those as the defaults.
void setup_values() {
  s_rows_logger = [](const char* when) {
    // Locks and mode-dependent values are brought up to date first, so that the log shows the rows
    // as they stand at that moment.
    mode_values();
    log_rows(when);
  };
  s_defaults.clear();
  // Taken before anything is read from settings.ini, or resetting a row would just bring back the
  // stored value.
  for (const RowDef& r : s_rows) s_defaults.push_back(r.value);
  for (Live live : {LIVE_MENUBG, LIVE_MENUSIZE, LIVE_MENUHINT, LIVE_DEBUG, LIVE_QUITASK, LIVE_MENUBAR, LIVE_THEME}) {
    read_live(live);
  }
  if (RowDef* lang = row_of(LIVE_LANG)) read_language(*lang);
  read_live(LIVE_PAUSE);
  // Fills the rows read_row has no case for: the game options, the accurate setting, the import
  // question and the two update switches.
  mode_values();
  for (Live live : {LIVE_ANIM, LIVE_BACKEND, LIVE_RES, LIVE_VSYNC, LIVE_FRAME_RATE, LIVE_SPEED_GAME, LIVE_SPEED_BATTLE,
                    LIVE_SPEED_SOUND, LIVE_FF_SPEED, LIVE_FF_MODE, LIVE_FF_BADGE, LIVE_MSAA, LIVE_ANISO,
                    LIVE_VOL_MASTER, LIVE_VOL_MUSIC, LIVE_VOL_EFFECTS, LIVE_GAMEICON}) {
    read_live(live);
  }
}

// Works out again what can change while the window exists: the locks that depend on the hub, the
// disc and the running save, and a few values kept elsewhere. It changes the rows alone and stores
// nothing, so it can be run as often as needed.
void mode_values() {
  const bool acc = accurate();
  for (RowDef& r : s_rows) {
    switch (r.live) {
      case LIVE_DISCLABEL:
        // Locked over a hub without a disc. In a running game the row stays unlocked, and choosing
        // it gives the note that the page is in the hub.
        r.locked = s_win.in_hub && pc_hub_disc_ready() == 0;
        r.lock_reason = "settings.note.disc_art_no_disc";
        r.lock_tag = nullptr;
        break;
      case LIVE_OPTION:
        // The option's name is in options[0]; a row without one reads as off.
        r.value = !r.options.empty() && pc_option_choice(r.options[0].c_str()) != 0 ? 1 : 0;
        r.locked = acc;
        r.lock_reason = "settings.accurate.locked";
        r.lock_tag = "settings.tweaks.accurate_off";
        r.lock_tag_panel = "settings.accurate.tag";
        break;
      case LIVE_ACC_DEFAULT:
        // One row with two meanings. With a game running or the choice locked in, it shows the
        // state of this save under another name and can't be changed. Otherwise it is the default
        // for new saves.
        if (s_win.game_running || pc_option_accurate_locked()) {
          r.name = "settings.general.accurate_running";
          r.locked = true;
          r.value = acc ? 1 : 0;
        } else {
          r.name = "settings.general.accurate_default";
          r.locked = false;
          r.value = pc_option_accurate_new_saves() ? 1 : 0;
        }
        // The reason depends on how the save was locked, so it is chosen again each time.
        r.lock_reason = acc ? "settings.accurate.closed_this_save" : "settings.accurate.closed";
        r.lock_tag = nullptr;
        break;
      case LIVE_IMPORT_ASK: r.value = on("import_ask", 1); break;
      case LIVE_UPD_CHECK: r.value = on("update_check", 1); break;
      case LIVE_UPD_AUTO: r.value = on("update_auto_download", 0); break;
      case LIVE_FRAME_RATE: r.locked = false; break;
      default: break;
    }
  }
}

// The caller has already put the new value into the row; this stores it, makes it take effect and
// draws the window again. It should be called just when the value really changed, because the
// window row toggles.
void apply_live(RowDef& r) {
  switch (r.live) {
    // This flips the current state rather than setting one, so the row must have matched the real
    // window before the change.
    case LIVE_WINDOW: pc_platform_toggle_fullscreen(); break;
    case LIVE_THEME: set_and_save("ui_appearance", r.value); break;
    case LIVE_PAUSE: set_and_save("overlay_pause", r.value); break;
    case LIVE_ANIM: set_and_save("ui_animations", r.value); break;
    case LIVE_GAMEICON:
      set_and_save("ui_window_icon", r.value);
      pc_window_icon_game(r.value == 1 ? 1 : 0);
      break;
    case LIVE_MENUBG: set_and_save("ui_menu_solid", r.value); break;
    case LIVE_MENUHINT: set_and_save("ui_menu_hint", r.value); break;
    case LIVE_MENUSIZE: set_and_save("menu_full", r.value); break;
    case LIVE_QUITASK: set_and_save("quit_hub_ask", r.value); break;
    case LIVE_MENUBAR: set_and_save("menu_bar_always", r.value); break;
    case LIVE_DEBUG: set_and_save("debug_tools", r.value); break;
    case LIVE_LANG: {
      // For the automatic row, 0 - 1 wraps to a huge number. The test for at least 1 comes first
      // below, so that index isn't used and "auto" is stored.
      const size_t at = static_cast<size_t>(r.value - 1);
      set_and_save("language", r.value >= 1 && at < s_lang_codes.size() ? s_lang_codes[at].c_str() : "auto");
      break;
    }
    case LIVE_BACKEND: {
#ifdef _WIN32
      static const char* const kNames[3] = {"vulkan", "d3d12", "d3d11"};
#else
      // Rows 0 and 2 store the same back end; the separate "gpu" setting tells them apart when the
      // row is read again.
      static const char* const kNames[3] = {"vulkan", "null", "vulkan"};
      // The processor's adapter is the adapter preference; leaving it puts the default back.
      if (r.value == 2) set_and_save("gpu", "software");
      else if (strcmp(pc_settings_string("gpu", ""), "software") == 0) set_and_save("gpu", "high-performance");
#endif
      const size_t n = sizeof kNames / sizeof kNames[0];
      // A value outside the table stores the first name.
      set_and_save("gpu_backend", kNames[r.value >= 0 && static_cast<size_t>(r.value) < n ? r.value : 0]);
      break;
    }
    case LIVE_RES:
      // The row's place is the stored scale, so the options and the limit of 8 in read_row have to
      // grow together.
      set_and_save("render_scale", r.value);
      VISetFrameBufferScale(static_cast<float>(r.value));
      break;
    case LIVE_VSYNC:
      set_and_save("vsync", r.value);
      doredo_enable_vsync(r.value != 0);
      break;
    // Stores the sample count, 4 or 1, not the row's place.
    case LIVE_MSAA: set_and_save("msaa", r.value == 1 ? 4 : 1); break;
    // The reverse of read_row: row 3 gives 1 << 3, which is 8, and row 4 gives 16. The value is
    // limited first, because shifting by a negative number is undefined.
    case LIVE_ANISO: set_and_save("anisotropy", 1 << (r.value < 0 ? 0 : r.value > 4 ? 4 : r.value)); break;
    case LIVE_VOL_MASTER:
    case LIVE_VOL_MUSIC:
    case LIVE_VOL_EFFECTS: {
      set_and_save(volume_key(r.live), r.value * 10);
      const RowDef* master = row_of(LIVE_VOL_MASTER);
      const RowDef* music = row_of(LIVE_VOL_MUSIC);
      const RowDef* effects = row_of(LIVE_VOL_EFFECTS);
      // The three volumes are handed over together, so the other two rows are looked up as well;
      // the changed one already holds its new value in s_rows. An automated run stores the volume
      // but leaves the sound as it is.
      if (master != nullptr && music != nullptr && effects != nullptr && !pc_platform_automated_run()) {
        pc_audio_set_volumes(master->value * 10, music->value * 10, effects->value * 10);
      }
      break;
    }
    case LIVE_SPEED_GAME:
    case LIVE_SPEED_BATTLE: {
      const int code = pc_speed_code_for_row(speed_list(r.live), r.value);
      // A row without a code is stored as 0, the same number read_row falls back to when the key
      // is missing.
      set_and_save(speed_key(r.live), code < 0 ? 0 : code);
      break;
    }
    case LIVE_SPEED_SOUND: set_and_save("speed_sound", r.value < 0 ? 0 : r.value); break;
    case LIVE_FF_SPEED: {
      const int code = pc_speed_code_for_row(PC_SPEED_LIST_FF, r.value);
      // Falls back to 1 and not to 0, to match the default used when this key is read.
      set_and_save("speed_ff", code < 0 ? 1 : code);
      break;
    }
    case LIVE_FF_MODE: set_and_save("speed_ff_mode", r.value); break;
    // Turned round again, as in read_row: row 0, showing the badge, is stored as 1.
    case LIVE_FF_BADGE: set_and_save("speed_badge", r.value == 0 ? 1 : 0); break;
    case LIVE_OPTION:
      if (!r.options.empty()) pc_option_set(r.options[0].c_str(), r.value);
      break;
    case LIVE_ACC_DEFAULT: pc_option_set_accurate_new_saves(r.value); break;
    case LIVE_IMPORT_ASK: set_and_save("import_ask", r.value); break;
    case LIVE_UPD_CHECK:
      set_and_save("update_check", r.value);
      // Switching the check on looks for an update right away; switching it off just stores the
      // choice.
      if (r.value == 1) update_client().check(1);
      break;
    case LIVE_UPD_AUTO:
      set_and_save("update_auto_download", r.value);
      pc_update_set_auto_download(r.value);
      break;
    case LIVE_FRAME_RATE: {
      // Stored as text rather than as a row number, so rates can be added to the list without
      // changing what older settings mean.
      const std::string code = frame_rate_code(r);
      set_and_save("frame_smoothing", code.c_str());
      // Comes after the save, so that the new text is already in the settings when the change is
      // announced.
      pc_smooth_setting_changed();
      printf("[settings_overlay] Frame rate: %s (settings.ini frame_smoothing)\n", code.c_str());
      break;
    }
    default: break;
  }
  refresh();
}

// Gives the indexes into s_rows of the current tab's rows that can take the focus. items() builds
// its list from this, so a row left out here can't be reached by moving up and down.
std::vector<int> tab_rows() {
  PcUpdateStatus update{};
  update = update_status();
  // An empty text means there is no earlier version to go back to, and the row for it is left out.
  const bool no_previous = update.previous[0] == 0;
  std::vector<int> out;
  for (size_t i = 0; i < s_rows.size(); ++i) {
    const RowDef& r = s_rows[i];
    if (r.live == LIVE_GAMEICON && pc_window_icon_game_available() == 0) continue;
    if (r.live == LIVE_UPD_BACK && no_previous) continue;
    // Listed while the setting is on or debugging is enabled, so a player who has neither doesn't
    // meet it.
    if (r.live == LIVE_DEBUG && pc_settings_int("debug_tools", 0) == 0 && pc_debug_enabled() == 0) continue;
    // The adapter row stays while its set-up runs or its result is shown, even if the adapter no
    // longer needs it. Otherwise the row would vanish from under the focus as soon as the set-up
    // succeeded.
    if (r.live == LIVE_ADAPTER && pc_adapter_needs_setup() == 0 && !s_win.adapter_running && !s_win.adapter_shown) {
      continue;
    }
    if (r.tab != s_win.tab) continue;
    if (r.kind == GROUP) continue;
    // Action rows are left out unless named here, which keeps the report row of the first tab out
    // of the list. A new action row has to be added to this test before it can take the focus.
    if (r.kind == ACTION && r.live != LIVE_UPD_VERSION && r.live != LIVE_UPD_BACK && r.live != LIVE_LOGS) continue;
    out.push_back(static_cast<int>(i));
  }
  return out;
}

// Left and right on a value. A switch goes off to the left and on to the right instead of
// flipping, so a repeated press in one direction changes nothing more.
void step_value(RowDef& r, int d) {
  if (r.locked) return;
  int next = r.value;
  if (r.kind == TOGGLE) {
    next = d > 0 ? 1 : 0;
  } else if (r.kind == SELECT || r.kind == SLIDER) {
    next = r.value + d;
    // Stops at both ends: at volume step 10 of 11 options, one more gives 11 and is brought back
    // to 10.
    next = next < 0 ? 0 : next > count_of(r) - 1 ? count_of(r) - 1 : next;
  }
  // At an end nothing changed, so nothing is saved or applied.
  if (next != r.value) {
    r.value = next;
    apply_live(r);
  }
}

// A switch flips at once. A selection takes two calls: the first opens the drop-down on the
// current value, nav() moves the mark, and the second takes the marked option.
void activate_value(RowDef& r) {
  if (r.locked) return;
  if (r.kind == TOGGLE) {
    r.value = r.value != 0 ? 0 : 1;
    apply_live(r);
  } else if (r.kind == SELECT) {
    if (s_win.drop < 0) {
      s_win.drop = r.value;
      refresh();
      return;
    }
    const int pick = s_win.drop;
    // Closed before the value is applied, because apply_live draws the window and would otherwise
    // still show the list open.
    s_win.drop = -1;
    // Picking the option that is already set just closes the list, without saving or applying it
    // again.
    if (pick != r.value && pick >= 0 && pick < count_of(r)) {
      r.value = pick;
      apply_live(r);
    } else {
      refresh();
    }
  }
}

// s_win.drag is an index into the item list, not into the rows, so it is checked and translated in
// two steps. A negative one means no slider is being dragged.
void drag_to(float x) {
  if (s_win.drag < 0 || static_cast<size_t>(s_win.drag) >= s_win.items.size()) return;
  const Item item = s_win.items[static_cast<size_t>(s_win.drag)];
  if (item.kind != IT_ROW || item.index < 0 || static_cast<size_t>(item.index) >= s_rows.size()) return;
  RowDef& r = s_rows[static_cast<size_t>(item.index)];
  if (r.kind != SLIDER || r.locked || r.options.empty()) return;
  float t = 1.0f;
  if (s_win.drag_width > 0) {
    t = (x - s_win.drag_left) / s_win.drag_width;
    // The pointer may leave the slider during a drag; past either end the value stays at that end.
    t = t < 0 ? 0 : t > 1 ? 1 : t;
  }
  // Adding 0.5 rounds to the nearest step. With the slider starting at 100 and 200 wide, x = 250
  // gives t = 0.75, and 10 * 0.75 + 0.5 = 8, which is volume 80.
  const int next = static_cast<int>(static_cast<float>(count_of(r) - 1) * t + 0.5f);
  // Small movements within one step are dropped here, so a drag writes settings.ini once per step
  // and not once per movement.
  if (next != r.value) {
    r.value = next;
    apply_live(r);
  }
}

void reset_default() {
  // With a drop-down open the mark and the row's value differ, so a reset waits until the list is
  // closed.
  if (s_win.drop >= 0) return;
  if (s_win.focus < 0 || static_cast<size_t>(s_win.focus) >= s_win.items.size()) return;
  const Item item = s_win.items[static_cast<size_t>(s_win.focus)];
  // Over the hub and in the full window the tab column may hold the focus, and then the
  // focused row is not the one the player looks at.
  if (item.kind != IT_ROW || ((s_win.in_hub || s_win.full) && s_win.cats)) return;
  if (item.index < 0 || static_cast<size_t>(item.index) >= s_rows.size()) return;
  RowDef& r = s_rows[static_cast<size_t>(item.index)];
  // Rows that open something or run an action have no value to go back to, and a locked row keeps
  // its own.
  if (r.locked || (r.kind != SELECT && r.kind != TOGGLE && r.kind != SLIDER)) return;
  // Before setup_values has run there are no defaults to go back to.
  if (static_cast<size_t>(item.index) >= s_defaults.size()) return;
  const int def = s_defaults[static_cast<size_t>(item.index)];
  // The default goes through apply_live like any other change, so it is stored and takes effect at
  // once. A row already at its default isn't saved again.
  if (def != r.value) {
    r.value = def;
    apply_live(r);
  }
}

}  // namespace settings_overlay
