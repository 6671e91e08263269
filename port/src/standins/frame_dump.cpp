// Stand-in of the screenshots and frame dumps at the end of a frame (pc_debug.h): no
// picture is written, and a requested screenshot is dropped.
#include "doredo/standin.h"
#include "pc_debug.h"

extern "C" {

VASK_STANDIN void pc_frame_dump_end_of_frame(uint32_t) {}
VASK_STANDIN void pc_frame_dump_request_screenshot(void) {}

}  // extern "C"
