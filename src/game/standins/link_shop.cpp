// Stand-in of the handheld link's coupon-counter read (link/link.h): no handheld answers,
// so the read fails.
#include "doredo/standin.h"
#include "link/link.h"

extern "C" {

VASK_STANDIN s32 fn_800849B4(s32, s32, s32, void*) { return -1; }

}  // extern "C"
