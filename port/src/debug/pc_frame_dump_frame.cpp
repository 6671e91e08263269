// The dumper's end of frame, a file of its own so that the frame-step tests' doubles of the
// video interface's steps stand in for it alone.
#include "pc_debug.h"
#include "pc_frame_dump.h"

extern "C" {

void pc_frame_dump_end_of_frame(uint32_t game_frame) { pc_frame_dump::shared().end_of_frame(game_frame); }

}  // extern "C"
