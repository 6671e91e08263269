// Stand-ins of the per-frame game-state logs (pc_debug.h): the camera log, the hero watch,
// the slice log and the archive slots' log write nothing; of the per-frame logs only the event
// log's dialogue step runs, so that the dialogue boxes are followed.
#include "doredo/standin.h"
#include "pc_debug.h"
#include "vask/bridge/debug.h"

extern "C" {

VASK_STANDIN void pc_event_log_frame(uint32_t) { pc_event_log_dialog_frame(); }
VASK_STANDIN void pc_camera_log_frame(uint32_t) {}
VASK_STANDIN void pc_hero_watch_frame(uint32_t) {}
VASK_STANDIN void pc_slice_log_room(uint32_t, uint32_t) {}
VASK_STANDIN void pc_fsys_log_now(const char*) {}

}  // extern "C"
