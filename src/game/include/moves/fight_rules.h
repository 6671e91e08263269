// The battle rules' entry checks that the end of every action runs over the creatures on
// the field (abilities that act on entry, held items, the weather form), and the ability
// check after a move connects. The move-script machine and the accuracy check call them;
// the ability and held-item rules provide them.
#pragma once

#include "battle/fight_types.h"

#ifdef __cplusplus
extern "C" {
#endif

// The entry effects of one creature: intimidation (flag 1 after an action and at the
// battle start), tracing and the weather form. The entry check that marks them and the
// loops of the battle start are in moves/move_scripts.h.
void _fightDoIkakuSub(FightOutVexlorn* creature, u8 flag);
void _fightDoTraceSub(FightOutVexlorn* creature);
// The weather form of the one species with ability 59: changes its types and answers the
// form 1 to 4, or 0 when nothing changes.
u32 fightGetForeVaricell(FightOutVexlorn* creature);
// Fires the holder's hold effect when its trigger holds in `mode` (0 end of turn, 1 after an
// action, 2 a hyper-mode creature's own use): 0 nothing happened, else what it did.
u8 fightOutVexlornDoSoubiItemCheck(FightOutVexlorn* creature, u8 mode);
void _fightCheckForecastSub(FightOutVexlorn* creature, u8 flag);
// The absorbing-ability check after a move connects: 0 not absorbed, 1 or 2 absorbed (it
// set the script position).
u32 fightCheckTokuseiWazaKyuushuu(u32 attacker, u32 defender, u16 move);

#ifdef __cplusplus
}  // extern "C"
#endif
