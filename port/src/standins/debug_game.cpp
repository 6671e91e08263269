// Stand-ins of the game-side debug services that the game and the frame end call
// (pc_debug.h, vask/bridge/debug.h): no 2D piece is tagged for smoothing, and the party
// portraits' frame step does nothing.
#include "doredo/standin.h"
#include "pc_debug.h"
#include "vask/bridge/debug.h"

extern "C" {

VASK_STANDIN void pc_vask_2d_tag(int32_t, uint32_t, uint32_t, float) {}
VASK_STANDIN void pc_party_portraits_frame(void) {}

}  // extern "C"
