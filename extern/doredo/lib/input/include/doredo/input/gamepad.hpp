// The registry of open SDL gamepads. A gamepad's console port is not stored: it is its SDL
// player index, so every "which gamepad is on port n" is a scan of the records. The same
// module keeps the players' port choices in controller_ports.dat (a particular gamepad on a
// port, or a port left empty) and applies them whenever a gamepad comes or goes, starts and
// stops the SDL subsystems gamepads need, and keeps the last mouse-wheel amounts. Main
// thread only; log module "doredo::gamepad".
#pragma once

#include <cstdint>
#include <string>

#include <SDL3/SDL_gamepad.h>

#include "doredo/input/pad_records.h"

namespace doredo::gamepad {

struct GameController {
  SDL_Gamepad* m_controller = nullptr;
  bool m_isTessaron = false;  // the console's own controller on the USB adapter
  int32_t m_index = 0;  // the joystick id it was opened with
  bool m_hasRumble = false;
  PADDeadZones m_deadZones{};
  uint16_t m_vid = 0;
  uint16_t m_pid = 0;
  PADButtonMapping m_buttonMapping[12]{};
  PADAxisMapping m_axisMapping[10]{};
  uint16_t m_rumbleIntensityLow = 0x7FFF;
  uint16_t m_rumbleIntensityHigh = 0x7FFF;
  bool m_forceDeviceRumble = false;
  bool m_mappingLoaded = false;
  uint8_t m_ledRed = 255;
  uint8_t m_ledGreen = 255;
  uint8_t m_ledBlue = 255;
  bool m_isColorDirty = true;
  bool m_hasRgbLed = false;
};

inline constexpr uint16_t kTessaronVendor = 0x057E;
inline constexpr uint16_t kTessaronProduct = 0x0337;
inline constexpr uint16_t kQslTessaronProduct = 0x2073;
// SDL's gamepad type of the full-size pads, among them the product-0x2073 one.
inline constexpr int kFullpadType = 7;

// Starts SDL's joystick, haptic, gamepad and sensor subsystems; fatal when SDL cannot.
void initialize();
// Stops every gamepad's rumble and closes the device sensors; records stay.
void shutdown();
// Opens the gamepad; its instance id, or -1 when it cannot be (or must not be) opened.
int32_t add_controller(SDL_JoystickID joystick);
void remove_controller(uint32_t instance);

// The first record in registry order on that SDL player index, or null.
GameController* get_controller_for_player(uint32_t player);
int32_t get_instance_for_player(uint32_t player);
// The record at position `index` of the registry order, or null. Positions hold while no
// gamepad comes or goes.
GameController* controller_at(uint32_t index);
GameController* find_controller(uint32_t instance);
bool is_tessaron(uint32_t instance);
int32_t player_index(uint32_t instance);
void set_player_index(uint32_t instance, int32_t index);
std::string controller_name(uint32_t instance);
bool controller_has_rumble(uint32_t instance);
void controller_rumble(uint32_t instance, uint16_t low, uint16_t high, uint16_t durationMs);
uint32_t controller_count();

void set_mouse_scroll(float x, float y);
void get_mouse_scroll(float* x, float* y);

// Port choices (controller_ports.dat in the user folder). A player above 3 is not kept.
void persist_controller_for_player(uint32_t player, const GameController* controller);
void get_device_rumble_intensity(uint16_t* low, uint16_t* high);
void set_device_rumble_intensity(uint16_t low, uint16_t high);

namespace detail {

// Sees every rumble command sent to a gamepad (tests and recordings); null for none.
using RumbleObserver = void (*)(uint32_t instance, uint16_t low, uint16_t high, uint16_t durationMs);
void set_rumble_observer(RumbleObserver observer);
// Forgets what was read of controller_ports.dat, so that the next use reads it again. The
// program reads it once; tests and the fuzz target read it many times.
void forget_port_preferences();
// Applies the port choices to the registered gamepads (on every add and remove).
void apply_port_preferences();

}  // namespace detail

}  // namespace doredo::gamepad
