// Move animation playback as the move scripts ask for it: the stat-change animation of the
// creature the current opcode names. The player itself is not built yet; its stand-in is
// src/game/standins/move_animation.cpp.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// Plays the stat-change sequence of `code` (15 to 58) for the creature named by byte 1 of
// the current opcode; nothing for a code outside the table or a creature without a model.
void wsPlayStatChangeAnimation(u8 code);

#ifdef __cplusplus
}  // extern "C"
#endif
