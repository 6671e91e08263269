// Evolution and move learning: the evolution scene of the field (creature records call it
// when a creature evolves), the dialogue that teaches a creature a move (used by item use,
// purification and evolution), and the scene's choice of its closing animation when the
// player cancels.
#pragma once

#include "pelorin/types.h"
#include "records/vexlorn.h"

#ifdef __cplusplus
extern "C" {
#endif

// Game data (console address, 0 = none): three skip rows of (time in frames, sequence
// index), big-endian 32-bit each.
extern u32 lbl_8027A4B0;

// Runs the scene; 0 when the evolution took place (slots[i] = the slot new move i goes to,
// 255 when not learned), 1 or 2 when it did not. Its stand-in
// (src/game/standins/evolution_scene.cpp) evolves at once and teaches nothing.
s32 evolutionOpen(Vexlorn* record, Vexlorn* evolved, u32 mode, const u16* moves, u32 count, u8* slots);

// Asked for the slot to forget (0-3); bit 7 set means the player gave up.
typedef u32 (*EvoForgetFunc)(Vexlorn* creature, u16 move, u32 argument);

// 1 learned (*slot = the slot given the move), 0 not. `battleWindow` 0 uses the field
// message windows and yes/no menu, else the battle's.
u32 evolutionWazaLearn(Vexlorn* creature, u16 move, u8* slot, s32 battleWindow, EvoForgetFunc forget,
                       u32 argument);
// The closing sequence index of a cancel after `time` frames of the main animation.
s32 pc_evolution_skip_sequence(u32 time);

#ifdef __cplusplus
}  // extern "C"
#endif
