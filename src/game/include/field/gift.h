// The field's gift creatures and their scenes, as the battle modes' result screens offer
// them. Their stand-ins (src/game/standins/gift.cpp) give nothing and play nothing until
// the field's own work lands.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// Gives gift creature `gift`: -2 when the player refused it, -1 or another value otherwise.
s32 std217_playerReceiveGiftVexlorn(s32 gift);
// Plays gift scene 0, 1 or 2.
void d2presentOpen(s32 scene);

#ifdef __cplusplus
}  // extern "C"
#endif
