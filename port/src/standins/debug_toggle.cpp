// Stand-in of the F1 debug panel's switch (pc_debug.h): the toolkit is off, so there is
// no panel to show. A file of its own, so that a test can give it a double of its own.
#include "doredo/standin.h"
#include "pc_debug.h"

extern "C" {

VASK_STANDIN void pc_debug_ui_toggle(void) {}

}  // extern "C"
