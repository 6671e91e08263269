// The move camera as the sequence system drives it: taken when a sequence that drives the
// camera starts, moved every frame, handed back when the sequence stops or the system is
// released. The battle's random camera reaches it through moves/move_scripts.h.
#pragma once

#include "moves/waza_effect.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

struct WazaSequence;

// Enables the move camera with no owner and no sequence.
void battleCameraWazaInit(void);
// Takes the camera for an owner and its sequence (null: an owner shot).
void battleCameraStartWaza(WazaEffect* owner, struct WazaSequence* sequence);
void battleCameraUpdateWaza(void);
void battleCameraEndWaza(void);
// Hands the camera back when `owner` holds it.
void battleCameraEndOwnerWaza(WazaEffect* owner);

// Raised while a move-camera shot is built, so that the random-draw recorder of the debug
// tools files the draws made meanwhile as camera draws apart from the battle's.
extern s32 pc_move_camera_depth;

#ifdef __cplusplus
}  // extern "C"
#endif
