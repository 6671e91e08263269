// The problem report's screenshot in the Settings window's tests: no GPU reads the frame
// back here, so the request is dropped and no screenshot is ever being written, and a report
// saves at the next frame.
#include "pc_debug.h"

extern "C" {

void pc_frame_dump_request_screenshot_to(const char*) {}

int pc_frame_dump_screenshot_busy(void) { return 0; }

}  // extern "C"
