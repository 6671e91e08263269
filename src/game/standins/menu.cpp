// Stand-ins of the menu core's neighbours not built yet (menu/menu.h, menu/menu_draw.h):
// the people task never yields to a menu, and the decorated frame draws nothing.
#include "doredo/standin.h"
#include "menu/menu.h"
#include "menu/menu_draw.h"

extern "C" {

VASK_STANDIN s32 fn_8000DAA8(void) { return 0; }
VASK_STANDIN void fn_8001E644(s32, s32, s32, s32, u8) {}
VASK_STANDIN u32 heroMoveRunEvent(u32) { return 0; }

}  // extern "C"
