// Evolution and move learning: the evolution scene of the field (creature records call it
// when a creature evolves; it runs in its own pushed menu room on move-sequence owners),
// the dialogue that teaches a creature a move (used by item use, purification and
// evolution), and the scene's choice of its closing animation when the player cancels.
#pragma once

#include "pelorin/types.h"
#include "records/vexlorn.h"

#ifdef __cplusplus
extern "C" {
#endif

// Game data (console address, 0 = none): five sequence rows of (u16 move-sequence id, two
// pad bytes, s32 owner: 0 the creature before evolving, 1 after), then three skip rows of
// (time in frames, sequence index), big-endian 32-bit each. Row 0 of the sequences is the
// main animation, row 1 the closing one after evolving.
extern u32 lbl_8027A488;
extern u32 lbl_8027A4B0;

// The scene's work record: the two owners (console addresses; 0 before, 1 after), the
// sequence row playing, and the music and sub sound it interrupted with their volumes.
typedef struct EvoWork {
  u32 model[2];
  u32 seq;
  u32 bgm;
  u32 se;
  u32 bgmVolume;
  u32 seVolume;
} EvoWork;

// Pushes menu room 902, whose module runs `evolution`, and answers when the room has been
// popped: 0 when the evolution took place (slots[i] = the slot new move i went to, 255
// when not learned), 1 when the player cancelled it, 2 when the scene could not be made.
s32 evolutionOpen(Vexlorn* record, Vexlorn* evolved, u32 mode, const u16* moves, u32 count, u8* slots);
// Room 902's built-in: plays the scene with what evolutionOpen stored, then pops the room.
void evolution(void);
// 0 evolved, 1 cancelled, 2 the owners or their sequences could not be made.
s32 evolutionStart(Vexlorn* before, Vexlorn* after, u32 skip, const u16* moves, u32 count, u8* slots);
// 1 evolved (the moves offered and slots written), 0 cancelled.
s32 evolutionRun(EvoWork* work, u32 skip, Vexlorn* before, Vexlorn* after, const u16* moves, u32 count, u8* slots);
// The animation itself: 1 evolved, 0 cancelled.
s32 evolutionDemo(EvoWork* work, u32 skip, Vexlorn* before, Vexlorn* after);
// Plays sequence row `index` to its end: -1, or the frame count at which B skipped it; 0 for
// a row past 4. Flags: 2 fade in and 8 fade type 4 at the start, 4 fade out and 0x10 fade
// type 5 at the end.
s32 doWazaSequence(EvoWork* work, s32 index, s32 skip, u32 flags);
// The forget screen between the scene's frames (`work` is the EvoWork's console address):
// the slot 0-3 to forget, 255 when the player backed out.
u32 cbWazaForget(Vexlorn* creature, u16 move, u32 work);

// Asked for the slot to forget (0-3); bit 7 set means the player gave up.
typedef u32 (*EvoForgetFunc)(Vexlorn* creature, u16 move, u32 argument);

// 1 learned (*slot = the slot given the move), 0 not. `battleWindow` 0 uses the field
// message windows and yes/no menu, else the battle's.
u32 evolutionWazaLearn(Vexlorn* creature, u16 move, u8* slot, s32 battleWindow, EvoForgetFunc forget, u32 argument);
// The closing sequence index of a cancel after `time` frames of the main animation.
s32 pc_evolution_skip_sequence(u32 time);

#ifdef __cplusplus
}  // extern "C"
#endif
