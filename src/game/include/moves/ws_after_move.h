// The after-move follow-ups of a move that hit (rage, thawing, the after-damage abilities
// and items, cures, vanish states, move memories, the second target of a move aimed at
// both opponents), run by one opcode whose step counter scripts set before they start it.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

enum {
  WS_AFTER_MOVE_STEP = 0x8047B627u,  // u8 the next step, 17 once all ran
};

void wsCmd49(void);

#ifdef __cplusplus
}  // extern "C"
#endif
