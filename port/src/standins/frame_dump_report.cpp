// Stand-ins of the report's screenshot (pc_debug.h): the request is dropped and no
// screenshot is ever being written, so a report saves at once without one. A file of its
// own, so that a test can give these doubles of its own.
#include "doredo/standin.h"
#include "pc_debug.h"

extern "C" {

VASK_STANDIN void pc_frame_dump_request_screenshot_to(const char*) {}
VASK_STANDIN int pc_frame_dump_screenshot_busy(void) { return 0; }

}  // extern "C"
