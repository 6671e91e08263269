// Stand-in of the F1 debug panel (pc_debug.h): the toolkit is off, so nothing is drawn.
#include "doredo/standin.h"
#include "pc_debug.h"

extern "C" {

VASK_STANDIN void pc_debug_ui_draw(void) {}

}  // extern "C"
