// The shops: money and coupon shops run in the menu room. Until the shop lands its entry is
// a stand-in (src/game/standins/story_menus.cpp) that returns at once.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// Opens shop `shopId` through the menu room and returns when it has been left.
void menuShopOpen(u32 shopId);

#ifdef __cplusplus
}  // extern "C"
#endif
