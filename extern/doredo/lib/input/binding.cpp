// The control registry and the binding state: per-binding contributions kept up to date
// by the events of their inputs, combined per control with the producers' values.
#include "doredo/input/binding.hpp"

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <utility>

#include <absl/container/flat_hash_map.h>
#include <absl/strings/string_view.h>

namespace doredo::binding {
namespace {

// An id is the descriptor's position plus one: id 1 is controls[0]. That leaves 0 free to mean no
// control.
struct Registry {
  std::deque<ControlDescriptor> controls;  // a deque: descriptors never move
  absl::flat_hash_map<std::string, ControlId> byName;
};

Registry& registry() {
  // Built on first use, so controls can be registered from other static initialisers whatever
  // their order.
  static Registry instance;
  return instance;
}

enum class AddressType : uint8_t { None = 0, Key = 1, MouseButton = 2, GamepadButton = 3, GamepadAxis = 4 };

struct Address {
  AddressType type = AddressType::None;
  int64_t code = 0;
  bool operator==(const Address&) const = default;
};

// An axis address leaves out the direction, so one axis event reaches the bindings of both halves.
// When a stick jumps from 0.5 to -0.5, the positive half must fall to 0 as the negative one rises.
Address address_of(const PhysicalInput& input) {
  return input.control.match(
      [](const PhysicalInput::Key& k) {
        return Address{AddressType::Key, int64_t(k.scancode)};
      },
      [](const PhysicalInput::MouseButton& m) {
        return Address{AddressType::MouseButton, int64_t(m.button)};
      },
      [](const PhysicalInput::GamepadButton& b) {
        return Address{AddressType::GamepadButton, int64_t(b.button)};
      },
      [](const PhysicalInput::GamepadAxis& a) {
        return Address{AddressType::GamepadAxis, int64_t(a.axis)};
      });
}

// Whether the input is of the source and at the address (None: any input of the source).
bool matches(const PhysicalInput& input, input::SourceId source, const Address& at) {
  if (input.source != source) return false;
  return at.type == AddressType::None || address_of(input) == at;
}

// Held inputs count as well: pressing or releasing a modifier has to re-evaluate the bindings it
// gates, though their main input sent no event.
bool uses(const Binding& binding, input::SourceId source, const Address& at) {
  if (matches(binding.input, source, at)) return true;
  return std::any_of(binding.held.begin(), binding.held.end(),
                     [&](const HeldInput& held) { return matches(held.input, source, at); });
}

// An unregistered control has no descriptor and is therefore treated as an axis.
bool is_button(ControlId control) {
  const ControlDescriptor* descriptor = describe_control(control);
  return descriptor != nullptr && descriptor->kind == ControlKind::Button;
}

}  // namespace

// Registering a name again with the same kind returns the first id and ignores the rest of the new
// descriptor. An empty name, or a known name with another kind, gives 0.
ControlId register_control(const ControlDescriptor& descriptor) {
  if (descriptor.name.empty()) return 0;
  Registry& r = registry();
  if (const auto it = r.byName.find(descriptor.name); it != r.byName.end()) {
    return r.controls[it->second - 1].kind == descriptor.kind ? it->second : 0;
  }
  r.controls.push_back(descriptor);
  // The size after the push is the one-based id of the new entry.
  const ControlId id = r.controls.size();
  r.byName.emplace(descriptor.name, id);
  return id;
}

ControlId find_control(std::string_view name) {
  const Registry& r = registry();
  // Abseil's own string view: this build of it does not take the standard one.
  const auto it = r.byName.find(absl::string_view(name.data(), name.size()));
  return it != r.byName.end() ? it->second : 0;
}

// The pointer stays valid while further controls are registered, because the deque only grows at
// its end.
const ControlDescriptor* describe_control(ControlId id) {
  const Registry& r = registry();
  if (id == 0 || id > r.controls.size()) return nullptr;
  return &r.controls[id - 1];
}

bool BindingSet::references(input::SourceId source) const {
  return std::any_of(bindings.begin(), bindings.end(), [&](const Binding& b) { return uses(b, source, Address{}); });
}

// Two rules hold between calls: contributions runs parallel to the bindings of the set, index by
// index, and values lists only controls that are not at 0, so a missing entry reads as 0.
struct State::Impl {
  SharedBindingSet set;
  absl::flat_hash_map<input::SourceId, input::SourceState> admitted;
  std::vector<float> contributions;
  absl::flat_hash_map<ControlId, float> values;
  std::map<ProducerId, absl::flat_hash_map<ControlId, float>> producers;
  ProducerId nextProducer = 1;

