// The controls screen's rebuild: the chooser line, the labels around the controller, the
// note, the highlight, the hint bar and the fitting of the whole screen into the window.
// Each area is written whole from the state; only the dialog area waits for its key to
// change, so that a name being typed survives.
#include <SDL3/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "doredo/rmlui/ui_target.hpp"
#include "doredo/window.hpp"
#include "pc_controls.h"
#include "pc_controls_ui_profiles.h"
#include "pc_controls_ui_rumble.h"
#include "pc_controls_ui_screen.h"
#include "pc_controls_ui_text.h"
#include "pc_options.h"
#include "pc_text.h"
#include "pc_ui_look.h"
#include "pelorin/pad.h"
#include "ui_window.h"

namespace vask_controls_ui {

namespace {

// The look of one console control. The key is compared with Slot::key and also completes the lit-
// and litdot- element ids in highlight(); the text is RML and goes in unescaped; sq adds the
// square class.
struct Badge {
  const char* key;
  const char* text;
  const char* bg;
  const char* fg;
  bool sq;
};
// In the keys' byte order.
constexpr Badge kBadges[] = {
    {"A", "A", "#22B39A", "#FFFFFF", false},        {"B", "B", "#E0262A", "#FFFFFF", false},
    {"C", "C", "#F2C318", "#2A2550", false},        {"DPAD", "+", "#D9DCE3", "#2A2550", true},
    {"L", "L", "#D9DCE3", "#2A2550", true},         {"R", "R", "#D9DCE3", "#2A2550", true},
    {"START", "START", "#D9DCE3", "#2A2550", true}, {"STICK", "&#9673;", "#D9DCE3", "#2A2550", true},
    {"X", "X", "#D9DCE3", "#2A2550", false},        {"Y", "Y", "#D9DCE3", "#2A2550", false},
    {"Z", "Z", "#4C3FD6", "#FFFFFF", false},
};
// Up, down, left, right: labels() works out its index in this order.
constexpr const char* kArrows[4] = {"&#8593;", "&#8595;", "&#8592;", "&#8594;"};

// An unknown key gives an empty string, so a label without a badge still shows its name.
std::string badge(const char* key) {
  for (const Badge& b : kBadges) {
    if (std::strcmp(b.key, key) != 0) continue;
    return std::string("<span class='ts") + (b.sq ? " sq" : "") + "' style='background-color: " + b.bg +
           "; color: " + b.fg + ";'>" + b.text + "</span>";
  }
  return {};
}

// The label goes in as RML, so the caller passes text that is already escaped or made of entities.
// A null bg leaves the colour to the style sheet.
std::string kkey(const std::string& label, const char* bg, bool sq) {
  std::string r = std::string("<span class='k") + (sq ? " sq" : "") + "'";
  if (bg != nullptr) r += std::string(" style='background-color: ") + bg + ";'";
  return r + ">" + label + "</span>";
}

// The keys bound to four stick directions, in the order of the codes and parted by spaces. The
// first binding found for a direction is the one shown; a direction without one keeps -1, which
// key_name() turns into the text for no key.
std::string keys4(const int codes[4]) {
  u32 count = 0;
  const PADKeyAxisBinding* b = PADGetKeyAxisBindings(0, &count);
  std::string r;
  for (int d = 0; d < 4; ++d) {
    int scancode = -1;
    for (u32 i = 0; b != nullptr && i < count; ++i) {
      if (b[i].padAxis == uint32_t(codes[d])) {
        scancode = b[i].scancode;
        break;
      }
    }
    if (d > 0) r += ' ';
    r += vask_controls::key_name(scancode);
  }
  return r;
}

std::string stick_text(const Slot& slot, bool kb) {
  // Any key other than STICK is treated as the C-stick.
  const bool main = std::strcmp(slot.key, "STICK") == 0;
  if (kb) {
    // These are padAxis values, and their order is the order in which the four keys appear in the
    // label.
    static constexpr int kMain[4] = {2, 1, 3, 0}, kC[4] = {6, 5, 7, 4};
    return keys4(main ? kMain : kC);
  }
  return tx(main ? "controls.left_stick" : "controls.right_stick");
}

// Gives null when no document is loaded or the id is not in it. The helpers built on this then do
// nothing, so refresh() can write areas without checking each one.
vask::ui::UiElement* el(const char* id) {
  vask::ui::UiDocument* doc = screen().doc;
  return doc != nullptr ? doc->element_by_id(id) : nullptr;
}

void set_inner(const char* id, const std::string& rml) {
  if (vask::ui::UiElement* e = el(id)) e->set_inner_rml(rml);
}

// The keyboard setting wins over a connected controller. The ids dev and prof must stay as they
// are: elem_id(), click_value() and hang_under() find the two choosers by them.
std::string chooser(SDL_Gamepad* gp, bool kb) {
  const ProfileState& p = profile_state();
  std::string device;
  if (kb) {
    device = short_text(tx("controls.keyboard"), 28);
  } else if (gp != nullptr) {
    const char* name = SDL_GetGamepadName(gp);
    device = name != nullptr ? short_raw(name, 28) : short_text(tx("controls.controller"), 28);
  } else {
    device = short_text(tx("controls.no_controller"), 28);
  }
  const std::string profile = tx("controls.profile", {{"name", short_raw(profile_shown(p.profile), 16)}});
  return "<span class='" + cls(slot_of(S_DEVICE), "dsel") + "' id='dev'>" + device +
         "<span class='c'>&#9660;</span></span><span class='" + cls(slot_of(S_PROFILE), "dsel") + "' id='prof'>" +
         profile + "<span class='c'>" + (screen().plisting ? "&#9650;" : "&#9660;") + "</span></span>";
}

// The directional pad's rows are gathered in a string of their own and added as one group at the
// end, so they stay together wherever their slots stand in kSlots.
std::string labels(Kind kind, bool kb) {
  const ScreenState& s = screen();
  std::string labels, dpad;
  for (int i = 0; i < kSlotCount; ++i) {
    const Slot& slot = kSlots[i];
    if (slot.kind != S_BUTTON && slot.kind != S_STICK) continue;
    // The slot waiting for input shows the listening text in place of its binding.
    const std::string on = i == s.listen          ? listen_text()
                           : slot.kind == S_STICK ? stick_text(slot, kb)
                                                  : pad_text(slot.pad, kind, kb);
    if (is_dpad(i)) {
      const int dir = slot.pad == PAD_BUTTON_UP     ? 0
                      : slot.pad == PAD_BUTTON_DOWN ? 1
                      : slot.pad == PAD_BUTTON_LEFT ? 2
                                                    : 3;
      dpad += "<div class='" + cls(i, "dr") + "' id='" + elem_id(i) + "'><span class='ar'>" + kArrows[dir] + "</span>" +
              slot_name(slot) + "<span class='on'>" + on + "</span></div>";
      continue;
    }
    labels += "<div class='" + cls(i, "lab") + "' id='" + elem_id(i) + "'>" + badge(slot.key) + slot_name(slot) +
              "<span class='on'>" + on + "</span>";
    // The L and R labels carry an inner element with an id of its own, lfi-L or lfi-R, so that it
    // can be changed without writing the label again.
    if (std::strcmp(slot.key, "L") == 0 || std::strcmp(slot.key, "R") == 0) {
      labels += std::string("<span class='lf'><span class='lfi' id='lfi-") + slot.key + "'></span></span>";
    }
    labels += "</div>";
  }
  // The group lights up when one of its rows has the focus. click_value() gives no row for
  // lab-DPAD, because the group stands for four buttons and not for one.
  labels += std::string("<div class='grp") + (is_dpad(s.focus) ? " f" : "") + "' id='lab-DPAD'><span class='gh'>" +
            badge("DPAD") + tx("controls.dpad") + "</span>" + dpad + "</div>";
  return labels;
}

// A slot that is listening takes the light before the focused one. With neither, the key is empty,
// matches no badge and every light goes out. The pad's four buttons share the key DPAD and so
// light the same element.
void highlight() {
  const ScreenState& s = screen();
  const int lit = s.listen >= 0 ? s.listen : s.focus;
  const char* key = lit >= 0 && lit < kSlotCount ? kSlots[lit].key : "";
  for (const Badge& b : kBadges) {
    const bool on = key != nullptr && std::strcmp(b.key, key) == 0;
    set_class((std::string("lit-") + b.key).c_str(), "on", on);
    set_class((std::string("litdot-") + b.key).c_str(), "on", on);
  }
}

std::string hint(const std::string& inner) { return "<span class='hi'>" + inner + "</span>"; }

// The hints follow what the input would do now: listening comes first, then a running calibration,
// then the keys or the buttons of the device being set up.
std::string hint_bar(Kind kind, bool kb) {
  const ScreenState& s = screen();
  const ProfileState& p = profile_state();
  std::string h;
  if (s.listen >= 0) {
    // The menu and quit shortcuts ask for a hold because on_event() records no single press for
    // them.
    const bool hold = s.listen == slot_of(S_MENU) || s.listen == slot_of(S_QUITSC);
    h = hint(tx(hold ? "controls.bot.hold" : kb ? "controls.bot.press_key" : "controls.bot.press_button"));
  } else if (calibration().on) {
    h = hint(tx("controls.bot.roll")) +
        hint(kkey("A", "#3C9A3C", false) + tx(calib_complete() ? "controls.bot.finish" : "common.cancel")) +
        hint(kkey("B", "#C8382E", false) + tx("common.cancel"));
  } else if (kb) {
    h = hint(kkey(pc_text("settings.key.backspace"), nullptr, true) + tx("common.back")) +
        hint(kkey(pc_text("settings.key.enter"), nullptr, true) + tx("controls.bot.change")) +
        hint(kkey(pc_text("settings.key.delete"), nullptr, true) + tx("settings.hint.default")) +
        hint(tx("controls.bot.any_key"));
  } else {
    h = hint(tx("controls.bot.physical")) + hint(kkey("B", "#C8382E", false) + tx("common.back")) +
        hint(kkey("A", "#3C9A3C", false) + tx("controls.bot.change")) +
        hint(kkey("X", kind == vask_controls::KIND_TESSARON ? "#7B8580" : "#2F6BD2", false) +
             tx("settings.hint.default")) +
        hint(tx("controls.bot.any_button"));
  }
  // Both buttons get their id from elem_id(), which lets box_of() find them for focus moves and
  // click_value() turn a click back into the slot.
  const int r = slot_of(S_RESET), sv = slot_of(S_SAVE);
  const std::string save =
      p.dirty ? tx("controls.save_to", {{"name", short_raw(profile_shown(p.profile), 10)}}) : tx("controls.saved");
  return "<span class='hl'>" + h + "</span><span class='rt'><span class='" + cls(r, "btn") + "' id='" + elem_id(r) +
         "'>" + tx(kb ? "controls.reset.keyboard" : "controls.reset.controller") + "</span><span class='" +
         cls(sv, "btn pri") + "' id='" + elem_id(sv) + "'>" + save + "</span></span>";
}

}  // namespace

// While this holds, the range rows are out of reach: focusable() refuses them and reset_one()
// leaves their value alone.
bool accurate_in_game() { return pc_option_accurate_locked() && pc_option_tessaron_accurate(); }

// The element id of a slot, shared by the code that writes the elements and by box_of(), which
// looks them up; click_value() does the reverse. The directional pad's buttons have the same key,
// so they are numbered as slot-N to keep the ids unique. A number outside the table gives an empty
// id.
std::string elem_id(int i) {
  if (i < 0 || i >= kSlotCount) return {};
  const Slot& slot = kSlots[i];
  if ((slot.kind == S_BUTTON || slot.kind == S_STICK) && std::strcmp(slot.key, "DPAD") != 0) {
    return std::string("lab-") + slot.key;
  }
  if (slot.kind == S_DEVICE) return "dev";
  if (slot.kind == S_PROFILE) return "prof";
  return "slot-" + std::to_string(i);
}

// The classes of a slot's element: f for the focus and listen while it waits for input. Both can
// be set at once.
std::string cls(int i, const char* base) {
  const ScreenState& s = screen();
  std::string r = base;
  if (i == s.focus) r += " f";
  if (i == s.listen) r += " listen";
  return r;
}

std::string bold(const std::string& s) { return "<b>" + s + "</b>"; }

// The percentage sets both the width of the fill and the place of the thumb, and a negative tick
// draws no mark. on_drag() reads the slot number back out of the track- id, so the two must change
// together.
std::string slider(int slot, int pct, int tick) {
  std::string r = "<span class='track' id='track-" + std::to_string(slot) +
                  "'><span class='fill' style='width: " + std::to_string(pct) + "%;'></span>";
  if (tick >= 0) r += "<span class='tick' style='left: " + std::to_string(tick) + "%;'></span>";
  return r + "<span class='thumb' style='left: " + std::to_string(pct) +
         "%;'><img class='tk' src='menuicon://tog-knob'/></span></span>";
}

// The class is touched only when its state differs, so calling this again with the same value
// leaves the element alone.
void set_class(const char* id, const char* name, bool on) {
  if (vask::ui::UiElement* e = el(id)) {
    if (e->has_class(name) != on) e->set_class(name, on);
  }
}

// Places an element of half-size half by its centre, with the origin 56 dp from the left and top,
// x to the right and y up. As top counts downwards, py is subtracted: px 10, py 10 and half 6 give
// left 60 and top 40.
void place(const char* id, float px, float py, float half) {
  vask::ui::UiElement* e = el(id);
  if (e == nullptr) return;
  char v[48];
  std::snprintf(v, sizeof v, "%fdp", px + 56 - half);
  e->set_property("left", v);
  std::snprintf(v, sizeof v, "%fdp", 56 - py - half);
  e->set_property("top", v);
}

namespace {

// An open list hangs under the chooser it came from, wherever the chooser's text put it,
// and stays inside the frame.
void hang_under(const char* list_id, const char* button_id) {
  vask::ui::UiElement* list = el(list_id);
  vask::ui::UiElement* button = el(button_id);
  vask::ui::UiElement* frame = el("frame");
  vask::ui::UiContext* ui = vask::ui::window_context();
  // The ratio must be above zero because the offsets below are divided by it.
  if (list == nullptr || button == nullptr || frame == nullptr || ui == nullptr || !(ui->dp_ratio() > 0)) return;
  const float ratio = ui->dp_ratio();
  const vask::ui::UiRect b = button->box(vask::ui::UiBox::Border);
  const vask::ui::UiRect f = frame->box(vask::ui::UiBox::Padding);
  // A list that has no width yet is taken as 340 dp wide.
  const float width = list->offset_width() > 0 ? list->offset_width() : 340 * ratio;
  // The list is pushed left when it would stick out: in a frame 1000 wide, a list 340 wide under a
  // button at 800 starts at 660. The inner max keeps the upper bound from falling below the lower
  // one, which std::clamp requires when the list is wider than the frame.
  const float left = std::clamp(b.left - f.left, 0.0f, std::max(0.0f, f.width - width));
  const float top = b.top + b.height - f.top + 6 * ratio;
  char v[48];
  // The boxes are measured in pixels while the properties are set in dp, hence the division.
  std::snprintf(v, sizeof v, "%.2fdp", left / ratio);
  list->set_property("left", v);
  std::snprintf(v, sizeof v, "%.2fdp", top / ratio);
  list->set_property("top", v);
}

}  // namespace

// An absent element gives no box, and move() then passes the slot over as a target.
std::optional<Box> box_of(int i) {
  vask::ui::UiElement* e = el(elem_id(i).c_str());
  if (e == nullptr) return std::nullopt;
  return Box{e->absolute_left(), e->absolute_top(), e->client_width(), e->client_height()};
}

// Brings the document in line with the state; the handlers call it after changing something. The
// contents of most areas are replaced, so an element pointer from inside them must not be kept
// across this call.
void refresh() {
  ScreenState& s = screen();
  if (s.doc == nullptr) return;
  const ProfileState& p = profile_state();
  const bool dark = pc_ui_theme_is_dark() != 0;
  SDL_Gamepad* gp = vask_controls::p1_gamepad();
  const Kind kind = vask_controls::kind_of(gp);
  const bool accurate = accurate_in_game();
  if (vask::ui::UiElement* body = el("body")) {
    body->set_class("dark", dark);
    body->set_class("light", !dark);
    body->set_class("listing", s.listing);
    body->set_class("plisting", s.plisting);
    // One class covers the question about unsaved changes and all the dialogs.
    body->set_class("asking", s.asking || s.dialog != D_NONE);
  }
  if (vask::ui::UiElement* lines = el("piece-lines")) {
    lines->set_attribute("src", dark ? "controlsart://piece-lines-dark" : "controlsart://piece-lines-light");
  }
  set_inner("pick", chooser(gp, p.kb));
  set_inner("labels", labels(kind, p.kb));
  if (vask::ui::UiElement* n = el("note")) {
    n->set_inner_rml(p.note);
    n->set_class("ok", p.note_ok);
  }
  highlight();
  set_inner("side", side_panel_rml(dark, kind, accurate));
  s.scroll_frames = 2;
  set_inner("bot", hint_bar(kind, p.kb));
  set_inner("list", device_list_rml());
  set_inner("plist", profile_list_rml());
  if (s.listing || s.plisting) {
    // The choosers and lists have just been written anew, and hang_under() measures them, so the
    // layout must be brought up to date first.
    s.doc->layout_now();
    if (s.listing) hang_under("list", "dev");
    if (s.plisting) hang_under("plist", "prof");
  }
  if (vask::ui::UiElement* prompt = el("prompt")) {
    std::string key;
    const std::string rml = prompt_rml(key);
    // The second condition covers a prompt element that is empty although the key is unchanged, as
    // in a newly loaded document; without it the dialog would stay blank.
    if (key != s.last_prompt || (prompt->child_count() == 0 && !rml.empty())) {
      s.last_prompt = key;
      prompt->set_inner_rml(rml);
      if (el("pname") != nullptr) s.name_focus_frames = 2;
    }
  }
}

// The largest scale at which 1340 by 800 units fit the window, but no more than the display's own.
// A 1005 by 600 window gives 0.75; a 1920 by 1080 window would allow 1.35, which a display scale
// of 1 brings down to 1.
float fit_scale(float w, float h, float display) {
  const float scale = std::min(w / 1340.0f, h / 800.0f);
  return scale > display ? display : scale;
}

void fit() {
  vask::ui::UiContext* ui = vask::ui::window_context();
  if (ui == nullptr) return;
  float display = 1;
  if (SDL_Window* window = doredo::window::get_sdl_window()) {
    const float d = SDL_GetWindowDisplayScale(window);
    // SDL returns 0 when it can't tell the scale, and then 1 stays in use.
    if (d > 0) display = d;
  }
  const float scale = fit_scale(float(ui->width()), float(ui->height()), display);
  // A window without width or height gives 0, and the previous scale is kept.
  if (!(scale > 0)) return;
  // Differences up to 0.01 are ignored, so rounding doesn't set the scale again on each call.
  if (std::fabs(scale - ui->dp_ratio()) > 0.01f) doredo::rmlui::set_ui_scale(scale);
}

}  // namespace vask_controls_ui
