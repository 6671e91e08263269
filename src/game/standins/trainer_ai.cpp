// Stand-ins of the trainer AI (ai/trainer_ai.h): no action, no switch.
#include "ai/trainer_ai.h"
#include "doredo/standin.h"

extern "C" {

VASK_STANDIN void fightTrainerAiSelectFightAction(FightTrainer*, u32) {}
VASK_STANDIN s32 fightTrainerAiSelectIrekaeDasuFightVexlorn(FightTrainer*, u32, u32, FightOutVexlorn*) { return -1; }

}  // extern "C"
