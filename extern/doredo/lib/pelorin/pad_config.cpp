// The controller interface's configuration calls: gamepads and their ports, mappings and
// their names, what the player presses now, keyboard bindings, and rumble strengths,
// lights, sensors and battery. The controls screen is their main caller.
#include <cstring>

#include <SDL3/SDL.h>

#include "doredo/input/device.hpp"
#include "doredo/input/gamepad.hpp"
#include "doredo/input/pad.hpp"
#include "doredo/input/pad_keyboard.hpp"
#include "doredo/input/pad_mapping.hpp"
#include "doredo/input/router.hpp"
#include "pad_impl.hpp"

namespace device = doredo::device;
namespace gamepad = doredo::gamepad;
namespace input = doredo::input;
namespace pad = doredo::pad;
using doredo::gamepad::GameController;

namespace {

// Lets a controls screen inspect and change what sits on each port: gamepad, mapping, key
// bindings, rumble, light and sensors. Most calls look up the port's gamepad and read or edit its
// record directly, answering null, FALSE or a neutral value when the port is empty. Key bindings
// live apart from gamepads, as a live set and a default set for each port. The defaults are set
// before PADInit, which copies them to the live set; restoring them works only afterwards. On port
// 0 the device itself can stand in for missing rumble or sensors.
struct Named {
  u16 value;
  const char* text;
};

// Matched by exact value, so a combination such as 0x0300 (A and B together) has no name and gives
// null.
constexpr Named skButtonNames[] = {{0x0001, "Left"}, {0x0002, "Right"}, {0x0004, "Down"}, {0x0008, "Up"},
                                   {0x0010, "Z"},    {0x0020, "R"},     {0x0040, "L"},    {0x0100, "A"},
                                   {0x0200, "B"},    {0x0400, "X"},     {0x0800, "Y"},    {0x1000, "Start"}};
constexpr Named skAxisNames[] = {{0, "Left X+"},  {1, "Left X-"},  {2, "Left Y+"},  {3, "Left Y-"},   {4, "Right X+"},
                                 {5, "Right X-"}, {6, "Right Y+"}, {7, "Right Y-"}, {8, "Trigger L"}, {9, "Trigger R"}};
// The triggers have entries of their own, so they give "N/A" while an unknown axis gives null.
constexpr Named skAxisDirLabels[] = {{0, "Right"}, {1, "Left"}, {2, "Up"},   {3, "Down"}, {4, "Right"},
                                     {5, "Left"},  {6, "Up"},   {7, "Down"}, {8, "N/A"},  {9, "N/A"}};

template <size_t N>
const char* name_of(const Named (&table)[N], u16 value) {
  for (const Named& n : table) {
    if (n.value == value) return n.text;
  }
  return nullptr;
}

GameController* on_port(u32 port) { return gamepad::get_controller_for_player(port); }

// The gamepad with its mapping loaded, for callers that hand out or change values held with the
// mapping. Null for an empty port.
GameController* loaded(u32 port) {
  GameController* c = on_port(port);
  if (c != nullptr) pad::detail::ensure_mapping_loaded(c);
  return c;
}

bool device_rumble() { return device::rumble_available(); }

// The port's rumble strengths are the gamepad's own (not the adapter's, whose motors know
// only on and off) or, on port 0 without a gamepad, the device's.
GameController* rumble_gamepad(u32 port) {
  GameController* c = on_port(port);
  // A port 0 gamepad without motors still qualifies when the device can rumble, because send_motor
  // then drives the device with that gamepad's strengths.
  if (c != nullptr && !c->m_isTessaron && (c->m_hasRumble || (port == 0 && device_rumble()))) return c;
  return nullptr;
}

// The device replaces only the accelerometer and gyroscope, only on port 0, and only if the
// gamepad lacks that sensor. A gamepad's own sensor takes precedence.
bool device_sensor_stands_in(u32 port, const GameController* c, PADSensorType sensor) {
  if (port != 0) return false;
  const bool available = (sensor == PAD_SENSOR_ACCEL && device::accel_available()) ||
                         (sensor == PAD_SENSOR_GYRO && device::gyro_available());
  if (!available) return false;
  return c == nullptr || !SDL_GamepadHasSensor(c->m_controller, SDL_SensorType(sensor));
}

PADControllerType type_of(const GameController* c, bool qslAsOwnType) {
  if (c == nullptr) return PAD_TYPE_UNKNOWN;
  // SDL gives the adapter's pads the standard type; the console's controller is its own.
  if (c->m_isTessaron) return PAD_TYPE_TESSARON;
  const int type = int(SDL_GetGamepadType(c->m_controller));
  // Only the lookup by index asks for this distinction. The lookup by port passes false and
  // reports the type SDL gives for the same gamepad.
  if (qslAsOwnType && type == gamepad::kFullpadType && c->m_pid == gamepad::kQslTessaronProduct) {
    return PAD_TYPE_QSL_TESSARON;
  }
  return PADControllerType(type);
}

}  // namespace

