// Added effects: applying the pending added effect of a move, an ability or an item with
// every immunity and message it involves. Move scripts, held items and the turn end ask it.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// Applies the pending added effect; `direct` 1 when it is the move's main purpose,
// `certain` 0x80 when it cannot miss by chance. Moves the script position on.
void fightSeqSetTsuikaKouka(u8 direct, u8 certain);

// The added-effect rule's 32-bit work array; callers outside a script set element 7 to a
// console address around the call and put it back after.
extern u32 lbl_80399F58[8];

#ifdef __cplusplus
}  // extern "C"
#endif
