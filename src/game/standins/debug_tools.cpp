// Stand-ins of the game's own debug tools (game/debug_tools.h): they do nothing.
#include "game/debug_tools.h"
#include "doredo/standin.h"

extern "C" {

VASK_STANDIN void fn_80132C6C(u32, u32, u32, u32) {}
VASK_STANDIN void dbgMovieCaptureUpdate(void) {}
VASK_STANDIN u8 dbgMenuFightGetSoubikoukaFlag(void) { return 0; }
VASK_STANDIN u32 dbgMenuTBXResetCoupon_on;
VASK_STANDIN volatile u32 dbgMenuTBXAddCoupon_value;
VASK_STANDIN u32 dbgMenuTBXClearCouponFlag_on;
VASK_STANDIN u32 dbgMenuTBXSetClearFlag_on;

VASK_STANDIN u32 dbgMenuIsOpen(void) { return 0; }

}  // extern "C"
