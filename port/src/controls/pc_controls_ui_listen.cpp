// Listening for a new input on the controls screen: armed once everything the player held
// to choose the row is let go, five seconds to press, a delivered press beating the polled
// state, stick directions by the strongest axis, shortcuts taken on release, and the
// refusals that leave every binding as it was.
#include <SDL3/SDL.h>

#include <cmath>
#include <cstdio>

#include "pc_controls.h"
#include "pc_controls_ui_profiles.h"
#include "pc_controls_ui_rumble.h"
#include "pc_controls_ui_screen.h"
#include "pc_text.h"

namespace vask_controls_ui {

namespace {

// Turns a chosen row of the controls screen into a new binding through a small state machine
// advanced once per call of listen_frame. start_listen stores the slot index and deadline in the
// shared ScreenState, and listen_frame then waits for release, reads an input and hands it to the
// path for that kind of slot. A listen value of -1 means idle, so the paths that finish set it
// before they report a result. Refusals and timeouts go out through note and refresh, while stored
// bindings go out through changed.
constexpr uint64_t kListenMs = 5000;
// Out of 32767, so a trigger counts as pressed at about 67% of its travel.
constexpr int kTriggerAxisPress = 22000;

// Snapshot of everything down on the active device, in a fixed order: keys by scancode, or pad
// buttons by number followed by the triggers. listen_frame takes the first entry, so a trigger is
// picked only when no button is held with it. The result is empty when there is no pad or no
// keyboard state, which the callers read as everything released.
std::vector<PcShortcutMember> held_inputs(bool kb) {
  std::vector<PcShortcutMember> held;
  if (kb) {
    int n = 0;
    const bool* keys = SDL_GetKeyboardState(&n);
    for (int i = 0; keys != nullptr && i < n; ++i) {
      if (keys[i]) held.push_back({PC_SC_KEY, i});
    }
    return held;
  }
  SDL_Gamepad* gp = vask_controls::p1_gamepad();
  if (gp == nullptr) return held;
  for (int b = 0; b < 26; ++b) {
    if (SDL_GetGamepadButton(gp, SDL_GamepadButton(b))) held.push_back({PC_SC_NATIVE, b});
  }
  if (SDL_GetGamepadAxis(gp, SDL_GAMEPAD_AXIS_LEFT_TRIGGER) > kTriggerAxisPress) held.push_back({PC_SC_TS, 0x0040});
  if (SDL_GetGamepadAxis(gp, SDL_GAMEPAD_AXIS_RIGHT_TRIGGER) > kTriggerAxisPress) held.push_back({PC_SC_TS, 0x0020});
  return held;
}

void stop_with(const char* key) {
  screen().listen = -1;
  note(tx(key), false);
  refresh();
}

// Called on each frame without a usable input. Before the deadline it only redraws, which keeps
// the countdown moving; at the deadline it also ends listening and leaves the given note.
void time_out(const char* key) {
  if (ui_now_ms() >= screen().listen_until) {
    screen().listen = -1;
    note(tx(key), false);
  }
  refresh();
}

std::string now_note(const std::string& name, const std::string& what) {
  return "&#10003; " + tx("controls.note.now", {{"name", name}, {"what", bold(what)}});
}

// Reads the four stick axes directly and ignores delivered presses except as a reason to delay
// arming. The strongest axis beyond 0.6 wins: with axis 0 at 0.7 and axis 1 at -0.9, best is 1 and
// the source gets the negative sign. On an exact tie the lower axis number stays.
void listen_dir(const Slot& slot, const std::vector<PcShortcutMember>& held, Kind kind) {
  ScreenState& s = screen();
  int best = -1;
  float best_v = 0;
  bool centred = true;
  if (SDL_Gamepad* gp = vask_controls::p1_gamepad()) {
    for (int a = 0; a < 4; ++a) {
      const float v = float(SDL_GetGamepadAxis(gp, SDL_GamepadAxis(a))) / 32767.0f;
      // One axis at 0.3 or more clears this for good within the frame. The gap between 0.3 for
      // rest and 0.6 for a push keeps a stick that is still returning from being taken as the new
      // direction.
      if (centred) centred = std::fabs(v) < 0.3f;
      if (std::fabs(v) > 0.6f && std::fabs(v) > std::fabs(best_v)) {
        best = a;
        best_v = v;
      }
    }
  }
  if (!s.listen_armed) {
    s.listen_armed = centred && held.empty() && s.listen_event < 0;
    s.listen_event = -1;
    time_out("controls.note.nothing_pushed");
    return;
  }
  s.listen_event = -1;
  if (best < 0) {
    time_out("controls.note.nothing_pushed");
    return;
  }
  s.listen = -1;
  s.listen_armed = false;
  const PADSignedNativeAxis src{best, best_v < 0 ? AXIS_SIGN_NEGATIVE : AXIS_SIGN_POSITIVE};
  const int swapped = assign_axis(slot.pad, src);
  printf("[controls_ui] %s set to %s\n", dir_label(slot.pad).c_str(), native_axis_name(src).c_str());
  std::string text = now_note(dir_label(slot.pad), native_axis_name(src));
  // Here -1 means that nothing was swapped, because 0 is a valid direction number. The button path
  // in commit_button uses 0 for the same purpose, since there the value is a pad bit.
  if (swapped != -1) {
    text += " " + tx("controls.note.swapped", {{"name", dir_label(uint32_t(swapped))},
                                               {"what", bold(dir_text(uint32_t(swapped), kind, false))}});
  }
  changed(text, true);
}

bool same(const PcShortcutMember& a, const PcShortcutMember& b) { return a.type == b.type && a.value == b.value; }

// Gathers members over many frames, so the two inputs need not go down together. Pressing A, then
// B, then letting both go gives {A, B}; letting A go before B is pressed finishes with {A} alone.
// Members stay in the list after release, and further distinct inputs are ignored once it holds
// two.
void listen_combo(const Slot& slot, const std::vector<PcShortcutMember>& held) {
  ScreenState& s = screen();
  const bool kb = profile_state().kb;
  for (const PcShortcutMember& m : held) {
    bool known = false;
    for (const PcShortcutMember& c : s.combo) known = known || same(c, m);
    if (!known && s.combo.size() < 2) s.combo.push_back(m);
  }
  // Full release is the normal end. If the deadline comes first while inputs are still held,
  // whatever was gathered is used, and only an empty list counts as nothing pressed.
  const bool done = !s.combo.empty() && held.empty();
  if (!done && ui_now_ms() < s.listen_until) {
    refresh();
    return;
  }
  s.listen = -1;
  if (s.combo.empty()) {
    note(tx("controls.note.nothing_pressed"), false);
    refresh();
    return;
  }
  // Any reserved key refuses the whole shortcut, whichever member it is.
  for (const PcShortcutMember& c : s.combo) {
    if (c.type != PC_SC_KEY) continue;
    if (const char* why = reserved_key_reason(c.value)) {
      note(tx("controls.note.reserved", {{"why", tx(why)}}), false);
      refresh();
      return;
    }
  }
  if (slot.kind == S_QUITSC) {
    // The quit shortcut may not equal the menu shortcut. Equal sizes plus every menu member found
    // in the new list makes the test independent of press order: {B, A} clashes with {A, B}, while
    // {A} alone does not. An empty menu shortcut never clashes.
    PcShortcutMember menu[2] = {};
    const int n = pc_shortcut_get(0, menu);
    bool all = n > 0 && size_t(n) == s.combo.size();
    for (int i = 0; all && i < n; ++i) {
      bool found = false;
      for (const PcShortcutMember& c : s.combo) found = found || same(c, menu[i]);
      all = found;
    }
    if (all) {
      note(tx("controls.note.menu_taken"), false);
      refresh();
      return;
    }
  }
  // Only members of the active device's own type are passed on, so trigger members are skipped.
  // The loop stops at the first call that returns text, leaving later members unasked.
  std::string ffnote;
  for (const PcShortcutMember& c : s.combo) {
    if (!ffnote.empty()) break;
    if (c.type == (kb ? PC_SC_KEY : PC_SC_NATIVE)) ffnote = ff_release(c.value);
  }
  if (slot.kind == S_QUITSC) {
    pc_quit_shortcut_set(s.combo.data(), int(s.combo.size()));
    printf("[controls_ui] Quit to hub shortcut set to %s\n", pc_quit_shortcut_name());
    changed(now_note(tx("settings.quit"), pc_quit_shortcut_name()) + ffnote, true);
  } else {
    pc_shortcut_set(kb ? 1 : 0, s.combo.data(), int(s.combo.size()));
    printf("[controls_ui] menu shortcut set to %s\n", pc_shortcut_name(kb ? 1 : 0));
    changed(now_note(tx("controls.slot.menu"), pc_shortcut_name(kb ? 1 : 0)) + ffnote, true);
  }
}

// A trigger is refused up front because the member built below needs a key or button number. A
// conflict of kind PC_FF_GAME commits nothing: the choice and its pad bits are parked in the
// screen state and a dialog opens to decide. The other two named conflicts refuse outright.
void ff_pick(int pressed) {
  ScreenState& s = screen();
  const bool kb = profile_state().kb;
  if (pressed == kListenMarkerTrigger) {
    note(tx("controls.note.ff_trigger"), false);
    refresh();
    return;
  }
  const PcShortcutMember m{kb ? PC_SC_KEY : PC_SC_NATIVE, pressed};
  uint32_t ts = 0;
  switch (pc_ff_conflict(kb ? 1 : 0, &m, &ts)) {
    case PC_FF_VELMARIS:
      note(tx("controls.note.ff_taken"), false);
      refresh();
      return;
    case PC_FF_STICK:
      note(tx("controls.note.ff_stick"), false);
      refresh();
      return;
    case PC_FF_GAME:
      s.ff_pending = m;
      s.ff_pending_ts = ts;
      s.dialog = D_FF;
      s.dialog_focus = 1;
      refresh();
      return;
    default: ff_commit(m, 0);
  }
}

// Last step for ordinary button slots. The caller has already ended listening and made sure that a
// trigger marker arrives only for pad bits 0x0040 and 0x0020.
void commit_button(const Slot& slot, int pressed, Kind kind) {
  const bool kb = profile_state().kb;
  const bool trigger = pressed == kListenMarkerTrigger;
  const std::string ffnote = trigger ? std::string() : ff_release(pressed);
  uint32_t swapped = 0;
  std::string input;
  if (kb) {
    swapped = assign_key(slot.pad, pressed);
    input = vask_controls::key_name(pressed);
  } else if (trigger) {
    // The console trigger follows its own analog trigger, with no button of its own.
    swapped = assign_native(slot.pad, 0xFFFFFFFFu);
    input = trigger_name(slot.pad == 0x0040, kind);
  } else {
    swapped = assign_native(slot.pad, uint32_t(pressed));
    input = vask_controls::button_name(pressed, kind);
  }
  printf("[controls_ui] %s set to %d (%s)\n", ts_name(slot.pad).c_str(), pressed, kb ? "key" : "controller button");
  std::string text = now_note(ts_name(slot.pad), input);
  if (swapped != 0) {
    text +=
        " " + tx("controls.note.swapped", {{"name", ts_name(swapped)}, {"what", bold(pad_text(swapped, kind, kb))}});
  }
  changed(text + ffnote, true);
}

}  // namespace

// The deadline starts here and not at arming, so time spent still holding the old input uses up
// part of the five seconds. Clearing the event and the combo keeps leftovers of an earlier attempt
// out of this one.
void start_listen(int i) {
  ScreenState& s = screen();
  s.listen = i;
  s.listen_armed = false;
  s.listen_event = -1;
  s.combo.clear();
  s.listen_until = ui_now_ms() + kListenMs;
  note("", false);
  refresh();
}

std::string listen_text() {
  const uint64_t left = screen().listen_until - ui_now_ms();
  // Rounds up to whole seconds, so 4200 ms left shows 5 and 300 ms left still shows 1.
  return tx("controls.press_countdown", {{"n", std::to_string(left / 1000 + 1)}});
}

void listen_frame() {
  ScreenState& s = screen();
  if (s.listen < 0 || s.listen >= kSlotCount) return;
  const Slot& slot = kSlots[s.listen];
  const bool kb = profile_state().kb;
  const Kind kind = vask_controls::kind_of(vask_controls::p1_gamepad());
  const bool combo = slot.kind == S_MENU || slot.kind == S_QUITSC;
  const std::vector<PcShortcutMember> held = held_inputs(kb);
  // On a pad, a direction is a stick movement and has its own path. On the keyboard it is a plain
  // key press and goes on to the S_DIR case below.
  if (slot.kind == S_DIR && !kb) {
    listen_dir(slot, held, kind);
    return;
  }
  if (!s.listen_armed) {
    // A press delivered in this frame blocks arming even if the input is already up again, and it
    // is then discarded. Otherwise the press that chose the row could become the binding.
    s.listen_armed = held.empty() && s.listen_event < 0;
    s.listen_event = -1;
    time_out("controls.note.nothing_pressed");
    return;
  }
  if (combo) {
    listen_combo(slot, held);
    return;
  }
  int pressed = s.listen_event;
  s.listen_event = -1;
  // Polling is the fallback. A tap that starts and ends between two frames is seen only through
  // the event, while an input that is down without an event is still found here.
  if (pressed < 0 && !held.empty()) pressed = held[0].type == PC_SC_TS ? kListenMarkerTrigger : held[0].value;
  if (pressed < 0) {
    time_out("controls.note.nothing_pressed");
    return;
  }
  if (kb) {
    // Escape cancels only once armed, and only for single-key slots, since shortcuts have already
    // branched off above. A pad has no cancel input here and leaves by timeout.
    if (pressed == SDL_SCANCODE_ESCAPE) {
      stop_with("controls.note.no_change");
      return;
    }
    if (const char* why = reserved_key_reason(pressed)) {
      s.listen = -1;
      note(tx("controls.note.reserved", {{"why", tx(why)}}), false);
      refresh();
      return;
    }
  }
  s.listen = -1;
  s.listen_armed = false;
  const bool trigger = pressed == kListenMarkerTrigger;
  switch (slot.kind) {
    case S_FF: ff_pick(pressed); return;
    case S_DIR: {
      const std::string ffnote = ff_release(pressed);
      const int swapped = assign_key_axis(slot.pad, pressed);
      printf("[controls_ui] %s set to key %d\n", dir_label(slot.pad).c_str(), pressed);
      std::string text = now_note(dir_label(slot.pad), vask_controls::key_name(pressed));
      if (swapped != -1) {
        text += " " + tx("controls.note.swapped", {{"name", dir_label(uint32_t(swapped))},
                                                   {"what", bold(dir_text(uint32_t(swapped), kind, kb))}});
      }
      changed(text + ffnote, true);
      return;
    }
    case S_WALK: {
      // A trigger has no button number the walk setting could hold: nothing is stored and
      // the note names the input "?".
      std::string ffnote;
      if (!trigger) {
        ffnote = ff_release(pressed);
        if (kb) {
          pc_stick_set_walk_key(pressed);
        } else {
          pc_stick_set_walk_button(pressed);
        }
      }
      const std::string w = kb        ? vask_controls::key_name(pressed)
                            : trigger ? std::string("?")
                                      : vask_controls::button_name(pressed, kind);
      changed(now_note(tx("controls.slot.walk"), w) + ffnote, true);
      return;
    }
    // The remaining kinds are button slots. A trigger has no button number to store, so just the
    // two trigger slots accept it.
    default: break;
  }
  if (trigger && slot.pad != 0x0040 && slot.pad != 0x0020) {
    note(tx("controls.note.triggers_only"), false);
    refresh();
    return;
  }
  commit_button(slot, pressed, kind);
}

}  // namespace vask_controls_ui
