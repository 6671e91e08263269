// Stand-in of the cheats (pc_smooth.h): no money is filled and no item is given.
#include "doredo/standin.h"
#include "pc_smooth.h"

extern "C" {

VASK_STANDIN void pc_cheats_frame(void) {}

}  // extern "C"
