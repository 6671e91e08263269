// Stand-ins of what the field's battles ask of the battle-mode menus (battle_mode/battle_mode.h):
// the extra disc's shrine model never opens.
#include "battle_mode/battle_mode.h"
#include "doredo/standin.h"

extern "C" {

VASK_STANDIN void exShrineModelOpen(u32) {}
VASK_STANDIN u8 exShrineModelIsOpen(void) { return 0; }
VASK_STANDIN void fn_8007565C(void) {}

}  // extern "C"
