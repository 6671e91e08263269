// Stand-ins of the handheld link's coupon-counter calls (link/link.h): no handheld answers,
// so the read fails and a send ends with a failed status.
#include "doredo/standin.h"
#include "link/link.h"

extern "C" {

VASK_STANDIN s32 fn_800849B4(s32, s32, s32, void*) { return -1; }
VASK_STANDIN s32 fn_80093574(s32) { return 0; }
VASK_STANDIN s32 tbxCommStartSendVexlorn(s32, const void*, s32) { return -1; }
VASK_STANDIN s32 fn_80093610(s32) { return -1; }
VASK_STANDIN void tbxCommEnd(void) {}

}  // extern "C"
