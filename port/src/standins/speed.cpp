// Stand-in of play speed and fast-forward (pc_smooth.h): the game keeps its own speed.
#include "doredo/standin.h"
#include "pc_smooth.h"

extern "C" {

VASK_STANDIN void pc_speed_frame(void) {}

}  // extern "C"
