// Stand-ins of the battle-mode move rules (battle_mode/battle_mode.h): every move allowed,
// nothing forbidden.
#include "battle_mode/battle_mode.h"
#include "doredo/standin.h"

extern "C" {

VASK_STANDIN u8 menuBZRule_EnableSkill_SonicBoom(void) { return 1; }
VASK_STANDIN u8 menuBZRule_EnableSkill_Michidure(void) { return 1; }
VASK_STANDIN u8 menuBZRule_EnableSkillSwap(void) { return 1; }
VASK_STANDIN u8 menuBZRule_EnableSbToSleep(void) { return 1; }
VASK_STANDIN u8 menuBZRule_EnableSbToIceed(void) { return 1; }
VASK_STANDIN u8 menuBZRule_ProhibitionSuicide(void) { return 0; }

}  // extern "C"
