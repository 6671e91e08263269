// The battle engine's versus entry buffer, which the battle-mode room builds on entry and
// frees on leaving (src/game/battle/battle_entry.cpp).
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// Game data: the number of made-up creatures (species 1 on, level 10) that the set-up
// deals out, six to each of players 1 to 3; player 0 gets the save's hero.
extern u32 lbl_80478D98;
// The made-up creatures' buffer while the set-up runs, else 0.
extern u32 lbl_8047B654;
// The address of the 128-byte versus work block, 0 when there is none.
extern u32 _toolentryTaisen;

void toolentryDebugVexlornCreate(void);
void toolentryTaisenFreeVexlornData(void);

#ifdef __cplusplus
}  // extern "C"
#endif