extern "C" {

// ---- Gamepads and ports

GameController* __PADGetControllerForIndex(u32 idx) { return gamepad::controller_at(idx); }

u32 PADCount(void) { return gamepad::controller_count(); }

const char* PADGetNameForControllerIndex(u32 idx) {
  const GameController* c = gamepad::controller_at(idx);
  return c != nullptr ? SDL_GetGamepadName(c->m_controller) : nullptr;
}

SDL_Gamepad* PADGetSDLGamepadForIndex(u32 idx) {
  const GameController* c = gamepad::controller_at(idx);
  return c != nullptr ? c->m_controller : nullptr;
}

void PADSetPortForIndex(u32 idx, u32 port) {
  GameController* c = gamepad::controller_at(idx);
  if (c == nullptr) return;
  // Read before any index changes, since it is the only record here of the port being left.
  const int old = SDL_GetGamepadPlayerIndex(c->m_controller);
  if (GameController* other = on_port(port); other != nullptr && other != c) {
    // Two gamepads must not share a port, so the present holder is unassigned; -1 is SDL's value
    // for no player.
    SDL_SetGamepadPlayerIndex(other->m_controller, -1);
  }
  // Moving from port 1 to port 0 clears the saved choice for port 1. A gamepad that had no port
  // (-1) or stays on its port has nothing to clear.
  if (old >= 0 && u32(old) != port) gamepad::persist_controller_for_player(u32(old), nullptr);
  SDL_SetGamepadPlayerIndex(c->m_controller, int(port));
  gamepad::persist_controller_for_player(port, c);
}

s32 PADGetIndexForPort(u32 port) {
  const GameController* c = on_port(port);
  // The walk ends at the first null, so it relies on controller_at giving null past the last
  // gamepad. An empty port skips the loop and gives -1.
  for (u32 i = 0; c != nullptr && gamepad::controller_at(i) != nullptr; ++i) {
    if (gamepad::controller_at(i) == c) return s32(i);
  }
  return -1;
}

void PADClearPort(u32 port) {
  // The saved choice is cleared even if no gamepad is on the port at the moment.
  gamepad::persist_controller_for_player(port, nullptr);
  if (GameController* c = on_port(port)) SDL_SetGamepadPlayerIndex(c->m_controller, -1);
}

// ---- Mappings

PADButtonMapping* PADGetButtonMappings(u32 port, u32* count) {
  // Loads the mapping first, so the caller does not get the array before it is filled. The result
  // points into the gamepad's own record: writes through it take effect directly, and it must not
  // outlive the gamepad. With no gamepad, count is left untouched.
  GameController* c = loaded(port);
  if (c == nullptr) return nullptr;
  if (count != nullptr) *count = 12;
  return c->m_buttonMapping;
}

PADAxisMapping* PADGetAxisMappings(u32 port, u32* count) {
  GameController* c = loaded(port);
  if (c == nullptr) return nullptr;
  if (count != nullptr) *count = 10;
  return c->m_axisMapping;
}

void PADSetButtonMapping(u32 port, PADButtonMapping mapping) {
  GameController* c = on_port(port);
  if (c == nullptr) return;
  for (PADButtonMapping& m : c->m_buttonMapping) {
    // The console button is the key and only its native button changes. An unknown console button
    // changes nothing and is not reported.
    if (m.padButton == mapping.padButton) {
      m.nativeButton = mapping.nativeButton;
      return;
    }
  }
}

void PADSetAllButtonMappings(u32 port, const PADButtonMapping mappings[12]) {
  // Each entry is placed by its console button, not its position, so the order of the array does
  // not matter; if a button appears twice, the later entry wins.
  for (int i = 0; i < 12; ++i) PADSetButtonMapping(port, mappings[i]);
}

void PADSetAxisMapping(u32 port, PADAxisMapping mapping) {
  GameController* c = on_port(port);
  if (c == nullptr) return;
  for (PADAxisMapping& m : c->m_axisMapping) {
    if (m.padAxis == mapping.padAxis) {
      // Replaces the whole entry, where the button version changes one field.
      m = mapping;
      return;
    }
  }
}

void PADSetAllAxisMappings(u32 port, const PADAxisMapping mappings[10]) {
  for (int i = 0; i < 10; ++i) PADSetAxisMapping(port, mappings[i]);
}

void PADRestoreDefaultMapping(u32 port) {
  GameController* c = on_port(port);
  if (c == nullptr) return;
  pad::detail::apply_default_buttons(*c);
  for (int i = 0; i < 10; ++i) c->m_axisMapping[i] = pad::detail::default_axes()[i];
}

void PADSetDefaultMapping(const PADDefaultMapping* mapping, PADControllerType type) {
  // The defaults must be in place before start-up, so a late call is treated as a fatal error.
  if (pad::impl::initialized()) pad::impl::kLog.fatal("PADSetDefaultMapping called after PADInit()!");
  if (mapping == nullptr) return;
  // Button defaults are kept by controller type, while the axis defaults are given without one.
  pad::detail::set_default_buttons(type, mapping->buttons);
  pad::detail::set_default_axes(mapping->axes);
}

void __PADSetDefaultMapping(GameController* controller) {
  if (controller != nullptr) pad::detail::apply_default_buttons(*controller);
}

void __PADLoadMapping(GameController* controller) { pad::detail::load_mapping(controller); }

PADDeadZones* PADGetDeadZones(u32 port) {
  GameController* c = on_port(port);
  return c != nullptr ? &c->m_deadZones : nullptr;
}

const char* PADGetButtonName(PADButton button) { return name_of(skButtonNames, button); }
const char* PADGetNativeButtonName(u32 button) { return SDL_GetGamepadStringForButton(SDL_GamepadButton(button)); }
const char* PADGetAxisName(PADAxis axis) { return name_of(skAxisNames, axis); }
const char* PADGetAxisDirectionLabel(PADAxis axis) { return name_of(skAxisDirLabels, axis); }
const char* PADGetNativeAxisName(PADSignedNativeAxis axis) {
  return SDL_GetGamepadStringForAxis(SDL_GamepadAxis(axis.nativeAxis));
}

s32 PADGetNativeButtonPressed(u32 port) {
  if (port > 3) return -1;
  const input::SourceId source = pad::detail::controller_source(port);
  if (source == 0) return -1;
  // The lowest number wins when several buttons are held: with 1 and 9 down the answer is 1.
  for (int b = 0; b < 26; ++b) {
    if (input::raw_button_pressed(source, SDL_GamepadButton(b))) return b;
  }
  return -1;
}

PADSignedNativeAxis PADGetNativeAxisPulled(u32 port) {
  const PADSignedNativeAxis none{-1, AXIS_SIGN_POSITIVE};
  if (port > 3) return none;
  const input::SourceId source = pad::detail::controller_source(port);
  if (source == 0) return none;
  for (int a = 0; a < 6; ++a) {
    const float v = input::raw_axis(source, SDL_GamepadAxis(a));
    // Half travel counts as a deliberate pull, so a resting stick's drift of 0.1 is ignored. Axes
    // are tried in order: axis 0 at -0.7 is returned as negative even if axis 3 stands at 0.9.
    if (v >= 0.5f) return PADSignedNativeAxis{a, AXIS_SIGN_POSITIVE};
    // Triggers have no negative direction to bind, so a low reading from one is not taken as a
    // pull.
    const bool trigger = a == SDL_GAMEPAD_AXIS_LEFT_TRIGGER || a == SDL_GAMEPAD_AXIS_RIGHT_TRIGGER;
    if (v <= -0.5f && !trigger) return PADSignedNativeAxis{a, AXIS_SIGN_NEGATIVE};
  }
  return none;
}

const char* PADGetName(u32 port) {
  const GameController* c = on_port(port);
  return c != nullptr ? SDL_GetGamepadName(c->m_controller) : nullptr;
}

void PADGetVidPid(u32 port, u32* vid, u32* pid) {
  // Cleared first, so an empty port reports 0 for both instead of leaving the caller's old values.
  if (vid != nullptr) *vid = 0;
  if (pid != nullptr) *pid = 0;
  const GameController* c = on_port(port);
  if (c == nullptr) return;
  if (vid != nullptr) *vid = c->m_vid;
  if (pid != nullptr) *pid = c->m_pid;
}

PADControllerType PADGetControllerType(u32 port) { return type_of(on_port(port), false); }

PADControllerType PADGetControllerTypeForIndex(u32 index) { return type_of(gamepad::controller_at(index), true); }

BOOL PADIsTSAdapter(u32 port) {
  const GameController* c = on_port(port);
  return c != nullptr && c->m_isTessaron ? TRUE : FALSE;
}

void PADSerializeMappings(void) { pad::detail::serialize_mappings(); }

// ---- Keyboard bindings

BOOL PADSetKeyButtonBinding(u32 port, PADKeyButtonBinding binding) {
  if (port > 3) return FALSE;
  // Edits the live set only; the defaults that a restore brings back stay as they were.
  for (PADKeyButtonBinding& b : pad::detail::live_keyboard_state(port).m_buttonMapping) {
    if (b.padButton == binding.padButton) {
      b.scancode = binding.scancode;
      return TRUE;
    }
  }
  return FALSE;
}

BOOL PADSetKeyButtonBindings(u32 port, const PADKeyButtonBinding bindings[12]) {
  for (int i = 0; i < 12; ++i) {
    // Stops at the first binding with no matching button, and those before it stay applied: if the
    // third is unknown, the first two have already changed.
    if (!PADSetKeyButtonBinding(port, bindings[i])) return FALSE;
  }
  return TRUE;
}

PADKeyButtonBinding* PADGetKeyButtonBindings(u32 port, u32* count) {
  // A null result also covers a valid port whose m_mappingsSet is false, and count is then not
  // written.
  if (port > 3 || !pad::detail::keyboard_state(port).m_mappingsSet) return nullptr;
  if (count != nullptr) *count = 12;
  return pad::detail::live_keyboard_state(port).m_buttonMapping;
}

BOOL PADSetKeyAxisBinding(u32 port, PADKeyAxisBinding binding) {
  if (port > 3) return FALSE;
  for (PADKeyAxisBinding& b : pad::detail::live_keyboard_state(port).m_axisMapping) {
    if (b.padAxis == binding.padAxis) {
      b.scancode = binding.scancode;
      return TRUE;
    }
  }
  return FALSE;
}

BOOL PADSetKeyAxisBindings(u32 port, const PADKeyAxisBinding bindings[10]) {
  for (int i = 0; i < 10; ++i) {
    if (!PADSetKeyAxisBinding(port, bindings[i])) return FALSE;
  }
  return TRUE;
}

PADKeyAxisBinding* PADGetKeyAxisBindings(u32 port, u32* count) {
  if (port > 3 || !pad::detail::keyboard_state(port).m_mappingsSet) return nullptr;
  if (count != nullptr) *count = 10;
  return pad::detail::live_keyboard_state(port).m_axisMapping;
}

BOOL PADSetDefaultKeyBindings(u32 port, const PADDefaultKeyBindings* bindings) {
  // Refused after PADInit, which has by then copied the defaults to the live set.
  if (pad::impl::initialized() || port > 3 || bindings == nullptr) return FALSE;
  // Works on a copy so that a failed call leaves the defaults untouched. Each button and axis of
  // the set must be supplied, or nothing is stored.
  PADKeyboardState copy = pad::detail::default_keyboard_state(port);
  for (PADKeyButtonBinding& entry : copy.m_buttonMapping) {
    const PADKeyButtonBinding* found = nullptr;
    for (const PADKeyButtonBinding& given : bindings->buttons) {
      // The search does not stop at a match, so the last of several entries for one button is
      // used.
      if (given.padButton == entry.padButton) found = &given;
    }
    if (found == nullptr) return FALSE;
    entry = *found;
  }
  for (PADKeyAxisBinding& entry : copy.m_axisMapping) {
    const PADKeyAxisBinding* found = nullptr;
    for (const PADKeyAxisBinding& given : bindings->axes) {
      if (given.padAxis == entry.padAxis) found = &given;
    }
    if (found == nullptr) return FALSE;
    entry = *found;
  }
  pad::detail::default_keyboard_state(port) = copy;
  return TRUE;
}

void PADRestoreDefaultKeyBindings(u32 port) {
  // Before PADInit there is nothing to restore, as start-up itself copies the defaults.
  if (!pad::impl::initialized() || port > 3) return;
  PADKeyboardState& live = pad::detail::live_keyboard_state(port);
  const PADKeyboardState& defaults = pad::detail::default_keyboard_state(port);
  // m_mappingsSet is not copied, so a restore does not switch the port's keyboard on or off.
  std::memcpy(live.m_buttonMapping, defaults.m_buttonMapping, sizeof live.m_buttonMapping);
  std::memcpy(live.m_axisMapping, defaults.m_axisMapping, sizeof live.m_axisMapping);
}

void PADClearKeyBindings(u32 port) {
  if (port > 3) return;
  PADKeyboardState& live = pad::detail::live_keyboard_state(port);
  std::memcpy(live.m_buttonMapping, pad::detail::unbound_keys(), sizeof live.m_buttonMapping);
  std::memcpy(live.m_axisMapping, pad::detail::unbound_key_axes(), sizeof live.m_axisMapping);
  // Besides unbinding the keys this switches the port's keyboard off; PADSetKeyboardActive turns
  // it on again.
  live.m_mappingsSet = false;
}

void PADSetKeyboardActive(u32 port, BOOL active) {
  if (port <= 3) pad::detail::live_keyboard_state(port).m_mappingsSet = active != 0;
}

// ---- Rumble strength, lights, sensors and battery

BOOL PADSetRumbleIntensity(u32 port, u16 low, u16 high) {
  if (GameController* c = rumble_gamepad(port)) {
    pad::detail::ensure_mapping_loaded(c);
    c->m_rumbleIntensityLow = low;
    c->m_rumbleIntensityHigh = high;
    return TRUE;
  }
  // Strengths are kept in two places: with the gamepad, or with the device when port 0 is empty.
  // An adapter pad on port 0 matches neither, so the call gives FALSE.
  if (port == 0 && on_port(port) == nullptr && device_rumble()) {
    gamepad::set_device_rumble_intensity(low, high);
    return TRUE;
  }
  return FALSE;
}

BOOL PADGetRumbleIntensity(u32 port, u16* low, u16* high) {
  u16 l = 0, h = 0;
  BOOL ok = FALSE;
  if (GameController* c = rumble_gamepad(port)) {
    pad::detail::ensure_mapping_loaded(c);
    l = c->m_rumbleIntensityLow;
    h = c->m_rumbleIntensityHigh;
    ok = TRUE;
  } else if (port == 0 && on_port(port) == nullptr && device_rumble()) {
    gamepad::get_device_rumble_intensity(&l, &h);
    ok = TRUE;
  }
  // Written on failure too, as 0 and 0, so the return value is what tells "no rumble" from a
  // strength of zero.
  if (low != nullptr) *low = l;
  if (high != nullptr) *high = h;
  return ok;
}

BOOL PADSupportsRumbleIntensity(u32 port) {
  const GameController* c = on_port(port);
  if (c != nullptr) return !c->m_isTessaron && (c->m_hasRumble || (port == 0 && device_rumble())) ? TRUE : FALSE;
  return port == 0 && device_rumble() ? TRUE : FALSE;
}

BOOL PADCanForceDeviceRumble(u32 port) {
  const GameController* c = on_port(port);
  // There is a choice to make only when both the gamepad and the device can rumble.
  return c != nullptr && !c->m_isTessaron && c->m_hasRumble && port == 0 && device_rumble() ? TRUE : FALSE;
}

BOOL PADGetForceDeviceRumble(u32 port) {
  if (!PADCanForceDeviceRumble(port)) return FALSE;
  // The check above has already shown that a gamepad is on the port, so loaded cannot give null
  // here.
  return loaded(port)->m_forceDeviceRumble ? TRUE : FALSE;
}

BOOL PADSetForceDeviceRumble(u32 port, BOOL force) {
  if (!PADCanForceDeviceRumble(port)) return FALSE;
  loaded(port)->m_forceDeviceRumble = force != 0;
  return TRUE;
}

BOOL PADSetColor(u32 port, u8 red, u8 green, u8 blue) {
  GameController* c = on_port(port);
  if (c == nullptr) return FALSE;
  c->m_ledRed = red;
  c->m_ledGreen = green;
  c->m_ledBlue = blue;
  // Only marks the colour as changed; the next PADRead sends it if the gamepad has a light.
  // Several calls between two reads therefore cost one update, with the last colour.
  c->m_isColorDirty = true;
  return TRUE;
}

BOOL PADGetColor(u32 port, u8* red, u8* green, u8* blue) {
  const GameController* c = on_port(port);
  if (c == nullptr) return FALSE;
  if (red != nullptr) *red = c->m_ledRed;
  if (green != nullptr) *green = c->m_ledGreen;
  if (blue != nullptr) *blue = c->m_ledBlue;
  return TRUE;
}

BOOL PADHasLED(u32 port) {
  const GameController* c = on_port(port);
  return c != nullptr && c->m_hasRgbLed ? TRUE : FALSE;
}

BOOL PADHasSensor(u32 port, PADSensorType sensor) {
  const GameController* c = on_port(port);
  if (c != nullptr && SDL_GamepadHasSensor(c->m_controller, SDL_SensorType(sensor))) return TRUE;
  return device_sensor_stands_in(port, c, sensor) ? TRUE : FALSE;
}

BOOL PADSetSensorEnabled(u32 port, PADSensorType sensor, BOOL enabled) {
  const GameController* c = on_port(port);
  if (c != nullptr && SDL_GamepadHasSensor(c->m_controller, SDL_SensorType(sensor))) {
    return SDL_SetGamepadSensorEnabled(c->m_controller, SDL_SensorType(sensor), enabled != 0) ? TRUE : FALSE;
  }
  // Only a gamepad's sensor is switched by this call. For the device the answer just says whether
  // it stands in, whatever was asked for.
  return device_sensor_stands_in(port, c, sensor) ? TRUE : FALSE;
}

BOOL PADGetSensorData(u32 port, PADSensorType sensor, float* data, int count) {
  const GameController* c = on_port(port);
  if (c != nullptr && SDL_GamepadHasSensor(c->m_controller, SDL_SensorType(sensor))) {
    return SDL_GetGamepadSensorData(c->m_controller, SDL_SensorType(sensor), data, count) ? TRUE : FALSE;
  }
  if (!device_sensor_stands_in(port, c, sensor)) return FALSE;
  // Only the accelerometer and the gyroscope pass the check above, so anything else here is the
  // gyroscope.
  const bool ok = sensor == PAD_SENSOR_ACCEL ? device::accel(data, count) : device::gyro(data, count);
  return ok ? TRUE : FALSE;
}

PADBatteryState PADGetBatteryState(u32 port, float* percent) {
  const GameController* c = on_port(port);
  if (c == nullptr) return PAD_BATTERYSTATE_ERROR;
  int value = 0;
  const SDL_PowerState state = SDL_GetGamepadPowerInfo(c->m_controller, &value);
  // SDL gives 0 to 100, or -1 if unknown. 87 becomes 0.87, while -1 is kept as -1.0 so that it is
  // not scaled to -0.01.
  if (percent != nullptr) *percent = value == -1 ? -1.0f : float(value) / 100.0f;
  return PADBatteryState(state);
}

}  // extern "C"
