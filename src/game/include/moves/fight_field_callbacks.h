// Per-creature callbacks that the move rules run over every creature on the field (through
// fightFloorLoopValidFightOutVexlorn): before a move, whether a creature steals it; after
// it, handing out items a swap held back and removing substitutes whose HP is used up;
// when a creature leaves, what the others forget of it; and the ability announcement, the
// shared-move test and the end of rage. Shaped as the floor's loop callback; each answers
// 1 so that the loop goes on, unless it says otherwise.
#pragma once

#include "battle/fight_types.h"

#ifdef __cplusplus
extern "C" {
#endif

// The stealing check's loop state: the acting creature in, the stealer out (console
// addresses, 0 for none).
typedef struct FightYokodoriWork {
  u32 actor;
  u32 stealer;
} FightYokodoriWork;

enum { FIGHT_YOKODORI_SCRIPT = 0x8037919Du };

// `work` is a FightYokodoriWork.
u32 _fightCheckYokodoriSub(FightOutVexlorn* creature, u32 fightType, void* work);
u32 _fightOutVexlornDoStockItemSub(FightOutVexlorn* creature, u32 fightType, void* work);
u32 _WsWkcActSubJoutaiMigawari(FightOutVexlorn* creature, u32 fightType, void* work);
// For every other able creature: forgets the conditions and the mirror-move memory that
// name a creature leaving the battle (caught, or fainted for good).
void fn_80232FE4(FightOutVexlorn* leaving);

// The switching creature and how it leaves: mode 127 when it passes its stages and
// conditions on (the trap it set keeps running from count 0), else 0.
typedef struct FightLockOnWork {
  u32 creature;  // console address
  u16 mode;
} FightLockOnWork;

// A loop over the field (`work` a FightLockOnWork): every other able creature forgets
// the conditions and mirror-move memory that name the switching creature.
u32 _fightCheckLockOnSub(FightOutVexlorn* creature, u32 fightType, void* work);
// `work` is the creature whose ability is announced to each able opponent.
u32 _wsAnnounceEnemyTokuseiSub(FightOutVexlorn* creature, u32 fightType, void* work);

// Whether an able opponent knows one of the given creature's moves: the found flag is set
// and the loop stops at the first.
typedef struct FightHasWazaWork {
  u32 creature;  // console address
  u8 found;
} FightHasWazaWork;
u32 fightCheckTargetHasWaza(FightOutVexlorn* creature, u32 fightType, void* work);
// Between the action passes: queues the focus-charging action of an able creature whose
// chosen move is 264, that is awake and not idle (work unused).
u32 _fightCheckKiaipanchiSub(FightOutVexlorn* creature, u32 fightType, void* work);
// Clears condition 19 unless the creature chose move 99.
u32 _fightClearRageSub(FightOutVexlorn* creature, u32 fightType, void* work);

enum { FIGHT_ANNOUNCE_ABILITY_SCRIPT = 0x8037960Au };

#ifdef __cplusplus
}  // extern "C"
#endif
