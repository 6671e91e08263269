// The engine's models: instances of scene-graph joint trees with animation, bounds, parts,
// material overrides and projected shadows, in a pool of 64. Only the pools and the frame's
// calls exist so far; their stand-ins (src/game/standins/kx_model.cpp) have no model.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

void KXmodelInit(u32 count);
void KXpartInit(u32 count);
void KXmaterialInit(u32 count);
// Per frame: the animation advance (phase 0 once by the frame step, phase 1 per retrace),
// the application of the advanced state before drawing, and the drawing in one pass.
void KXmodelAdvanceAll(u32 frames, u8 phase);
void KXmodelApplyAll(void);
void KXmodelDrawAll(s32 layerFlags, u8 stage);
// The models' projected shadows, rendered before the screen layer opens.
void modelShadowRender(void);

#ifdef __cplusplus
}  // extern "C"
#endif
