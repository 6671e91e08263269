// The engine's model instances as the battle places and saves them: position, rotation,
// visibility and the model state that a battle scene push keeps. The model pool is not
// built yet; its stand-ins (src/game/standins/kx_model.cpp) hold nothing.
#pragma once

#include "game/kx_math.h"

#ifdef __cplusplus
extern "C" {
#endif

void KXmodelSetPosition(void* model, const KXvec* position);
void KXmodelSetRotation(void* model, const KXvec* rotation);
u8 KXmodelGetVisibility(void* model);
// Copies the model's state (108 bytes) out and back.
void KXmodelPushState(void* model, void* state);
void KXmodelPopState(void* model, const void* state);

#ifdef __cplusplus
}  // extern "C"
#endif
