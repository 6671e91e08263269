// Stand-ins of the engine's models (game/kx_model.h): there is no model.
#include "doredo/standin.h"
#include "game/kx_model.h"

extern "C" {

VASK_STANDIN void KXmodelInit(u32) {}
VASK_STANDIN void KXpartInit(u32) {}
VASK_STANDIN void KXmaterialInit(u32) {}
VASK_STANDIN void KXmodelAdvanceAll(u32, u8) {}
VASK_STANDIN void KXmodelApplyAll(void) {}
VASK_STANDIN void KXmodelDrawAll(s32, u8) {}
VASK_STANDIN void modelShadowRender(void) {}

VASK_STANDIN void KXmodelFreeAllShadowTextures(void) {}

}  // extern "C"
