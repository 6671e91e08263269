// The pad adapter: the pad's controls, the binding set of each port, the router layer that
// feeds them, and the read of one port.
#include "doredo/input/pad.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>

#include "doredo/input/gamepad.hpp"
#include "doredo/input/pad_keyboard.hpp"
#include "doredo/input/pad_mapping.hpp"
#include "doredo/input/router.hpp"

namespace doredo::pad {
namespace {

using binding::Binding;
using binding::ControlId;
using binding::Direction;
using binding::PhysicalInput;

// Ties a button that the console controller lacks to its control name, its SDL button and its bit
// in PADStatus.extButton.
struct ExtButton {
  const char* name;
  SDL_GamepadButton button;
  uint32_t bit;
};

// The position in this table is also the index into Controls::ext, and loops here rely on the
// length 15. The bits run on from PAD_BUTTON_START (0x1000): entry i has 0x2000 << i, so entry 14
// has 0x8000000.
constexpr ExtButton kExtButtons[15] = {
    {"doredo.pad.ext.back", SDL_GAMEPAD_BUTTON_BACK, 0x2000},
    {"doredo.pad.ext.guide", SDL_GAMEPAD_BUTTON_GUIDE, 0x4000},
    {"doredo.pad.ext.misc1", SDL_GAMEPAD_BUTTON_MISC1, 0x8000},
    {"doredo.pad.ext.misc2", SDL_GAMEPAD_BUTTON_MISC2, 0x10000},
    {"doredo.pad.ext.misc3", SDL_GAMEPAD_BUTTON_MISC3, 0x20000},
    {"doredo.pad.ext.misc4", SDL_GAMEPAD_BUTTON_MISC4, 0x40000},
    {"doredo.pad.ext.misc5", SDL_GAMEPAD_BUTTON_MISC5, 0x80000},
    {"doredo.pad.ext.misc6", SDL_GAMEPAD_BUTTON_MISC6, 0x100000},
    {"doredo.pad.ext.right_paddle1", SDL_GAMEPAD_BUTTON_RIGHT_PADDLE1, 0x200000},
    {"doredo.pad.ext.left_paddle1", SDL_GAMEPAD_BUTTON_LEFT_PADDLE1, 0x400000},
    {"doredo.pad.ext.right_paddle2", SDL_GAMEPAD_BUTTON_RIGHT_PADDLE2, 0x800000},
    {"doredo.pad.ext.left_paddle2", SDL_GAMEPAD_BUTTON_LEFT_PADDLE2, 0x1000000},
    {"doredo.pad.ext.right_stick", SDL_GAMEPAD_BUTTON_RIGHT_STICK, 0x2000000},
    {"doredo.pad.ext.left_stick", SDL_GAMEPAD_BUTTON_LEFT_STICK, 0x4000000},
    {"doredo.pad.ext.touchpad", SDL_GAMEPAD_BUTTON_TOUCHPAD, 0x8000000},
};

// The twelve PAD button bits with their controls, in the order of the controls' ids.
struct ButtonControl {
  uint16_t bit;
  // A pointer to member lets this table be constexpr although the control ids exist only once
  // controls() has registered them.
  ControlId Controls::*member;
};
constexpr ButtonControl kButtons[12] = {
    {PAD_BUTTON_A, &Controls::a},       {PAD_BUTTON_B, &Controls::b},       {PAD_BUTTON_X, &Controls::x},
    {PAD_BUTTON_Y, &Controls::y},       {PAD_TRIGGER_Z, &Controls::z},      {PAD_BUTTON_START, &Controls::start},
    {PAD_TRIGGER_L, &Controls::l},      {PAD_TRIGGER_R, &Controls::r},      {PAD_BUTTON_UP, &Controls::up},
    {PAD_BUTTON_DOWN, &Controls::down}, {PAD_BUTTON_LEFT, &Controls::left}, {PAD_BUTTON_RIGHT, &Controls::right},
};

// Where a console axis direction leads: two opposite directions share one control and differ in
// the sign of the scale. Control 0 means there is no such direction.
struct AxisTarget {
  ControlId control = 0;
  float scale = 0.0f;
  float deadZone = 0.0f;
};

AxisTarget axis_target(uint32_t padAxis, float stickDeadZone, float substickDeadZone) {
  const Controls& c = controls();
  switch (padAxis) {
    case 0: return {c.leftX, 1.0f, stickDeadZone};
    case 1: return {c.leftX, -1.0f, stickDeadZone};
    case 2: return {c.leftY, 1.0f, stickDeadZone};
    case 3: return {c.leftY, -1.0f, stickDeadZone};
    case 4: return {c.rightX, 1.0f, substickDeadZone};
    case 5: return {c.rightX, -1.0f, substickDeadZone};
    case 6: return {c.rightY, 1.0f, substickDeadZone};
    case 7: return {c.rightY, -1.0f, substickDeadZone};
    // Triggers get no dead zone here; their activation zones matter only for the emulated trigger
    // buttons in resolve.
    case 8: return {c.triggerL, 1.0f, 0.0f};
    case 9: return {c.triggerR, 1.0f, 0.0f};
    default: return {};
  }
}

// A snapshot of all that decides a port's bindings. PortState::sync builds a new one and resolves
// again only when it differs from the last, so anything new that resolve depends on must be added
// here and to operator==. The arrays start zeroed so that unused records compare equal.
struct PortInputs {
  input::SourceId controller = 0;
  bool keyboardActive = false;
  PADButtonMapping buttons[12]{};
  PADAxisMapping axes[10]{};
  PADDeadZones deadZones{};
  PADKeyButtonBinding keys[12]{};
  PADKeyAxisBinding keyAxes[10]{};
  // Stands for the action list in the comparison: set_action_bindings raises the port's counter,
  // so the lists themselves need not be compared.
  uint64_t actionGeneration = 0;

