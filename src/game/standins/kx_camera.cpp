// Stand-ins of the engine's cameras (game/kx_camera.h): no camera is ever active.
#include "doredo/standin.h"
#include "game/kx_camera.h"

extern "C" {

VASK_STANDIN void fn_800D2AD4(u32) {}
VASK_STANDIN KXRenderCamera* KXcameraGetActiveCamera(void) { return nullptr; }
VASK_STANDIN void fn_800D1070(u32) {}

}  // extern "C"
