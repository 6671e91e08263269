// Stand-ins of the move camera as sequences drive it (sequence/move_camera.h): it never
// takes the battle camera, so sequences play with the battle's own camera.
#include "doredo/standin.h"
#include "sequence/move_camera.h"

extern "C" {

VASK_STANDIN void battleCameraWazaInit(void) {}
VASK_STANDIN void battleCameraStartWaza(WazaEffect*, struct WazaSequence*) {}
VASK_STANDIN void battleCameraUpdateWaza(void) {}
VASK_STANDIN void battleCameraEndWaza(void) {}
VASK_STANDIN void battleCameraEndOwnerWaza(WazaEffect*) {}
VASK_STANDIN s32 pc_move_camera_depth = 0;

}  // extern "C"
