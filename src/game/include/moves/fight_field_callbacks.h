// Per-creature callbacks that the end of a move runs over every creature on the field
// (through fightFloorLoopValidFightOutVexlorn): handing out items a swap held back and
// removing substitutes whose HP is used up. Shaped as the floor's loop callback; each
// answers 1 so that the loop goes on.
#pragma once

#include "battle/fight_types.h"

#ifdef __cplusplus
extern "C" {
#endif

u32 _fightOutVexlornDoStockItemSub(FightOutVexlorn* creature, u32 fightType, void* work);
u32 _WsWkcActSubJoutaiMigawari(FightOutVexlorn* creature, u32 fightType, void* work);

#ifdef __cplusplus
}  // extern "C"
#endif
