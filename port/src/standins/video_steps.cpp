// Stand-in of the video interface's draw-done step under the replay clock
// (pc_vi_steps.h): no step is taken.
#include "doredo/standin.h"
#include "pc_vi_steps.h"

extern "C" {

VASK_STANDIN void pc_vi_draw_done_retrace_step(void) {}

}  // extern "C"
