// Stand-in of the controls screen (pc_controls.h): the screen is not built, so it is never
// open.
#include "doredo/standin.h"
#include "pc_controls.h"

extern "C" {

VASK_STANDIN int pc_controls_ui_is_open(void) { return 0; }

}  // extern "C"
