// The computer trainer's choices as the battle calls them. The trainer AI is not built
// yet; its stand-ins (src/game/standins/trainer_ai.cpp) choose nothing.
#pragma once

#include "battle/fight_types.h"

#ifdef __cplusplus
extern "C" {
#endif

void fightTrainerAiSelectFightAction(FightTrainer* trainer, u32 fightType);
s32 fightTrainerAiSelectIrekaeDasuFightVexlorn(FightTrainer* trainer, u32 fightType, u32 word,
                                               FightOutVexlorn* creature);

#ifdef __cplusplus
}  // extern "C"
#endif
