// Per-creature callbacks that the move rules run over every creature on the field (through
// fightFloorLoopValidFightOutVexlorn): before a move, whether a creature steals it; after
// it, handing out items a swap held back and removing substitutes whose HP is used up.
// Shaped as the floor's loop callback; each answers 1 so that the loop goes on.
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

#ifdef __cplusplus
}  // extern "C"
#endif
