// The problem report's screenshot: a file of its own, so that the Settings window's tests
// can give these two doubles of their own.
#include "pc_debug.h"
#include "pc_frame_dump.h"

extern "C" {

void pc_frame_dump_request_screenshot_to(const char* path) { pc_frame_dump::shared().request_screenshot(path); }

int pc_frame_dump_screenshot_busy(void) { return pc_frame_dump::shared().busy() ? 1 : 0; }

}  // extern "C"
