// Stand-ins of the menu core's neighbours not built yet (menu/menu.h, menu/menu_draw.h):
// the decorated frame draws nothing.
#include "doredo/standin.h"
#include "menu/menu.h"
#include "menu/menu_draw.h"

extern "C" {

VASK_STANDIN void fn_8001E644(s32, s32, s32, s32, u8) {}

}  // extern "C"
