// The game's view of its four controllers: a sampling callback latches each port's
// newest status at every retrace and drives the rumble motors; a per-frame read copies
// the latched status, smooths the sticks toward their new positions and clamps them.
#pragma once

#include "pelorin/os_stubs.h"
#include "pelorin/pad.h"
#include "pelorin/types.h"
#include "pelorin/vi.h"
#include "vask/bridge/hooks.h"

#ifdef __cplusplus
extern "C" {
#endif

// A port's state as the engine keeps it: the console's twelve bytes, the first twelve of
// what PADRead gives per port.
typedef struct InputPadStatus {
  u16 button;
  s8 stickX;
  s8 stickY;
  s8 substickX;
  s8 substickY;
  u8 triggerLeft;
  u8 triggerRight;
  u8 analogA;
  u8 analogB;
  s8 err;
  u8 _padding;
} InputPadStatus;

typedef struct InputPad {
  s32 id;  // 1-4 once opened, 0 unused
  u32 type;
  u32 outputMode;  // 0 smoothed values as they are, 2 dead zone and circle
  s32 status;  // 0 connected, 3 not connected, 4 the other probe answer
  u8 smoothFrames;
  u8 smoothCount;
  u8 pad12[2];
  s32 smoothMode;  // 0 linear, 1 halving steps
  InputPadStatus latched;
  InputPadStatus current;
  u32 prevButton;
  s8 lastStickX, lastStickY, lastSubstickX, lastSubstickY;
  f32 stickStepX, stickStepY, substickStepX, substickStepY;
  f32 stickX, stickY, substickX, substickY;
  s8 outStickX, outStickY, outSubstickX, outSubstickY;
  s32 rumbleMode;  // 1 rumble, 2 stop, 3 hard stop
  u32 rumbleStrength;
  u32 rumbleFrames;
  u8 rumbleDecay;
  u8 pad69[3];
} InputPad;

extern InputPad _inputPads[4];
extern s32 _inputMotorCommands[4];
extern s32 _inputRumbleAccum[4];
extern u32 _inputResetMask;
extern u32 _inputLastReset;
extern u32 _inputCallbackCount;

// The port's hook VaskHook_PadSticks (vask/bridge/hooks.h) may change the four stick
// values of this frame before they are smoothed.

void KXinputInit(void);
s32 KXinputOpen(s32 id);
u32 KXinputRead(s32 id);
u8 KXinputIsConnected(s32 id);
void KXinputSetClamping(s32 id, u32 value);
void KXinputSetSmoothingRate(s32 id, u8 frames);
void KXinputSetSmoothingFunc(s32 id, u32 mode);
void KXinputResetLeftSmoothing(s32 id, s8 x, s8 y);
void KXinputResetRightSmoothing(s32 id, s8 x, s8 y);
u32 KXinputGetSubType(s32 id);
u16 fn_800F7BC4(s32 id);
u32 fn_800F7B5C(s32 id);
u32 KXinputButtonsChanged(s32 id);
s8 KXinputGetLeftStickXData(s32 id, s32 filtered);
s8 KXinputGetLeftStickYData(s32 id, s32 filtered);
s8 KXinputGetRightStickXData(s32 id, s32 filtered);
s8 KXinputGetRightStickYData(s32 id, s32 filtered);
void KXinputMotorStart(s32 id, u8 motor, u8 strength, u32 frames, u8 decay);
void inputPadCallback(void);
void inputUpdateMotors(void);

#ifdef __cplusplus
}  // extern "C"

static_assert(sizeof(InputPadStatus) == 12, "the engine keeps the console's twelve bytes of a port");
#endif
