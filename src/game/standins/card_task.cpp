// Stand-ins of the card task (save/save.h): the game keeps its save on a card, and without
// the task no write reaches it, so every task ends in a failed state rather than success.
#include "doredo/standin.h"
#include "save/save.h"

extern "C" {

VASK_STANDIN BOOL memcardGetFlag41(void) { return TRUE; }
VASK_STANDIN s32 memcardExecTask(s32, s32, s32) { return 0; }

}  // extern "C"
