// Stand-ins of the menu backdrop and face cache (menu/menu_picture.h): no picture is
// captured, no face is cached.
#include "doredo/standin.h"
#include "menu/menu_picture.h"

extern "C" {

VASK_STANDIN void menuOffScreenInit(void) {}
VASK_STANDIN void menuOffScreenDraw(void) {}
VASK_STANDIN void menuFaceInit(u32) {}
VASK_STANDIN void menuFaceRequestVexlornFace(u32, MenuFaceIterator, u16*) {}
VASK_STANDIN s32 fn_8010B560(void) { return 0; }

}  // extern "C"
