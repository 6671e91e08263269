// Player 1's pad between the controller layer and the game: the analog triggers, the
// menu and quit shortcuts (their buttons hidden from the game), a fast-forward button that
// is also a game button, and both sticks (calibration, snapping, the octagonal gate,
// range, dead zone, walking). Single-precision throughout, rounding halves away from zero,
// as the game's own stick code does. Nothing is allocated on a read.
#include <cmath>

#include <SDL3/SDL.h>

#include "pc_controls.h"
#include "pc_controls_internal.h"
#include "pc_options.h"
#include "pc_settings.h"
#include "pelorin/pad.h"

using namespace vask_controls;

namespace {

// Each read of Player 1's pad is rewritten in place by pc_pad_filter_player1. The triggers go
// first, because run_members then tests their button bits; the shortcuts and the fast-forward
// button follow and hide their buttons, and the sticks come last. The Hold records carry a
// shortcut's progress from one read to the next, so the filter has to run once per read, in order.
constexpr int kHold = 4;
constexpr float kSnapDeg = 12.0f;
constexpr float kPi = 3.14159274f;
constexpr float kTriggerClick = 0.9f;

// A shortcut's state between reads.
struct Hold {
  // Index of the member held back while its partner is awaited, or -1.
  int holding = -1;
  int reads = 0;
  // Set when the shortcut fires; its buttons then stay hidden until they are let go, so the game
  // doesn't see the rest of the press.
  bool swallow = false;
  bool was[2] = {false, false};
};

Hold s_hold[2];
Hold s_hold_quit;

// Interpolates between the two nearest of 32 calibrated radii. Adding 32 keeps atan2's negative
// angles in range: a quarter turn down gives -8 + 32 = 24, so c.r[24]. The index after 31 wraps to
// 0.
float reach(int stick, float a) {
  const Cal& c = cal(stick);
  if (!c.has) return 1.0f;
  const float pos = std::fmod(a / 6.2831855f * 32.0f + 32.0f, 32.0f);
  const int i0 = int(pos);
  const float f = pos - float(i0);
  return (1.0f - f) * c.r[i0 % 32] + f * c.r[(i0 + 1) % 32];
}

// Pulls the angle to the nearest multiple of 45 degrees when less than 12 away: 50 becomes 45, 60
// stays.
float snap(float a) {
  const float step = kPi / 4.0f;
  const float q = std::round(a / step) * step;
  return std::fabs(a - q) < kSnapDeg * kPi / 180.0f ? q : a;
}

float gate(float a) {
  float w = std::fmod(a, kPi / 4.0f);
  if (w < 0) w += kPi / 4.0f;
  w -= kPi / 8.0f;
  return 0.9238795f / std::cos(w);
}

// The clamp to 127 either way is what lets the filter cast the result to int8_t.
int round_clamp(float v) {
  const long r = std::lround(v);
  return r < -127 ? -127 : r > 127 ? 127 : int(r);
}

// A trigger's analog value goes with its bit, or the pull would still show in the status.
void hide(PADStatus* status, uint32_t bits) {
  status->button &= uint16_t(~bits);
  if (bits & PAD_TRIGGER_L) status->triggerLeft = 0;
  if (bits & PAD_TRIGGER_R) status->triggerRight = 0;
}

bool key_down(int scancode) {
  int n = 0;
  const bool* keys = SDL_GetKeyboardState(&n);
  return keys != nullptr && scancode >= 0 && scancode < n && keys[scancode];
}

// A trigger mapped to a native button, or whose bound key is down, keeps the values already in the
// status; otherwise the gamepad's axis decides both bit and analog value.
void shape_triggers(PADStatus* status) {
  SDL_Gamepad* pad = p1_gamepad();
  if (pad == nullptr) return;
  const struct {
    uint32_t bit;
    SDL_GamepadAxis axis;
    uint8_t PADStatus::*value;
  } sides[2] = {{PAD_TRIGGER_L, SDL_GAMEPAD_AXIS_LEFT_TRIGGER, &PADStatus::triggerLeft},
                {PAD_TRIGGER_R, SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, &PADStatus::triggerRight}};
  for (const auto& side : sides) {
    u32 count = 0;
    const PADButtonMapping* map = PADGetButtonMappings(0, &count);
    bool by_button = false;
    for (u32 i = 0; map != nullptr && i < count; ++i) {
      if (map[i].padButton == side.bit) {
        by_button = map[i].nativeButton != 0xFFFFFFFFu;
        break;
      }
    }
    if (by_button) continue;
    const PADKeyButtonBinding* keys = PADGetKeyButtonBindings(0, &count);
    bool by_key = false;
    for (u32 i = 0; keys != nullptr && i < count; ++i) {
      by_key = by_key || (keys[i].padButton == side.bit && key_down(keys[i].scancode));
    }
    if (by_key) continue;
    int pressed = 0;
    uint8_t analog = 0;
    pc_trigger_shape(SDL_GetGamepadAxis(pad, side.axis), &pressed, &analog);
    if (pressed) status->button |= uint16_t(side.bit);
    else status->button &= uint16_t(~side.bit);
    status->*side.value = analog;
  }
}

// Returns true on the one read where the shortcut fires. Members of type PC_SC_TS are read from
// the status, so a bit hidden by an earlier call counts as released here.
bool run_members(const PcShortcutMember* m, int n, Hold& h, PADStatus* status, bool native_edge) {
  if (n <= 0) return false;
  uint32_t mask[2] = {0, 0};
  bool held[2] = {false, false};
  for (int i = 0; i < n && i < 2; ++i) {
    mask[i] = ts_of(m[i]);
    held[i] = mask[i] != 0 && m[i].type == PC_SC_TS ? (status->button & mask[i]) != 0 : held_now(m[i]);
  }
  bool down[2];
  for (int i = 0; i < 2; ++i) {
    down[i] = held[i] && !h.was[i];
    h.was[i] = held[i];
  }
  if (n == 1) {
    // With no game button there is nothing to hide, and the press is reported only if the caller
    // asked for it.
    if (mask[0] == 0) return down[0] && native_edge;
    if (h.swallow) {
      hide(status, mask[0]);
      h.swallow = held[0];
      return false;
    }
    if (down[0]) {
      h.swallow = true;
      hide(status, mask[0]);
      return true;
    }
    return false;
  }
  auto fire = [&] {
    h.swallow = true;
    hide(status, mask[0] | mask[1]);
    return true;
  };
  if (h.swallow) {
    hide(status, mask[0] | mask[1]);
    // Both members must be up before the shortcut can fire again.
    h.swallow = held[0] || held[1];
    return false;
  }
  if (h.holding >= 0) {
    const int k = h.holding;
    if (held[1 - k]) {
      h.holding = -1;
      return fire();
    }
    if (!held[k]) {
      h.holding = -1;
      // A tap shorter than the wait was hidden so far, so the game gets it now, for this one read.
      status->button |= uint16_t(mask[k]);
      return false;
    }
    h.reads += 1;
    // The first press counts as read 1, so reads 1 to 4 are hidden and the fifth lets the button
    // through. Pressing the partner later still fires.
    if (h.reads > kHold) {
      h.holding = -1;
      return false;
    }
    hide(status, mask[k]);
    return false;
  }
  int k;
  if (down[0]) {
    if (held[1]) return fire();
    k = 0;
  } else if (down[1]) {
    if (held[0]) return fire();
    k = 1;
  } else {
    return false;
  }
  if (mask[k] == 0) return false;
  h.holding = k;
  h.reads = 1;
  hide(status, mask[k]);
  return false;
}

}  // namespace

