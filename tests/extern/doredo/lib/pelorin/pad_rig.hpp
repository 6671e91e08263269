// A rig for the controller interface's tests: the offscreen window with the platform's real
// event pump, SDL virtual joysticks as gamepads, a temporary user folder, a stepped clock,
// and a record of every rumble command and log line. It leaves no gamepad, file or window
// behind.
#pragma once

#include <SDL3/SDL.h>

#include <map>
#include <string>
#include <vector>

#include "doredo/config.h"
#include "doredo/input/clock.hpp"
#include "doredo/input/gamepad.hpp"
#include "doredo/input/pad_keyboard.hpp"
#include "doredo/window.hpp"
#include "pad_impl.hpp"
#include "support/temp_folder.h"

namespace vask_test {

// One command as the rumble observer received it. Comparing all four fields lets tests match whole
// lists by value.
struct Rumble {
  uint32_t instance;
  uint16_t low, high, ms;
  bool operator==(const Rumble&) const = default;
};

// Two copies exist for each pad: the heap one that SDL's callbacks write to, reached through
// live_, and the one in pads_, whose motor and led lists stay empty. Read recordings through
// pad().
struct VirtualPad {
  SDL_JoystickID id = 0;
  SDL_Joystick* joystick = nullptr;
  std::vector<std::pair<uint16_t, uint16_t>> motor;  // what SDL passed to the pad
  std::vector<uint32_t> led;  // 0xRRGGBB
};

class PadRig {
 public:
  PadRig() {
    // Saved before the first change, so that the destructor can put the whole configuration back
    // after the window has shut down.
    saved_ = doredo::g_config;
    doredo::g_config.userPath = folder_.path().c_str();
    doredo::g_config.logCallback = &capture;
    doredo::g_config.logLevel = LOG_INFO;
    // These lists and the clock are statics shared by every rig in the process, so what an earlier
    // test left must be cleared.
    lines().clear();
    rumbles().clear();
    now_ms() = 1000;
    // The clock hands out 1,000,000 units per millisecond: the starting 1000 ms becomes
    // 1,000,000,000.
    doredo::input::set_clock([] { return now_ms() * 1000000u; });
    doredo::gamepad::detail::set_rumble_observer([](uint32_t instance, uint16_t low, uint16_t high, uint16_t ms) {
      rumbles().push_back({instance, low, high, ms});
    });
    doredo::pad::impl::reset();
    doredo::pad::detail::reset_keyboard_bindings();
    doredo::gamepad::detail::forget_port_preferences();
    // SDL reads the driver hint when video starts, so it has to be set before the window is
    // initialised.
    SDL_SetHint(SDL_HINT_VIDEO_DRIVER, "offscreen");
    ready_ = doredo::window::initialize() && doredo::window::create_window(BACKEND_NULL);
    if (ready_) doredo::window::show_window();
    doredo::gamepad::initialize();
    pump();
  }

  ~PadRig() {
    for (auto& [id, pad] : pads_) {
      if (pad.joystick != nullptr) SDL_CloseJoystick(pad.joystick);
      SDL_DetachVirtualJoystick(id);
    }
    // The platform learns of a removal through its event pump, so pumping goes on until no
    // controller is left, while the window still exists. The limit of 100 keeps a pad that never
    // leaves from hanging the test.
    for (int i = 0; i < 100 && doredo::gamepad::controller_count() != 0; ++i) pump();
    doredo::gamepad::detail::set_rumble_observer(nullptr);
    doredo::input::set_clock(nullptr);
    doredo::pad::impl::reset();
    doredo::pad::detail::reset_keyboard_bindings();
    doredo::gamepad::detail::forget_port_preferences();
    doredo::window::shutdown();
    doredo::g_config = saved_;
  }
  // The rig owns joystick handles and the saved configuration; a copy would close and restore them
  // twice.
  PadRig(const PadRig&) = delete;
  PadRig& operator=(const PadRig&) = delete;

  bool ready() const { return ready_; }
  const TempFolder& folder() const { return folder_; }

  // The platform's per-frame pump.
  void pump() { doredo::window::poll_events(); }

  struct PadShape {
    std::string name = "Test Pad";
    uint16_t vendor = 0x1234;
    uint16_t product = 0x5678;
    int buttons = 26;
    int axes = 6;
    bool rumble = true;
    bool led = false;
  };

