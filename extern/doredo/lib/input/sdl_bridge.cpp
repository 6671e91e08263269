// SDL event translation, the seeding of new gamepad sources, and the cursor rule.
#include "doredo/input/sdl_bridge.hpp"

#include <algorithm>
#include <string>

#include <SDL3/SDL.h>

#include "doredo/input/clock.hpp"
#include "doredo/input/router.hpp"

namespace doredo::input::sdl {
namespace {

// Translates SDL events into router events and applies the pointer mode to the system cursor.
// dispatch builds one payload per SDL event and sends it on with SDL's timestamp and a pointer to
// the original event. Mouse events also refresh the activity time in g_cursor, which the cursor
// rule compares with this two-second delay. The rule runs from update_cursor, which fetches the
// current mode, and from mouse activity in auto-hide mode.
constexpr uint64_t kAutoHideNs = 2'000'000'000;

// m_relative and m_shown mirror the last state requested from SDL and are not read back. Cursor
// changes therefore have to go through set_relative and show_cursor, or the early returns there
// will compare against stale values.
struct Cursor {
  PointerMode m_mode = PointerMode::Visible;
  uint64_t m_lastActivityNs = 0;
  bool m_relative = false;
  bool m_shown = true;
} g_cursor;

WindowAccess g_window;
CursorManagedHook g_cursorManaged = nullptr;

SDL_Window* window() { return g_window.window != nullptr ? g_window.window() : nullptr; }

// Dividing by 32767 makes the lowest raw value, -32768, come out just below -1, so the clamp
// brings it back. Triggers have no negative side and are held to 0 to 1.
float axis_value(SDL_GamepadAxis axis, int16_t raw) {
  const float value = float(raw) / 32767.0f;
  const bool trigger = axis == SDL_GAMEPAD_AXIS_LEFT_TRIGGER || axis == SDL_GAMEPAD_AXIS_RIGHT_TRIGGER;
  return std::clamp(value, trigger ? 0.0f : -1.0f, 1.0f);
}

void set_relative(SDL_Window* w, bool wanted) {
  if (g_cursor.m_relative == wanted) return;
  SDL_SetWindowRelativeMouseMode(w, wanted);
  g_cursor.m_relative = wanted;
}

void show_cursor(bool shown) {
  if (g_cursor.m_shown == shown) return;
  if (shown) {
    SDL_ShowCursor();
  } else {
    SDL_HideCursor();
  }
  g_cursor.m_shown = shown;
  // The hook receives the opposite flag, true when the cursor has just been hidden, and runs only
  // on a change.
  if (g_cursorManaged != nullptr) g_cursorManaged(!shown);
}

void apply_cursor_rule(uint64_t now) {
  SDL_Window* w = window();
  if (w == nullptr) return;
  switch (g_cursor.m_mode) {
    case PointerMode::Visible:
    case PointerMode::AutoHide: {
      // With the last activity at 5 s, the cursor counts as idle from 7 s on. The delay is added
      // rather than the times subtracted, because an activity stamp later than now would wrap the
      // unsigned difference and hide the cursor at once. Both times must come from the same clock.
      const bool idle = g_cursor.m_mode == PointerMode::AutoHide && now >= g_cursor.m_lastActivityNs + kAutoHideNs;
      set_relative(w, false);
      show_cursor(!idle);
      break;
    }
    // Relative mode and the remaining modes all hide the cursor; only Relative also captures the
    // mouse.
    default:
      set_relative(w, g_cursor.m_mode == PointerMode::Relative);
      show_cursor(false);
      break;
  }
}

// The time is recorded in every mode, so a later switch to auto-hide counts from the last real
// activity. In auto-hide the rule runs with now equal to that time, which can show the cursor but
// not hide it.
void mouse_activity(uint64_t timestamp) {
  g_cursor.m_lastActivityNs = timestamp;
  if (g_cursor.m_mode == PointerMode::AutoHide) apply_cursor_rule(timestamp);
}

PointerChanged pointer_event(PointerId pointer, PointerChanged::Phase phase, SDL_FPoint position, SDL_FPoint delta,
                             uint8_t button, float pressure, SDL_Keymod modifiers) {
  PointerChanged p;
  p.pointer = pointer;
  p.phase = phase;
  p.position = position;
  p.delta = delta;
  p.button = button;
  p.pressure = pressure;
  p.modifiers = modifiers;
  return p;
}

// Copies the text into a string of its own, so the result doesn't depend on SDL's buffer; null
// becomes an empty string.
std::string text_of(const char* text) { return text != nullptr ? text : ""; }

}  // namespace

// Lists the same types that dispatch handles; keep the two in step. True doesn't promise a
// delivery, as dispatch drops mouse events that SDL made from touches.
bool is_routed_event(const SDL_Event& event) {
  switch (event.type) {
    case SDL_EVENT_KEY_DOWN:
    case SDL_EVENT_KEY_UP:
    case SDL_EVENT_TEXT_EDITING:
    case SDL_EVENT_TEXT_INPUT:
    case SDL_EVENT_TEXT_EDITING_CANDIDATES:
    case SDL_EVENT_MOUSE_MOTION:
    case SDL_EVENT_MOUSE_BUTTON_DOWN:
    case SDL_EVENT_MOUSE_BUTTON_UP:
    case SDL_EVENT_MOUSE_WHEEL:
    case SDL_EVENT_GAMEPAD_AXIS_MOTION:
    case SDL_EVENT_GAMEPAD_BUTTON_DOWN:
    case SDL_EVENT_GAMEPAD_BUTTON_UP:
    case SDL_EVENT_FINGER_DOWN:
    case SDL_EVENT_FINGER_UP:
    case SDL_EVENT_FINGER_MOTION:
    case SDL_EVENT_FINGER_CANCELED: return true;
    default: return false;
  }
}

void dispatch(const SDL_Event& event) {
  const uint64_t stamp = event.common.timestamp;
  // The raw pointer refers to the caller's event, so it is good only while this call lasts.
  const auto send = [&](InputSource source, Payload payload) {
    detail::dispatch(InputEvent{source, stamp, std::move(payload)}, &event);
  };
  switch (event.type) {
    case SDL_EVENT_KEY_DOWN:
    case SDL_EVENT_KEY_UP:
      send(keyboard_source(),
           KeyChanged{event.key.scancode, event.key.key, event.key.mod, event.key.down, event.key.repeat});
      break;
    case SDL_EVENT_TEXT_EDITING:
      send(keyboard_source(), TextEditing{text_of(event.edit.text), event.edit.start, event.edit.length});
      break;
    case SDL_EVENT_TEXT_INPUT: send(keyboard_source(), TextInput{text_of(event.text.text)}); break;
    case SDL_EVENT_TEXT_EDITING_CANDIDATES: {
      TextEditingCandidates c;
      if (event.edit_candidates.candidates != nullptr) {
        for (int i = 0; i < event.edit_candidates.num_candidates; ++i) {
          c.candidates.push_back(text_of(event.edit_candidates.candidates[i]));
        }
      }
      c.selected = event.edit_candidates.selected_candidate;
      c.horizontal = event.edit_candidates.horizontal;
      send(keyboard_source(), std::move(c));
      break;
    }
    case SDL_EVENT_MOUSE_MOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID) break;  // touch comes as finger events
      mouse_activity(stamp);
      send(mouse_source(), pointer_event(0, PointerChanged::Phase::Move, {event.motion.x, event.motion.y},
                                         {event.motion.xrel, event.motion.yrel}, 0, 0.0f, SDL_GetModState()));
      break;
    case SDL_EVENT_MOUSE_BUTTON_DOWN:
    case SDL_EVENT_MOUSE_BUTTON_UP:
      if (event.button.which == SDL_TOUCH_MOUSEID) break;
      mouse_activity(stamp);
      send(mouse_source(),
           pointer_event(0, event.button.down ? PointerChanged::Phase::Down : PointerChanged::Phase::Up,
                         {event.button.x, event.button.y}, {0.0f, 0.0f}, event.button.button, 0.0f, SDL_GetModState()));
      break;
    case SDL_EVENT_MOUSE_WHEEL: {
      if (event.wheel.which == SDL_TOUCH_MOUSEID) break;
      mouse_activity(stamp);
      // A flipped wheel is turned back first, then y is negated: a y of 1 is sent as -1 normally
      // and as 1 when flipped.
      const float s = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
      send(mouse_source(),
           Scroll{
               {event.wheel.mouse_x, event.wheel.mouse_y}, {event.wheel.x * s, -event.wheel.y * s}, SDL_GetModState()});
      break;
    }
    case SDL_EVENT_GAMEPAD_AXIS_MOTION: {
      const auto axis = SDL_GamepadAxis(event.gaxis.axis);
      // Router::dispatch looks the source up by its id and puts the stored record in place of this
      // one.
      send(InputSource{source_for_gamepad(event.gaxis.which)}, AxisChanged{axis, axis_value(axis, event.gaxis.value)});
      break;
    }
    case SDL_EVENT_GAMEPAD_BUTTON_DOWN:
    case SDL_EVENT_GAMEPAD_BUTTON_UP:
      send(InputSource{source_for_gamepad(event.gbutton.which)},
           ButtonChanged{SDL_GamepadButton(event.gbutton.button), event.gbutton.down});
      break;
    case SDL_EVENT_FINGER_DOWN:
    case SDL_EVENT_FINGER_UP:
    case SDL_EVENT_FINGER_MOTION:
    case SDL_EVENT_FINGER_CANCELED: {
      // SDL gives finger positions as fractions of the window, so 0.5 in a window 1280 wide
      // becomes 640. Without a window or a size function the factors stay 1 and the fractions go
      // through unscaled.
      float w = 1.0f, h = 1.0f;
      if (window() != nullptr && g_window.size != nullptr) {
        const DoredoWindowSize size = g_window.size();
        w = float(size.width);
        h = float(size.height);
      }
      const PointerChanged::Phase phase = event.type == SDL_EVENT_FINGER_DOWN     ? PointerChanged::Phase::Down
                                          : event.type == SDL_EVENT_FINGER_UP     ? PointerChanged::Phase::Up
                                          : event.type == SDL_EVENT_FINGER_MOTION ? PointerChanged::Phase::Move
                                                                                  : PointerChanged::Phase::Cancel;
      const SDL_TouchFingerEvent& f = event.tfinger;
      send(touch_source(),
           pointer_event(PointerId(f.fingerID), phase, {f.x * w, f.y * h}, {f.dx * w, f.dy * h}, 0, f.pressure, 0));
      break;
    }
    default: break;
  }
}

