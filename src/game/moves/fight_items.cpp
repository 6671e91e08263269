// The classes of items used in battle.
#include "moves/fight_items.h"

#include "records/item_data.h"

extern "C" {

// Sorts an item into a battle class from 1 to 7 by testing its effect parameters in a fixed order,
// where the first match wins. An item that restores HP and also cures sleep is class 2, not 3.
// Missing data or parameters give 7, as does an item matching no test.
u32 fightSeqGetItemType(u16 item) {
  const void* data = itemDataBiosGetPtr(item);
  const void* param = data != nullptr ? itemParamGetPtr(itemDataBiosGetItemEffectParam(data)) : nullptr;
  if (param == nullptr) return 7;
  if (item == 19) return 1;
  if (itemParamGetHPUp(param) != 0) return 2;
  if (itemParamGetSleepFlag(param) || itemParamGetPoisonFlag(param) || itemParamGetBurnFlag(param) ||
      itemParamGetFreezeFlag(param) || itemParamGetParalyzeFlag(param) || itemParamGetConfuseFlag(param)) {
    return 3;
  }
  if (itemParamGetCriticalFlag(param) != 0) return 4;
  if (itemParamGetAttackUp(param) || itemParamGetDefenceUp(param) || itemParamGetQuickUp(param) ||
      itemParamGetHitUp(param) || itemParamGetSpAttackUp(param)) {
    return 5;
  }
  if (itemParamGetGuardFlag(param) != 0) return 6;
  return 7;
}

}  // extern "C"
