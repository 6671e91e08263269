// The field's gift creatures and their scenes, as field scripts (built-in 217) and the
// battle modes' result screens offer them (src/game/field/gift.cpp). The scene's stand-in
// (src/game/standins/gift.cpp) plays nothing until its own work lands.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// Gives gift creature `gift` (1-6) through its builder: what the builder answers (-2 when
// the player refused it; the two partner builders answer nothing and give 0), 0 for any
// other number.
s32 std217_playerReceiveGiftVexlorn(s32 gift);
// Plays gift scene 0, 1 or 2.
void d2presentOpen(s32 scene);

#ifdef __cplusplus
}  // extern "C"
#endif
