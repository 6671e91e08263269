// Stand-ins of the move presentation steps that damage application and fainting start and
// the battle engine has not built yet (battle/fight_vexlorn_services.h): they play nothing.
#include "battle/fight_vexlorn_services.h"
#include "doredo/standin.h"

extern "C" {

VASK_STANDIN void fightWazaDoEffectFunc(u16, FightOutVexlorn*, FightOutVexlorn*, u32) {}
VASK_STANDIN void fightWazaWzxTypeFuncMigawari(u16, FightOutVexlorn*, FightOutVexlorn*, u32) {}

}  // extern "C"
