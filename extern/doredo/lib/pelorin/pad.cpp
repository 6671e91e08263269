// The console controller interface: start-up, the per-retrace read of the four ports,
// rumble commands and their renewal, the console's clamps, scripted input and the device
// probe. What a port holds comes from the input layer's pad adapter; which gamepad sits on
// a port from its gamepad registry.
#include <cmath>
#include <cstdio>
#include <cstring>

#include <SDL3/SDL.h>

#include "doredo/input/clock.hpp"
#include "doredo/input/device.hpp"
#include "doredo/input/gamepad.hpp"
#include "doredo/input/pad.hpp"
#include "doredo/input/pad_keyboard.hpp"
#include "doredo/input/pad_mapping.hpp"
#include "doredo/input/router.hpp"
#include "pad_impl.hpp"
#include "pelorin/os_stubs.h"

namespace doredo::pad::impl {
namespace {

// The controller interface at run time: PADInit seeds the live key bindings once, and then each
// PADRead gathers the four ports, resends running rumble and lets the two hooks see the result.
// Motor commands are recorded in s_motor, which PADRead uses to renew a rumble before its lease
// runs out. The clamps work on the caller's status array afterwards and keep no state. PADInit
// must come before PADRead, which otherwise logs a fatal error. SIProbe answers from the same
// gamepads and virtual statuses without needing a read.
struct MotorState {
  bool on = false;  // the last command for the port was the rumble command
  uint64_t sentMs = 0;
};

// The console's clamp constants.
struct PADCLampRegion {
  u8 minTrigger, maxTrigger;
  s8 minStick, maxStick, xyStick;
  s8 minSubstick, maxSubstick, xySubstick;
  s8 radStick, radSubstick;
};
constexpr PADCLampRegion ClampRegion = {30, 180, 15, 72, 40, 15, 59, 31, 56, 44};

// Each rumble command asks for 500 ms, and PADRead repeats it once 200 ms have passed, so reads
// may come up to 300 ms late before the vibration has a gap.
constexpr uint64_t kRumbleLeaseMs = 500;
constexpr uint64_t kRumbleRenewMs = 200;

bool g_initialized = false;
bool g_keyboardBindingsLoaded = false;
MotorState s_motor[4];
PADFilterHook s_filterHook = nullptr;
PADReadHook s_readHook = nullptr;

// One distinct probe result. SIProbe prints a line only for a port, call site and answer not yet
// in the table; after 32 entries it prints nothing new.
struct ProbeSeen {
  s32 port;
  const void* site;
  u32 answer;
};
ProbeSeen seen[32];
int seen_n = 0;

void send_motor(u32 port, u32 cmd) {
  gamepad::GameController* c = gamepad::get_controller_for_player(port);
  // The device's own motor serves port 0 when no gamepad is there, or when the gamepad is not the
  // adapter's and either lacks rumble or has the device forced. This path returns early, so the
  // gamepad and the device do not both rumble.
  if (port == 0 && device::rumble_available() &&
      (c == nullptr || (!c->m_isTessaron && (!c->m_hasRumble || c->m_forceDeviceRumble)))) {
    if (cmd == PAD_MOTOR_STOP || cmd == PAD_MOTOR_STOP_HARD) {
      device::rumble(0, 0, 0);
    } else if (cmd == PAD_MOTOR_RUMBLE) {
      u16 low = 0, high = 0;
      if (c != nullptr) {
        detail::ensure_mapping_loaded(c);
        low = c->m_rumbleIntensityLow;
        high = c->m_rumbleIntensityHigh;
      } else {
        gamepad::get_device_rumble_intensity(&low, &high);
      }
      device::rumble(low, high, u16(kRumbleLeaseMs));
    }
    return;
  }
  if (c == nullptr) return;
  const uint32_t instance = uint32_t(gamepad::get_instance_for_player(port));
  // The adapter's motors only know on and off.
  switch (cmd) {
    case PAD_MOTOR_STOP:
      // The plain stop and the hard stop send the adapter different arguments (0, 1, 0 against 0,
      // 0, 0), so the two cases cannot be merged.
      if (c->m_isTessaron) {
        gamepad::controller_rumble(instance, 0, 1, 0);
      } else {
        gamepad::controller_rumble(instance, 0, 0, 1);
      }
      break;
    case PAD_MOTOR_RUMBLE:
      if (c->m_isTessaron) {
        gamepad::controller_rumble(instance, 1, 1, u16(kRumbleLeaseMs));
      } else {
        gamepad::controller_rumble(instance, c->m_rumbleIntensityLow, c->m_rumbleIntensityHigh, u16(kRumbleLeaseMs));
      }
      break;
    case PAD_MOTOR_STOP_HARD: gamepad::controller_rumble(instance, 0, 0, 0); break;
    default: break;
  }
}

void command_motor(u32 chan, u32 cmd) {
  // The check protects the four-entry array; the command is passed on either way. Recording the
  // time here starts the 200 ms renewal count from this command.
  if (chan < 4) {
    s_motor[chan].on = cmd == PAD_MOTOR_RUMBLE;
    s_motor[chan].sentMs = input::now_ms();
  }
  send_motor(chan, cmd);
}

// Magnitudes at or below `min` are 0; the rest is scaled to `max` and cut to the octagon.
void clamp_stick(s8* px, s8* py, int max, int xy, int min) {
  const int sx = *px < 0 ? -1 : 1, sy = *py < 0 ? -1 : 1;
  int x = std::abs(int(*px)), y = std::abs(int(*py));
  if (x <= min && y <= min) {
    *px = 0;
    *py = 0;
    return;
  }
  // With the main stick's 15, 72 and 40, a raw 127 becomes 112 * 72 / 112 = 72, and a raw 71
  // becomes 36.
  x = x > min ? (x - min) * max / (127 - min) : 0;
  y = y > min ? (y - min) * max / (127 - min) : 0;
  const int big = x > y ? x : y, small = x > y ? y : x;
  const int d = xy * big + (max - xy) * small;
  // The octagon's edge runs from (max, 0) to (xy, xy). Raw (127, 127) scales to (72, 72), giving d
  // = 5184 against 2880, so both axes shrink to 2880 * 72 / 5184 = 40. Raw (127, 0) gives exactly
  // 2880 and stays at 72.
  if (d > xy * max) {
    x = xy * max * x / d;
    y = xy * max * y / d;
  }
  *px = s8(sx * x);
  *py = s8(sy * y);
}

// Unlike clamp_stick, this subtracts the dead zone without rescaling, then pulls the point back to
// the circle. With radius 56 and min 15, raw (127, 127) becomes (112, 112), whose length is cut to
// 158, and ends at (39, 39).
void clamp_circle(s8* px, s8* py, int radius, int min) {
  const auto shift = [min](int v) { return (v > -min && v < min) ? 0 : (v > 0 ? v - min : v + min); };
  int x = shift(*px), y = shift(*py);
  const int s = x * x + y * y;
  if (s > radius * radius) {
    const int length = int(std::sqrt(double(s)));
    x = x * radius / length;
    y = y * radius / length;
  }
  *px = s8(x);
  *py = s8(y);
}

// With 30 and 180 the result runs from 0 to 150: 30 gives 0, 100 gives 70 and 200 gives 150.
u8 clamp_trigger(u8 t) {
  if (t <= ClampRegion.minTrigger) return 0;
  if (t <= ClampRegion.maxTrigger) return u8(t - ClampRegion.minTrigger);
  return u8(ClampRegion.maxTrigger - ClampRegion.minTrigger);
}

}  // namespace

bool initialized() { return g_initialized; }

void reset() {
  g_initialized = false;
  g_keyboardBindingsLoaded = false;
  // Forgets the commands without sending a stop; PADRead simply no longer renews them.
  for (MotorState& m : s_motor) m = MotorState{};
  s_filterHook = nullptr;
  s_readHook = nullptr;
  for (u32 port = 0; port < 4; ++port) detail::set_virtual_status(port, nullptr);
  detail::g_virtualExclusive = false;
  seen_n = 0;
}

}  // namespace doredo::pad::impl

