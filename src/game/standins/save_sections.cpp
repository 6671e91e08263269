// Stand-ins of the save body's sections that other work builds (records/mail_memo.h,
// field/day_care.h, battle_mode/save_block.h, link/scanned_cards.h): each leaves its
// section as it is, and the memo records nothing.
#include "battle_mode/save_block.h"
#include "doredo/standin.h"
#include "field/day_care.h"
#include "link/scanned_cards.h"
#include "records/mail_memo.h"

extern "C" {

VASK_STANDIN void mailInitMailbox(void*) {}
VASK_STANDIN void mailMainReceiveTerminate(void) {}
VASK_STANDIN void memoInit(void*) {}
VASK_STANDIN void memoDataSet(const void*) {}
VASK_STANDIN void sodateyaInit(void*) {}
VASK_STANDIN void savedataBattleInit(void*) {}
VASK_STANDIN void fn_80083CBC(void*) {}

}  // extern "C"
