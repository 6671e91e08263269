// Stand-in of the battle's switch-in check (menu/menu.h): every creature may come in.
#include "doredo/standin.h"
#include "menu/menu.h"

extern "C" {

VASK_STANDIN u8 menuVexlornCheckVexlornChange(u32, u32, s32) { return 1; }

}  // extern "C"
