// Stand-ins of the controls screen's ways in, its frame step and the adapter pad's claim
// (pc_controls.h): the screen is not built, so nothing opens and no pad is claimed. A file
// of its own, so that a test can give these doubles of its own.
#include "doredo/standin.h"
#include "pc_controls.h"

extern "C" {

VASK_STANDIN void pc_controls_ui_open(void) {}
VASK_STANDIN void pc_controls_ui_open_ff(int) {}
VASK_STANDIN void pc_controls_ui_frame(void) {}
VASK_STANDIN int pc_controls_claim_tessaron_pad(void) { return 0; }

}  // extern "C"
