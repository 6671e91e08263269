// The engine's lights: scene-graph light objects with the game's animation, handed to the
// scene graph for each pass. Only the pool and the frame's calls exist so far; their
// stand-ins (src/game/standins/kx_light.cpp) have no light.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct KPL_CObj KPL_CObj;

void KXlightInit(u32 count);
// Per-frame animation of all lights.
void KXlightUpdate(u32 frameStep);
// Hands the active lights to the scene graph for the camera's pass.
void KXlightSetupLights(KPL_CObj* camera);

// ---- Lights from their descriptions, as rooms place them: loading, freeing, switching,
// animation and the state a push keeps (108 bytes). Their stand-ins
// (src/game/standins/kx_model_load.cpp) load nothing.
void* KXlightLoad(const void* desc);
void KXlightFree(void* light);
void KXlightSetActive(void* light, u8 on);
u8 KXlightCanAnimate(void* light);
void KXlightSetAnimIndex(void* light, u32 index);
void KXlightSetAnimRate(void* light, f32 rate);
void KXlightStartAnimation(void* light);
void KXlightPushState(void* light, void* state);
void KXlightPopState(void* light, const void* state);

#ifdef __cplusplus
}  // extern "C"
#endif
