// Stand-ins of the engine's camera pool (game/kx_camera.h); the active camera's is with the
// other camera stand-ins in kx_gfx_camera.cpp.
#include "doredo/standin.h"
#include "game/kx_camera.h"

extern "C" {

VASK_STANDIN void fn_800D2AD4(u32) {}
VASK_STANDIN void fn_800D1070(u32) {}

}  // extern "C"
