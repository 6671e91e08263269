// The Settings window's work in every game and hub frame, open or not: set-up, the test
// switches, the pad filter's requests, the speed badge, quitting to the hub with its fade,
// the fullscreen cover, the menu bar's strip, toasts, the held direction and the polls;
// and the About tab's actions.
#include <stdio.h>
#include <stdlib.h>

#include <atomic>
#include <cmath>
#include <string>

#include <SDL3/SDL.h>

#include "doredo/doredo.h"
#include "doredo/input/clock.hpp"
#include "pc_controls.h"
#include "pc_desktop.h"
#include "pc_overlay.h"
#include "pc_paths.h"
#include "pc_platform.h"
#include "pc_saves.h"
#include "pc_settings.h"
#include "pc_smooth.h"
#include "pc_text.h"
#include "pc_update.h"
#include "pc_window.h"
#include "rml_tree.h"
#include "settings_rows.h"
#include "settings_window.h"
#include "ui_doc.h"
#include "ui_window.h"

namespace settings_overlay {

namespace {

// What the frame code remembers from one frame to the next. The starting values stand for "not
// known yet": -1 can't equal a real strip height or flag, so the first comparison finds a
// difference. forget_frames goes back to this state by assigning a fresh object.
struct FrameMemory {
  int inset_shown = -1;
  bool game_seen = false;
  bool title_done = false;
  long open_at = -2, quit_at = -2;  // -2 before they are read, -1 when unset
  long frames = 0;
  unsigned theme_check = 0;
  int last_system = -1;
  int badge_hold = -1;
  int shown_now = -1, shown_best = -1;  // the display rates last shown
  uint32_t shown_id = 0;  // and the display they were read from
  PcUpdateStatus shown{};  // the update status last shown
  bool status_seen = false;
  int studio_shown = -1;
};
FrameMemory s_mem;

uint64_t now() { return doredo::input::now_ms(); }

vask::ui::UiElement* el(const char* id) { return s_win.doc != nullptr ? s_win.doc->element_by_id(id) : nullptr; }

void body_class(const char* name, bool on) {
  if (vask::ui::UiElement* body = el("body")) body->set_class(name, on);
}

// Writes a number as property text with six decimals, so 0.5 becomes 0.500000.
std::string num(double v) {
  char text[32];
  snprintf(text, sizeof text, "%f", v);
  return text;
}

// Tells whether anything still has to be drawn in the document; cover asks this before hiding it.
bool document_needed() {
  return s_win.open || s_win.bar || s_win.toast_until != 0 || s_win.quit_fade_since != 0 || s_win.cover_since != 0;
}

// Darkens the picture over 300 ms, so 150 ms in gives an opacity of 0.5, then holds it until 380
// ms have passed before the restart is asked for. Does nothing while no fade has been started.
void quit_fade(uint64_t t_now) {
  if (s_win.quit_fade_since == 0 || s_win.doc == nullptr) return;
  const uint64_t t = t_now - s_win.quit_fade_since;
  body_class("quitting", true);
  if (vask::ui::UiElement* fade = el("fade")) fade->set_property("opacity", num(std::min(double(t) / 300.0, 1.0)));
  if (t <= 379) return;
  // Cleared before the restart is tried, so a failed attempt isn't repeated in the next frame. On
  // failure the code below takes the fade away and shows a note.
  s_win.quit_fade_since = 0;
  if (pc_platform_restart_to_hub() != 0) return;
  s_win.fade_only = false;
  body_class("quitting", false);
  s_win.note = tx("settings.note.restart_failed");
  rebuild();
}

// Hides the fullscreen switch in two phases. The cover fades in over 50 ms and the switch is made
// once 60 ms have passed; after it the cover stays full for 160 ms and fades out over the next
// 100, so 210 ms after the switch it stands at 0.5.
void cover(uint64_t t_now) {
  if (s_win.cover_since == 0 || s_win.doc == nullptr) return;
  vask::ui::UiElement* c = el("cover");
  if (s_win.cover_switched == 0) {
    const uint64_t t = t_now - s_win.cover_since;
    if (c != nullptr) c->set_property("opacity", num(std::min(double(t) / 50.0, 1.0)));
    if (t > 59) {
      pc_platform_toggle_fullscreen_now();
      // Zero means "not switched yet", so a clock reading of 0 is stored as 1; otherwise the
      // switch would be made a second time.
      s_win.cover_switched = t_now != 0 ? t_now : 1;
    }
    return;
  }
  const uint64_t e = t_now - s_win.cover_switched;
  if (e < 260) {
    if (c != nullptr) c->set_property("opacity", num(e < 160 ? 1.0 : 1.0 - double(e - 160) / 100.0));
    return;
  }
  s_win.cover_since = 0;
  s_win.cover_switched = 0;
  body_class("covering", false);
  body_class("coveronly", false);
  // Both times must be cleared first, because document_needed looks at cover_since and would keep
  // the document showing.
  if (!document_needed()) s_win.doc->hide();
}

void menu_strip() {
  if (s_win.in_hub) {
    // The hub has no menu bar, so one left over from a game is taken away.
    if (s_win.bar) bar_show(false);
  } else if (!s_win.open && s_win.quit_fade_since == 0 && pc_settings_int("menu_bar_always", 0) != 0 &&
             !pc_platform_automated_run()) {
    bar_show(true);
  }
  int strip = 0;
  if (!s_win.in_hub && s_win.doc != nullptr && pc_settings_int("menu_bar_always", 0) != 0 &&
      !pc_platform_automated_run()) {
    const vask::ui::UiContext* ui = vask::ui::window_context();
    // The strip is 41 units high, scaled to real pixels: a ratio of 1.5 gives 61.5, rounded to 62.
    // Without a context or a usable ratio, 41 pixels are taken.
    strip = ui != nullptr && ui->dp_ratio() > 0 ? static_cast<int>(std::lround(41.0f * ui->dp_ratio())) : 41;
  }
  // The inset is handed on, and the line printed, only when the height changes. The first call
  // gets through even for a strip of 0, as the remembered value starts at -1.
  if (strip == s_mem.inset_shown) return;
  s_mem.inset_shown = strip;
  doredo_set_present_inset_top(static_cast<uint32_t>(strip));
  printf("[settings_overlay] game picture %s\n", strip > 0 ? "below the menu bar's strip" : "uses the whole window");
}

void toasts(uint64_t t_now) {
  char notice[512];
  if (pc_cheats_take_notice(notice, sizeof notice) && !s_win.open) {
    // The notice is put inside markup, so it is escaped; a "<" in it would otherwise begin a tag.
    s_win.toast_msg = "<b>" + vask::ui::rml_escape(notice) + "</b>";
    s_win.toast_until = t_now + 4000;
    rebuild();
    fit_to_window();
    if (s_win.doc != nullptr) s_win.doc->show();
  }
  if (pc_cheat_put_take_changed()) rebuild();
  if (s_win.toast_until == 0) return;
  if (t_now >= s_win.toast_until) {
    s_win.toast_msg.clear();
    s_win.toast_until = 0;
    // The document is hidden only if neither the window nor the menu bar is using it.
    if (s_win.doc != nullptr && !s_win.open && !s_win.bar) s_win.doc->hide();
    // The fade below leaves its opacity on the element; without this the next toast would begin
    // nearly invisible.
    if (vask::ui::UiElement* t = el("toast")) t->remove_property("opacity");
    rebuild();
  } else if (s_win.toast_until - t_now <= 499) {
    // Over the last half second the opacity follows the time left: 250 ms left gives 0.5.
    if (vask::ui::UiElement* t = el("toast"))
      t->set_property("opacity", num(double(s_win.toast_until - t_now) / 500.0));
  }
}

// On the Graphics tab the frame-rate row's line names the display's rates: a new display
// or mode shows at once.
void rates_watch() {
  if (!s_win.open || s_win.tab != 2) return;
  const DisplayRates d = display_rates();
  const uint32_t id = rates_display_id();
  if (id == s_mem.shown_id && d.now == s_mem.shown_now && d.best == s_mem.shown_best) return;
  // The first reading is only remembered, with no rebuild for it; a later difference in the
  // display or either rate causes one.
  const bool first = s_mem.shown_now < 0;
  s_mem.shown_id = id;
  s_mem.shown_now = d.now;
  s_mem.shown_best = d.best;
  if (!first) rebuild();
}

// The texts are turned into strings because == on two char arrays would compare their addresses,
// not what they hold.
bool same_status(const PcUpdateStatus& a, const PcUpdateStatus& b) {
  return a.state == b.state && a.done == b.done && a.other_running == b.other_running &&
         std::string(a.latest) == b.latest && std::string(a.previous) == b.previous &&
         std::string(a.error_key) == b.error_key;
}

// The update client's status on the About tab and the studio's running while the go-back
// question shows over the hub, each every 30th frame.
void polls() {
  if (s_win.doc == nullptr) return;
  ++s_mem.theme_check;
  // The counter runs even while the window is closed, so the title bar is checked every 120th
  // frame either way; the polls below need the window open.
  if (s_mem.theme_check % 120 == 0) title_bar_check();
  if (!s_win.open || s_mem.theme_check % 30 != 0) return;
  // An open drop list or the report panel holds this poll back, so a changed status can't rebuild
  // the document underneath them.
  if (s_win.tab == 6 && !s_win.report && s_win.drop < 0) {
    const PcUpdateStatus u = update_status();
    if (!s_mem.status_seen || !same_status(u, s_mem.shown)) {
      s_mem.shown = u;
      s_mem.status_seen = true;
      rebuild();
    }
  }
  if (s_win.gb && s_win.in_hub) {
    const int studio = about_studio_open() ? 1 : 0;
    if (studio != s_mem.studio_shown) {
      s_mem.studio_shown = studio;
      rebuild();
    }
  }
}

// The part of a frame that the game and the hub share. One clock reading serves the fade, the
// cover, the toasts and the held direction, so they agree on the time.
void common_frame() {
  const uint64_t t_now = now();
  quit_fade(t_now);
  cover(t_now);
  menu_strip();
  rates_watch();
  pc_controls_ui_frame();
  adapter_frame(t_now);
  body_class("dragging", s_win.drag >= 0);
  toasts(t_now);
  // While a direction is held, one step is made each 75 ms, about 13 a second. The next time is
  // set before the step is made.
  if (s_win.open && !s_win.report && s_win.hold_dir != 0 && t_now >= s_win.hold_next) {
    s_win.hold_next = t_now + 75;
    step_direction(s_win.hold_dir);
  }
  polls();
  report_frame();
  if (!s_win.in_hub && (s_win.open || s_win.toast_until != 0 || s_win.bar) && !pc_controls_ui_is_open()) {
    fit_to_window();
  }
  if (s_win.open) {
    const RowDef* theme = row_of(LIVE_THEME);
    // Value 0 means the theme follows the system, so a change there is watched for and redrawn.
    // The first reading only sets the starting point.
    if (theme != nullptr && theme->value == 0) {
      const int light = SDL_GetSystemTheme() == SDL_SYSTEM_THEME_LIGHT ? 1 : 0;
      if (s_mem.last_system >= 0 && light != s_mem.last_system) rebuild();
      s_mem.last_system = light;
    }
  }
}

std::string badge_px(float k, double v) { return num(k * v) + "px"; }

// Shows the badge when the speed's serial number changes, and otherwise ages the one that is
// showing. The serial, not the percentage, tells of a new event, so choosing the same speed again
// can show the badge anew.
void speed_badge() {
  if (s_win.badge_doc == nullptr || pc_platform_automated_run()) return;
  vask::ui::UiElement* badge = s_win.badge_doc->element_by_id("speed_badge");
  if (badge == nullptr) return;
  // The environment is read once and the answer kept; with the variable set, a shown badge neither
  // fades nor hides.
  if (s_mem.badge_hold < 0) s_mem.badge_hold = getenv("VASK_TEST_BADGE_HOLD") != nullptr ? 1 : 0;
  unsigned percent = 100;
  const unsigned serial = pc_speed_badge_serial(&percent);
  const uint64_t t_now = now();
  if (serial == s_win.badge_seen) {
    if (s_win.badge_since == 0 || s_mem.badge_hold == 1) return;
    const uint64_t elapsed = t_now - s_win.badge_since;
    if (elapsed > 1299) {
      s_win.badge_since = 0;
      s_win.badge_doc->hide();
    } else if (elapsed > kBadgeFull) {
      badge->set_property("opacity", num(1.0 - double(elapsed - kBadgeFull) / double(kBadgeFade)));
    }
    return;
  }
  s_win.badge_seen = serial;
  char text[32];
  // Whole multiples lose their decimal: 200 gives "2" and 150 gives "1.5". The division cuts off
  // and doesn't round, so 125 gives "1.2".
  if (percent % 100 == 0) snprintf(text, sizeof text, "%u\u00d7", percent / 100);
  else snprintf(text, sizeof text, "%u.%u\u00d7", percent / 100, (percent % 100) / 10);
  const vask::ui::UiContext* ui = vask::ui::window_context();
  const float w = ui != nullptr ? float(ui->width()) : 0, h = ui != nullptr ? float(ui->height()) : 0;
  // The sizes are written for a window 720 pixels high and scaled from there, so a height of 1440
  // doubles them. An unknown height leaves them as they are.
  const float k = h > 0 ? h / 720.0f : 1.0f;
  badge->set_inner_rml("<span class='ar' style='font-size: " + badge_px(k, 11) + "; letter-spacing: " +
                       badge_px(k, -2) + "; margin-right: " + badge_px(k, 7) + ";'>\u25b6\u25b6</span>" + text);
  const struct {
    const char* name;
    double v;
  } sizes[] = {{"height", 30},        {"line-height", 28}, {"padding-left", 10}, {"padding-right", 12},
               {"border-radius", 15}, {"font-size", 13.5}, {"letter-spacing", 1}};
  for (const auto& s : sizes) badge->set_property(s.name, badge_px(k, s.v));
  // Takes off the opacity that an earlier fade may have left, so the new badge starts fully
  // visible.
  badge->remove_property("opacity");
  const char* place = nullptr;
  // Tests whether the bar beside a 4:3 picture is wide enough. At 1280 x 720 the picture takes
  // 960, leaving 160 on each side, which passes 116, so the badge goes into the left bar. At 1024
  // x 768 nothing is left, and it goes to the top centre.
  if ((w - h * 4.0f / 3.0f) * 0.5f >= 116.0f * k) {
    badge->set_property("left", badge_px(k, 24));
    badge->set_property("top", badge_px(k, 24));
    badge->remove_property("transform");
    place = "top-left, in the bar";
  } else {
    badge->set_property("left", std::to_string(static_cast<int>(w * 0.5f)) + "px");
    badge->set_property("top", badge_px(k, 14));
    badge->set_property("transform", "translateX(-50%)");
    place = "top centre";
  }
  // Zero stands for "no badge showing", so a clock reading of 0 is stored as 1.
  s_win.badge_since = t_now != 0 ? t_now : 1;
  s_win.badge_doc->show();
  s_win.badge_doc->pull_to_front();
  printf("[speed] badge shown: %s (%s; window %d x %d)\n", text, place, static_cast<int>(w), static_cast<int>(h));
}

// An unset variable gives -1 and text that isn't a number gives 0. game_frame counts the frame
// before it compares, so neither value ever matches one.
long env_count(const char* name) {
  const char* v = getenv(name);
  return v != nullptr ? atol(v) : -1;
}

// Answers the quit shortcut. With the question switched off and the card idle it quits at once;
// otherwise the window opens on the panel's first level, either with the question or, after recent
// card use, with the saving note in its place.
void quit_request() {
  const bool card = pc_card_used_within(2500) != 0;
  if (pc_settings_int("quit_hub_ask", 1) == 0 && !card) {
    quit_to_hub();
    return;
  }
  if (!s_win.open) set_open(true, "the Quit to hub shortcut");
  s_win.full = false;
  s_win.level = 0;
  s_win.quit_ask = true;
  s_win.quit_noask = false;
  s_win.items = items();
  for (size_t i = 0; i < s_win.items.size(); ++i) {
    // The focus goes to the report item, which acts as cancel during the question, so a hasty
    // press doesn't quit.
    if (s_win.items[i].kind == IT_REPORT) s_win.focus = static_cast<int>(i);
  }
  if (card) {
    s_win.note = s_win.note_err = tx("settings.note.saving");
    s_win.quit_ask = false;
  }
  rebuild();
}

}  // namespace

// Starts the way back to the hub; the restart itself is made by quit_fade some frames later. If
// the memory card was used within the last 2500 ms, nothing is started: the questions close, a
// note says why, and the player has to ask again.
void quit_to_hub() {
  if (pc_card_used_within(2500)) {
    s_win.quit_ask = false;
    s_win.fq = false;
    s_win.note = s_win.note_err = tx("settings.note.saving");
    printf("[settings_overlay] quit to hub held: the memory card was used just now\n");
    rebuild();
    return;
  }
  printf("[settings_overlay] quit to hub\n");
  // Saved before the fade begins, because the restart follows at its end.
  pc_settings_save();
  if (!s_win.open) {
    // Set before the window opens, so that it is known from the start to be open for the fade
    // alone; quit_fade clears it again if the restart fails.
    s_win.fade_only = true;
    set_open(true, "Quit to hub");
  }
  s_win.quit_fade_since = now() != 0 ? now() : 1;
  rebuild();
}

// The list is made anew once the question is over, and the quit item is found by its kind because
// its position may have changed. The focus thus returns to the button that asked.
void quit_ask_end() {
  s_win.quit_ask = false;
  s_win.items = items();
  for (size_t i = 0; i < s_win.items.size(); ++i) {
    if (s_win.items[i].kind == IT_QUIT) s_win.focus = static_cast<int>(i);
  }
  refresh();
}

// Both places need the change: the setting is what quit_request reads, and the row's value is what
// the list draws.
void stop_quit_question() {
  pc_settings_set_int("quit_hub_ask", 0);
  if (RowDef* row = row_of(LIVE_QUITASK)) row->value = 0;
}

// The "don't ask again" box counts only together with a yes; answering no leaves the setting as it
// was.
void full_quit_answer(bool quit) {
  if (!quit) {
    s_win.fq = false;
    rebuild();
    return;
  }
  if (s_win.fq_noask) stop_quit_question();
  quit_to_hub();
}

void forget_frames() {
  s_mem = FrameMemory{};
  forget_adapter();
}

}  // namespace settings_overlay

