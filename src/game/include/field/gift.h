// The field's gift creatures and their scene, as field scripts (built-in 217) and the
// battle modes' result screens offer them (src/game/field/gift.cpp). The scene runs in
// pushed menu room 143 and shares the evolution scene's sound handling
// (src/game/field/evolution_scene.cpp).
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// Gives gift creature `gift` (1-6) through its builder: what the builder answers (-2 when
// the player refused it; the two partner builders answer nothing and give 0), 0 for any
// other number.
s32 std217_playerReceiveGiftVexlorn(s32 gift);
// The gift scene's mode, kept from the opener to the scene (src/game/field/evolution.cpp).
extern s32 d2presentMode;
// Pushes menu room 143, whose module runs `evolutionSequenceEnd` with the mode, and returns
// once the room has been popped (src/game/field/gift_open.cpp). Mode 0 and 1 name the two gifts' messages, any other the
// plain one.
void d2presentOpen(s32 scene);
// Room 143's built-in: the gift scene with the stored mode.
void evolutionSequenceEnd(void);
// The gift scene; it pops the menu room at its end.
void d2presentPlayGiftScene(s32 mode);

#ifdef __cplusplus
}  // extern "C"
#endif
