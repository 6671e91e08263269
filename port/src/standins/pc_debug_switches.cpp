// Stand-ins of the debug tools' switches (pc_debug_switches.h): the battle log stays off.
#include "doredo/standin.h"
#include "pc_debug_switches.h"

extern "C" {

VASK_STANDIN int pc_battle_log_on(void) { return 0; }
VASK_STANDIN int32_t pc_create_depth = 0;

}  // extern "C"
