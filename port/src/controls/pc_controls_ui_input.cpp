// Input on the controls screen: keys, controller buttons and the left stick through the
// input layer, clicks and slider drags through the document, and what they do: moving the
// focus in screen space, choosing, going back (asking before unsaved changes are lost),
// putting a row back to its default, the sliders, the lists and the dialogs.
#include <SDL3/SDL.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "doredo/input/router.hpp"
#include "pc_controls.h"
#include "pc_controls_ui_profiles.h"
#include "pc_controls_ui_rumble.h"
#include "pc_controls_ui_screen.h"
#include "pc_text.h"
#include "pelorin/pad.h"
#include "ui_window.h"

namespace vask_controls_ui {

namespace {

using doredo::input::AxisChanged;
using doredo::input::ButtonChanged;
using doredo::input::KeyChanged;

constexpr int kRowLimit = 1000;
// A click is passed on as one number: below kSlotCount it is a slot, and above that each kind of
// element has its own range, so opt-2 becomes 1002 and ask-1 becomes 2001. The range checks in
// on_click() and click_rest() depend on the ascending order of these bases.
constexpr int kDeviceBase = 1000, kAskBase = 2000, kBack = 3000, kGateBase = 4000, kPoptBase = 7000, kPrompt = 8000;

Kind p1_kind() { return vask_controls::kind_of(vask_controls::p1_gamepad()); }
bool kb() { return profile_state().kb; }

// Takes the text from the field in the document, or an empty name when the field isn't there. It
// refreshes the screen itself, so callers return straight after it.
void typed_name_confirm() {
  ScreenState& s = screen();
  std::string typed;
  if (s.doc != nullptr) {
    if (vask::ui::UiElement* e = s.doc->element_by_id("pname")) typed = e->value();
  }
  const bool ok = name_confirm(typed, s.dialog == D_NAME_RENAME);
  // A refused name keeps the dialog open with its reason; a failed write closes it on its note.
  if (ok || profile_state().name_error.empty()) s.dialog = D_NONE;
  refresh();
}

// Enter or the pad's confirm: the name with every letter typed before it, once the field has
// them all.
void typed_name_confirm_after_typing() {
  // The callback can run after the screen or the dialog was closed, so it looks at the state again
  // before confirming.
  vask::ui::after_typing([] {
    const ScreenState& s = screen();
    if (s.open && (s.dialog == D_NAME_NEW || s.dialog == D_NAME_RENAME)) typed_name_confirm();
  });
}

bool key_is(const KeyChanged& k, SDL_Keycode code) { return k.keycode == code; }

void open_key(const KeyChanged& k) {
  ScreenState& s = screen();
  if (s.dialog == D_NAME_NEW || s.dialog == D_NAME_RENAME) return;
  if (!k.pressed) return;
  // Only the arrows act on key repeat, so holding one keeps moving the focus. Choosing, going back
  // and resetting need a fresh press; otherwise one held key could open something and at once
  // confirm it.
  const bool first = !k.repeat;
  if (first && (key_is(k, SDLK_BACKSPACE) || key_is(k, SDLK_ESCAPE))) {
    back();
  } else if (first && (key_is(k, SDLK_RETURN) || key_is(k, SDLK_SPACE) || key_is(k, SDLK_KP_ENTER))) {
    choose();
  } else if (first && key_is(k, SDLK_DELETE)) {
    reset_one();
  } else if (key_is(k, SDLK_RIGHT) || key_is(k, SDLK_KP_6)) {
    move(1, 0);
  } else if (key_is(k, SDLK_LEFT) || key_is(k, SDLK_KP_4)) {
    move(-1, 0);
  } else if (key_is(k, SDLK_DOWN) || key_is(k, SDLK_KP_2)) {
    move(0, 1);
  } else if (key_is(k, SDLK_UP) || key_is(k, SDLK_KP_8)) {
    move(0, -1);
  }
}

void open_button(const ButtonChanged& b) {
  if (!b.pressed) return;
  // The controller kinds place B and X differently: button 1 is X on a Tessaron controller and B
  // in the Xbox layout, and button 2 is the other way round. The two cases below swap so that B
  // goes back and X resets on both, as the hint bar says.
  const bool tessaron = p1_kind() == vask_controls::KIND_TESSARON;
  switch (int(b.button)) {
    case 0: choose(); return;
    case 6:
      // This button doesn't end a running calibration.
      if (!calibration().on) back();
      return;
    case 11: move(0, -1); return;
    case 12: move(0, 1); return;
    case 13: move(-1, 0); return;
    case 14: move(1, 0); return;
    case 1: tessaron ? reset_one() : back(); return;
    case 2: tessaron ? back() : reset_one(); return;
    default: return;
  }
}

void open_axis(const AxisChanged& a) {
  ScreenState& s = screen();
  // While a calibration runs, the stick is being turned around its edge and must not move the
  // focus.
  if (calibration().on) return;
  if (a.axis == SDL_GAMEPAD_AXIS_LEFTX) {
    // An event brings one axis, so both values are kept and the direction is worked out from the
    // latest of each.
    s.nav_x = a.value;
  } else if (a.axis == SDL_GAMEPAD_AXIS_LEFTY) {
    s.nav_y = a.value;
  } else {
    return;
  }
  // 1 up, 2 down, 3 left, 4 right: the stick moves the focus once per push.
  const int dir = s.nav_y < -0.5f ? 1 : s.nav_y > 0.5f ? 2 : s.nav_x < -0.5f ? 3 : s.nav_x > 0.5f ? 4 : 0;
  if (dir == 0) {
    s.nav_held = 0;
    return;
  }
  // The same direction does nothing until both axes are back within half deflection. Rolling
  // straight into another direction counts as a new push.
  if (dir == s.nav_held) return;
  s.nav_held = dir;
  static constexpr int kMove[5][2] = {{0, 0}, {0, -1}, {0, 1}, {-1, 0}, {1, 0}};
  move(kMove[dir][0], kMove[dir][1]);
}

// The number the clicked element's id stands for, or -1 to pass on to its parent.
int click_value(const std::string& id) {
  if (id.size() < 4) return id == "dev" ? slot_of(S_DEVICE) : -1;
  // A click on the pad group's heading belongs to none of its four buttons, while the rows inside
  // it have slot- ids and are found first.
  if (id.rfind("lab-", 0) == 0) return id == "lab-DPAD" ? -1 : slot_of_key(id.substr(4));
  if (id == "prof") return slot_of(S_PROFILE);
  if (id.rfind("slot-", 0) == 0) return std::atoi(id.c_str() + 5);
  if (id.rfind("popt-", 0) == 0) return kPoptBase + std::atoi(id.c_str() + 5);
  // Giving the dialog a number of its own stops the walk up the parents, so a click inside it
  // isn't taken for one on empty ground.
  if (id == "pname" || id == "prompt") return kPrompt;
  if (id.rfind("gate-", 0) == 0) return kGateBase + std::atoi(id.c_str() + 5);
  if (id.rfind("opt-", 0) == 0) return kDeviceBase + std::atoi(id.c_str() + 4);
  if (id.rfind("ask-", 0) == 0) return kAskBase + std::atoi(id.c_str() + 4);
  if (id == "back") return kBack;
  return -1;
}

bool is_row(int v) { return v >= 0 && v < kSlotCount; }

// Handles the clicks that on_click() leaves over, with no calibration running and no dialog open.
// Most of them set the focus that belongs to the element and then go through choose(), so a click
// and a button press do the same.
void click_rest(int v) {
  ScreenState& s = screen();
  if (s.plisting) {
    // With the profile list open, a click elsewhere just closes it. A click on the profile chooser
    // goes on to choose(), which takes the entry that has the focus in the list.
    if (!(is_row(v) && kSlots[v].kind == S_PROFILE)) {
      s.plisting = false;
      refresh();
      return;
    }
  } else {
    if (v == kPrompt) return;
    if (v >= kGateBase && v < kPoptBase) {
      // gate-1 picks the C-stick and other numbers the main stick. The focus moves to one of that
      // stick's rows: a direction row for the keyboard, where the calibration row can't have the
      // focus, and the calibration row otherwise.
      s.stick = v - kGateBase == 1 ? 1 : 0;
      s.focus = kb() ? slot_of_axis(s.stick == 1 ? 6 : 2) : slot_of_stick(S_CALIB, s.stick);
      refresh();
      return;
    }
    if (v == kBack) {
      back();
      return;
    }
    // kBack lies inside this range, so it has to be dealt with before this test.
    if (v >= kAskBase && v < kGateBase) {
      s.prompt_focus = v - kAskBase;
      choose();
      return;
    }
  }
  if (v >= kDeviceBase && v < kAskBase) {
    s.list_focus = v - kDeviceBase;
    choose();
    return;
  }
  if (!is_row(v)) return;
  // With the device list open, a click on another row closes the list without acting on that row.
  // A click on the device chooser takes the list's focused entry.
  if (s.listing) {
    if (kSlots[v].kind != S_DEVICE) {
      s.listing = false;
      refresh();
    } else if (focusable(v)) {
      s.focus = v;
      choose();
    }
    return;
  }
  if (!focusable(v)) return;
  s.focus = v;
  const SlotKind k = kSlots[v].kind;
  // Slider rows only take the focus on a click, since dragging changes their value. A rumble row
  // with fixed strength is no slider and goes on to choose(), which runs the test.
  if (k == S_RANGE || k == S_DEAD || k == S_WALKPCT || (k == S_RUMBLE && !rumble_fixed(p1_kind(), kb()))) {
    refresh();
    return;
  }
  choose();
}

// Sets the same strength, 0 to 32767, for both values and runs the rumble test at once, so the
// player feels each step of the slider.
void pulse_rumble(int strength) {
  const u16 v = u16(strength);
  PADSetRumbleIntensity(0, v, v);
  rumble_test(kb());
}

}  // namespace

// While the screen is open, every event is reported as handled, whether or not it did anything. A
// name dialog has the first claim, then a listening slot, then the normal navigation.
bool on_event(const doredo::input::InputEvent& event) {
  ScreenState& s = screen();
  if (!s.open) return false;
  const KeyChanged* key = event.payload.get_if<KeyChanged>();
  const ButtonChanged* button = event.payload.get_if<ButtonChanged>();
  if (s.dialog == D_NAME_NEW || s.dialog == D_NAME_RENAME) {
    // Enter and Escape are caught here. Other keys go on to the document through window_input(),
    // where the text field needs them.
    if (key != nullptr && key->pressed && !key->repeat &&
        (key_is(*key, SDLK_RETURN) || key_is(*key, SDLK_KP_ENTER) || key_is(*key, SDLK_ESCAPE))) {
      key_is(*key, SDLK_ESCAPE) ? back() : typed_name_confirm_after_typing();
      return true;
    }
    if (button != nullptr) {
      // Releases are swallowed, so the release of the button that opened the dialog has no effect
      // in it.
      if (!button->pressed) return true;
      // The same swap as in open_button(), so that B closes the dialog on either layout.
      const int back_button = p1_kind() == vask_controls::KIND_TESSARON ? 2 : 1;
      if (button->button == 0) {
        typed_name_confirm_after_typing();
      } else if (int(button->button) == back_button) {
        back();
      }
      return true;
    }
    if (event.payload.get_if<AxisChanged>() != nullptr) return true;
    vask::ui::window_input(event);
    return true;
  }
  if (s.listen >= 0) {
    const SlotKind k = kSlots[s.listen].kind;
    // For these two a press is not recorded here, since a shortcut can have two members held
    // together and one event names just one.
    const bool polled = k == S_MENU || k == S_QUITSC;
    if (key != nullptr && key->pressed && !key->repeat) {
      // When a controller is being set up, Escape gives up listening and other keys are ignored.
      // When the keyboard is, Escape can itself be bound, so it is recorded like any other key.
      if (!kb()) {
        if (key_is(*key, SDLK_ESCAPE)) back();
      } else if (!polled) {
        // The event only notes the scancode or button; nothing is assigned at this point.
        s.listen_event = int(key->scancode);
      }
    } else if (button != nullptr && button->pressed && !kb() && !polled) {
      s.listen_event = int(button->button);
    }
    return true;
  }
  if (key != nullptr) {
    open_key(*key);
  } else if (button != nullptr) {
    open_button(*button);
  } else if (const AxisChanged* axis = event.payload.get_if<AxisChanged>()) {
    open_axis(*axis);
  } else {
    // Other events, such as the mouse's, go to the document, whose own events lead to on_click()
    // and on_drag().
    vask::ui::window_input(event);
  }
  return true;
}

void on_click(vask::ui::UiEvent& event) {
  ScreenState& s = screen();
  if (s.listen >= 0) return;
  int v = -1;
  // A click usually lands on an inner span without an id, so the search climbs until an id means
  // something: from the binding text inside lab-A it reaches the label and gives that slot.
  for (vask::ui::UiElement* e = event.target; e != nullptr && v < 0; e = e->parent()) v = click_value(e->id());
  const bool calib = calibration().on;
  // A click on empty ground undoes one thing at a time: the profile list, then the device list,
  // then the focus. During a calibration or a dialog it does nothing.
  if (v < 0) {
    if (calib || s.dialog != D_NONE) return;
    if (s.plisting) {
      s.plisting = false;
    } else if (s.listing) {
      s.listing = false;
    } else if (s.focus >= 0) {
      s.focus = -1;
    } else {
      return;
    }
    refresh();
    return;
  }
  if (v != kPrompt && v != kBack) {
    if (calib) {
      // During a calibration the one click that counts is on the calibration row of the stick
      // being measured, and it ends the measurement.
      if (is_row(v) && kSlots[v].kind == S_CALIB && stick_of(v) == s.stick) finish_calib();
      return;
    }
    if (s.dialog != D_NONE) {
      // An ask- button belongs to the open dialog here. Without a dialog, the same ids answer the
      // question about unsaved changes in click_rest().
      if (v >= kAskBase && v < kBack) {
        s.dialog_focus = v - kAskBase;
        dialog_choose();
      }
      return;
    }
    if (v >= kPoptBase && v < kPrompt) {
      s.plist_focus = v - kPoptBase;
      plist_choose();
      return;
    }
  } else if (calib || s.dialog != D_NONE) {
    return;
  }
  click_rest(v);
}

// A press on a track starts a drag, moves change the value and the release ends it. set_slider()
// refreshes the screen at each step, so the track's left edge and width are kept as numbers and
// not looked up from the pressed element again.
void on_drag(vask::ui::UiEvent& event) {
  ScreenState& s = screen();
  const float x = event.mouse_x;
  if (event.type == "mouseup") {
    s.drag = -1;
    return;
  }
  if (event.type == "mousemove") {
    if (s.drag >= 0) set_slider(s.drag, (x - s.drag_left) / s.drag_width);
    return;
  }
  if (event.type != "mousedown" || s.listen >= 0 || calibration().on) return;
  // The nearest track- or slot- ancestor with a valid number decides. The search ends there even
  // when that row can't be dragged.
  for (vask::ui::UiElement* e = event.target; e != nullptr; e = e->parent()) {
    const std::string& id = e->id();
    vask::ui::UiElement* track = nullptr;
    int row = -1;
    if (id.rfind("track-", 0) == 0) {
      row = std::atoi(id.c_str() + 6);
      track = e;
    } else if (id.rfind("slot-", 0) == 0) {
      row = std::atoi(id.c_str() + 5);
      track = e->query(".track");
    } else {
      continue;
    }
    if (row < 0) continue;
    // The 12 pixels to the left leave room for grabbing the thumb at the very start of the track;
    // a press further left, on the row's text, starts no drag.
    if (row < kSlotCount && track != nullptr && focusable(row) && x >= track->absolute_left() - 12) {
      s.focus = row;
      s.drag = row;
      s.drag_left = track->absolute_left();
      // A width of at least 1 keeps the division in the next step and in later moves from failing
      // on a track without a size.
      s.drag_width = track->client_width() > 1 ? track->client_width() : 1;
      set_slider(row, (x - s.drag_left) / s.drag_width);
    }
    return;
  }
}

// Clicks, drags and move() all ask here whether a row may take the focus. The rows for a
// controller's sticks, rumble and quit shortcut are closed to the keyboard, and during a
// calibration just the row of the stick being measured stays open.
bool focusable(int i) {
  if (i < 0 || i >= kSlotCount) return false;
  const SlotKind k = kSlots[i].kind;
  if (k == S_PRINTED) return false;
  const bool keyboard = kb();
  if ((k == S_CALIB || k == S_RANGE || k == S_DEAD || k == S_SNAP || k == S_RUMBLE || k == S_QUITSC) && keyboard) {
    return false;
  }
  if (k == S_RANGE && accurate_in_game()) return false;
  if (calibration().on) return k == S_CALIB && stick_of(i) == screen().stick;
  return true;
}

// Moves within whatever lies on top: the question about unsaved changes, a dialog, a list, and
// last the screen itself. Questions and dialogs accept both axes through step, while the lists
// react to up and down alone.
void move(int dx, int dy) {
  ScreenState& s = screen();
  const int step = dx != 0 ? dx : dy;
  auto clamp = [](int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; };
  if (s.asking) {
    s.prompt_focus = clamp(s.prompt_focus + step, 0, 1);
  } else if (s.dialog != D_NONE) {
    s.dialog_focus = clamp(s.dialog_focus + step, 0, s.dialog == D_SWITCH ? 2 : 1);
  } else if (s.plisting) {
    s.plist_focus = clamp(s.plist_focus + dy, 0, plist_count() - 1);
  } else if (s.listing) {
    // The list holds the controllers and after them the keyboard. With two controllers the last
    // index is 2; with one or none it is 1.
    s.list_focus = clamp(s.list_focus + dy, 0, int(PADCount() > 0 ? PADCount() : 1));
  } else if (calibration().on) {
    return;
  } else {
    const SlotKind k = s.focus >= 0 && s.focus < kSlotCount ? kSlots[s.focus].kind : S_PRINTED;
    const int stick = stick_of(s.focus);
    const bool fixed = k == S_RUMBLE && rumble_fixed(p1_kind(), kb());
    // Left and right change a slider row's value and don't leave the row; up and down still move
    // the focus. The steps are 1 for the range and dead zone, 5 for the walk percentage and 10 for
    // the rumble.
    if (dx != 0 && (k == S_RANGE || k == S_DEAD || k == S_WALKPCT || (k == S_RUMBLE && !fixed))) {
      if (k == S_RANGE) pc_stick_set_range(stick, pc_stick_range(stick) + dx);
      if (k == S_DEAD) pc_stick_set_dead(stick, pc_stick_dead(stick) + dx);
      if (k == S_WALKPCT) pc_stick_set_walk_pct(pc_stick_walk_pct() + 5 * dx);
      if (k == S_RUMBLE) {
        const int p = rumble_pct() + 10 * dx;
        // Turns the percentage into a strength: 30 with a step up becomes 40 and gives 40 * 32767
        // / 100 = 13106. Values past either end stop at 0 or 32767.
        pulse_rumble(p < 0 ? 0 : p > 100 ? 32767 : p * 32767 / 100);
      }
      profile_state().dirty = true;
      note("", false);
      refresh();
      return;
    }
    const std::optional<Box> from = box_of(s.focus);
    // With no focus, or a focused slot that has no element, there is nothing to measure from, so
    // the focus starts at A.
    if (s.focus < 0 || !from) {
      s.focus = slot_of_key("A");
    } else {
      const float cx = from->x + from->w / 2, cy = from->y + from->h / 2;
      int best = -1;
      float best_score = 1e9f;
      for (int i = 0; i < kSlotCount; ++i) {
        if (i == s.focus || !focusable(i)) continue;
        const std::optional<Box> b = box_of(i);
        if (!b) continue;
        const float ddx = b->x + b->w / 2 - cx, ddy = b->y + b->h / 2 - cy;
        float score = 1e9f;
        // The lowest score wins: the distance ahead plus a weighted distance to the side. To the
        // right, a slot 100 ahead and 20 off scores 130 and beats one 60 ahead and 80 off, which
        // scores 180. Vertical moves weigh the side distance by 3 to favour the same column.
        // Centres no more than 4 pixels ahead keep 1e9 and are never picked.
        if (dx != 0 && float(dx) * ddx > 4) score = 1.5f * std::fabs(ddy) + float(dx) * ddx;
        if (dy != 0 && float(dy) * ddy > 4) score = 3.0f * std::fabs(ddx) + float(dy) * ddy;
        if (score < best_score) {
          best_score = score;
          best = i;
        }
      }
      // With nothing in that direction, the focus stays where it is.
      if (best >= 0) s.focus = best;
    }
  }
  refresh();
}

// Confirms whatever lies on top, in the same order as move(), so the focus that move() set is the
// one acted on here.
void choose() {
  ScreenState& s = screen();
  ProfileState& p = profile_state();
  if (s.asking) {
    // Answer 1 puts the state from before the changes back and closes; answer 0 saves first and
    // closes only if that worked.
    if (s.prompt_focus == 1) {
      put(p.before);
      p.dirty = false;
      printf("[controls_ui] changes discarded\n");
    } else if (!save()) {
      // The failure's note stays in sight and the changes stay unsaved.
      s.asking = false;
      refresh();
      return;
    }
    close_screen();
    return;
  }
  if (s.dialog != D_NONE) {
    dialog_choose();
    return;
  }
  if (s.plisting) {
    plist_choose();
    return;
  }
  if (s.listing) {
    const int n = int(PADCount());
    const int f = s.list_focus;
    if (f < n) {
      // Another controller replaces p.before below, the state a discard goes back to, so it is
      // refused while there are unsaved changes. Picking the controller already in use is allowed.
      if (f != PADGetIndexForPort(0) && p.dirty) {
        note(tx("controls.note.save_first"), false);
        s.listing = false;
        refresh();
        return;
      }
      // The port must have its new controller before the defaults and the snapshot are taken
      // again: reset_one() and a later discard work from these two.
      PADSetPortForIndex(u32(f), 0);
      const char* name = PADGetNameForControllerIndex(u32(f));
      printf("[controls_ui] Player 1 now uses controller %d (%s)\n", f, name != nullptr ? name : "");
      p.defaults = read_defaults();
      p.before = take();
    }
    s.listing = false;
    // With two controllers, entry 2 is the keyboard; with one, entry 1 is. With none connected,
    // either entry leads to the keyboard.
    p.kb = f >= (n > 1 ? n : 1) || n == 0;
    note("", false);
    pick_device_profile();
    refresh();
    return;
  }
  if (calibration().on) {
    finish_calib();
    return;
  }
  if (s.focus < 0 || s.focus >= kSlotCount) {
    s.focus = slot_of_key("A");
    refresh();
    return;
  }
  const Slot& slot = kSlots[s.focus];
  switch (slot.kind) {
    case S_BUTTON:
    case S_DIR:
    case S_WALK:
    case S_MENU:
    case S_FF:
    case S_QUITSC: start_listen(s.focus); return;
    case S_STICK:
      s.stick = std::strcmp(slot.key, "C") == 0 ? 1 : 0;
      // Choosing a stick's label leads to one of its direction rows, where the single directions
      // can be bound.
      s.focus = slot_of_axis(s.stick == 1 ? 6 : 2);
      break;
    case S_DEVICE: {
      const int n = int(PADCount());
      s.listing = true;
      s.plisting = false;
      // The list opens on the device in use: the keyboard's entry, or the controller on Player 1's
      // port, or 0 when that port has none.
      s.list_focus = p.kb ? (n > 1 ? n : 1) : (PADGetIndexForPort(0) > 0 ? PADGetIndexForPort(0) : 0);
      break;
    }
    case S_PROFILE: {
      list_profiles();
      s.plisting = !s.plisting;
      s.listing = false;
      // The current profile gets the focus; if its name isn't in the list, the first entry does.
      s.plist_focus = 0;
      for (size_t i = 0; i < p.profiles.size(); ++i) {
        if (p.profiles[i] == p.profile) s.plist_focus = int(i);
      }
      break;
    }
    case S_CALIB:
      s.stick = stick_of(s.focus);
      start_calib();
      s.focus = slot_of_stick(S_CALIB, s.stick);
      note("", false);
      break;
    case S_SNAP:
      pc_stick_set_snap(pc_stick_snap() ? 0 : 1);
      changed(tx(pc_stick_snap() ? "controls.note.snap_on" : "controls.note.snap_off"), true);
      return;
    case S_RUMBLE:
      // Where the strength can be set, the row is a slider and there is nothing to choose.
      if (!rumble_fixed(p1_kind(), p.kb)) return;
      rumble_test(p.kb);
      note(tx("controls.note.rumble_test"), false);
      break;
    case S_RESET:
      put(p.defaults);
      // The calibrations belong to the controller's sticks, so a reset of the keyboard leaves them
      // alone.
      if (!p.kb) {
        pc_stick_clear_calibration(0);
        pc_stick_clear_calibration(1);
      }
      changed(tx(p.kb ? "controls.note.reset.keyboard" : "controls.note.reset.controller"), false);
      return;
    case S_SAVE: save(); break;
    default: return;
  }
  refresh();
}

// Each call takes back one layer, and the screen closes only when none is open and nothing is
// unsaved.
void back() {
  ScreenState& s = screen();
  if (s.dialog != D_NONE) {
    s.dialog = D_NONE;
  } else if (s.plisting) {
    s.plisting = false;
  } else if (s.listen >= 0) {
    s.listen = -1;
    note(tx("controls.note.no_change"), false);
  } else if (calibration().on) {
    calibration().on = false;
    note(tx("controls.note.calib_cancelled"), false);
  } else if (s.listing) {
    s.listing = false;
  } else if (s.asking) {
    s.asking = false;
  } else if (!profile_state().dirty) {
    close_screen();
    return;
  } else {
    s.asking = true;
    // The question starts on answer 0, which saves, so confirming it without looking loses
    // nothing.
    s.prompt_focus = 0;
  }
  refresh();
}

// Puts the focused row back to its default for the device being set up. Bindings come from
// p.defaults, while the other rows use the fixed values or reset calls below. Rows that have no
// default return without marking a change.
void reset_one() {
  ScreenState& s = screen();
  if (s.focus < 0 || s.focus >= kSlotCount) return;
  const ProfileState& p = profile_state();
  const Slot& slot = kSlots[s.focus];
  const int stick = stick_of(s.focus);
  const uint32_t pad = slot.pad;
  switch (slot.kind) {
    case S_BUTTON:
      if (p.kb) {
        for (uint32_t i = 0; i < p.defaults.key_count; ++i) {
          if (p.defaults.keys[i].padButton == pad) assign_key(pad, p.defaults.keys[i].scancode);
        }
      } else {
        for (uint32_t i = 0; i < p.defaults.button_count; ++i) {
          if (p.defaults.buttons[i].padButton == pad) assign_native(pad, p.defaults.buttons[i].nativeButton);
        }
      }
      changed(tx("controls.note.default", {{"name", ts_name(pad)}}), false);
      return;
    case S_DIR:
      if (p.kb) {
        for (uint32_t i = 0; i < p.defaults.key_axis_count; ++i) {
          if (p.defaults.key_axes[i].padAxis == pad) assign_key_axis(pad, p.defaults.key_axes[i].scancode);
        }
      } else {
        for (uint32_t i = 0; i < p.defaults.axis_count; ++i) {
          if (p.defaults.axes[i].padAxis == pad) assign_axis(pad, p.defaults.axes[i].nativeAxis);
        }
      }
      changed(tx("controls.note.default", {{"name", dir_label(pad)}}), false);
      return;
    case S_CALIB:
      pc_stick_clear_calibration(stick);
      changed(tx("controls.note.calib_cleared"), false);
      return;
    case S_RANGE:
      if (accurate_in_game()) return;
      pc_stick_set_range(stick, pc_stick_range_default(stick));
      break;
    case S_DEAD: pc_stick_set_dead(stick, 8); break;
    // Scancode 224 is the left Control key, and -1 stands for no button.
    case S_WALK: p.kb ? pc_stick_set_walk_key(224) : pc_stick_set_walk_button(-1); break;
    case S_WALKPCT: pc_stick_set_walk_pct(50); break;
    case S_MENU:
      pc_shortcut_set(p.kb ? 1 : 0, nullptr, 0);
      // The name is read after the reset, so the note shows the shortcut now in force.
      changed(tx("controls.note.menu_reset", {{"name", pc_shortcut_name(p.kb ? 1 : 0)}}), false);
      return;
    case S_FF: {
      pc_ff_reset(p.kb ? 1 : 0);
      const char* name = pc_ff_name(p.kb ? 1 : 0);
      // Fast-forward may have no default binding, and the note then uses a text without a name.
      const bool none = name == nullptr || *name == 0;
      printf("[controls_ui] fast-forward back to its default (%s)\n", none ? "none" : name);
      changed(none ? tx("controls.note.ff_default_none") : tx("controls.note.ff_default", {{"name", bold(name)}}),
              false);
      return;
    }
    case S_QUITSC:
      pc_quit_shortcut_set(nullptr, 0);
      changed(tx("controls.note.quit_cleared"), false);
      return;
    default: return;
  }
  // The rows that left the switch with break still have to be marked as changed; they show no
  // note.
  changed("", false);
}

void set_slider(int slot, float t) {
  if (slot < 0 || slot >= kSlotCount) return;
  // The pointer may leave the track during a drag, so the fraction is held between 0 and 1.
  t = t < 0 ? 0 : t > 1 ? 1 : t;
  const int stick = stick_of(slot);
  switch (kSlots[slot].kind) {
    // The range runs from 60 to 127: the middle of the track gives 34 + 60 = 94.
    case S_RANGE: pc_stick_set_range(stick, int(SDL_lround(t * 67)) + 60); break;
    case S_DEAD: pc_stick_set_dead(stick, int(SDL_lround(float(pc_stick_dead_limit()) * t))); break;
    // Steps of 5 from 10 to 90: the middle of the track gives 8 * 5 + 10 = 50.
    case S_WALKPCT: pc_stick_set_walk_pct(int(SDL_lround(t * 16)) * 5 + 10); break;
    // Eleven positions from 0 to full strength; the middle gives 5 * 32767 / 10 = 16383.
    case S_RUMBLE: pulse_rumble(int(SDL_lround(t * 10)) * 32767 / 10); break;
    default: return;
  }
  profile_state().dirty = true;
  note("", false);
  refresh();
}

// The entries after the n profiles are actions: n makes a new one, n + 1 renames and anything
// above deletes. With three profiles these are 3, 4 and 5.
void plist_choose() {
  ScreenState& s = screen();
  ProfileState& p = profile_state();
  s.plisting = false;
  const int n = int(p.profiles.size());
  const int i = s.plist_focus;
  if (i >= 0 && i < n) {
    const std::string name = p.profiles[size_t(i)];
    if (name != p.profile) {
      if (p.dirty) {
        // The wanted profile waits in s.pending until dialog_choose() has dealt with the unsaved
        // changes.
        s.pending = name;
        s.dialog = D_SWITCH;
        s.dialog_focus = 0;
      } else {
        load_profile(name);
      }
    }
  } else if (i == n || i == n + 1) {
    s.dialog = i == n ? D_NAME_NEW : D_NAME_RENAME;
    s.dialog_focus = 1;
    p.name_error.clear();
    s.name_focus_frames = 2;
  } else if (i > n + 1) {
    s.dialog = D_DELETE;
    // Deleting opens on answer 0, which leaves the profile alone; answer 1 has to be picked on
    // purpose.
    s.dialog_focus = 0;
  }
  refresh();
}

void dialog_choose() {
  ScreenState& s = screen();
  ProfileState& p = profile_state();
  switch (s.dialog) {
    case D_SWITCH:
      s.dialog = D_NONE;
      // Answer 0 saves and then switches, 1 drops the changes and switches, and 2 closes the
      // dialog with everything left as it was.
      if (s.dialog_focus == 0) {
        // A failed save keeps the unsaved changes and the profile they belong to.
        if (save()) load_profile(s.pending);
      } else if (s.dialog_focus == 1) {
        put(p.before);
        load_profile(s.pending);
      }
      break;
    case D_NAME_NEW:
    case D_NAME_RENAME:
      if (s.dialog_focus == 1) {
        typed_name_confirm();
        // typed_name_confirm() has already refreshed the screen and may have kept the dialog open
        // because of a refused name, so the dialog must not be closed here.
        return;
      }
      s.dialog = D_NONE;
      break;
    case D_DELETE:
      if (s.dialog_focus == 1) delete_profile();
      s.dialog = D_NONE;
      break;
    case D_FF:
      s.dialog = D_NONE;
      // Answer 0 takes the binding that was held back in s.ff_pending; any other goes back to
      // listening for a new one.
      if (s.dialog_focus == 0) {
        ff_commit(s.ff_pending, s.ff_pending_ts);
      } else {
        start_listen(slot_of(S_FF));
      }
      return;
    default: break;
  }
  refresh();
}

}  // namespace vask_controls_ui
