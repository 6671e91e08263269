// The move camera as the sequence system drives it: taken when a sequence that drives the
// camera starts, moved every frame, handed back when the sequence stops or the system is
// released. The battle's random camera reaches it through moves/move_scripts.h
// (battleCameraWazaGetOwner, battleCameraStartOwner).
#pragma once

#include "moves/waza_effect.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

struct WazaSequence;

// A field-of-view key: from `start` to `end` degrees between two tick counts.
typedef struct CameraFovKey {
  f32 start, end;
  s32 startFrame, endFrame;
} CameraFovKey;

// The work parameters of a built shot.
typedef struct WazaSequenceCameraParams {
  s32 motion;
  f32 size, height;
  f32 rotationMin, rotationMax, rotationBase;
  f32 heightMin, heightMax;
  f32 distanceMin, distanceMax;
  f32 nearLength, middleLength, farLength;
} WazaSequenceCameraParams;

// The camera's state: enabled, the owner and sequence holding it (console addresses, 0 for
// none; no sequence for an owner shot), the field-of-view counter in ticks, the field of
// view now, its two keys, the last chosen motion and the parameters of the shot.
extern u8 lbl_8047B3F4;
extern u32 lbl_8047B3EC;
extern u32 lbl_8047B3F0;
extern s32 lbl_8047B3E8;
extern f32 lbl_80478CDC;
extern CameraFovKey lbl_804673D4[2];
extern s32 gLastMotionType;
extern WazaSequenceCameraParams wazaSequenceCameraParams;

// The camera patterns of the game data: 76-byte rows in native order, 8 short and 13 long.
#define WAZA_CAMERA_PATTERN_BYTES 76
extern u8 lbl_80371F60[8 * WAZA_CAMERA_PATTERN_BYTES];
extern u8 lbl_803721C0[13 * WAZA_CAMERA_PATTERN_BYTES];

// Enables the move camera with no owner and no sequence.
void battleCameraWazaInit(void);
// Takes the camera for an owner and its sequence (null: an owner shot).
void battleCameraStartWaza(WazaEffect* owner, struct WazaSequence* sequence);
void battleCameraUpdateWaza(void);
void battleCameraEndWaza(void);
// Hands the camera back when `owner` holds it.
void battleCameraEndOwnerWaza(WazaEffect* owner);
// A pattern row of the short or the long table for the shot flags (draws one number unless
// the flags name the row).
const u8* wazaSequenceCameraGetPattern(u8 shortTable, u32 shotFlags);

#ifdef __cplusplus
}  // extern "C"
#endif
