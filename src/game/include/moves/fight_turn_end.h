// The end of every turn: per-turn states cleared, side conditions and the weather counted
// down, each creature's end-of-turn condition effects in speed order, fainted creatures,
// delayed attacks and the countdown of several turns, and the turn counter. Every message,
// animation and HP change is a fixed script run nested; these functions choose the script,
// the creature, the damage value and the work bytes it reads.
#pragma once

#include "battle/fight_types.h"

#ifdef __cplusplus
extern "C" {
#endif

enum {
  WS_TURN_END_BITS = 0x1000020u,  // set around every end-of-turn step of a creature
  WS_MESSAGE_VARIANT = 0x80478D7Du,  // u8 the variant byte the turn-end scripts read
  WS_PARAM_A = 0x8038FFFCu,  // u8 the two parameter bytes of the scripts
  WS_PARAM_B = 0x8038FFFDu,
};

void fightSeqTurnEnd(void);
void fightSeqTurnEndAll(void);
// Floor-loop callbacks. The per-turn sub takes a pointer to its mode byte (1 after the
// actions, 0 the per-turn reset); `_fightSeqTurnEndJoutaiSub` answers 0 to stop the loop
// once the battle has a result.
u32 _fightSeqTurnEndSubFightOutVexlorn(FightOutVexlorn* creature, u32 fightType, void* mode);
u32 _fightSeqTurnCheckSubFightOutVexlorn(FightOutVexlorn* creature, u32 fightType, void* work);
u32 _fightSeqInitSubFightOutVexlorn(FightOutVexlorn* creature, u32 fightType, void* work);
u32 _fightFindFightOutVexlornWithSequenceSub(FightOutVexlorn* creature, u32 fightType, void* found);
u32 _fightSeqTurnEndJoutaiSub(FightOutVexlorn* creature, u32 fightType, void* work);
u32 _fightJoutai1ETurnEndSub(FightOutVexlorn* creature, u32 fightType, void* work);
u32 fn_80230318(FightOutVexlorn* creature, u32 fightType, void* work);
u32 fn_80232024(FightOutVexlorn* creature, u32 fightType, void* work);
// Wakes a sleeping creature (not one with ability 43) when a creature holds condition 11.
u32 fn_802316FC(FightOutVexlorn* creature, u32 fightType, void* work);

#ifdef __cplusplus
}  // extern "C"
#endif
