// Stand-ins of the story's screens not built yet (menu/bag_menu.h, menu/shop_menu.h,
// menu/status_screen.h): each returns at once, choosing nothing.
#include "doredo/standin.h"
#include "menu/bag_menu.h"
#include "menu/shop_menu.h"
#include "menu/status_screen.h"

extern "C" {

VASK_STANDIN u16 fn_80018F88(s32, s32*, u32) { return 0; }
VASK_STANDIN s32 fn_80019070(u16) { return -1; }
VASK_STANDIN void menuShopOpen(u32) {}
VASK_STANDIN u16 fn_80018F54(s32, u32, u32) { return 0; }
VASK_STANDIN s32 fn_80019064(void) { return -1; }
VASK_STANDIN void fn_80097E58(u32, void*, MenuStatusPaging, u32) {}
VASK_STANDIN void fn_80097F08(void*, MenuStatusPaging, u32) {}

}  // extern "C"
