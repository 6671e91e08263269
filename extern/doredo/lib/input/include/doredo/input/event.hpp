// The platform layer's device-neutral input vocabulary. Every key, mouse, touch and gamepad
// event becomes one InputEvent naming its source, so that the router and the bindings above
// it never look at SDL's event records; SourceState is what a source holds pressed, kept by
// the router per source and by each binding state per source it has seen.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

#include <SDL3/SDL_gamepad.h>
#include <SDL3/SDL_keyboard.h>
#include <SDL3/SDL_rect.h>

#include "doredo/input/enum.hpp"

namespace doredo::input {

using SourceId = uint64_t;
inline constexpr SourceId kInvalidSourceId = 0;
// One pointer of a source: 0 for the mouse, SDL's finger id for touch.
using PointerId = uint64_t;

struct InputSource {
  enum class Kind : uint8_t { Keyboard = 0, Mouse = 1, Controller = 2, Touch = 3 };
  enum class Origin : uint8_t { Physical = 0, Synthetic = 1 };

  SourceId id = kInvalidSourceId;
  Kind kind = Kind::Keyboard;
  Origin origin = Origin::Physical;

  bool operator==(const InputSource&) const = default;
};

struct KeyChanged {
  SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN;
  SDL_Keycode keycode = 0;
  SDL_Keymod modifiers = 0;
  bool pressed = false;
  bool repeat = false;  // an auto-repeat of a held key
};

struct ButtonChanged {
  SDL_GamepadButton button = SDL_GAMEPAD_BUTTON_INVALID;
  bool pressed = false;
};

struct AxisChanged {
  SDL_GamepadAxis axis = SDL_GAMEPAD_AXIS_INVALID;
  float value = 0.0f;  // sticks -1..1, triggers 0..1
};

struct PointerChanged {
  enum class Phase : uint8_t { Move = 0, Down = 1, Up = 2, Cancel = 3 };

  PointerId pointer = 0;
  Phase phase = Phase::Move;
  SDL_FPoint position{};  // window points
  SDL_FPoint delta{};
  uint8_t button = 0;  // SDL mouse button number, 0 for none
  float pressure = 0.0f;
  SDL_Keymod modifiers = 0;
};

struct Scroll {
  SDL_FPoint position{};
  SDL_FPoint delta{};
  SDL_Keymod modifiers = 0;
};

struct TextInput {
  std::string text;
};

struct TextEditing {
  std::string text;  // the composition
  int32_t start = 0;
  int32_t length = 0;
};

struct TextEditingCandidates {
  std::vector<std::string> candidates;
  int32_t selected = -1;
  bool horizontal = false;
};

// Everything the source held is released without being acted on.
struct Cancelled {};

struct SourceChanged {
  enum class Change : uint8_t { Connected = 0, Disconnected = 1, Remapped = 2 };
  Change change = Change::Connected;
};

using Payload = Enum<KeyChanged, ButtonChanged, AxisChanged, PointerChanged, Scroll, TextInput, TextEditing,
                     TextEditingCandidates, Cancelled, SourceChanged>;

struct InputEvent {
  // For gamepad events the SDL translation fills only the id; the router completes the rest.
  InputSource source;
  // SDL's nanosecond clock; 0 means the moment of dispatch.
  uint64_t timestampNs = 0;
  Payload payload = Cancelled{};
};

// What one source holds: keys by scancode (1..511), mouse buttons (1..32), the 26 gamepad
// buttons and the last value of the six gamepad axes. Numbers outside those ranges read as
// released and are ignored when set.
class SourceState {
 public:
  [[nodiscard]] bool key(int scancode) const noexcept;
  [[nodiscard]] bool mouse_button(int button) const noexcept;
  [[nodiscard]] bool button(int button) const noexcept;
  [[nodiscard]] float axis(int axis) const noexcept;

  void set_key(int scancode, bool pressed) noexcept;
  void set_mouse_button(int button, bool pressed) noexcept;
  void set_button(int button, bool pressed) noexcept;
  void set_axis(int axis, float value) noexcept;

  // Folds one event in: key changes (not repeats), gamepad buttons and axes, mouse buttons
  // of a mouse source; Cancelled releases everything.
  void apply(const InputEvent& event) noexcept;
  void clear() noexcept;

  std::bitset<512> m_keys;
  uint32_t m_mouseButtons = 0;
  std::bitset<26> m_buttons;
  std::array<float, 6> m_axes{};
};

}  // namespace doredo::input
