// Stand-ins of the per-frame game-state logs (pc_debug.h): the event log's frame, the
// camera log, the hero watch, the slice log and the archive slots' log write nothing.
#include "doredo/standin.h"
#include "pc_debug.h"

extern "C" {

VASK_STANDIN void pc_event_log_frame(uint32_t) {}
VASK_STANDIN void pc_camera_log_frame(uint32_t) {}
VASK_STANDIN void pc_hero_watch_frame(uint32_t) {}
VASK_STANDIN void pc_slice_log_room(uint32_t, uint32_t) {}
VASK_STANDIN void pc_fsys_log_now(const char*) {}

}  // extern "C"
