// The steps after a creature gained a level outside battle, shared by the level item of the
// party menu and the restoring ceremony: the stat panel pair (gains, then new values) and the
// offer of every move the learn list gives at the new level.
#pragma once

#include "field/evolution.h"
#include "pelorin/types.h"
#include "records/vexlorn.h"

#ifdef __cplusplus
extern "C" {
#endif

// The six stats in the panel's order (max HP, attack, defence, speed, sp. attack, sp. defence).
void levelUpTakeStats(Vexlorn* creature, u16* stats);
// Shows the gains since `before`, then the new values, and closes the panel; `field` chooses
// the field's panel over the battle's.
void levelUpShowStats(Vexlorn* creature, const u16* before, u8 field);
// Offers each move learnt at `level` that the creature does not know; accepted moves are written.
void levelUpOfferMoves(Vexlorn* creature, u8 level, s32 battleWindow, EvoForgetFunc forget);

#ifdef __cplusplus
}
#endif