  bool operator==(const PortInputs& o) const {
    // The mapping records are compared as raw bytes, their padding included, so a difference in
    // the padding alone also counts as a change and causes a rebuild.
    return controller == o.controller && keyboardActive == o.keyboardActive &&
           std::memcmp(buttons, o.buttons, sizeof buttons) == 0 && std::memcmp(axes, o.axes, sizeof axes) == 0 &&
           deadZones.emulateTriggers == o.deadZones.emulateTriggers &&
           deadZones.useDeadzones == o.deadZones.useDeadzones && deadZones.stickDeadZone == o.deadZones.stickDeadZone &&
           deadZones.substickDeadZone == o.deadZones.substickDeadZone &&
           deadZones.leftTriggerActivationZone == o.deadZones.leftTriggerActivationZone &&
           deadZones.rightTriggerActivationZone == o.deadZones.rightTriggerActivationZone &&
           std::memcmp(keys, o.keys, sizeof keys) == 0 && std::memcmp(keyAxes, o.keyAxes, sizeof keyAxes) == 0 &&
           actionGeneration == o.actionGeneration;
  }

  binding::SharedBindingSet resolve(const std::vector<Binding>& actions) const;
};

Binding make(PhysicalInput input, ControlId target, float scale, float deadZone, float threshold) {
  Binding b;
  b.input = input;
  b.target = target;
  b.scale = scale;
  b.deadZone = deadZone;
  b.threshold = threshold;
  return b;
}

// SDL gamepad buttons 0 to 25. The 64-bit parameter keeps the unsigned "none" value 0xFFFFFFFF at
// 4294967295, which fails the test, and also takes the signed -1 of an axis record.
bool valid_button(int64_t b) { return b >= 0 && b <= 25; }

// The physical input of a console axis mapping: its SDL axis in the mapping's direction,
// else its SDL button; none when neither is valid.
std::optional<PhysicalInput> axis_input(input::SourceId controller, const PADAxisMapping& m) {
  if (m.nativeAxis.nativeAxis >= 0 && m.nativeAxis.nativeAxis <= 5) {
    return PhysicalInput{
        controller, PhysicalInput::GamepadAxis{SDL_GamepadAxis(m.nativeAxis.nativeAxis),
                                               m.nativeAxis.sign == -1 ? Direction::Negative : Direction::Positive}};
  }
  if (valid_button(m.nativeButton)) {
    return PhysicalInput{controller, PhysicalInput::GamepadButton{SDL_GamepadButton(m.nativeButton)}};
  }
  return std::nullopt;
}

// A key record's input: a key of the keyboard, or (-2..-6) a mouse button of the mouse.
std::optional<PhysicalInput> key_input(int32_t scancode) {
  if (scancode >= 0 && scancode <= 511) {
    return PhysicalInput{input::keyboard_source().id, PhysicalInput::Key{SDL_Scancode(scancode)}};
  }
  if (scancode >= -6 && scancode <= -2) {
    // The complement turns the code into SDL's button number: ~(-2) is 1 and ~(-6) is 5.
    return PhysicalInput{input::mouse_source().id, PhysicalInput::MouseButton{uint8_t(~scancode)}};
  }
  return std::nullopt;
}

// Builds the port's full binding list from the snapshot: controller buttons, axes, emulated
// trigger buttons and extra buttons, then keys, then the actions. Records with an unknown target
// or no valid input are left out. It changes nothing but the new set, so controller_binding_set
// can use it without a port.
binding::SharedBindingSet PortInputs::resolve(const std::vector<Binding>& actions) const {
  auto set = std::make_shared<binding::BindingSet>();
  std::vector<Binding>& out = set->bindings;
  const Controls& c = controls();
  if (controller != 0) {
    // These record whether a real button already drives L or R. They are set only after the record
    // has passed the checks, so a trigger mapped to no button still counts as not made and can be
    // emulated.
    bool madeL = false, madeR = false;
    for (const PADButtonMapping& m : buttons) {
      const ControlId target = control_for_button(m.padButton);
      if (target == 0 || !valid_button(int64_t(m.nativeButton))) continue;
      out.push_back(
          make({controller, PhysicalInput::GamepadButton{SDL_GamepadButton(m.nativeButton)}}, target, 1, 0, 0.5f));
      madeL = madeL || m.padButton == PAD_TRIGGER_L;
      madeR = madeR || m.padButton == PAD_TRIGGER_R;
    }
    // Dead zones are stored in SDL axis units and become fractions of full travel: 8000 gives
    // about 0.244.
    const float stickDead = deadZones.useDeadzones ? float(deadZones.stickDeadZone) / 32767.0f : 0.0f;
    const float substickDead = deadZones.useDeadzones ? float(deadZones.substickDeadZone) / 32767.0f : 0.0f;
    for (const PADAxisMapping& m : axes) {
      const AxisTarget target = axis_target(m.padAxis, stickDead, substickDead);
      if (target.control == 0) continue;
      const std::optional<PhysicalInput> in = axis_input(controller, m);
      if (!in) continue;
      // A dead zone makes sense only for an analog input, so a direction driven by a button gets
      // 0.
      const float dead = in->control.is<PhysicalInput::GamepadAxis>() ? target.deadZone : 0.0f;
      out.push_back(make(*in, target.control, target.scale, dead, 0.5f));
    }
    if (deadZones.emulateTriggers) {
      // Presses the digital trigger button from the axis that drives the analog trigger, unless a
      // real button does so already. Only the first record for that console axis is looked at,
      // even if it turns out to have no valid input.
      const auto emulate = [&](bool made, PADAxis padAxis, ControlId button, uint16_t zone) {
        if (made) return;
        for (const PADAxisMapping& m : axes) {
          if (m.padAxis != padAxis) continue;
          if (const std::optional<PhysicalInput> in = axis_input(controller, m)) {
            // The threshold lies one axis unit above the zone: 9999 gives 10000 / 32767, about
            // 0.305. The clamp holds large zones at full travel, since 65535 would otherwise give
            // about 2, a value beyond the axis's range.
            const float threshold = std::clamp((float(zone) + 1.0f) / 32767.0f, 1.0f / 32767.0f, 1.0f);
            out.push_back(make(*in, button, 1, 0, threshold));
          }
          return;
        }
      };
      // Axes 8 and 9 are the left and right trigger in the console's numbering, the same as in
      // axis_target.
      emulate(madeL, 8, c.l, deadZones.leftTriggerActivationZone);
      emulate(madeR, 9, c.r, deadZones.rightTriggerActivationZone);
    }
    // The extra buttons have no mapping record: each is bound straight to the SDL button of its
    // table entry.
    for (size_t i = 0; i < 15; ++i) {
      out.push_back(make({controller, PhysicalInput::GamepadButton{kExtButtons[i].button}}, c.ext[i], 1, 0, 0.5f));
    }
  }
  // The test is needed because zeroed records are not empty ones: scancode 0 passes key_input, and
  // axis 0 means left stick X+.
  if (keyboardActive) {
    for (const PADKeyButtonBinding& k : keys) {
      const ControlId target = control_for_button(k.padButton);
      const std::optional<PhysicalInput> in = key_input(k.scancode);
      if (target != 0 && in) out.push_back(make(*in, target, 1, 0, 0.5f));
    }
    for (const PADKeyAxisBinding& k : keyAxes) {
      // Key axes take no dead zone, and the record's influence is not used: a key pushes its
      // direction with the full scale of 1 or -1.
      const AxisTarget target = axis_target(k.padAxis, 0, 0);
      const std::optional<PhysicalInput> in = key_input(k.scancode);
      if (target.control != 0 && in) out.push_back(make(*in, target.control, target.scale, 0, 0.5f));
    }
  }
  // Replaces the source of an action's input with this port's own: keyboard or mouse while the
  // port's keyboard bindings are in use, the controller for every other kind. A source of 0 means
  // the port has no such device, and the action is dropped.
  const auto source_for = [&](PhysicalInput& in) {
    in.source = in.control.match(
        [&](const PhysicalInput::Key&) { return keyboardActive ? input::keyboard_source().id : 0; },
        [&](const PhysicalInput::MouseButton&) { return keyboardActive ? input::mouse_source().id : 0; },
        [&](const auto&) { return controller; });
    return in.source != 0;
  };
  // Taken by value, because source_for rewrites the sources; the port's stored list stays as it
  // was given for the next resolve.
  for (Binding action : actions) {
    bool ok = source_for(action.input);
    // An action is kept only if its main input and all its held inputs have a source. The call
    // stands before `&& ok` so that it runs for every held input.
    for (binding::HeldInput& held : action.held) ok = source_for(held.input) && ok;
    if (ok) out.push_back(std::move(action));
  }
  return set;
}

// What one port keeps between reads: the last snapshot and the set made from it, the control
// values, the action list, and the virtual pad with its producer.
struct PortState {
  PortInputs inputs;
  // False until the first sync. Without it, a port with no controller, keyboard or actions would
  // match the default snapshot at once, and its set would stay null.
  bool built = false;
  binding::SharedBindingSet set;
  binding::State gameplay;
  std::vector<Binding> actions;
  uint64_t actionGeneration = 0;
  binding::ProducerId virtualProducer = 0;
  std::optional<PADStatus> virtualStatus;
  // Stays true from any cancelled change until consume_cancellation reads it, so one that happens
  // between two queries is not lost.
  bool cancelled = false;

