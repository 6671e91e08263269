// Stand-ins of the card task (save/save.h): no card answers a task, none was used.
#include "doredo/standin.h"
#include "save/save.h"

extern "C" {

VASK_STANDIN s32 memcardExecTask(s32, s32, s32) { return -1; }
VASK_STANDIN u8 memcardGetFlag41(void) { return 0; }

}  // extern "C"
