// Stand-ins of the controls (pc_controls.h): no bindings, and player 1 is not known to use
// a console controller.
#include "doredo/standin.h"
#include "pc_controls.h"

extern "C" {

VASK_STANDIN void pc_controls_init(void) {}
VASK_STANDIN int pc_stick_player1_is_tessaron(void) { return 0; }

}  // extern "C"
