// The handheld link's debug requests and link mode, which the handheld block's reader, the
// shop's coupon counter and the battle-mode menu consume. Kept apart from the actions that
// set them so that those readers link nothing more.
#include "debug/debug_field.h"
#include "game/debug_tools.h"

extern "C" {

u32 dbgMenuTBXResetCoupon_on;
volatile u32 dbgMenuTBXAddCoupon_value;
u32 dbgMenuTBXClearCouponFlag_on;
u32 dbgMenuTBXSetClearFlag_on;
u8 dbgToolLinkMode;

void dbgToolLinkModeStore(u8 mode) { dbgToolLinkMode = mode; }

}  // extern "C"
