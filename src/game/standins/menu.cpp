// Stand-ins of the window system and menu core (menu/menu.h): no menu or window ever
// opens.
#include "doredo/standin.h"
#include "menu/menu.h"

extern "C" {

VASK_STANDIN void menuInit(u32) {}
VASK_STANDIN void menuDaemon(void) {}
VASK_STANDIN s32 fn_8000DAA8(void) { return 0; }
VASK_STANDIN u32 menuIsCheck(u32) { return 0; }
VASK_STANDIN u32 menuOpenCustom(u32, u32, u32*, u32, u32, u32, ...) { return 0; }
VASK_STANDIN void winMsgOpenError(u32, u32, u32) {}
VASK_STANDIN void winMsgCloseError(u32) {}

VASK_STANDIN void winMsgOpenField(u32, u32, u32) {}
VASK_STANDIN void winMsgOpenFieldWithSE(u32, u32, u32, u32) {}
VASK_STANDIN void winMsgCloseField(u32) {}
VASK_STANDIN void winMsgClose(u32) {}
VASK_STANDIN s32 winMsgCheckField(void) { return -1; }
VASK_STANDIN u32 heroMoveRunEvent(u32) { return 0; }

VASK_STANDIN void menuCloseFloor(void) {}
VASK_STANDIN void menuClose(u32) {}
VASK_STANDIN void menuSetPosition(u32, s32, s32) {}
VASK_STANDIN void windowDrawSprite(s32, s32, void*, u16, u32) {}

}  // extern "C"
