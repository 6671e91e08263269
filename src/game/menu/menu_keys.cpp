// Menu keys: the four ports read into key states with key repeat counted in retraces, the
// merged state of the active window's ports, and the ports new windows take.
#include <math.h>
#include <stdlib.h>
#include <string.h>

#include "kx/kx_gfx.h"
#include "kx/kx_input.h"
#include "kx/kx_log.h"
#include "menu/menu.h"
#include "menu/window.h"
#include "pelorin/os_stubs.h"
#include "pelorin/vi.h"
#include "vask/bridge/video.h"

namespace {

// 0 nothing, 1 console controller, 2 handheld over the link, 3 handheld link lost; with the
// value of the previous frame.
u8 portKind[4];
u8 previousKind[4];
MenuKeyInfo shared;

struct Last {
  s32 active = -1;
  u16 keys = 0, pressed = 0;
} last;

u16 console_keys(u16 b) {
  u16 k = 0;
  if (b & 0x0008) k |= 0x0001;
  if (b & 0x0004) k |= 0x0002;
  if (b & 0x0001) k |= 0x0004;
  if (b & 0x0002) k |= 0x0008;
  if (b & 0x0100) k |= 0x0010;
  if (b & 0x0200) k |= 0x0020;
  if (b & 0x0400) k |= 0x0040;
  if (b & 0x0800) k |= 0x0080;
  if (b & 0x0010) k |= 0x0100;
  if (b & 0x0040) k |= 0x0200;
  if (b & 0x0020) k |= 0x0400;
  if (b & 0x1000) k |= 0x0800;
  return k;
}

// The left stick past 32 on either axis adds direction bits by its angle from +y.
u16 stick_keys(s8 sx, s8 sy) {
  if (abs(sx) <= 32 && abs(sy) <= 32) return 0;
  const double a = atan2(double(sx), double(sy));
  u16 k = 0;
  if (a > 0) {
    if (a < 0.9599311) k |= 0x0002;
    else if (a > 2.1816616) k |= 0x0001;
    if (a > 0.61086524 && a < 2.5307274) k |= 0x0008;
  } else {
    if (a > -0.9599311) k |= 0x0002;
    else if (a < -2.1816616) k |= 0x0001;
    if (a > -2.5307274 && a < -0.61086524) k |= 0x0004;
  }
  return k;
}

void step_port(MenuKeyInfo* info, u16 keys, u32 step) {
  const u16 old = info->keys;
  const u16 oldHeld = info->heldKeys;
  const u16 pressed = u16(keys & ~old);
  u16 repeat = 0, held = 0;
  // Only a key that is down moves its timer: the keys down are visited, not all sixteen.
  for (u32 down = keys; down != 0; down &= down - 1) {
    const int b = __builtin_ctz(down);
    const u16 bit = u16(1u << b);
    if (pressed & bit) {
      info->repeatTimer[b] = 15;
      repeat |= bit;
    } else if (keys & bit) {
      const s32 t = s32(info->repeatTimer[b]) - s32(step);
      if (t > 0) {
        info->repeatTimer[b] = s8(t);
        if (oldHeld & bit) held |= bit;
      } else {
        info->repeatTimer[b] = 5;
        repeat |= bit;
        held |= bit;
      }
    }
  }
  if (pressed & 0x000F) {
    for (int d = 0; d < 4; ++d) info->repeatTimer[d] = 15;
  }
  info->previousKeys = old;
  info->keys = keys;
  info->pressedKeys = pressed;
  info->repeatKeys = repeat;
  info->heldKeys = held;
}

bool key_log_on() {
  static const int on = [] {
    const char* v = getenv("VASK_MENUKEY_LOG");
    return (v != nullptr && v[0] != 0 && strcmp(v, "0") != 0) ? 1 : 0;
  }();
  return on != 0;
}

}  // namespace

extern "C" {

void menuReadKeys(void) {
  const u32 step = KXgetFrameStep();
  for (int port = 0; port < 4; ++port) {
    previousKind[port] = portKind[port];
    const s32 id = port + 1;
    u16 keys = 0;
    if (KXinputIsConnected(id)) {
      keys = u16(console_keys(fn_800F7BC4(id)) |
                 stick_keys(KXinputGetLeftStickXData(id, 0), KXinputGetLeftStickYData(id, 0)));
      portKind[port] = 1;
    } else if (previousKind[port] == 2 || previousKind[port] == 3) {
      // No handheld answers on this machine: a link that was up is lost.
      keys = 0x8000;
      portKind[port] = 3;
    } else {
      portKind[port] = 0;
    }
    step_port(&winSysWork.portKeyInfo[port], keys, step);
  }
  const WindowWork* active = windowSearchID(winSysWork.activeID);
  winSysWork.keyInfo = *windowGetPortKeyInfo(active != nullptr ? active->keyPort : 0x01);
  const MenuKeyInfo& k = winSysWork.keyInfo;
  if (key_log_on() && (last.active != winSysWork.activeID || last.keys != k.keys || last.pressed != k.pressedKeys ||
                       k.repeatKeys != 0)) {
    OSReport("[menukey] %u,%u,%u,0x%X,0x%X,0x%X,0x%X,step %u,timers %d %d %d %d\n", unsigned(VIGetRetraceCount()),
             unsigned(pc_vi_heartbeat), unsigned(winSysWork.activeID), unsigned(k.keys), unsigned(k.pressedKeys),
             unsigned(k.repeatKeys), unsigned(k.heldKeys), unsigned(step), int(k.repeatTimer[0]), int(k.repeatTimer[1]),
             int(k.repeatTimer[2]), int(k.repeatTimer[3]));
  }
  last.active = winSysWork.activeID;
  last.keys = k.keys;
  last.pressed = k.pressedKeys;
}

void menuResetPortKinds(void) {
  memset(portKind, 0, sizeof portKind);
  memset(previousKind, 0, sizeof previousKind);
}

MenuKeyInfo* windowGetKeyInfo(void) { return &winSysWork.keyInfo; }

MenuKeyInfo* windowGetPortKeyInfo(u8 portMask) {
  memset(&shared, 0, sizeof shared);
  for (int port = 0; port < 4; ++port) {
    if ((portMask & (1u << port)) == 0) continue;
    const MenuKeyInfo& p = winSysWork.portKeyInfo[port];
    shared.keys |= p.keys;
    shared.previousKeys |= p.previousKeys;
    shared.pressedKeys |= p.pressedKeys;
    shared.repeatKeys |= p.repeatKeys;
    shared.heldKeys |= p.heldKeys;
  }
  return &shared;
}

u8 menuGetEnablePort(void) { return winSysWork.enablePort; }

u8 menuSetEnablePort(u8 mask) {
  const u8 before = winSysWork.enablePort;
  winSysWork.enablePort = mask;
  return before;
}

}  // extern "C"
