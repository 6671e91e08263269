// Stand-ins of what the particle layer asks of the engine's parts and models
// (game/kx_model.h): a part names no model or joint, and the animation flag is kept nowhere.
#include "doredo/standin.h"
#include "game/kx_model.h"

extern "C" {

VASK_STANDIN void* KXpartGetModel(void*) { return nullptr; }
VASK_STANDIN s32 KXpartGetJointIndex(void*) { return -1; }
VASK_STANDIN KPL_JObj* KXpartGetJObj(void*) { return nullptr; }
VASK_STANDIN void KXmodelSet60fpsAnimFlag(void*, u8) {}

}  // extern "C"
