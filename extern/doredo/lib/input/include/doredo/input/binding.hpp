// Named controls driven by bindings of physical inputs. A process-wide registry gives each
// control a name, a kind (button or axis) and a small id; a BindingSet says which key,
// mouse button, gamepad button or axis drives which control; a binding::State applies input
// events to a set and keeps every control's value, reporting each change. Software
// producers may also write control values (the console pad's scripted input does); all
// contributions to a control are combined. Nothing here is locked: the registry and the
// states are used on the thread that pumps input.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "doredo/input/enum.hpp"
#include "doredo/input/event.hpp"

namespace doredo::binding {

using ControlId = uint64_t;
enum class ControlKind : uint8_t { Button = 0, Axis = 1 };

struct ControlDescriptor {
  std::string name;
  ControlKind kind = ControlKind::Button;
};

// The id of the name; the same id for a name registered again with the same kind, 0 for
// another kind or an empty name.
ControlId register_control(const ControlDescriptor& descriptor);
ControlId find_control(std::string_view name);
// Null for 0 and unknown ids. The pointer stays valid while more controls are added.
const ControlDescriptor* describe_control(ControlId id);

enum class Direction : uint8_t { Full = 0, Positive = 1, Negative = 2 };

struct PhysicalInput {
  struct Key {
    SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN;
  };
  struct MouseButton {
    uint8_t button = 0;  // 1 = left
  };
  struct GamepadButton {
    SDL_GamepadButton button = SDL_GAMEPAD_BUTTON_INVALID;
  };
  struct GamepadAxis {
    SDL_GamepadAxis axis = SDL_GAMEPAD_AXIS_INVALID;
    Direction direction = Direction::Full;
  };

  input::SourceId source = input::kInvalidSourceId;
  input::Enum<Key, MouseButton, GamepadButton, GamepadAxis> control = Key{};
};

// An input that must read at least `threshold` for a binding to act (a modifier).
struct HeldInput {
  PhysicalInput input;
  float threshold = 0.5f;
};

struct Binding {
  PhysicalInput input;
  ControlId target = 0;
  std::vector<HeldInput> held;
  float deadZone = 0.0f;
  float scale = 1.0f;
  float threshold = 0.5f;
};

// Immutable once built; shared between its builder and every state that uses it.
struct BindingSet {
  std::vector<Binding> bindings;

  // Whether some binding takes its main input or a held input from the source.
  [[nodiscard]] bool references(input::SourceId source) const;
};
using SharedBindingSet = std::shared_ptr<const BindingSet>;

struct ControlChange {
  enum class Reason : uint8_t { Input = 0, Cancelled = 1 };
  ControlId control = 0;
  float previousValue = 0.0f;
  float value = 0.0f;
  Reason reason = Reason::Input;
};

struct MappingResult {
  std::vector<ControlId> targets;
  std::vector<ControlChange> changes;
};

using ProducerId = uint64_t;

class State {
 public:
  explicit State(SharedBindingSet set = nullptr);
  ~State();
  State(State&& other) noexcept;
  State& operator=(State&& other) noexcept;
  State(const State&) = delete;
  State& operator=(const State&) = delete;

  MappingResult process(const input::InputEvent& event);
  [[nodiscard]] float value(ControlId control) const;
  // Cancels everything, then takes the new set; the changes are the cancellation's.
  std::vector<ControlChange> set_bindings(SharedBindingSet set);
  std::vector<ControlChange> reset();
  [[nodiscard]] const SharedBindingSet& bindings() const;

  ProducerId add_producer();
  std::vector<ControlChange> set_value(ProducerId producer, ControlId control, float value);
  std::vector<ControlChange> clear_producer(ProducerId producer);
  std::vector<ControlChange> remove_producer(ProducerId producer);

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

}  // namespace doredo::binding
