// The actions the bag offers for an item (use, give, toss, and moving an item between the
// partner's list and the bag). The bag run (menu/bag_menu.h) calls them with the page, the
// row over the pocket's valid slots and an out count that it then takes from the row; the
// results are 0 used, 1 keep the row and reopen, 2 reopen on pocket 0, 3 nothing done, 4
// used and leave. Items move only as far as their destination accepted them.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

s32 bagItemUse(s32 page, s32 row, s32* count);
s32 bagItemGive(s32 page, s32 row, s32* count);
s32 bagItemToss(s32 page, s32 row, s32* count);
// One item from the partner's list into the bag, and one from the bag into the partner's.
s32 itemStorageWithdraw(s32 page, s32 row, s32* count);
s32 fn_800138B4(s32 page, s32 row, s32* count);

#ifdef __cplusplus
}  // extern "C"
#endif
