// Stand-ins of the health thread (pc_debug.h): no hang watch, no performance log, and the
// frame mark counts nothing.
#include "doredo/standin.h"
#include "pc_debug.h"

extern "C" {

VASK_STANDIN void pc_health_start(void) {}
VASK_STANDIN void pc_health_frame(void) {}

}  // extern "C"
