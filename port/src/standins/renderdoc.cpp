// Stand-in of the RenderDoc captures (pc_debug.h): no capture is started.
#include "doredo/standin.h"
#include "pc_debug.h"

extern "C" {

VASK_STANDIN void pc_renderdoc_frame(uint32_t) {}

}  // extern "C"