  void note(const std::vector<binding::ControlChange>& changes) {
    for (const binding::ControlChange& change : changes) {
      if (change.reason == binding::ControlChange::Reason::Cancelled) cancelled = true;
    }
  }

  // Brings the port up to date with its controller, mapping and keyboard. The functions that use a
  // port's bindings call it first, so mapping changes need no notification and take effect at the
  // next event or query.
  void sync(uint32_t port) {
    PortInputs fresh;
    fresh.actionGeneration = actionGeneration;
    if (gamepad::GameController* c = gamepad::get_controller_for_player(port)) {
      // Must come before the copies below, which would otherwise take the tables as they were
      // before the mapping file was read.
      detail::ensure_mapping_loaded(c);
      fresh.controller = input::source_for_gamepad(SDL_JoystickID(gamepad::get_instance_for_player(port)));
      std::memcpy(fresh.buttons, c->m_buttonMapping, sizeof fresh.buttons);
      std::memcpy(fresh.axes, c->m_axisMapping, sizeof fresh.axes);
      fresh.deadZones = c->m_deadZones;
    }
    const PADKeyboardState& keys = detail::keyboard_state(port);
    fresh.keyboardActive = keys.m_mappingsSet;
    if (fresh.keyboardActive) {
      std::memcpy(fresh.keys, keys.m_buttonMapping, sizeof fresh.keys);
      std::memcpy(fresh.keyAxes, keys.m_axisMapping, sizeof fresh.keyAxes);
    }
    // Most calls should end here: set_bindings can cancel held controls, so it is called only for
    // a real change.
    if (built && fresh == inputs) return;
    inputs = fresh;
    built = true;
    set = inputs.resolve(actions);
    // Changing the bindings can itself cancel controls, and those changes count like the ones
    // caused by events.
    note(gameplay.set_bindings(set));
  }
};

std::array<PortState, 4> g_ports;
input::LayerId g_layer = 0;
bool g_blocked = false;

// Offers each event to all four ports, since several may use the same keyboard, and only those
// whose set names the event's source process it. Syncing first lets a changed mapping apply to
// this very event. The event always passes on to the layers below.
input::EventResult on_event(const input::InputEvent& event, void*) {
  for (uint32_t port = 0; port < 4; ++port) {
    PortState& p = g_ports[port];
    p.sync(port);
    if (p.set != nullptr && p.set->references(event.source.id)) p.note(p.gameplay.process(event).changes);
  }
  return input::EventResult::Pass;
}

// A control's value in bytes: sticks -127..127, triggers 0..255, halves away from zero. A
// value that is not a number (a producer may store one) reads as 0.
int to_byte(float value, float scale, int low, int high) {
  if (!std::isfinite(value)) return 0;
  // lround rounds halves away from zero: 0.5 * 127 is 63.5 and gives 64, and -0.5 gives -64. The
  // clamp then holds values beyond full travel at the limits.
  return int(std::clamp(std::lround(value * scale), long(low), long(high)));
}

}  // namespace

const Controls& controls() {
  // Registers the controls on the first call and returns the same ids from then on, so no separate
  // setup has to run before it.
  static const Controls instance = [] {
    Controls c;
    const auto button = [](const char* name) {
      return binding::register_control({name, binding::ControlKind::Button});
    };
    const auto axis = [](const char* name) { return binding::register_control({name, binding::ControlKind::Axis}); };
    c.a = button("doredo.pad.a");
    c.b = button("doredo.pad.b");
    c.x = button("doredo.pad.x");
    c.y = button("doredo.pad.y");
    c.z = button("doredo.pad.z");
    c.start = button("doredo.pad.start");
    c.l = button("doredo.pad.l");
    c.r = button("doredo.pad.r");
    c.up = button("doredo.pad.up");
    c.down = button("doredo.pad.down");
    c.left = button("doredo.pad.left");
    c.right = button("doredo.pad.right");
    c.leftX = axis("doredo.pad.left_x");
    c.leftY = axis("doredo.pad.left_y");
    c.rightX = axis("doredo.pad.right_x");
    c.rightY = axis("doredo.pad.right_y");
    c.triggerL = axis("doredo.pad.trigger_l");
    c.triggerR = axis("doredo.pad.trigger_r");
    for (size_t i = 0; i < 15; ++i) c.ext[i] = button(kExtButtons[i].name);
    return c;
  }();
  return instance;
}

ControlId control_for_button(uint16_t bit) {
  for (const ButtonControl& b : kButtons) {
    // Needs an exact match: a mask of two buttons finds nothing. The result 0 means no control,
    // which resolve uses to skip a record.
    if (b.bit == bit) return controls().*b.member;
  }
  return 0;
}

ControlId control_for_ext_button(uint32_t bit) {
  for (size_t i = 0; i < 15; ++i) {
    if (kExtButtons[i].bit == bit) return controls().ext[i];
  }
  return 0;
}

void set_action_bindings(uint32_t port, std::vector<Binding> bindings) {
  if (port > 3) return;
  g_ports[port].actions = std::move(bindings);
  // The new list takes effect at the port's next sync, which sees that this counter differs from
  // its snapshot.
  ++g_ports[port].actionGeneration;
}

binding::SharedBindingSet binding_set(uint32_t port) {
  // An invalid port gives an empty set rather than null; for a valid one, sync has always made a
  // set.
  if (port > 3) return std::make_shared<binding::BindingSet>();
  g_ports[port].sync(port);
  return g_ports[port].set;
}

// The bindings a controller would have by itself, without keyboard or actions and whether or not
// it has a port. Nothing is loaded or stored: while the controller's mapping has not been read,
// the default tables stand in for it.
binding::SharedBindingSet controller_binding_set(input::SourceId source) {
  const gamepad::GameController* c = gamepad::find_controller(input::gamepad_for_source(source));
  if (c == nullptr || source == 0) return std::make_shared<binding::BindingSet>();
  PortInputs inputs;
  inputs.controller = source;
  const PADButtonMapping* buttons = c->m_mappingLoaded ? c->m_buttonMapping : detail::default_buttons(*c);
  const PADAxisMapping* axes = c->m_mappingLoaded ? c->m_axisMapping : detail::default_axes();
  std::memcpy(inputs.buttons, buttons, sizeof inputs.buttons);
  std::memcpy(inputs.axes, axes, sizeof inputs.axes);
  inputs.deadZones = c->m_deadZones;
  return inputs.resolve({});
}

namespace detail {

bool g_virtualExclusive = false;

void initialize() {
  // A second call does nothing, so the layer is registered once and its id stays valid for
  // set_blocked.
  if (g_layer != 0) return;
  input::LayerDescriptor d;
  d.label = "doredo.pad";
  // captured() asks for claims above priority 0, so the two numbers must be changed together.
  d.priority = 0;
  d.onEvent = &on_event;
  d.enabled = true;
  g_layer = input::register_layer(d);
}

// Fills the status of one port, or returns false with it untouched when the port has no
// controller, keyboard or virtual pad. The port must be 0 to 3. Button bits are added with `|=` in
// the normal path, so the caller must pass a status whose button words are zero. The fields err,
// analogA and analogB are not written.
bool read(uint32_t port, PADStatus& status) {
  PortState& p = g_ports[port];
  p.sync(port);
  // In exclusive mode the virtual pad replaces the real inputs and its stick values are passed on
  // unchanged. This comes before the test of g_blocked, so blocking does not affect it.
  if (g_virtualExclusive && p.virtualStatus) {
    const PADStatus& v = *p.virtualStatus;
    status.button = v.button;
    status.stickX = v.stickX;
    status.stickY = v.stickY;
    status.substickX = v.substickX;
    status.substickY = v.substickY;
    status.extButton = v.extButton;
    // A pressed L or R button reports 180 on its analog trigger, whatever the analog value is; the
    // normal path ends with the same rule.
    status.triggerLeft = (v.button & PAD_TRIGGER_L) != 0 ? 180 : v.triggerLeft;
    status.triggerRight = (v.button & PAD_TRIGGER_R) != 0 ? 180 : v.triggerRight;
    return true;
  }
  // Made at the first read that needs it and then kept for the port, so the virtual pad's values
  // stay apart from those of the real inputs.
  if (p.virtualProducer == 0) p.virtualProducer = p.gameplay.add_producer();
  const Controls& c = controls();
  if (!p.virtualStatus) {
    // Removing the virtual pad releases what it held without counting as a cancellation, unlike
    // the blocked case below.
    p.gameplay.clear_producer(p.virtualProducer);
  } else if (g_blocked) {
    // Only the first blocked read that really takes something away yields changes, so a pad that
    // held nothing sets no cancellation.
    if (!p.gameplay.clear_producer(p.virtualProducer).empty()) p.cancelled = true;
  } else {
    const PADStatus& v = *p.virtualStatus;
    for (const ButtonControl& b : kButtons) {
      p.gameplay.set_value(p.virtualProducer, c.*b.member, (v.button & b.bit) != 0 ? 1.0f : 0.0f);
    }
    for (size_t i = 0; i < 15; ++i) {
      p.gameplay.set_value(p.virtualProducer, c.ext[i], (v.extButton & kExtButtons[i].bit) != 0 ? 1.0f : 0.0f);
    }
    // to_byte turns this back into the same number: 64 / 127 * 127 rounds to 64. A stick at -128
    // gives about -1.008 and comes back as -127.
    p.gameplay.set_value(p.virtualProducer, c.leftX, float(v.stickX) / 127.0f);
    p.gameplay.set_value(p.virtualProducer, c.leftY, float(v.stickY) / 127.0f);
    p.gameplay.set_value(p.virtualProducer, c.rightX, float(v.substickX) / 127.0f);
    p.gameplay.set_value(p.virtualProducer, c.rightY, float(v.substickY) / 127.0f);
    p.gameplay.set_value(p.virtualProducer, c.triggerL, float(v.triggerLeft) / 255.0f);
    p.gameplay.set_value(p.virtualProducer, c.triggerR, float(v.triggerRight) / 255.0f);
  }
  // Tested after the producer was updated, so a virtual pad that has just been removed is cleared
  // even when the port then reports no controller.
  if (gamepad::get_controller_for_player(port) == nullptr && !p.inputs.keyboardActive && !p.virtualStatus) {
    return false;
  }
  for (const ButtonControl& b : kButtons) {
    if (p.gameplay.value(c.*b.member) >= 0.5f) status.button |= b.bit;
  }
  for (size_t i = 0; i < 15; ++i) {
    if (p.gameplay.value(c.ext[i]) >= 0.5f) status.extButton |= kExtButtons[i].bit;
  }
  status.stickX = int8_t(to_byte(p.gameplay.value(c.leftX), 127.0f, -127, 127));
  status.stickY = int8_t(to_byte(p.gameplay.value(c.leftY), 127.0f, -127, 127));
  status.substickX = int8_t(to_byte(p.gameplay.value(c.rightX), 127.0f, -127, 127));
  status.substickY = int8_t(to_byte(p.gameplay.value(c.rightY), 127.0f, -127, 127));
  status.triggerLeft = uint8_t(to_byte(p.gameplay.value(c.triggerL), 255.0f, 0, 255));
  status.triggerRight = uint8_t(to_byte(p.gameplay.value(c.triggerR), 255.0f, 0, 255));
  // Comes after the analog values are written, because it overrides them: with L pressed and the
  // trigger at 40, the result is 180.
  if ((status.button & PAD_TRIGGER_L) != 0) status.triggerLeft = 180;
  if ((status.button & PAD_TRIGGER_R) != 0) status.triggerRight = 180;
  return true;
}

void set_virtual_status(uint32_t port, const PADStatus* status) {
  if (port > 3) return;
  if (status != nullptr) {
    // The status is copied, so the caller's record need not outlive the call. The next read feeds
    // it to the controls.
    g_ports[port].virtualStatus = *status;
  } else {
    g_ports[port].virtualStatus.reset();
  }
}

bool has_virtual_status(uint32_t port) { return port <= 3 && g_ports[port].virtualStatus.has_value(); }

void set_blocked(bool blocked) {
  g_blocked = blocked;
  // Disabling the layer makes the router cancel what it holds, which on_event notes for the ports.
  // The flag is needed as well because the virtual pad does not come through the router.
  input::set_layer_enabled(g_layer, !blocked);
}

bool captured(uint32_t port) {
  PortState& p = g_ports[port];
  p.sync(port);
  if (g_blocked) return true;
  if (p.set == nullptr) return false;
  std::vector<input::SourceId> seen;
  const auto check = [&](input::SourceId source) {
    // Several bindings usually share one source. A source seen before was not claimed, or the
    // search would have ended, so false is the right answer without asking the layers again.
    if (std::find(seen.begin(), seen.end(), source) != seen.end()) return false;
    seen.push_back(source);
    return input::captured_above(source, 0);
  };
  for (const Binding& b : p.set->bindings) {
    if (check(b.input.source)) return true;
    // Held inputs count too: a binding is affected when any source it depends on is claimed.
    for (const binding::HeldInput& h : b.held) {
      if (check(h.input.source)) return true;
    }
  }
  return false;
}

bool consume_cancellation(uint32_t port) {
  PortState& p = g_ports[port];
  // Comes before the flag is read, so a cancellation caused by a mapping change since the last
  // sync is reported now and not at the next call.
  p.sync(port);
  const bool was = p.cancelled;
  p.cancelled = false;
  return was;
}

input::SourceId controller_source(uint32_t port) {
  PortState& p = g_ports[port];
  p.sync(port);
  // The source from the snapshot just synced; 0 when the port has no controller.
  return p.inputs.controller;
}

}  // namespace detail

}  // namespace doredo::pad
