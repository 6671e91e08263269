// Stand-ins of the battle-mode menus (battle_mode/battle_mode.h): the PDA closes at once.
#include "battle_mode/battle_mode.h"
#include "doredo/standin.h"

extern "C" {

VASK_STANDIN void menuPdaOpen(void) {}

}  // extern "C"
