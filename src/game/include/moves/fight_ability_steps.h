// Abilities after a move and at the turn end: the defender's abilities after it took
// damage, the abilities that cure their holder's conditions, the ability that passes an
// inflicted condition back, and the end-of-turn abilities. The after-move steps of a move
// and the turn end call them; each records its creature and runs its announcing script.
#pragma once

#include "battle/fight_types.h"

#ifdef __cplusplus
extern "C" {
#endif

// The defender's ability after the attacker's move: 1 when one fired.
u8 _wsTokuseiAfterDamage(FightOutVexlorn* attacker, FightOutVexlorn* defender);
// Cures what the creature's ability keeps it free of; 1 always.
u32 _fightTokuseiCureJoutaiSub(FightOutVexlorn* creature);
// Passes the condition just inflicted back: the defender's ability onto the attacker, and
// the attacker's onto the defender.
void fn_8022D2CC(FightOutVexlorn* attacker, FightOutVexlorn* defender);
void _wsCheckSynchronizeAttacker(FightOutVexlorn* attacker, FightOutVexlorn* unused);
// The creature's ability at the end of a turn.
void fn_8022DF08(FightOutVexlorn* creature);

#ifdef __cplusplus
}  // extern "C"
#endif
