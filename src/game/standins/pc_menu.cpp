// Stand-ins of the PC menu (menu/pc_terminal.h): the item list's transfer leaves at once.
#include "doredo/standin.h"
#include "menu/pc_terminal.h"

extern "C" {

VASK_STANDIN void itemStorageTransfer(s32) {}

}  // extern "C"
