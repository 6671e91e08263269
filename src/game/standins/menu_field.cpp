// Stand-in of the status screen's move choice (menu/menu.h): it is cancelled at once.
#include "doredo/standin.h"
#include "menu/menu.h"

extern "C" {

VASK_STANDIN s32 fn_80097BBC(u32) { return -1; }

}  // extern "C"
