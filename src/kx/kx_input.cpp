// The engine's controllers. The sampling callback runs in the retrace processing and the
// per-frame read copies its latch with interrupts disabled, so the two never see half a
// status.
#include "kx/kx_input.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include "kx/kx_uses.h"
#include "pelorin/os_interrupt.h"
#include "pelorin/os_stubs.h"
#include "vask/bridge/video.h"
#include "kx/data_decl.h"

// Turns raw controller samples into the button and stick values the game reads. inputPadCallback
// polls all four ports, latches each opened pad's sample and drives the motors. KXinputRead,
// called per frame, copies the latch into the current status, then smooths and clamps the sticks,
// and the getters just return what that read left behind. KXinputInit must run first, and a pad
// has to be given a record by KXinputOpen before any other call finds it.
InputPad _inputPads[4];
// One command per port in the pad library's values: 0 stops, 1 rumbles, 2 stops hard.
s32 _inputMotorCommands[4];
s32 _inputRumbleAccum[4];
// Ports waiting for a reset, port 0 in the top bit. The callback sets and clears the bits and
// KXinputRead acts on them.
u32 _inputResetMask;
u32 _inputLastReset;
u32 _inputCallbackCount;

namespace {

constexpr u32 kProbeController = 0x09000000u;
constexpr u32 kProbeNoResponse = 8;
constexpr u32 kProbeOther = 64;

struct InputLog {
  bool read = false;
  bool on = false;
  bool logged = false;
  s8 stickX = 0;
  s8 stickY = 0;
  u16 buttons = 0;
};
InputLog s_log;

// Records are handed out in opening order, so the id is searched for and is not an index: pad 3
// opened first sits in record 0. The range check also keeps id 0, the mark of a free record, from
// matching.
InputPad* open_pad(s32 id) {
  if (id < 1 || id > 4) return nullptr;
  for (InputPad& pad : _inputPads) {
    if (pad.id == id) return &pad;
  }
  return nullptr;
}

// Port 0 is 0x80000000 and port 3 is 0x10000000; all four make 0xF0000000.
u32 port_bit(int port) { return 1u << (31 - port); }

// A step that halving would shrink below one unit keeps one unit in its direction.
f32 halve(f32 step) {
  // A step of 6 runs 3, 1.5 and then stays at 1, so the stick still arrives instead of creeping
  // ever more slowly.
  const f32 half = step * 0.5f;
  if (half > 0.0f && half < 1.0f) return 1.0f;
  if (half > -1.0f && half <= 0.0f) return -1.0f;
  return half;
}

// Never passes the target in the direction of the step. A step pointing away lands on it at once:
// position 50, step -1, target 52 gives 52.
f32 toward(f32 position, f32 step, f32 target) {
  const f32 next = position + step;
  if (step < 0.0f && next < target) return target;
  if (step > 0.0f && next > target) return target;
  return next;
}

void inputSmoothStick(InputPad* pad, s8 x, s8 y, s8* targetX, s8* targetY, f32* stepX, f32* stepY, f32* posX,
                      f32* posY) {
  // New steps are worked out just when a sample differs by more than 2 from the previous read's,
  // so jitter does not restart the movement.
  if (abs(x - *targetX) > 2 || abs(y - *targetY) > 2) {
    // Mode 1 starts four times as fast and then halves the step on each read. From 0 to 80 with 8
    // frames, the linear way adds 10 per read, while mode 1 goes 40, 60, 70, 75 and reaches 80 on
    // the eighth.
    const f32 frames = pad->smoothMode == 1 ? f32(pad->smoothFrames) * 0.25f : f32(pad->smoothFrames);
    *stepX = (f32(x) - *posX) / frames;
    *stepY = (f32(y) - *posY) / frames;
    pad->smoothCount = 0;
  }
  *targetX = x;
  *targetY = y;
  *posX = toward(*posX, *stepX, f32(x));
  *posY = toward(*posY, *stepY, f32(y));
  if (pad->smoothMode == 1) {
    ++pad->smoothCount;
    if (pad->smoothCount < pad->smoothFrames) {
      *stepX = halve(*stepX);
      *stepY = halve(*stepY);
    }
  }
}

// Shifts the rest down so that movement starts from zero: 10 gives 0, 11 gives 1 and -50 gives
// -40.
s32 dead_zone(s32 v) {
  if (v >= -9 && v <= 9) return 0;
  return v > 0 ? v - 10 : v + 10;
}

void clamp_stick(s32* x, s32* y, s32 radius) {
  *x = dead_zone(*x);
  *y = dead_zone(*y);
  // Both axes are scaled by the same factor, which keeps the direction. Raw 70, 70 becomes 60, 60
  // after the dead zone, length 84, and then 40, 40 for radius 56.
  const s32 square = *x * *x + *y * *y;
  if (square > radius * radius) {
    const s32 length = s32(sqrt(double(square)));
    *x = *x * radius / length;
    *y = *y * radius / length;
  }
}

void clamp_pair(s8* x, s8* y, s32 radius) {
  s32 cx = *x;
  s32 cy = *y;
  clamp_stick(&cx, &cy, radius);
  *x = s8(cx);
  *y = s8(cy);
}

// Mode 0 hands out the smoothed values as they are. Mode 2 clamps the smoothed values and the
// current sample too, in place; the next read replaces that sample from the latch, so clamping
// does not build up.
void inputClampSticks(InputPad* pad) {
  if (pad->outputMode == 0) {
    pad->outStickX = s8(pad->stickX);
    pad->outStickY = s8(pad->stickY);
    pad->outSubstickX = s8(pad->substickX);
    pad->outSubstickY = s8(pad->substickY);
  } else if (pad->outputMode == 2) {
    clamp_pair(&pad->current.stickX, &pad->current.stickY, 56);
    clamp_pair(&pad->current.substickX, &pad->current.substickY, 44);
    s32 x = s32(pad->stickX), y = s32(pad->stickY);
    clamp_stick(&x, &y, 56);
    pad->outStickX = s8(x);
    pad->outStickY = s8(y);
    x = s32(pad->substickX);
    y = s32(pad->substickY);
    clamp_stick(&x, &y, 44);
    pad->outSubstickX = s8(x);
    pad->outSubstickY = s8(y);
  }
}

void log_pad(const InputPad* pad) {
  // The environment is looked up once, at the first read after KXinputInit, which resets this
  // record.
  if (!s_log.read) {
    const char* v = getenv("VASK_INPUT_LOG");
    s_log.on = v != nullptr && *v != '\0' && strcmp(v, "0") != 0;
    s_log.read = true;
  }
  if (!s_log.on || pad->id != 1) return;
  const InputPadStatus& s = pad->current;
  // Just pad 1 is logged, and just when its left stick or buttons changed.
  if (s_log.logged && s.stickX == s_log.stickX && s.stickY == s_log.stickY && s.button == s_log.buttons) return;
  s_log.logged = true;
  s_log.stickX = s.stickX;
  s_log.stickY = s.stickY;
  s_log.buttons = s.button;
  OSReport("[input] %u,%d,%d,%d,%u\n", fn_800D3094(), s.stickX, s.stickY, s.button, unsigned(pc_vi_heartbeat));
}

}  // namespace

