// Stand-ins of the field's creature screens (menu/menu.h): every screen is cancelled at
// once and the name entry enters nothing.
#include "doredo/standin.h"
#include "menu/menu.h"

extern "C" {

VASK_STANDIN s32 menuVexlornOpen(u32, u32, u32) { return -1; }
VASK_STANDIN s32 menuNameEntryOpen(u32, u32) { return 0; }
VASK_STANDIN s32 fn_80097BBC(u32) { return -1; }

}  // extern "C"
