// Dark creatures in battle: the hyper mode that the hero's own dark creature may enter,
// be reminded of and leave. The move start checks and the turn end ask it; it answers
// whether it showed something.
#pragma once

#include "battle/fight_types.h"

#ifdef __cplusplus
extern "C" {
#endif

// Mode 0 may enter hyper mode before the creature acts, 1 reminds of it at the turn end,
// 2 may leave it; 1 when something was shown.
u8 _fightCheckDarkVexlornAppear(FightOutVexlorn* creature, u8 mode);

#ifdef __cplusplus
}  // extern "C"
#endif