extern "C" {

void KXinputInit(void) {
  _inputCallbackCount = 0;
  _inputResetMask = 0xF0000000u;
  _inputLastReset = 0;
  for (int i = 0; i < 4; ++i) {
    memset(&_inputPads[i], 0, sizeof _inputPads[i]);
    // Status 3 is what the callback gives a port that does not respond. Starting there makes the
    // first good sample probe the controller type.
    _inputPads[i].status = 3;
    _inputPads[i].rumbleMode = 3;
    _inputMotorCommands[i] = 2;
    _inputRumbleAccum[i] = 0;
  }
  s_log = InputLog{};
  PADSetAnalogMode(0);
  PADInit();
  PADControlAllMotors(reinterpret_cast<const u32*>(_inputMotorCommands));
  PADRecalibrate(_inputResetMask);
  SISetSamplingRate(11);
  // Installed last, when the records and the pad library are ready for the first sample.
  PADSetSamplingCallback(inputPadCallback);
}

// Returns 0 when a record was taken, 1 for an id outside 1 to 4 and 4 when no record is free.
s32 KXinputOpen(s32 id) {
  if (id < 1 || id > 4) return 1;
  for (InputPad& pad : _inputPads) {
    if (pad.id == 0) {
      pad.id = id;
      return 0;
    }
  }
  return 4;
}

void inputUpdateMotors(void) {
  bool changed = false;
  for (int port = 0; port < 4; ++port) {
    InputPad* pad = open_pad(port + 1);
    if (pad == nullptr || pad->status != 0) continue;
    s32 command = _inputMotorCommands[port];
    switch (pad->rumbleMode) {
      case 2: command = 0; break;
      case 3: command = 2; break;
      case 1: {
        // Strength is out of 3600: from 3601 the motor runs all the time, and up to 99 it stays
        // off.
        if (pad->rumbleStrength >= 3601) {
          command = 1;
        } else if (pad->rumbleStrength <= 99) {
          command = 0;
        } else {
          // In between, the motor is pulsed. A start strength of 100 is stored as 1500, so the sum
          // goes 1500, 3000, 4500 and the motor runs on every third call, as long as there is no
          // decay.
          _inputRumbleAccum[port] += s32(pad->rumbleStrength);
          if (_inputRumbleAccum[port] > 3600) {
            _inputRumbleAccum[port] = 0;
            command = 1;
          } else {
            command = 0;
          }
        }
        // A frame count of 0 means no time limit. When the count runs out, the stop command
        // follows on the next call.
        if (pad->rumbleFrames != 0 && --pad->rumbleFrames == 0) pad->rumbleMode = 2;
        // Tested before subtracting, so the strength cannot drop below zero.
        if (pad->rumbleStrength < pad->rumbleDecay) {
          pad->rumbleMode = 2;
          pad->rumbleDecay = 0;
        } else {
          pad->rumbleStrength -= pad->rumbleDecay;
        }
        break;
      }
      default: break;
    }
    if (command != _inputMotorCommands[port]) {
      _inputMotorCommands[port] = command;
      changed = true;
    }
  }
  if (changed) PADControlAllMotors(reinterpret_cast<const u32*>(_inputMotorCommands));
}

void inputPadCallback(void) {
  // PADRead writes four whole records of its own layout; each pad keeps the console's
  // first twelve bytes of its port.
  PADStatus status[4];
  memset(status, 0, sizeof status);
  PADRead(status);
  for (int port = 0; port < 4; ++port) {
    InputPad* pad = open_pad(port + 1);
    if (pad == nullptr) continue;
    InputPadStatus s;
    memcpy(&s, &status[port], sizeof s);
    // Errors other than -1 and 0 match neither branch, so the pad keeps its last latched sample
    // through a passing failure.
    if (s.err == -1) {
      const u32 probe = SIProbe(port);
      if (probe == kProbeNoResponse) {
        pad->status = 3;
      } else if (probe == kProbeOther) {
        pad->status = 4;
      }
      memset(&pad->latched, 0, sizeof pad->latched);
      _inputResetMask |= port_bit(port);
    } else if (s.err == 0) {
      if (pad->status == 3) {
        pad->type = SIProbe(port) == kProbeController ? 0 : 2;
        pad->status = 0;
      }
      pad->latched = s;
      // Both vertical axes are negated here, so everything after the latch sees the opposite sign
      // from the pad library.
      pad->latched.stickY = s8(-s.stickY);
      pad->latched.substickY = s8(-s.substickY);
      _inputResetMask &= ~port_bit(port);
    }
  }
  inputUpdateMotors();
  ++_inputCallbackCount;
}

u32 KXinputRead(s32 id) {
  InputPad* pad = open_pad(id);
  if (pad == nullptr) return 2;
  // Saved before the new sample arrives, so KXinputButtonsChanged compares this read with the one
  // before.
  pad->prevButton = pad->current.button;
  {
    PcInterruptLock lock;
    // While a port stays missing, the reset is sent at most once per value of this counter,
    // however many pads are read. The lock covers the mask as well, since the callback changes it.
    if (_inputResetMask != 0 && fn_800D3094() != _inputLastReset) {
      PADReset(_inputResetMask);
      _inputLastReset = fn_800D3094();
    }
    pad->current = pad->latched;
  }
  // The hook changes the sample before smoothing, so its values are smoothed and clamped like real
  // ones.
  if (VaskHook_PadSticks != nullptr) {
    VaskHook_PadSticks(id, &pad->current.stickX, &pad->current.stickY, &pad->current.substickX,
                       &pad->current.substickY);
  }
  inputSmoothStick(pad, pad->current.stickX, pad->current.stickY, &pad->lastStickX, &pad->lastStickY, &pad->stickStepX,
                   &pad->stickStepY, &pad->stickX, &pad->stickY);
  inputSmoothStick(pad, pad->current.substickX, pad->current.substickY, &pad->lastSubstickX, &pad->lastSubstickY,
                   &pad->substickStepX, &pad->substickStepY, &pad->substickX, &pad->substickY);
  inputClampSticks(pad);
  log_pad(pad);
  return u32(pad->status);
}

u8 KXinputIsConnected(s32 id) {
  InputPad* pad = open_pad(id);
  return pad != nullptr && pad->status == 0 ? 1 : 0;
}

void KXinputSetClamping(s32 id, u32 value) {
  if (InputPad* pad = open_pad(id)) pad->outputMode = value;
}

void KXinputSetSmoothingRate(s32 id, u8 frames) {
  if (InputPad* pad = open_pad(id)) pad->smoothFrames = frames;
}

void KXinputSetSmoothingFunc(s32 id, u32 mode) {
  if (InputPad* pad = open_pad(id)) pad->smoothMode = s32(mode);
}

void KXinputResetLeftSmoothing(s32 id, s8 x, s8 y) {
  if (InputPad* pad = open_pad(id)) {
    // Sets the last sample and the position together, so the stick rests at the given point and a
    // nearby next sample starts no new movement.
    pad->lastStickX = x;
    pad->lastStickY = y;
    pad->stickX = x;
    pad->stickY = y;
  }
}

void KXinputResetRightSmoothing(s32 id, s8 x, s8 y) {
  if (InputPad* pad = open_pad(id)) {
    pad->lastSubstickX = x;
    pad->lastSubstickY = y;
    pad->substickX = x;
    pad->substickY = y;
  }
}

u32 KXinputGetSubType(s32 id) {
  InputPad* pad = open_pad(id);
  return pad != nullptr ? pad->type : 2;
}

u16 fn_800F7BC4(s32 id) {
  InputPad* pad = open_pad(id);
  return pad != nullptr ? pad->current.button : 0;
}

u32 fn_800F7B5C(s32 id) {
  InputPad* pad = open_pad(id);
  // The upper 16 bits are set as well: button value 1 gives 0xFFFFFFFE. An unopened pad gives 0.
  return pad != nullptr ? ~u32(pad->current.button) : 0;
}

u32 KXinputButtonsChanged(s32 id) {
  InputPad* pad = open_pad(id);
  return pad != nullptr ? (pad->current.button ^ pad->prevButton) : 0;
}

s8 KXinputGetLeftStickXData(s32 id, s32 filtered) {
  InputPad* pad = open_pad(id);
  if (pad == nullptr) return 0;
  // Exactly 1 selects the smoothed output; anything else gives the current sample, already clamped
  // if the output mode is 2.
  return filtered == 1 ? pad->outStickX : pad->current.stickX;
}

s8 KXinputGetLeftStickYData(s32 id, s32 filtered) {
  InputPad* pad = open_pad(id);
  if (pad == nullptr) return 0;
  return filtered == 1 ? pad->outStickY : pad->current.stickY;
}

s8 KXinputGetRightStickXData(s32 id, s32 filtered) {
  InputPad* pad = open_pad(id);
  if (pad == nullptr) return 0;
  return filtered == 1 ? pad->outSubstickX : pad->current.substickX;
}

s8 KXinputGetRightStickYData(s32 id, s32 filtered) {
  InputPad* pad = open_pad(id);
  if (pad == nullptr) return 0;
  return filtered == 1 ? pad->outSubstickY : pad->current.substickY;
}

void KXinputMotorStart(s32 id, u8 motor, u8 strength, u32 frames, u8 decay) {
  InputPad* pad = open_pad(id);
  if (pad == nullptr || motor != 0) return;
  pad->rumbleMode = 1;
  // Scales the byte to the range inputUpdateMotors works in: 240 gives 3600, still pulsed, and 241
  // gives 3615, always on.
  pad->rumbleStrength = u32(strength) * 15;
  pad->rumbleFrames = frames;
  pad->rumbleDecay = decay;
}

}  // extern "C"

// Filled by the program through its address; the fill never touches it.
VASK_DATA_BUILT(_inputPads, "KXinputInit clears each pad's record and KXinputOpen reads the pads into them");
VASK_DATA_BUILT(_inputMotorCommands,
                "KXinputInit stops every motor in it and inputUpdateMotors writes each port's command");
VASK_DATA_BUILT(_inputRumbleAccum, "KXinputInit clears it and inputUpdateMotors adds up each port's rumble in it");
