// The debug menu's creature editor: one creature record stepped field by field with the
// game's limits (Y, X, Z with L and R), regrown where a field changes its stats, put back
// whole when left with B and kept when left with A and a yes; the hero's party creatures
// and a scratch creature given to the hero. In battle mode a linked trainer creature
// record gets the result as well.
#pragma once

#include "pelorin/types.h"
#include "records/vexlorn.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct WindowWork WindowWork;

enum { DBG_CREATURE_MENU = 13, DBG_CREATURE_SPECIES = 277 };

// The step of the last key (+-1, +-10, +-100, or the Z steps +-65535), 0 before each wait.
extern s32 dbgMenuVexlornEditStep;
// The scratch creature of dbgMenuHeroVexlornAdd, and the flag that clears it at its next use.
extern Vexlorn dbgMenuVexlornScratch;
extern u8 dbgMenuVexlornScratchClear;

// Menu 13's button routine: B -1, A -2, a step key gives the item id under the cursor (14
// when the record is not a valid creature) and stores the step.
void dbgMenuVexlornEditButton(WindowWork* window);
// Changes the field of an item by a step (mode 1 with a trainer creature link may change the
// linked record's key-player flag and part); 1 when something was changed.
s32 dbgMenuVexlornEditApply(Vexlorn* record, u32 mode, s32 item, s32 step);
// Runs the editor: -1 left with B (the record restored), 1 left with A and yes.
s32 dbgMenuVexlornEdit(Vexlorn* record, u32 mode);
// Hero party creature 0 to 5 outside a battle: the editor's result; -1 in a battle or for an
// empty slot.
s32 dbgMenuHeroVexlornSelect0(s32 index, s32 row);
s32 dbgMenuHeroVexlornSelect1(s32 index, s32 row);
s32 dbgMenuHeroVexlornSelect2(s32 index, s32 row);
s32 dbgMenuHeroVexlornSelect3(s32 index, s32 row);
s32 dbgMenuHeroVexlornSelect4(s32 index, s32 row);
s32 dbgMenuHeroVexlornSelect5(s32 index, s32 row);
// Edits the scratch creature and, unless left with B, the hero catches it; always -1.
s32 dbgMenuHeroVexlornAdd(s32 index, s32 row);

#ifdef __cplusplus
}  // extern "C"
#endif
