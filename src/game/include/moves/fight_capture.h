// Capture: the throw opcode that decides from the odds how often a ball shakes and whether
// it catches, and the capture opcode that moves the caught creature into the hero's party
// or PC box and out of the battle. The odds are apart so that the rules' numbers (the
// ball multiplier, the catch value, the shake threshold) can be checked one by one.
#pragma once

#include "battle/fight_types.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// Game data: the failure message by the number of shakes (0 to 3 used).
extern u32 lbl_80279E1C[6];

enum {
  WS_CATCH_SCRIPT = 0x80375E51u,
  WS_ESCAPE_SCRIPT = 0x80375E5Fu,
  WS_CATCH_MESSAGE = 30495,
  WS_CATCH_FANFARE = 1014,
};

// The ball multiplier in tenths for ball kind `ball` thrown at `target`; 0 for kinds 0, 1
// and above 12 (kind 1 catches without one).
u8 fightSeqGetBallBairitu(u16 ball, FightOutVexlorn* target);
// The catch value of `target` for multiplier `k` (its catch rate, HP and conditions).
s32 fightSeqGetHokakuValue(FightOutVexlorn* target, u8 k);
// The threshold each of the four shake draws must stay below, for a value 1 to 254.
u32 fightSeqGetHokakuShakeLimit(s32 value);
// The shakes of a throw: 4 catches. Draws KXrand only when the value decides.
u32 fightSeqHokakuShakes(u16 ball, FightOutVexlorn* target);

// 0xEF: the throw and its presentation; continues at the catch or the escape script.
void wsCmdEF(void);
// 0xF0: the capture; goes on when the creature went to the PC box, else jumps.
void wsCmdF0(void);

#ifdef __cplusplus
}  // extern "C"
#endif
