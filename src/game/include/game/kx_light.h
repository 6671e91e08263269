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

#ifdef __cplusplus
}  // extern "C"
#endif
