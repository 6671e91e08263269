// Stand-ins of the engine's model instances (game/kx_model.h): no model exists.
#include "doredo/standin.h"
#include "game/kx_model.h"

extern "C" {

VASK_STANDIN void KXmodelSetPosition(void*, const KXvec*) {}
VASK_STANDIN void KXmodelSetRotation(void*, const KXvec*) {}
VASK_STANDIN u8 KXmodelGetVisibility(void*) { return 0; }
VASK_STANDIN void KXmodelPushState(void*, void*) {}
VASK_STANDIN void KXmodelPopState(void*, const void*) {}

}  // extern "C"
