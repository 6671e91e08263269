// Stand-ins of the move camera as the battle's random camera reaches it
// (moves/move_scripts.h): no owner ever holds the camera.
#include "doredo/standin.h"
#include "moves/move_scripts.h"

extern "C" {

VASK_STANDIN void* battleCameraWazaGetOwner(void) { return nullptr; }
VASK_STANDIN void battleCameraStartOwner(void*) {}

}  // extern "C"