namespace device = doredo::device;
namespace gamepad = doredo::gamepad;
namespace input = doredo::input;
namespace pad = doredo::pad;
using doredo::pad::impl::kLog;

extern "C" {

BOOL PADInit(void) {
  using namespace doredo::pad::impl;
  if (g_initialized) return TRUE;
  g_initialized = true;
  for (u32 port = 0; port < 4; ++port) {
    // Defaults go in before the bindings are loaded, since copying them later would overwrite what
    // the load put there. Only the two mapping arrays are copied, so m_mappingsSet keeps its
    // value.
    PADKeyboardState& live = pad::detail::live_keyboard_state(port);
    const PADKeyboardState& defaults = pad::detail::default_keyboard_state(port);
    std::memcpy(live.m_buttonMapping, defaults.m_buttonMapping, sizeof live.m_buttonMapping);
    std::memcpy(live.m_axisMapping, defaults.m_axisMapping, sizeof live.m_axisMapping);
  }
  if (!g_keyboardBindingsLoaded) {
    g_keyboardBindingsLoaded = true;
    pad::detail::load_keyboard_bindings();
  }
  pad::detail::initialize();
  return TRUE;
}

u32 PADRead(PADStatus* status) {
  using namespace doredo::pad::impl;
  if (!g_initialized) kLog.fatal("PADRead called before PADInit()!");
  input::reconcile();
  const uint64_t now = input::now_ms();
  for (u32 port = 0; port < 4; ++port) {
    if (s_motor[port].on && now - s_motor[port].sentMs >= kRumbleRenewMs) {
      s_motor[port].sentMs = now;
      send_motor(port, PAD_MOTOR_RUMBLE);
    }
  }
  // Port 0 has the top bit and each later port the next one down, so port 3 is 0x10000000. The
  // device's motor counts as port 0's.
  u32 mask = device::rumble_available() ? 0x80000000u : 0u;
  for (u32 port = 0; port < 4; ++port) {
    std::memset(&status[port], 0, sizeof status[port]);
    if (!pad::detail::read(port, status[port])) {
      // The entry was zeroed first, so a port that could not be read shows neutral sticks and no
      // buttons beside its error.
      status[port].err = -1;
      continue;
    }
    gamepad::GameController* c = gamepad::get_controller_for_player(port);
    // A port can be read without a gamepad behind it; its status stands and only the rumble bit
    // and the light are skipped.
    if (c == nullptr) continue;
    if (c->m_hasRumble) mask |= 0x80000000u >> port;
    if (c->m_hasRgbLed && c->m_isColorDirty) {
      SDL_SetGamepadLED(c->m_controller, c->m_ledRed, c->m_ledGreen, c->m_ledBlue);
      c->m_isColorDirty = false;
    }
  }
  // Both hooks get the whole array after all four ports are filled. The filter runs first, so the
  // read hook sees its changes.
  if (s_filterHook != nullptr) s_filterHook(status);
  if (s_readHook != nullptr) s_readHook(status);
  return mask;
}

void PADControlMotor(u32 chan, u32 cmd) { pad::impl::command_motor(chan, cmd); }

void PADControlAllMotors(const u32* cmdArr) {
  for (u32 port = 0; port < 4; ++port) pad::impl::command_motor(port, cmdArr[port]);
}

BOOL PADRecalibrate(u32) { return TRUE; }
BOOL PADReset(u32) { return TRUE; }
void PADSetSpec(u32) {}
void PADSetAnalogMode(u32) {}

// Changes the array in place, so it must run once per read: a trigger of 100 becomes 70, and a
// second pass would make it 40. Ports with an error are left alone.
void PADClamp(PADStatus* status) {
  using pad::impl::ClampRegion;
  for (int port = 0; port < 4; ++port) {
    PADStatus& s = status[port];
    if (s.err != 0) continue;
    pad::impl::clamp_stick(&s.stickX, &s.stickY, ClampRegion.maxStick, ClampRegion.xyStick, ClampRegion.minStick);
    pad::impl::clamp_stick(&s.substickX, &s.substickY, ClampRegion.maxSubstick, ClampRegion.xySubstick,
                           ClampRegion.minSubstick);
    s.triggerLeft = pad::impl::clamp_trigger(s.triggerLeft);
    s.triggerRight = pad::impl::clamp_trigger(s.triggerRight);
  }
}

void PADClampCircle(PADStatus* status) {
  using pad::impl::ClampRegion;
  for (int port = 0; port < 4; ++port) {
    PADStatus& s = status[port];
    if (s.err != 0) continue;
    pad::impl::clamp_circle(&s.stickX, &s.stickY, ClampRegion.radStick, ClampRegion.minStick);
    pad::impl::clamp_circle(&s.substickX, &s.substickY, ClampRegion.radSubstick, ClampRegion.minSubstick);
    s.triggerLeft = pad::impl::clamp_trigger(s.triggerLeft);
    s.triggerRight = pad::impl::clamp_trigger(s.triggerRight);
  }
}

void PADSetReadHook(PADReadHook hook) { pad::impl::s_readHook = hook; }
void PADSetFilterHook(PADFilterHook hook) { pad::impl::s_filterHook = hook; }

void PADSetVirtualStatus(u32 port, const PADStatus* status) {
  // A null status is ignored here because the layer below takes null as the order to clear.
  if (port < 4 && status != nullptr) pad::detail::set_virtual_status(port, status);
}

void PADClearVirtualStatus(u32 port) {
  if (port < 4) pad::detail::set_virtual_status(port, nullptr);
}

void PADClearAllVirtualStatus(void) {
  for (u32 port = 0; port < 4; ++port) pad::detail::set_virtual_status(port, nullptr);
}

void PADSetVirtualExclusive(BOOL exclusive) { pad::detail::g_virtualExclusive = exclusive != 0; }

void PADBlockInput(bool block) { pad::detail::set_blocked(block); }

BOOL PADConsumeCancellation(u32 port) { return port < 4 && pad::detail::consume_cancellation(port) ? TRUE : FALSE; }

BOOL PADIsInputCaptured(u32 port) { return port < 4 && pad::detail::captured(port) ? TRUE : FALSE; }

u32 SIProbe(s32 chan) {
  using namespace doredo::pad::impl;
  u32 answer = SI_ERROR_NO_RESPONSE;
  gamepad::GameController* c = chan >= 0 ? gamepad::get_controller_for_player(u32(chan)) : nullptr;
  if (c != nullptr) {
    int percent = 0;
    // SDL returns a power state here, not the charge; 0 is its "unknown" state, and the percentage
    // is not used.
    const bool adapterPower0 = c->m_isTessaron && SDL_GetGamepadPowerInfo(c->m_controller, &percent) == 0;
    answer = adapterPower0 ? SI_GC_ADAPTER_CONTROLLER : SI_GC_CONTROLLER;
  } else if (chan >= 0 && pad::detail::has_virtual_status(u32(chan))) {
    answer = SI_GC_CONTROLLER;
  }
  if (answer == SI_ERROR_NO_RESPONSE && TBXBackendPresent(chan)) answer = SI_HANDHELD;
  // Must be taken in this function itself: it is the address the caller returns to, which tells
  // the probing places apart.
  const void* site = __builtin_return_address(0);
  bool known = false;
  for (int i = 0; i < seen_n; ++i) {
    known = known || (seen[i].port == chan && seen[i].site == site && seen[i].answer == answer);
  }
  if (!known && seen_n < 32) {
    seen[seen_n++] = ProbeSeen{chan, site, answer};
    std::printf("[si] SIProbe port %d from %p -> 0x%X (first)\n", int(chan), site, unsigned(answer));
    std::fflush(stdout);
  }
  return answer;
}

}  // extern "C"
