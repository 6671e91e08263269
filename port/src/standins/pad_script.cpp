// Stand-ins of the controller scripts (pc_debug.h): no script runs, so nothing is pressed,
// recorded or checked, and the replay clock keeps its pace.
#include "doredo/standin.h"
#include "pc_debug.h"

extern "C" {

VASK_STANDIN void pc_pad_script_window_ready(uint32_t) {}
VASK_STANDIN void pc_pad_script_room_entered(uint32_t) {}
VASK_STANDIN int pc_pad_script_frame(uint32_t) { return 0; }

}  // extern "C"
