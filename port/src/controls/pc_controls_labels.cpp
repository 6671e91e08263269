// The names under which keys and controller buttons are shown, and the kind of Player 1's
// controller that decides the button names (PlayStation symbols, the console's own letters,
// or the Xbox layout).
#include <cstring>
#include <string>

#include <SDL3/SDL.h>

#include "pc_controls.h"
#include "pc_controls_internal.h"
#include "pc_text.h"
#include "pelorin/pad.h"
#include "rml_tree.h"

namespace vask_controls {

namespace {

// The Settings window names the Enter key with the same text.
constexpr const char* kEnterText = "settings.key.enter";

}  // namespace

Kind kind_of(SDL_Gamepad* gamepad) {
  if (const char* test = SDL_getenv("VASK_SETTINGS_TEST_CTRL")) {
    if (strcmp(test, "playstation") == 0) return KIND_PLAYSTATION;
    if (strcmp(test, "xbox") == 0) return KIND_XBOX;
  }
  if (gamepad == nullptr) return PADIsTSAdapter(0) ? KIND_TESSARON : KIND_XBOX;
  const char* name = SDL_GetGamepadName(gamepad);
  if (PADIsTSAdapter(0) || (name != nullptr && SDL_strcasestr(name, "tessaron") != nullptr)) return KIND_TESSARON;
  if (name != nullptr && SDL_strcasestr(name, "steam deck") != nullptr) return KIND_DECK;
  const SDL_GamepadType type = SDL_GetGamepadType(gamepad);
  if (type == SDL_GAMEPAD_TYPE_PS3 || type == SDL_GAMEPAD_TYPE_PS4 || type == SDL_GAMEPAD_TYPE_PS5) {
    return KIND_PLAYSTATION;
  }
  return KIND_XBOX;
}

std::string key_name(int scancode) {
  switch (scancode) {
    case -1: return pc_text("controls.none");
    case 40: return pc_text(kEnterText);
    case 41: return "Esc";
    case 79: return "&#8594;";
    case 80: return "&#8592;";
    case 81: return "&#8595;";
    case 82: return "&#8593;";
    case 224: return pc_text("controls.key.lctrl");
    case 225: return pc_text("controls.key.lshift");
    case 226: return pc_text("controls.key.lalt");
    case 228: return pc_text("controls.key.rctrl");
    case 229: return pc_text("controls.key.rshift");
    default: break;
  }
  if (scancode < 0) return pc_text("controls.mouse");
  // SDL's own names hold RML's special letters ("Keypad &", "Keypad <"); the labels go
  // into documents as RML, so these are escaped while the program's entities stay.
  const char* name = SDL_GetScancodeName(SDL_Scancode(scancode));
  return name != nullptr && name[0] != 0 ? vask::ui::rml_escape(name) : "?";
}

std::string button_name(int native, Kind kind) {
  const int column = kind == KIND_PLAYSTATION ? 0 : kind == KIND_TESSARON ? 1 : 2;
  static const char* const kFace[11][3] = {
      {"&#10005;", "A", "A"},
      {"&#9675;", "X", "B"},
      {"&#9633;", "B", "X"},
      {"&#9651;", "Y", "Y"},
      {"Create", "Z", "View"},
      {"Home", "Home", "Home"},
      {"Options", "START", "Menu"},
      {"L3", "LS", "LS"},
      {"R3", "RS", "RS"},
      {"L1", "L", "LB"},
      {"R1", "Z", "RB"},
  };
  if (native >= 0 && native <= 10) return kFace[native][column];
  static const char* const kArrows[4] = {" &#8593;", " &#8595;", " &#8592;", " &#8594;"};
  if (native >= 11 && native <= 14) return std::string(pc_text("controls.dpad")) + kArrows[native - 11];
  static const char* const kPaddles[4] = {"R1", "L1", "R2", "L2"};
  switch (native) {
    case -1: return pc_text("controls.none");
    case 15: return "Share";
    case 16:
    case 17:
    case 18:
    case 19: return tx("controls.paddle", {{"name", kPaddles[native - 16]}});
    case 20: return pc_text("controls.touchpad");
    case 22: return "L";
    case 23: return "R";
    default: break;
  }
  const char* name = SDL_GetGamepadStringForButton(SDL_GamepadButton(native));
  return name != nullptr && name[0] != 0 ? vask::ui::rml_escape(name) : "?";
}

}  // namespace vask_controls

extern "C" {

const char* pc_controls_key_label(int scancode) {
  static std::string label;
  label = vask_controls::key_name(scancode);
  return label.c_str();
}

const char* pc_controls_native_label(int native) {
  static std::string label;
  label = vask_controls::button_name(native, vask_controls::kind_of(vask_controls::p1_gamepad()));
  return label.c_str();
}

}  // extern "C"
