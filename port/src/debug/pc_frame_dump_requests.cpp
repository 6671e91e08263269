// The debug keys' and commands' screenshot and the paused picture's capture.
#include "pc_debug.h"
#include "pc_frame_dump.h"

extern "C" {

void pc_frame_dump_request_screenshot(void) { pc_frame_dump::shared().request_screenshot(nullptr); }

void pc_frame_dump_request_pause_capture(void (*callback)(const uint8_t* rgba, int width, int height)) {
  pc_frame_dump::shared().request_pause_capture(callback);
}

}  // extern "C"
