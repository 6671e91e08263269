// Stand-ins of the trainer-creature record's nickname and shadow-creature fields
// (battle/fight_data.h): no nickname, and no shadow creature.
#include "battle/fight_data.h"
#include "doredo/standin.h"

extern "C" {

VASK_STANDIN u32 fightTrainerVexlornDataBiosGetNickname(const void*) { return 0; }
VASK_STANDIN u16 fightTrainerVexlornDataBiosGetDarkVexlornFlag(const void*) { return 0; }

}  // extern "C"
