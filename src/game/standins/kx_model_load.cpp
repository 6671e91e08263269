// Stand-ins of the engine's models made from descriptions (game/kx_model.h): nothing is
// loaded, so a room places no map model of its own. A file of its own, so that the room resources'
// tests can link a recording fake of exactly these.
#include "doredo/standin.h"
#include "game/kx_model.h"

extern "C" {

VASK_STANDIN void* KXmodelLoad(const void*) { return nullptr; }
VASK_STANDIN void KXmodelFree(void*) {}
VASK_STANDIN void KXmodelSetVisibility(void*, u8) {}
VASK_STANDIN u8 KXmodelCanAnimate(void*) { return 0; }
VASK_STANDIN u8 KXmodelCanTexAnimate(void*) { return 0; }
VASK_STANDIN void KXmodelLinkToKXparticleBank(void*, void*) {}
VASK_STANDIN void KXmodelSetTextureChange(void*, void*) {}
VASK_STANDIN void KXmodelResetTextureChange(void*) {}
VASK_STANDIN void fn_800EC134(void*) {}
VASK_STANDIN void KXmodelDrawModel(void*, u32) {}

}  // extern "C"
