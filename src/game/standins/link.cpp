// Stand-ins of the handheld link (link/link.h): a trade that never starts. The word
// exchanges, the battle commands, the port state, the channels, the card reader's link
// and the creature records are real (link/tbx_link.h, link/tbx_comm.h, link/tbx_boot.h,
// link/vexlconv.h).
#include "doredo/standin.h"
#include "kx/kx_sound.h"
#include "link/link.h"

extern "C" {

VASK_STANDIN BOOL fn_80089028(void) { return FALSE; }
VASK_STANDIN u32 lbl_8047A5D0 = 0;
VASK_STANDIN void fn_800347B8(void) {}
VASK_STANDIN void fn_800347E8(s32) { soundStartSE(38); }
VASK_STANDIN void fn_8003480C(s32) { soundStartSE(38); }
// No handheld takes part in a trade: the run loop has nothing to run, and a send or a
// question about it fails.
VASK_STANDIN void tbxTradeRun(void) {}

}  // extern "C"

// The card room and the trade room are not here: the room changes do nothing, and the
// scanned-card trainer's character and battle answer 0.
extern "C" {

VASK_STANDIN void std198_menuEnterTradingMenu(void) {}
VASK_STANDIN void fn_80035DA0(void) {}
VASK_STANDIN void std202_warpToMenuRoom393(void) {}
VASK_STANDIN u32 std213_tbxGetLinkedGameId(void) { return 0; }
VASK_STANDIN u32 std215_battleStartTrainerWithPrompt(s32, s32) { return 0; }

}  // extern "C"
