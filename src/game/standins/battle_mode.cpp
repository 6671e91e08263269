// Stand-ins of the battle-mode rules (battle_mode/battle_mode.h): no limit, no team.
#include "battle_mode/battle_mode.h"
#include "doredo/standin.h"

extern "C" {

VASK_STANDIN s32 menuBZRule_GetBattleTimeLimit(void) { return -1; }
VASK_STANDIN s16 menuBZRule_GetCommandTimeLimit(void) { return -1; }
VASK_STANDIN u8 fn_8006B57C(void) { return 0; }
VASK_STANDIN void* savedataBattleGetTeamPtr(u32) { return nullptr; }

}  // extern "C"
