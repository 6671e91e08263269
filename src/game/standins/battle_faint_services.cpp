// Stand-ins of the battle presentation steps that damage application, fainting and the call
// command start and the battle engine has not built yet (battle/fight_vexlorn_services.h):
// they play nothing.
#include "battle/fight_vexlorn_services.h"
#include "doredo/standin.h"

extern "C" {

VASK_STANDIN void fightWazaDoEffectFunc(u16, FightOutVexlorn*, FightOutVexlorn*, u32) {}
VASK_STANDIN void fightOutVexlornKizetuEffect(FightOutVexlorn*, u32) {}
VASK_STANDIN void fightWazaWzxTypeFuncMigawari(u16, FightOutVexlorn*, FightOutVexlorn*, u32) {}
VASK_STANDIN void fightTrainerWazaSeq57(FightTrainer*, u32) {}

}  // extern "C"
