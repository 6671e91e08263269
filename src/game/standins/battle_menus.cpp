// Stand-ins of the menu system's battle windows and message values (menu/menu.h): no
// window opens, no key is down.
#include <string.h>

#include "doredo/standin.h"
#include "menu/menu.h"

extern "C" {

VASK_STANDIN s32 fn_80011A1C(void*, s32*, u32) { return -1; }
VASK_STANDIN void menuFightCloseTop(u32) {}
VASK_STANDIN s32 menuFightOpenWaza(void*, u32, u32) { return -1; }
VASK_STANDIN void menuFightCloseWaza(u32) {}
VASK_STANDIN s32 menuFightOpenTarget(void*, u32, u32) { return -1; }
VASK_STANDIN void menuFightCloseTarget(u32) {}

}  // extern "C"
