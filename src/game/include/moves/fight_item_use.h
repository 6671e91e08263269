// A trainer's item action in battle (fightActionUseItemMain, moves/move_scripts.h): the
// tables of item scripts it chooses from and the work bytes it prepares for them. The
// scripts' addresses are the program's; the stat names are game data.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// Scripts by item class (entry 0 also for items of no class and flagged records), by ball
// item id 0 to 12, and for items 80 and 81.
extern u32 lbl_80375E24[8];
extern u32 lbl_80375DF0[13];
extern u32 lbl_80375E44[1];
// Message ids of the stat names by stat kind (1 attack, 2 defence, 3 speed, 4 special
// attack, 6 accuracy).
extern u32 lbl_80279E7C[9];

// Work bytes in console memory the item scripts and the animation player read.
enum {
  WS_ITEM_VARIANT = 0x80478D7Du,  // message variant
  WS_STAT_CHANGE_CODE = 0x8038FF76u,  // the stat kind (and change code)
  WS_STAT_MESSAGE = 0x8038FFFCu,  // stat-change message index
};

#ifdef __cplusplus
}  // extern "C"
#endif
