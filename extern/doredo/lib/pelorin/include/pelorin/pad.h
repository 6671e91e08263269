// The console SDK's controller interface (PAD, and the serial interface's device probe) as
// the game, the port's screens and its tools call it: start-up, the read of four ports per
// retrace, rumble, the console's stick and trigger clamps, scripted input, and the
// configuration of mappings, key bindings, ports, rumble strengths, lights and sensors.
// The answers come from the platform's input layer (doredo/input), which the SDK sits on;
// the records are that layer's, shared with the game. Ports are 0 to 3; an out-of-range
// port gives FALSE, null or nothing. Main thread only.
#ifndef PELORIN_PAD_H
#define PELORIN_PAD_H

#include "doredo/input/pad_records.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct SDL_Gamepad SDL_Gamepad;

// Motor commands of PADControlMotor and PADControlAllMotors.
#define PAD_MOTOR_STOP 0
#define PAD_MOTOR_RUMBLE 1
#define PAD_MOTOR_STOP_HARD 2

// What SIProbe answers.
#define SI_GC_CONTROLLER 0x09000000u
#define SI_GC_ADAPTER_CONTROLLER 0x8B100000u
#define SI_ERROR_NO_RESPONSE 8u
// The maker's handheld on the link cable.
#define SI_HANDHELD 0x00040000u

typedef void (*PADFilterHook)(PADStatus* status);
typedef void (*PADReadHook)(const PADStatus* status);

// ---- The controller interface
BOOL PADInit(void);
// Fills four records (64 bytes); returns the mask of ports whose gamepad can rumble.
u32 PADRead(PADStatus* status);
void PADControlMotor(u32 chan, u32 cmd);
void PADControlAllMotors(const u32* cmdArr);
BOOL PADRecalibrate(u32 mask);
BOOL PADReset(u32 mask);
void PADSetSpec(u32 spec);
void PADSetAnalogMode(u32 mode);
// The console's octagon and circle clamps of the sticks and triggers of valid records.
void PADClamp(PADStatus* status);
void PADClampCircle(PADStatus* status);
void PADSetReadHook(PADReadHook hook);
void PADSetFilterHook(PADFilterHook hook);
void PADSetVirtualStatus(u32 port, const PADStatus* status);
void PADClearVirtualStatus(u32 port);
void PADClearAllVirtualStatus(void);
void PADSetVirtualExclusive(BOOL exclusive);
void PADBlockInput(bool block);
BOOL PADConsumeCancellation(u32 port);
BOOL PADIsInputCaptured(u32 port);
u32 SIProbe(s32 chan);

// ---- Gamepads and ports (registry order indexes)
u32 PADCount(void);
const char* PADGetNameForControllerIndex(u32 idx);
SDL_Gamepad* PADGetSDLGamepadForIndex(u32 idx);
void PADSetPortForIndex(u32 idx, u32 port);
s32 PADGetIndexForPort(u32 port);
void PADClearPort(u32 port);

// ---- Mappings
PADButtonMapping* PADGetButtonMappings(u32 port, u32* count);
PADAxisMapping* PADGetAxisMappings(u32 port, u32* count);
void PADSetButtonMapping(u32 port, PADButtonMapping mapping);
void PADSetAllButtonMappings(u32 port, const PADButtonMapping mappings[12]);
void PADSetAxisMapping(u32 port, PADAxisMapping mapping);
void PADSetAllAxisMappings(u32 port, const PADAxisMapping mappings[10]);
void PADRestoreDefaultMapping(u32 port);
void PADSetDefaultMapping(const PADDefaultMapping* mapping, PADControllerType type);
PADDeadZones* PADGetDeadZones(u32 port);
const char* PADGetButtonName(PADButton button);
const char* PADGetNativeButtonName(u32 button);
const char* PADGetAxisName(PADAxis axis);
const char* PADGetAxisDirectionLabel(PADAxis axis);
const char* PADGetNativeAxisName(PADSignedNativeAxis axis);
s32 PADGetNativeButtonPressed(u32 port);
PADSignedNativeAxis PADGetNativeAxisPulled(u32 port);
const char* PADGetName(u32 port);
void PADGetVidPid(u32 port, u32* vid, u32* pid);
PADControllerType PADGetControllerType(u32 port);
PADControllerType PADGetControllerTypeForIndex(u32 index);
BOOL PADIsTSAdapter(u32 port);
// Writes every gamepad's mapping file, then the keyboard bindings file.
void PADSerializeMappings(void);

// ---- Keyboard bindings
BOOL PADSetKeyButtonBinding(u32 port, PADKeyButtonBinding binding);
BOOL PADSetKeyButtonBindings(u32 port, const PADKeyButtonBinding bindings[12]);
PADKeyButtonBinding* PADGetKeyButtonBindings(u32 port, u32* count);
BOOL PADSetKeyAxisBinding(u32 port, PADKeyAxisBinding binding);
BOOL PADSetKeyAxisBindings(u32 port, const PADKeyAxisBinding bindings[10]);
PADKeyAxisBinding* PADGetKeyAxisBindings(u32 port, u32* count);
BOOL PADSetDefaultKeyBindings(u32 port, const PADDefaultKeyBindings* bindings);
void PADRestoreDefaultKeyBindings(u32 port);
void PADClearKeyBindings(u32 port);
void PADSetKeyboardActive(u32 port, BOOL active);

// ---- Rumble strength, lights, sensors and battery
BOOL PADSetRumbleIntensity(u32 port, u16 low, u16 high);
BOOL PADGetRumbleIntensity(u32 port, u16* low, u16* high);
BOOL PADSupportsRumbleIntensity(u32 port);
BOOL PADCanForceDeviceRumble(u32 port);
BOOL PADGetForceDeviceRumble(u32 port);
BOOL PADSetForceDeviceRumble(u32 port, BOOL force);
BOOL PADSetColor(u32 port, u8 red, u8 green, u8 blue);
BOOL PADGetColor(u32 port, u8* red, u8* green, u8* blue);
BOOL PADHasLED(u32 port);
BOOL PADHasSensor(u32 port, PADSensorType sensor);
BOOL PADSetSensorEnabled(u32 port, PADSensorType sensor, BOOL enabled);
BOOL PADGetSensorData(u32 port, PADSensorType sensor, float* data, int count);
PADBatteryState PADGetBatteryState(u32 port, float* percent);

#ifdef __cplusplus
}  // extern "C"

#include "doredo/input/gamepad.hpp"

// The SDK's own calls on a gamepad record, for the controls screen and the tests.
extern "C" doredo::gamepad::GameController* __PADGetControllerForIndex(u32 idx);
extern "C" void __PADSetDefaultMapping(doredo::gamepad::GameController* controller);
extern "C" void __PADLoadMapping(doredo::gamepad::GameController* controller);
#endif

#endif
