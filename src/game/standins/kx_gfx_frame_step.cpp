// Stand-in of the engine's frame step (game/kx_gfx.h): every frame takes one retrace.
#include "doredo/standin.h"
#include "game/kx_gfx.h"

extern "C" {

VASK_STANDIN u32 KXgetFrameStep(void) { return 1; }

}  // extern "C"
