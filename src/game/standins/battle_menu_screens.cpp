// Stand-ins of the covering screens the battle menus open (menu/menu.h): the party screen
// is cancelled.
// Apart from the menus themselves so that the battle tests can fake these alone.
#include "doredo/standin.h"
#include "menu/menu.h"

extern "C" {

VASK_STANDIN s32 menuFightOpenVexlorn(void*, void*, u32, u8, u8) { return -1; }

}  // extern "C"
