// What a capture asks of the battle engine: the throw and capture animations of a ball,
// the free battle-creature slot and the friendship change of a creature that joins the
// party mid-battle, and the trainer's class prefix the item messages name. The item and
// capture rules (moves/fight_capture.h) call them.
#pragma once

#include "battle/fight_types.h"

#ifdef __cplusplus
extern "C" {
#endif

// The trainer's throw of ball `ball`, step by step: 0 loads the ball's throw effect, 1 plays it
// to its end, 2 stops it; 3 to 6 load, start, wait for and stop the trainer's sequence 87.
void fightTrainerHokakuThrowEffect(FightTrainer* trainer, u16 ball, u32 step);
// The target's capture animation: `shakes` 0 to 4, the ball kind, step 0 to 4, a work buffer
// (console address, 0 for none).
void fightOutVexlornHokakuEffect(FightOutVexlorn* creature, u32 shakes, u16 ball, u32 step, u32 buffer);
// The first battle-creature slot among the trainer's first `n` that holds no creature.
FightVexlorn* fightTrainerSearchInvalidFightVexlornPtr(FightTrainer* trainer, u32 n);
// Applies friendship filter `filter` to the battle creature's record.
void fightVexlornGetFriendFormVexlornFriendFilterId(FightVexlorn* creature, u32 filter);
// The text of the trainer kind's class prefix (console address), 0 for a trainer not valid.
u32 fightTrainerGetKindPrefixName(FightTrainer* trainer);

#ifdef __cplusplus
}  // extern "C"
#endif
