// Stand-ins of the handheld link (link/link.h): a trade that never starts. The word
// exchanges, the battle commands, the port state, the channels, the card reader's link
// and the creature records are real (link/tbx_link.h, link/tbx_comm.h, link/tbx_boot.h,
// link/vexlconv.h).
#include "doredo/standin.h"
#include "link/link.h"

extern "C" {

VASK_STANDIN BOOL fn_80089028(void) { return FALSE; }
VASK_STANDIN u32 lbl_8047A5D0 = 0;
VASK_STANDIN void fn_800347B8(void) {}
// No handheld takes part in a trade: the run loop has nothing to run, and a send or a
// question about it fails.
VASK_STANDIN void tbxTradeRun(void) {}

}  // extern "C"

// The trade room is not here: entering it does nothing.
extern "C" {

VASK_STANDIN void std198_menuEnterTradingMenu(void) {}

}  // extern "C"
