// The owner motion player: the body motions and eye animations of a move-sequence owner
// (battle, evolution, gift scenes, move viewer). The sequence system calls the blink every
// frame, the step advance and eye end from the model's animation-ended callback, and the
// rest from its commands; the motion steps advance only through those callbacks.
#pragma once

#include "kx/kx_model.h"
#include "moves/waza_effect.h"

#ifdef __cplusplus
extern "C" {
#endif

s32 wazaSequenceOwnerFindAnim(WazaEffect* owner);
void wazaSequenceOwnerStartMotion(WazaEffect* owner);
void wazaSequenceOwnerPlayIdle(WazaEffect* owner, s32 type, s32 forceRestart);
void wazaSequenceOwnerPlayMotion(WazaEffect* owner, u32 animation, u32 type);
void fn_801DE698(u32 model, const KXanimEnded* ended);
void _eyeTexAnimEnded(u32 model, const KXanimEnded* ended);
void wazaSequenceOwnerUpdateBlink(WazaEffect* owner);
void wazaSequenceOwnerTexAnimOn(WazaEffect* owner);
void wazaSequenceOwnerTexAnimOff(WazaEffect* owner);

#ifdef __cplusplus
}  // extern "C"
#endif
