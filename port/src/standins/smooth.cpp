// Stand-ins of frame smoothing, game side (pc_smooth.h): nothing is smoothed, held or
// waited for.
#include "doredo/standin.h"
#include "pc_smooth.h"

extern "C" {

VASK_STANDIN void pc_smooth_room_entered(uint32_t) {}
VASK_STANDIN void pc_smooth_step(unsigned, unsigned) {}
VASK_STANDIN void pc_smooth_after_end_frame(void) {}
VASK_STANDIN void pc_smooth_frame(void) {}
VASK_STANDIN void pc_smooth_hold(int, const char*) {}

}  // extern "C"