  // Attaches a virtual gamepad with its triggers at rest; it is added at the next pump.
  SDL_JoystickID attach(const PadShape& shape) {
    SDL_VirtualJoystickDesc desc;
    SDL_INIT_INTERFACE(&desc);
    desc.type = SDL_JOYSTICK_TYPE_GAMEPAD;
    desc.vendor_id = shape.vendor;
    desc.product_id = shape.product;
    desc.naxes = Uint16(shape.axes);
    desc.nbuttons = Uint16(shape.buttons);
    // One bit per button: 26 buttons give 0x03FFFFFF. Shifting a 32-bit value by 32 is undefined,
    // hence the separate case for 32 and more.
    desc.button_mask = shape.buttons >= 32 ? 0xFFFFFFFFu : (1u << shape.buttons) - 1;
    desc.axis_mask = (1u << shape.axes) - 1;
    desc.name = shape.name.c_str();
    // The slot must live on the heap because SDL keeps the pointer and passes it to the callbacks
    // long after this method returns.
    VirtualPad* slot = new VirtualPad;  // handed to SDL, freed in Cleanup
    desc.userdata = slot;
    if (shape.rumble) {
      desc.Rumble = [](void* self, Uint16 low, Uint16 high) {
        static_cast<VirtualPad*>(self)->motor.emplace_back(low, high);
        return true;
      };
    }
    // The callback stays null unless asked for, and SDL then treats the pad as having no light.
    if (shape.led) {
      desc.SetLED = [](void* self, Uint8 r, Uint8 g, Uint8 b) {
        static_cast<VirtualPad*>(self)->led.push_back(uint32_t(r) << 16 | uint32_t(g) << 8 | b);
        return true;
      };
    }
    desc.Cleanup = [](void* self) { delete static_cast<VirtualPad*>(self); };
    const SDL_JoystickID id = SDL_AttachVirtualJoystick(&desc);
    if (id == 0) return 0;
    slot->id = id;
    // The rig holds its own open handle, through which button() and axis() set the virtual state.
    slot->joystick = SDL_OpenJoystick(id);
    live_[id] = slot;
    pads_[id] = VirtualPad{id, slot->joystick, {}, {}};
    // Axes 4 and 5 are the triggers. A new virtual axis starts at 0, the middle of its range,
    // which would read as a half-pulled trigger; -32768 is fully released.
    if (shape.axes >= 6) {
      SDL_SetJoystickVirtualAxis(slot->joystick, 4, -32768);
      SDL_SetJoystickVirtualAxis(slot->joystick, 5, -32768);
      SDL_UpdateJoysticks();
    }
    return id;
  }

  // An unknown or already detached id does nothing. Both map entries go, so the destructor does
  // not close the handle again and pad() cannot reach the slot that Cleanup deletes.
  void detach(SDL_JoystickID id) {
    if (pads_.count(id) == 0) return;
    SDL_CloseJoystick(pads_[id].joystick);
    SDL_DetachVirtualJoystick(id);
    pads_.erase(id);
    live_.erase(id);
  }

  // What the pad's own driver saw.
  const VirtualPad& pad(SDL_JoystickID id) { return *live_.at(id); }

  // Pumps before returning, so the platform has handled the change when the caller reads.
  void button(SDL_JoystickID id, int b, bool down) {
    SDL_SetJoystickVirtualButton(pads_.at(id).joystick, b, down);
    pump();
  }
  void axis(SDL_JoystickID id, int a, int16_t value) {
    SDL_SetJoystickVirtualAxis(pads_.at(id).joystick, a, value);
    pump();
  }

  static uint64_t& now_ms() {
    static uint64_t value = 0;
    return value;
  }
  static std::vector<Rumble>& rumbles() {
    static std::vector<Rumble> list;
    return list;
  }
  static std::vector<std::string>& lines() {
    static std::vector<std::string> list;
    return list;
  }
  // Counts lines, not occurrences: a line that contains the text twice adds 1.
  static size_t count(const std::string& part) {
    size_t n = 0;
    for (const std::string& line : lines()) n += line.find(part) != std::string::npos ? 1 : 0;
    return n;
  }

 private:
  // Takes the text by its length and so does not depend on a terminating zero.
  static void capture(DoredoLogLevel, const char*, const char* message, uint32_t length) {
    lines().emplace_back(message, length);
  }

  TempFolder folder_{"vask_pad"};
  DoredoConfig saved_{};
  bool ready_ = false;
  std::map<SDL_JoystickID, VirtualPad> pads_;
  std::map<SDL_JoystickID, VirtualPad*> live_;
};

}  // namespace vask_test
