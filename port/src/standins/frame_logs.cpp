// Stand-in of the camera log (pc_debug.h): no camera file is written.
#include "doredo/standin.h"
#include "pc_debug.h"

extern "C" {

VASK_STANDIN void pc_camera_log_frame(uint32_t) {}

}  // extern "C"
