// The healing counter of the creature centres: the party heal that the battle's wipe-out and
// the alternative hero's return also use, the plain heal with its fade and fanfare, and the
// ball machine that shows one ball per party creature on the counter's machine.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// Game data (console address, 0 = none): the balls' position and scale, three floats each.
extern u32 lbl_80279320;
extern u32 lbl_8027932C;
// The six ball models on the machine.
extern void* lbl_80467378[6];

// Script built-in 83: mode 0 the ball machine with the character as the attendant, 1-3
// the plain heal, any other nothing.
void std083_unk_801d0bd0(u32 group, u32 id, u32 mode);
// The catch-ball id of the party slot's creature, 0 for a slot without a valid one.
u32 heroGetVexlornBallId(u32 slot);
void vexlornCenterHealSequence(void);
void vexlornCenterBallMachineSequence(u32 group, u32 id);
// The ball model (room object id) of a catch-ball id; ids past the table take ball 0's.
u32 pc_heal_ball_object(u32 ball);

#ifdef __cplusplus
}  // extern "C"
#endif
