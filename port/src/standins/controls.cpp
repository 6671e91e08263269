// Stand-ins of the controls (pc_controls.h): no bindings, player 1 is not known to use a
// console controller, and there is no rumble to stop.
#include "doredo/standin.h"
#include "pc_controls.h"

extern "C" {

VASK_STANDIN void pc_controls_init(void) {}
VASK_STANDIN int pc_stick_player1_is_tessaron(void) { return 0; }
VASK_STANDIN void pc_pad_rumble_hard_stop_all(void) {}

}  // extern "C"
