// The end-of-move callbacks over the creatures on the field: stocked items and empty
// substitutes.
#include "moves/fight_field_callbacks.h"

#include "battle/fight_vexlorn.h"
#include "battle/fight_vexlorn_bios.h"
#include "battle/joutai.h"
#include "records/vexlorn.h"

namespace {

constexpr u16 kSubstitute = 20;
constexpr u32 kHeldItem = 130;

// A creature acting through its transform copy keeps its held item on the real record too,
// so that the item survives the copy being dropped.
void keep_held_item_on_the_real_record(FightOutVexlorn* creature) {
  FightVexlorn* real = reinterpret_cast<FightVexlorn*>(uintptr_t(fightOutVexlornBiosGetMotoFightVexlornPtr(creature)));
  FightVexlorn* used = reinterpret_cast<FightVexlorn*>(uintptr_t(fightOutVexlornBiosGetFightVexlornPtr(creature)));
  FightVexlorn* copy = fightOutVexlornBiosGetFightVexlornHensinBuffPtr(creature);
  if (real == nullptr || used == nullptr || used != copy || used == real) return;
  vexlornSetStatus(&real->buff, 0, kHeldItem, 0, vexlornGetStatus(&copy->buff, 0, kHeldItem, 0));
}

}  // namespace

extern "C" {

u32 _fightOutVexlornDoStockItemSub(FightOutVexlorn* creature, u32, void*) {
  if (creature == nullptr) return 1;
  const u16 stocked = fightOutVexlornBiosGetStockItemDataId(creature);
  if (stocked == 0) return 1;
  vexlornSetStatus(fightOutVexlornGetVexlornPtr(creature), 0, kHeldItem, 0, stocked);
  fightOutVexlornBiosSetStockItemDataId(creature, 0);
  keep_held_item_on_the_real_record(creature);
  return 1;
}

u32 _WsWkcActSubJoutaiMigawari(FightOutVexlorn* creature, u32, void*) {
  if (creature == nullptr || !joutaiIsJoutaiDataId(creature, kSubstitute)) return 1;
  if (joutaiGetBuff(creature, kSubstitute) == 0) joutaiInitJoutaiDataId(creature, kSubstitute);
  return 1;
}

}  // extern "C"
