// Stand-ins of the debug and automation tools that have no file of their own here (the
// battle-camera hook; vask/bridge/debug.h): nothing is logged.
#include "doredo/standin.h"
#include "pc_debug.h"
#include "vask/bridge/debug.h"

extern "C" {

VASK_STANDIN void (*pc_bcam_hook)(int32_t, void*, void*, uint32_t, const float*) = nullptr;

}  // extern "C"
