// The gamepad registry: opening and closing SDL gamepads, their records, and the lookups
// by port, position and instance.
#include "doredo/input/gamepad.hpp"

#include <cstring>
#include <string>

#include <absl/container/flat_hash_map.h>
#include <SDL3/SDL.h>

#include "doredo/input/device.hpp"
#include "doredo/log.hpp"
#include "input_log.hpp"

namespace doredo::gamepad {
namespace {

// Iteration order is the registry order; it holds while nothing is added or removed.
absl::flat_hash_map<uint32_t, GameController> g_GameControllers;

struct MouseScrollStatus {
  float scrollX = 0.0f;
  float scrollY = 0.0f;
} g_MouseStatus;

detail::RumbleObserver g_rumbleObserver = nullptr;

// SDL's driver lays the adapter's pads out as twelve buttons and six axes; this puts them
// where the console's controller has them (B west, X east, L and R fully pressed on MISC3
// and MISC4), which SDL's own mapping for them does not.
constexpr const char* kTessaronBindings =
    "a:b0,b:b2,x:b1,y:b3,dpleft:b4,dpright:b5,dpdown:b6,dpup:b7,start:b8,rightshoulder:b9,misc4:b10,misc3:b11,"
    "leftx:a0,lefty:a1~,rightx:a2,righty:a3~,lefttrigger:a4,righttrigger:a5";

// SDL's text for the pad with its GUID and name kept (the name names its mapping file) and
// the adapter's bindings in place of SDL's.
void map_tessaron_pad(SDL_JoystickID instance) {
  char* current = SDL_GetGamepadMappingForID(instance);
  if (current == nullptr) return;
  const std::string text = current;
  SDL_free(current);
  const size_t guidEnd = text.find(',');
  const size_t nameEnd = guidEnd == std::string::npos ? std::string::npos : text.find(',', guidEnd + 1);
  if (nameEnd == std::string::npos) return;
  const std::string mapping = text.substr(0, nameEnd + 1) + kTessaronBindings;
  if (!SDL_SetGamepadMapping(instance, mapping.c_str())) {
    Log.warn("Failed to map the adapter's controller {}: {}", instance, SDL_GetError());
  }
}

int gamepad_player(const GameController& c) { return SDL_GetGamepadPlayerIndex(c.m_controller); }

}  // namespace

void initialize() {
  if (!SDL_Init(SDL_INIT_JOYSTICK | SDL_INIT_HAPTIC | SDL_INIT_GAMEPAD | SDL_INIT_SENSOR)) {
    Log.fatal("Failed to initialize SDL subsystems: {}", SDL_GetError());
  }
}

void shutdown() {
  for (const auto& [instance, c] : g_GameControllers) {
    if (c.m_hasRumble) controller_rumble(instance, 0, 0, 0);
  }
  device::shutdown();
}

int32_t add_controller(SDL_JoystickID joystick) {
  SDL_Gamepad* gamepad = SDL_OpenGamepad(joystick);
  if (gamepad == nullptr) return -1;
  const uint16_t vid = SDL_GetGamepadVendor(gamepad);
  const uint16_t pid = SDL_GetGamepadProduct(gamepad);
  if (vid == 0x05AC && pid == 0x0003) {
    SDL_CloseGamepad(gamepad);
    return -1;
  }
  const SDL_JoystickID instance = SDL_GetJoystickID(SDL_GetGamepadJoystick(gamepad));
  const bool tessaron = vid == kTessaronVendor && pid == kTessaronProduct;
  if (tessaron) map_tessaron_pad(instance);
  const SDL_PropertiesID props = SDL_GetGamepadProperties(gamepad);
  const SDL_GamepadType type = SDL_GetGamepadType(gamepad);
  const char* name = SDL_GetGamepadName(gamepad);
  Log.info("Added controller '{}' (instance {}, vid {:04x}, pid {:04x}, type {})", name != nullptr ? name : "unknown",
           instance, vid, pid, int(type));

  GameController record;
  record.m_controller = gamepad;
  record.m_isTessaron = tessaron;
  record.m_index = int32_t(joystick);
  record.m_hasRumble = SDL_GetBooleanProperty(props, SDL_PROP_GAMEPAD_CAP_RUMBLE_BOOLEAN, true);
  record.m_hasRgbLed = SDL_GetBooleanProperty(props, SDL_PROP_GAMEPAD_CAP_RGB_LED_BOOLEAN, false);
  record.m_vid = vid;
  record.m_pid = pid;
  const bool qsl = pid == kQslTessaronProduct && int(type) == kFullpadType;
  record.m_deadZones = PADDeadZones{!(tessaron || qsl), true, 8000, 8000, 31150, 31150};

  auto [it, fresh] = g_GameControllers.try_emplace(instance, record);
  if (!fresh) {
    // SDL counts opens of one gamepad: the replaced record's open must be given back, or
    // the gamepad would stay open after its removal.
    SDL_CloseGamepad(it->second.m_controller);
    it->second = record;
  }
  detail::apply_port_preferences();
  return int32_t(instance);
}

void remove_controller(uint32_t instance) {
  const auto it = g_GameControllers.find(instance);
  if (it == g_GameControllers.end()) return;
  const char* name = SDL_GetGamepadName(it->second.m_controller);
  Log.info("Removed controller '{}' (instance {})", name != nullptr ? name : "unknown", instance);
  SDL_CloseGamepad(it->second.m_controller);
  g_GameControllers.erase(it);
  detail::apply_port_preferences();
}

GameController* get_controller_for_player(uint32_t player) {
  for (auto& [instance, c] : g_GameControllers) {
    if (gamepad_player(c) >= 0 && uint32_t(gamepad_player(c)) == player) return &c;
  }
  return nullptr;
}

int32_t get_instance_for_player(uint32_t player) {
  for (auto& [instance, c] : g_GameControllers) {
    if (gamepad_player(c) >= 0 && uint32_t(gamepad_player(c)) == player) return int32_t(instance);
  }
  return 0;
}

GameController* controller_at(uint32_t index) {
  uint32_t n = 0;
  for (auto& [instance, c] : g_GameControllers) {
    if (n++ == index) return &c;
  }
  return nullptr;
}

GameController* find_controller(uint32_t instance) {
  const auto it = g_GameControllers.find(instance);
  return it != g_GameControllers.end() ? &it->second : nullptr;
}

bool is_tessaron(uint32_t instance) {
  const GameController* c = find_controller(instance);
  return c != nullptr && c->m_isTessaron;
}

int32_t player_index(uint32_t instance) {
  const GameController* c = find_controller(instance);
  return c != nullptr ? gamepad_player(*c) : -1;
}

void set_player_index(uint32_t instance, int32_t index) {
  if (const GameController* c = find_controller(instance)) SDL_SetGamepadPlayerIndex(c->m_controller, index);
}

std::string controller_name(uint32_t instance) {
  const GameController* c = find_controller(instance);
  const char* name = c != nullptr ? SDL_GetGamepadName(c->m_controller) : nullptr;
  return name != nullptr ? name : "";
}

bool controller_has_rumble(uint32_t instance) {
  const GameController* c = find_controller(instance);
  return c != nullptr && c->m_hasRumble;
}

void controller_rumble(uint32_t instance, uint16_t low, uint16_t high, uint16_t durationMs) {
  const GameController* c = find_controller(instance);
  if (c == nullptr) return;
  if (g_rumbleObserver != nullptr) g_rumbleObserver(instance, low, high, durationMs);
  SDL_RumbleGamepad(c->m_controller, low, high, durationMs);
}

uint32_t controller_count() { return uint32_t(g_GameControllers.size()); }

void set_mouse_scroll(float x, float y) {
  g_MouseStatus.scrollX = x;
  g_MouseStatus.scrollY = y;
}

void get_mouse_scroll(float* x, float* y) {
  if (x != nullptr) *x = g_MouseStatus.scrollX;
  if (y != nullptr) *y = g_MouseStatus.scrollY;
}

namespace detail {

void set_rumble_observer(RumbleObserver observer) { g_rumbleObserver = observer; }

}  // namespace detail

}  // namespace doredo::gamepad