extern "C" {

void pc_stick_shape(int stick, float x, float y, int walk, int* out_x, int* out_y) {
  const bool accurate = pc_option_tessaron_accurate() != 0;
  const float dead = float(pc_stick_dead(stick));
  float walk_k = 1.0f;
  if (walk) {
    const int pct = pc_settings_int("walk_pct", 50);
    walk_k = pct < 10 ? 0.1f : pct > 90 ? 0.9f : float(pct) / 100.0f;
  }
  const bool snapping = pc_settings_int("stick_snap", 0) != 0;
  const Cal& c = cal(stick);
  const float dx = x - c.cx;
  const float dy = y - c.cy;
  float a = std::atan2(dy, dx);
  const float d = std::sqrt(dx * dx + dy * dy);
  float s;
  // The reach is looked up at the measured angle, before snapping, since the calibration describes
  // the physical stick.
  const float r = reach(stick, a);
  if (d / r < 1.0f) {
    const float v = d / r;
    s = walk_k * v;
    if (snapping && v > 0.5f) a = snap(a);
  } else {
    s = walk_k;
    if (snapping) a = snap(a);
  }
  const float full = gate(a) * float(pc_stick_range(stick));
  float u;
  if (accurate) {
    // With dead zone 20, a full value of 80 and s = 0.5, this gives 40, while the other branch
    // stretches the rest of the travel from 0 and gives about 27.
    u = full * s;
    if (u < dead) u = 0;
  } else {
    const float q = dead / full;
    u = q >= s ? 0.0f : (s - q) / (1.0f - q) * full;
  }
  *out_x = round_clamp(u * std::cos(a));
  *out_y = round_clamp(u * std::sin(a));
}

void pc_trigger_shape(int axis, int* pressed, uint8_t* analog) {
  float a = float(axis) / 32767.0f;
  a = a < 0 ? 0 : a > 1 ? 1 : a;
  // The analog value jumps here: axis 29490 gives 229, 29491 gives 255 and the press.
  if (a >= kTriggerClick) {
    *pressed = 1;
    *analog = 255;
  } else {
    *pressed = 0;
    *analog = uint8_t(std::lround(a * 255.0f));
  }
}

int pc_pad_filter_player1(PADStatus* status) {
  if (status == nullptr || status->err != 0) return 0;
  // Turned off so that the dead zone in pc_stick_shape is the only one.
  if (PADDeadZones* zones = PADGetDeadZones(0); zones != nullptr && zones->useDeadzones) zones->useDeadzones = false;
  shape_triggers(status);
  PcShortcutMember m[2];
  int n = pc_shortcut_get(0, m);
  const bool menu_pad = run_members(m, n, s_hold[0], status, false);
  n = pc_shortcut_get(1, m);
  const bool menu_keys = run_members(m, n, s_hold[1], status, false);
  n = pc_quit_shortcut_get(m);
  const bool quit = run_members(m, n, s_hold_quit, status, true);
  for (int keyboard = 0; keyboard < 2; ++keyboard) {
    PcShortcutMember ff;
    if (!pc_ff_get(keyboard, &ff)) continue;
    const uint32_t bits = ts_of(ff);
    if (bits != 0 && held_now(ff)) hide(status, bits);
  }
  const bool walk = walk_held();
  int x = 0, y = 0;
  // A raw -128 comes out just past -1, which the shaping treats as the edge. Walking slows this
  // stick only.
  pc_stick_shape(0, float(status->stickX) / 127.0f, float(status->stickY) / 127.0f, walk, &x, &y);
  status->stickX = int8_t(x);
  status->stickY = int8_t(y);
  pc_stick_shape(1, float(status->substickX) / 127.0f, float(status->substickY) / 127.0f, 0, &x, &y);
  status->substickX = int8_t(x);
  status->substickY = int8_t(y);
  return (menu_pad || menu_keys ? 1 : 0) | (quit ? 2 : 0);
}

}  // extern "C"