  // Leaves values alone, so on a state in use cancel_all() has to run first, or controls would
  // keep values that no binding supports.
  void assign(SharedBindingSet next) {
    set = std::move(next);
    contributions.assign(set != nullptr ? set->bindings.size() : 0, 0.0f);
  }

  float input_value(const PhysicalInput& input) const {
    // A source that has sent nothing yet, or was disconnected, reads as fully released.
    const auto it = admitted.find(input.source);
    if (it == admitted.end()) return 0.0f;
    const input::SourceState& state = it->second;
    return input.control.match(
        [&](const PhysicalInput::Key& k) { return state.key(k.scancode) ? 1.0f : 0.0f; },
        [&](const PhysicalInput::MouseButton& m) { return state.mouse_button(m.button) ? 1.0f : 0.0f; },
        [&](const PhysicalInput::GamepadButton& b) { return state.button(b.button) ? 1.0f : 0.0f; },
        [&](const PhysicalInput::GamepadAxis& a) {
          if (a.axis < 0 || a.axis >= 6) return 0.0f;
          const float v = state.axis(a.axis);
          // A half axis yields a magnitude: at -0.7 the negative half gives 0.7, the positive half
          // 0, and an undirected binding -0.7.
          switch (a.direction) {
            case Direction::Positive: return v > 0.0f ? v : 0.0f;
            case Direction::Negative: return v < 0.0f ? -v : 0.0f;
            default: return v;
          }
        });
  }

  float contribution(const Binding& binding) const {
    if (binding.target == 0) return 0.0f;
    // Every held input has to reach its own threshold; one that falls short silences the whole
    // binding.
    for (const HeldInput& held : binding.held) {
      if (input_value(held.input) < held.threshold) return 0.0f;
    }
    float v = input_value(binding.input);
    // The dead zone cuts off without rescaling the rest: with 0.2, an input of 0.2 becomes 0 while
    // 0.21 stays 0.21.
    if (std::fabs(v) <= binding.deadZone) v = 0.0f;
    // The test against 0 keeps an idle input from pressing the button when the threshold is 0.
    // Scale plays no part for buttons.
    if (is_button(binding.target)) return v >= binding.threshold && v != 0.0f ? 1.0f : 0.0f;
    return std::clamp(v * binding.scale, -1.0f, 1.0f);
  }

  // A button is down if one binding presses it or one producer supplies at least 0.5. An axis adds
  // up its shares and is clamped only at the end, so 0.9, 0.9 and -1 give 0.8 in whatever order
  // they come.
  float aggregate(ControlId control) const {
    const std::vector<Binding>* bindings = set != nullptr ? &set->bindings : nullptr;
    if (is_button(control)) {
      if (bindings != nullptr) {
        for (size_t i = 0; i < bindings->size(); ++i) {
          if ((*bindings)[i].target == control && contributions[i] != 0.0f) return 1.0f;
        }
      }
      for (const auto& [id, produced] : producers) {
        const auto it = produced.find(control);
        if (it != produced.end() && it->second >= 0.5f) return 1.0f;
      }
      return 0.0f;
    }
    float sum = 0.0f;
    if (bindings != nullptr) {
      for (size_t i = 0; i < bindings->size(); ++i) {
        if ((*bindings)[i].target == control) sum += contributions[i];
      }
    }
    for (const auto& [id, produced] : producers) {
      const auto it = produced.find(control);
      if (it != produced.end()) sum += it->second;
    }
    return std::clamp(sum, -1.0f, 1.0f);
  }

