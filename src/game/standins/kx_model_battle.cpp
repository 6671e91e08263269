// Stand-ins of the model calls the battle makes (game/kx_model.h): no model exists, so
// none is placed, shown or kept. A file of its own, so that the battle tests can link
// recording fakes of exactly these.
#include "doredo/standin.h"
#include "game/kx_model.h"

extern "C" {

VASK_STANDIN void KXmodelSetPosition(void*, const KXvec*) {}
VASK_STANDIN void KXmodelSetRotation(void*, const KXvec*) {}
VASK_STANDIN u8 KXmodelGetVisibility(void*) { return 0; }
VASK_STANDIN void KXmodelPushState(void*, void*) {}
VASK_STANDIN void KXmodelPopState(void*, const void*) {}

}  // extern "C"
