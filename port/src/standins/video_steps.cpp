// Stand-ins of the per-frame steps of later services around VIWaitForRetrace
// (pc_vi_steps.h): nothing is shown or logged, and nothing holds or pauses the game.
#include "doredo/standin.h"
#include "pc_vi_steps.h"

extern "C" {

VASK_STANDIN void pc_vi_end_frame_steps(int, u32) {}
VASK_STANDIN void pc_vi_end_frame_after(void) {}
VASK_STANDIN void pc_vi_platform_begin_overlay_frame(void) {}
VASK_STANDIN void pc_vi_hooks_before(u32) {}
VASK_STANDIN void pc_vi_hooks_after(u32) {}
VASK_STANDIN void pc_vi_hooks_after_wait(u32) {}
VASK_STANDIN u32 pc_vi_debug_pause(u32, volatile int*) { return 0; }
VASK_STANDIN int pc_vi_overlay_holds_game(void) { return 0; }
VASK_STANDIN void pc_vi_health_mark(void) {}
VASK_STANDIN void pc_vi_smoothing_hold(const char*, int) {}

}  // extern "C"
