// Stand-ins of the engine's lights (game/kx_light.h): there is no light.
#include "doredo/standin.h"
#include "game/kx_light.h"

extern "C" {

VASK_STANDIN void KXlightInit(u32) {}
VASK_STANDIN void KXlightUpdate(u32) {}
VASK_STANDIN void KXlightSetupLights(KPL_CObj*) {}

}  // extern "C"