namespace settings_overlay {

void game_frame() {
  namespace so = settings_overlay;
  auto& mem = so::s_mem;
  if (!s_win.tried) so::init();
  if (!mem.game_seen) {
    mem.game_seen = true;
    s_win.game_running = true;
    // Reaching a game frame means the hub is gone, but a window already open keeps its layout.
    if (!s_win.open) s_win.in_hub = false;
  }
  if (!mem.title_done && s_win.doc != nullptr && !pc_platform_automated_run()) {
    mem.title_done = true;
    pc_platform_set_title(pc_window_title());
    const so::RowDef* hint = so::row_of(so::LIVE_MENUHINT);
    if (hint != nullptr && hint->value != 0 && !s_win.open) {
      int count = 0;
      if (SDL_JoystickID* pads = SDL_GetGamepads(&count)) {
        // The first pad listed decides which controller the hint is written for, with the keyboard
        // standing in when the list is empty. The list belongs to the caller and has to be freed.
        s_win.ctrl = count > 0 ? so::ctrl_of_gamepad(pads[0]) : so::CTRL_KEYBOARD;
        SDL_free(pads);
      }
      s_win.toast_msg.clear();
      s_win.toast_until = so::now() + 4000;
      so::rebuild();
      so::fit_to_window();
      s_win.doc->show();
      printf("[settings_overlay] the menu hint shown (General > Menu hint at start)\n");
    }
  }
  // -2 means not read yet, so each variable is looked up once and its answer, even -1 for unset,
  // is kept.
  if (mem.open_at == -2) mem.open_at = so::env_count("VASK_SETTINGS_OPEN_AT");
  if (mem.quit_at == -2) mem.quit_at = so::env_count("VASK_SETTINGS_TEST_QUIT");
  ++mem.frames;
  if (mem.open_at >= 0 && mem.frames == mem.open_at) so::run_open_tests();
  // The countdown runs only in frames where the window is open, and closes it on reaching 0.
  if (s_win.open && s_win.test_pause_left > 0 && --s_win.test_pause_left == 0) {
    so::set_open(false, "VASK_SETTINGS_TEST_PAUSE ran out");
  }
  if (mem.quit_at >= 0 && mem.frames == mem.quit_at) so::quit_to_hub();
  // exchange reads the request and clears it in one step, so a request set at the same moment by
  // other code is neither lost nor answered twice.
  if (so::s_open_request.exchange(false)) so::set_open(true, "the menu shortcut");
  so::speed_badge();
  if (so::s_quit_request.exchange(false)) so::quit_request();
  so::common_frame();
}

// The hub's frame never sets the window up itself: until an init has been tried, it does nothing.
void hub_frame() {
  if (s_win.tried) common_frame();
}

}  // namespace settings_overlay
