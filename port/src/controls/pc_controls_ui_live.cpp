// The controls screen's live view: what Player 1's device does this frame (held buttons
// with a short flash, the D-pad, the triggers, each stick raw and as the game receives it,
// the pushed directions), the end of the rumble pulse, and the calibration's sampling.
#include <SDL3/SDL.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "pc_controls.h"
#include "pc_controls_ui_profiles.h"
#include "pc_controls_ui_rumble.h"
#include "pc_controls_ui_screen.h"
#include "pc_text.h"
#include "pelorin/pad.h"

namespace vask_controls_ui {

namespace {

// Redraws the controls screen from the current device state each time live_frame runs. The small
// readers trigger_now, dir_now and raw_stick turn keys, buttons and axes into common ranges, and
// the drawing helpers use them without caring which device is active. Press edges and flash
// deadlines live in the shared ScreenState, because they must last from one frame to the next.
// While a calibration is on, live_frame also feeds it the raw stick, between start_calib and
// finish_calib.
constexpr uint64_t kFlashMs = 160;
// Scales pad units for drawing: a full stick value of 127 becomes 50.
constexpr float kDp = 0.39370078f;
constexpr const char* kArmNames[4] = {"UP", "DOWN", "LEFT", "RIGHT"};
// Indexed like kArmNames, so entry 0 (UP) gives 1 (DOWN).
constexpr int kOpposite[4] = {1, 0, 3, 2};

bool kb() { return profile_state().kb; }

// The range check makes an unset or negative scancode read as not pressed.
bool key_pressed(int scancode) {
  int n = 0;
  const bool* keys = SDL_GetKeyboardState(&n);
  return keys != nullptr && scancode >= 0 && scancode < n && keys[scancode];
}

// The bound also covers 0xFFFFFFFF, the value for no native button, which therefore reads as not
// pressed.
bool button_pressed(uint32_t native) {
  SDL_Gamepad* gp = vask_controls::p1_gamepad();
  return gp != nullptr && native < 26 && SDL_GetGamepadButton(gp, SDL_GamepadButton(native));
}

// Null when no document is loaded or the id does not exist. set_prop and set_text skip such
// elements quietly.
vask::ui::UiElement* el(const std::string& id) {
  vask::ui::UiDocument* doc = screen().doc;
  return doc != nullptr ? doc->element_by_id(id) : nullptr;
}

void set_prop(const std::string& id, const char* name, const std::string& value) {
  if (vask::ui::UiElement* e = el(id)) e->set_property(name, value);
}

// Inner RML only when it changed: the text is the same on most frames.
void set_text(const std::string& id, const std::string& rml) {
  vask::ui::UiElement* e = el(id);
  if (e != nullptr && e->inner_rml() != rml) e->set_inner_rml(rml);
}

bool walk_held_now() {
  if (kb()) return key_pressed(pc_stick_walk_key());
  // A negative number means no walk button, so it has to be tested before the cast to unsigned.
  const int b = pc_stick_walk_button();
  return b >= 0 && button_pressed(uint32_t(b));
}

float clampf(float v, float lo, float hi) { return v < lo ? lo : v > hi ? hi : v; }

// Works in two passes. The first merges slots that share a key, so a key counts as held while any
// of its slots is. The second compares that with the last frame: a press at 1000 ms flashes until
// 1160 ms even if it is held longer, and a second slot of the same key going down meanwhile starts
// no new flash.
void buttons(uint64_t now) {
  ScreenState& s = screen();
  std::map<std::string, bool> held;
  bool arm[4] = {};
  for (int i = 0; i < kSlotCount; ++i) {
    const Slot& slot = kSlots[i];
    if (slot.kind != S_BUTTON) continue;
    bool on = false;
    if (kb()) {
      on = key_pressed(key_for(slot.pad));
    } else if (vask_controls::p1_gamepad() != nullptr) {
      const uint32_t native = vask_controls::native_for(slot.pad);
      if (native != 0xFFFFFFFFu) {
        on = button_pressed(native);
      } else if (slot.pad == 0x0020 || slot.pad == 0x0040) {
        float amount = 0;
        trigger_now(slot.pad == 0x0040, amount, on);
      }
    }
    held[slot.key] = held[slot.key] || on;
    if (on) {
      if (slot.pad == 0x0008) arm[0] = true;
      if (slot.pad == 0x0004) arm[1] = true;
      if (slot.pad == 0x0001) arm[2] = true;
      if (slot.pad == 0x0002) arm[3] = true;
    }
  }
  for (const auto& [key, on] : held) {
    if (on && !s.was_held[key]) s.flash_until[key] = now + kFlashMs;
    s.was_held[key] = on;
    if (key != "DPAD" && key != "L" && key != "R") set_class(("piece-btn-" + key).c_str(), "down", on);
    set_class(("lab-" + key).c_str(), "flash", now < s.flash_until[key]);
  }
  // Only one arm can tilt the D-pad, and the first in the order UP, DOWN, LEFT, RIGHT wins. With
  // UP and LEFT held, UP is shaded, DOWN shines and LEFT shows nothing.
  int rock = -1;
  for (int i = 0; i < 4 && rock < 0; ++i) {
    if (arm[i]) rock = i;
  }
  if (el("dpadwrap") != nullptr) {
    for (int i = 0; i < 4; ++i) {
      vask::ui::UiElement* w = el("dpadwrap");
      const std::string c = std::string("rock-") + kArmNames[i];
      if (w->has_class(c) != (i == rock)) w->set_class(c, i == rock);
    }
  }
  for (int i = 0; i < 4; ++i) {
    const std::string id = std::string("arm-") + kArmNames[i];
    set_class(id.c_str(), "shade", i == rock);
    set_class(id.c_str(), "shine", rock != -1 && kOpposite[rock] == i);
  }
}

void triggers() {
  char b[96];
  for (const bool left : {true, false}) {
    float amount = 0;
    bool click = false;
    trigger_now(left, amount, click);
    const std::string t = left ? "L" : "R";
    // The two triggers travel along different slanted paths. At half pull the left one moves by
    // 2.50dp and 5.50dp, and its bars and text show 50%.
    std::snprintf(b, sizeof b, "translate(%.2fdp, %.2fdp)", double(left ? 5 * amount : -3.8f * amount),
                  double(left ? 11 * amount : 8.3f * amount));
    set_prop("piece-trig-" + t, "transform", b);
    set_prop("piece-trig-" + t, "image-color", click ? "rgb(224, 224, 224)" : "rgb(255, 255, 255)");
    const std::string pct = std::to_string(SDL_lround(amount * 100)) + "%";
    set_prop("tf-" + t, "width", pct);
    set_prop("lfi-" + t, "width", pct);
    set_text("tp-" + t, pct);
    set_class(("td-" + t).c_str(), "on", click);
  }
}

// Draws each stick twice: the raw position, and the integers that pc_stick_shape gives for it. The
// walk modifier applies to stick 0 alone.
void sticks() {
  char b[96];
  for (int g = 0; g < 2; ++g) {
    float x = 0, y = 0;
    raw_stick(g, x, y);
    const bool walk = g == 0 && walk_held_now();
    int sx = 0, sy = 0;
    pc_stick_shape(g, x, y, walk ? 1 : 0, &sx, &sy);
    const std::string n = std::to_string(g);
    place(("raw-" + n).c_str(), clampf(x, -1.3f, 1.3f) * 127 * kDp, clampf(y, -1.3f, 1.3f) * 127 * kDp, 6.5f);
    place(("sent-" + n).c_str(), float(sx) * kDp, float(sy) * kDp, 4);
    set_text("num-" + n, "<span class='x'>X</span><b>" + std::to_string(sx) + "</b><span class='x'>Y</span><b>" +
                             std::to_string(sy) + "</b>");
    // Uses the length of the push, so a diagonal of 0.12 and 0.12 (about 0.17) counts as moving
    // although neither axis reaches 0.15.
    const bool moving = std::sqrt(x * x + y * y) > 0.15f;
    const char* id = g == 0 ? "follow-STICK" : "follow-C";
    set_class(id, "on", moving);
    if (moving && el(id) != nullptr) {
      // The vertical part is negated because screen coordinates grow downwards.
      std::snprintf(b, sizeof b, "translate(%fdp, %fdp)", double(9 * clampf(x, -1, 1)), double(-9 * clampf(y, -1, 1)));
      set_prop(id, "transform", b);
    }
  }
}

void calib_draw() {
  const Calibration& c = calibration();
  char id[8];
  for (int b = 0; b < 32; ++b) {
    const float rr = c.bins[b] > 0 ? c.bins[b] * 127 * kDp : 0;
    // The factor 0.03125 is 1/32, so the bins divide a full turn evenly: bin 8 lies at 90 degrees.
    // Bins without a sample are hidden.
    const float angle = float(b) * 0.03125f * 2.0f * float(M_PI);
    std::snprintf(id, sizeof id, "cd-%d", b);
    place(id, rr * std::cos(angle), rr * std::sin(angle), 2);
    set_prop(id, "visibility", c.bins[b] > 0 ? "visible" : "hidden");
  }
}

}  // namespace

// Returns 0 when a key or a native button decides the click, so there is no analog threshold.
// Otherwise the click comes at 90 percent.
int trigger_click_pct(bool left) {
  if (kb() || vask_controls::native_for(left ? 0x0040 : 0x0020) != 0xFFFFFFFFu) return 0;
  return 90;
}

// Both outputs are set on every path, including when no pad is connected. With no native button
// bound, an axis value of 29500 is just over 90% and clicks, while 16384 gives half travel and no
// click.
void trigger_now(bool left, float& amount, bool& click) {
  const uint32_t bit = left ? 0x0040 : 0x0020;
  amount = 0;
  click = false;
  if (kb()) {
    if (key_pressed(key_for(bit))) amount = 1, click = true;
    return;
  }
  SDL_Gamepad* gp = vask_controls::p1_gamepad();
  if (gp == nullptr) return;
  amount = float(SDL_GetGamepadAxis(gp, left ? SDL_GAMEPAD_AXIS_LEFT_TRIGGER : SDL_GAMEPAD_AXIS_RIGHT_TRIGGER)) / 32767;
  const uint32_t native = vask_controls::native_for(bit);
  if (native != 0xFFFFFFFFu) {
    click = button_pressed(native);
    // A bound button has no travel of its own, so with the analog trigger at rest it is shown as a
    // full pull.
    if (click && amount < 0.01f) amount = 1;
  } else {
    const int pct = trigger_click_pct(left);
    click = pct > 0 && 100 * amount >= float(pct);
  }
  amount = clampf(amount, 0, 1);
}

// Strength from 0 to 1 towards one direction only. An axis mapped with negative sign turns -16384
// into 0.5, while a push the other way gives 0. The upper limit is needed because -32768 / 32767
// is slightly beyond 1. A mapping without a valid axis falls back to its button, which is all or
// nothing.
float dir_now(uint32_t axis) {
  if (kb()) return key_pressed(key_for_axis(axis)) ? 1.0f : 0.0f;
  SDL_Gamepad* gp = vask_controls::p1_gamepad();
  if (gp == nullptr) return 0;
  const PADAxisMapping m = axis_mapping(axis);
  if (m.nativeAxis.nativeAxis >= 0 && m.nativeAxis.nativeAxis < 6) {
    const float sign = m.nativeAxis.sign == AXIS_SIGN_NEGATIVE ? -1.0f : 1.0f;
    const float v = float(SDL_GetGamepadAxis(gp, SDL_GamepadAxis(m.nativeAxis.nativeAxis))) / 32767 * sign;
    return v < 0 ? 0 : std::fmin(v, 1.0f);
  }
  return m.nativeButton != -1 && button_pressed(uint32_t(m.nativeButton)) ? 1.0f : 0.0f;
}

// Directions come in pairs, 0 to 3 for stick 0 and 4 to 7 for stick 1. Subtracting the pair yields
// -1 to 1, and two opposite keys held together cancel to 0.
void raw_stick(int stick, float& x, float& y) {
  const uint32_t base = stick == 1 ? 4 : 0;
  x = dir_now(base) - dir_now(base + 1);
  y = dir_now(base + 2) - dir_now(base + 3);
}

void live_frame() {
  ScreenState& s = screen();
  if (s.doc == nullptr) return;
  const uint64_t now = ui_now_ms();
  set_class("body", "dragging", s.drag >= 0);
  rumble_frame();
  buttons(now);
  triggers();
  sticks();
  const Calibration& c = calibration();
  for (int i = 0; i < kSlotCount; ++i) {
    if (kSlots[i].kind != S_DIR) continue;
    // The slot now listening stays unlit, and so do the directions of the stick being calibrated,
    // since those pushes are not ordinary use.
    const bool lit = i != s.listen && !(c.on && stick_of(i) == s.stick) && dir_now(kSlots[i].pad) > 0.3f;
    set_class(elem_id(i).c_str(), "push", lit);
  }
  if (c.on) {
    float x = 0, y = 0;
    raw_stick(s.stick, x, y);
    // Sampling comes before drawing, so a bin reached in this frame is already visible.
    if (calib_sample(x, y)) refresh();
    calib_draw();
  }
}

// Uses the stick selected in the screen state. live_frame and finish_calib read that same field
// again, so it has to stay unchanged until the calibration ends.
void start_calib() {
  ScreenState& s = screen();
  calib_start(s.stick);
  s.focus = slot_of_stick(S_CALIB, s.stick);
  note("", false);
}

void finish_calib() {
  ScreenState& s = screen();
  // Read before calib_finish runs, so the answer describes the samples as gathered. calib_finish
  // stands first in the condition below and therefore runs for an incomplete calibration too,
  // which then ends with the cancelled note.
  const bool complete = calib_complete();
  float x = 0, y = 0;
  raw_stick(s.stick, x, y);
  if (calib_finish(x, y) && complete) {
    changed(tx(s.stick == 1 ? "controls.note.calibrated.c" : "controls.note.calibrated.control"), true);
    return;
  }
  note(tx("controls.note.calib_cancelled"), false);
  refresh();
}

}  // namespace vask_controls_ui
