// The evolution scene of the field: shows a creature turning into its evolved record and
// asks which of the new moves to learn. Creature records call it; it lives with the field.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct Vexlorn Vexlorn;

// Runs the scene; 0 when the evolution took place (slots[i] = the slot new move i goes to,
// 255 when not learned), 1 or 2 when it did not.
s32 evolutionOpen(Vexlorn* record, Vexlorn* evolved, u32 mode, const u16* moves, u32 count, u8* slots);

#ifdef __cplusplus
}  // extern "C"
#endif