void gamepad_added(SDL_JoystickID instance) {
  const char* name = SDL_GetGamepadNameForID(instance);
  SourceState state;
  // SDL returns null for a gamepad that has not been opened; the source then starts with a default
  // state.
  if (SDL_Gamepad* gamepad = SDL_GetGamepadFromID(instance)) {
    // Reads what is already held or deflected at connection, over the same button and axis ranges
    // that the router accepts.
    for (int b = 0; b < 26; ++b) state.set_button(b, SDL_GetGamepadButton(gamepad, SDL_GamepadButton(b)));
    for (int a = 0; a < 6; ++a) {
      state.set_axis(a, axis_value(SDL_GamepadAxis(a), SDL_GetGamepadAxis(gamepad, SDL_GamepadAxis(a))));
    }
  }
  detail::add_gamepad(instance, name != nullptr ? name : "Controller", state);
}

void gamepad_removed(SDL_JoystickID instance) { detail::remove_gamepad(instance); }

void gamepad_remapped(SDL_JoystickID instance) { detail::remap_gamepad(instance); }

// Has to be called repeatedly for auto-hide to work, since mouse activity alone never finds the
// cursor idle. The mode is stored even without a window, ready for the next time the rule runs.
void update_cursor() {
  g_cursor.m_mode = pointer_mode();
  if (window() == nullptr) return;
  apply_cursor_rule(now_ns());
}

void set_window_access(const WindowAccess& access) { g_window = access; }

// Setting the hook doesn't call it; it first hears of the next change in visibility.
void set_cursor_managed_hook(CursorManagedHook hook) { g_cursorManaged = hook; }

}  // namespace doredo::input::sdl
