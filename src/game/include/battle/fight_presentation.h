// How a battle shows its creatures: the move-sequence owner of a creature on the field and
// the loading and playing of its move effects. The move scripts' animation player and the
// dark-creature sensing call these; they are stand-ins here until the battle engine's
// presentation lands (src/game/standins/battle_presentation.cpp).
#pragma once

#include "battle/fight_types.h"

#ifdef __cplusplus
extern "C" {
#endif

// ---- Sequence owner of a creature on the field
// A new owner for the creature's current battle copy (its species' model, the substitute
// doll while condition 20 holds, the weather form of the forecast creature), or null.
void* fightOutVexlornCreateSequence(FightOutVexlorn* fo, u32 form);

// ---- Move effects (group 1 the user's part, 2 the target's, 3 the user alone, 4 scenes)
void fightOutVexlornLoadWazaEffect(FightOutVexlorn* fo, u16 moveId, u32 group, u32 variant);
void fightOutVexlornFreeWazaEffect(FightOutVexlorn* fo, u16 moveId, u32 group);
// As the move's effect on the creature's owner; with wait 1 yields until it ends and stops
// it; a window value not below 0 also shows the creature's status window while it plays.
void fightOutVexlornWazaEffect(FightOutVexlorn* fo, u16 moveId, u32 group, u8 wait, s32 window);

#ifdef __cplusplus
}  // extern "C"
#endif