  // Call this after the contributions or producer values have been updated, since it compares the
  // fresh aggregate with the stored value. A control listed twice is reported once: the second
  // time, both already agree.
  void refresh(const std::vector<ControlId>& controls, ControlChange::Reason reason, std::vector<ControlChange>& out) {
    for (const ControlId control : controls) {
      const auto it = values.find(control);
      const float previous = it != values.end() ? it->second : 0.0f;
      const float next = aggregate(control);
      if (previous == next) continue;
      // Dropping zeros keeps values limited to active controls, which cancel_all() relies on to
      // report just those.
      if (next == 0.0f) {
        values.erase(control);
      } else {
        values[control] = next;
      }
      out.push_back(ControlChange{control, previous, next, reason});
    }
  }

  // Releases everything but keeps the binding set and the producers' ids. As the sources' states
  // are forgotten, a key still held down counts as up until a fresh press; its repeats do not
  // bring it back.
  std::vector<ControlChange> cancel_all() {
    std::vector<ControlChange> out;
    admitted.clear();
    std::fill(contributions.begin(), contributions.end(), 0.0f);
    for (auto& [id, produced] : producers) produced.clear();
    for (const auto& [control, value] : values) {
      out.push_back(ControlChange{control, value, 0.0f, ControlChange::Reason::Cancelled});
    }
    values.clear();
    return out;
  }
};

State::State(SharedBindingSet set) : m_impl(std::make_unique<Impl>()) { m_impl->assign(std::move(set)); }
State::~State() = default;
State::State(State&& other) noexcept = default;
State& State::operator=(State&& other) noexcept = default;

// The order matters: the targets are collected, the event is folded into its source's state, the
// contributions are recomputed from that state, and the controls are refreshed last.
MappingResult State::process(const input::InputEvent& event) {
  Impl& s = *m_impl;
  MappingResult result;
  const input::SourceId source = event.source.id;
  // Stays at None for cancellation and disconnection, which makes it match every input of the
  // source.
  Address at;
  auto reason = ControlChange::Reason::Input;
  bool apply = true;
  bool collectTargets = true;
  if (const auto* key = event.payload.get_if<input::KeyChanged>()) {
    at = {AddressType::Key, int64_t(key->scancode)};
  } else if (const auto* button = event.payload.get_if<input::ButtonChanged>()) {
    at = {AddressType::GamepadButton, int64_t(button->button)};
  } else if (const auto* axis = event.payload.get_if<input::AxisChanged>()) {
    at = {AddressType::GamepadAxis, int64_t(axis->axis)};
  } else if (const auto* pointer = event.payload.get_if<input::PointerChanged>()) {
    const bool press =
        pointer->phase == input::PointerChanged::Phase::Down || pointer->phase == input::PointerChanged::Phase::Up;
    // Pointer movement and pointers other than a mouse end here, before they could create a state
    // for their source.
    if (event.source.kind != input::InputSource::Kind::Mouse || pointer->button == 0 || !press) return result;
    at = {AddressType::MouseButton, int64_t(pointer->button)};
  } else if (event.payload.is<input::Cancelled>()) {
    reason = ControlChange::Reason::Cancelled;
    collectTargets = false;
  } else if (const auto* changed = event.payload.get_if<input::SourceChanged>()) {
    if (changed->change != input::SourceChanged::Change::Disconnected) return result;
    // With the state gone, all inputs of the source read 0 below. The event must not be applied
    // afterwards, as the lookup there would create the entry again.
    s.admitted.erase(source);
    reason = ControlChange::Reason::Cancelled;
    collectTargets = false;
    apply = false;
  } else {
    return result;
  }

  const std::vector<Binding>* bindings = s.set != nullptr ? &s.set->bindings : nullptr;
  if (collectTargets && bindings != nullptr) {
    // Targets name the controls the event addresses, even if no value changes, as with a key whose
    // modifier is not held or a key repeat. Each is listed once, in binding order.
    for (const Binding& binding : *bindings) {
      if (binding.target == 0 || !uses(binding, source, at)) continue;
      if (std::find(result.targets.begin(), result.targets.end(), binding.target) == result.targets.end()) {
        result.targets.push_back(binding.target);
      }
    }
  }
  // The first event of a source creates its state here. This has to precede the loop, which reads
  // the inputs back from it.
  if (apply) s.admitted[source].apply(event);
  std::vector<ControlId> noted;
  if (bindings != nullptr) {
    for (size_t i = 0; i < bindings->size(); ++i) {
      const Binding& binding = (*bindings)[i];
      if (!uses(binding, source, at)) continue;
      const float next = s.contribution(binding);
      // A NaN never equals itself, so it is always noted.
      if (next == s.contributions[i]) continue;
      s.contributions[i] = next;
      noted.push_back(binding.target);
    }
  }
  // Refreshing after the loop hides intermediate values. If two half-axis bindings drive one
  // control, a jump from 0.5 to -0.5 is one change, not a stop at 0 in between.
  s.refresh(noted, reason, result.changes);
  return result;
}

float State::value(ControlId control) const {
  const auto it = m_impl->values.find(control);
  return it != m_impl->values.end() ? it->second : 0.0f;
}

// The old set is cancelled before the new one is installed, so the changes returned are the
// releases of all active controls, and the new set starts at 0.
std::vector<ControlChange> State::set_bindings(SharedBindingSet set) {
  std::vector<ControlChange> changes = m_impl->cancel_all();
  m_impl->assign(std::move(set));
  return changes;
}

std::vector<ControlChange> State::reset() { return m_impl->cancel_all(); }

const SharedBindingSet& State::bindings() const { return m_impl->set; }

// Ids count upwards and are not reused after a removal, so a stale id finds no producer.
ProducerId State::add_producer() {
  const ProducerId id = m_impl->nextProducer++;
  m_impl->producers.emplace(id, absl::flat_hash_map<ControlId, float>{});
  return id;
}

// The value is stored unclamped, and a change is reported only if the combined value moves: adding
// 0.4 to an axis already at 1 reports nothing. Control 0 and unknown producers are ignored.
std::vector<ControlChange> State::set_value(ProducerId producer, ControlId control, float value) {
  std::vector<ControlChange> out;
  const auto it = m_impl->producers.find(producer);
  if (it == m_impl->producers.end() || control == 0) return out;
  if (value == 0.0f) {
    it->second.erase(control);
  } else {
    it->second[control] = value;
  }
  m_impl->refresh({control}, ControlChange::Reason::Input, out);
  return out;
}

std::vector<ControlChange> State::clear_producer(ProducerId producer) {
  std::vector<ControlChange> out;
  const auto it = m_impl->producers.find(producer);
  if (it == m_impl->producers.end()) return out;
  std::vector<ControlId> controls;
  // The controls are noted before the values are cleared, because the refresh needs the list and
  // must see the cleared state.
  for (const auto& [control, value] : it->second) controls.push_back(control);
  it->second.clear();
  m_impl->refresh(controls, ControlChange::Reason::Input, out);
  return out;
}

// Unlike clearing, this retires the id too and reports the changes as cancelled.
std::vector<ControlChange> State::remove_producer(ProducerId producer) {
  std::vector<ControlChange> out;
  const auto it = m_impl->producers.find(producer);
  if (it == m_impl->producers.end()) return out;
  std::vector<ControlId> controls;
  for (const auto& [control, value] : it->second) controls.push_back(control);
  m_impl->producers.erase(it);
  m_impl->refresh(controls, ControlChange::Reason::Cancelled, out);
  return out;
}

}  // namespace doredo::binding
