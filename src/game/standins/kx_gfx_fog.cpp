// Stand-in of the room's fog (game/kx_gfx.h): rooms draw without fog.
#include "doredo/standin.h"
#include "game/kx_gfx.h"

extern "C" {

VASK_STANDIN void gfxSetFog(const void*) {}

}  // extern "C"
