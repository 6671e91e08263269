// The callbacks over the creatures on the field: the move-stealing check, stocked items and
// empty substitutes.
#include "moves/fight_field_callbacks.h"

#include "battle/fight_records.h"
#include "battle/fight_vexlorn.h"
#include "battle/fight_vexlorn_bios.h"
#include "battle/fight_vexlorn_services.h"
#include "battle/joutai.h"
#include "kx/kx_uses.h"
#include "moves/ws_machine.h"
#include "records/vexlorn.h"
#include "records/vexlorn_grow.h"
#include "records/waza_data.h"

namespace {

constexpr u16 kSubstitute = 20;
constexpr u32 kHeldItem = 130;
constexpr u32 kPp = 128;
constexpr u16 kSnatchPressureAbility = 46;
constexpr u16 kSnatchMove = 289;

FightVexlorn* real_of(const FightOutVexlorn* creature) {
  return reinterpret_cast<FightVexlorn*>(uintptr_t(fightOutVexlornBiosGetMotoFightVexlornPtr(creature)));
}

// Direction 0 copies a field from the transform copy to the real record, 1 the other way.
constexpr u8 kCopyToReal = 0;
constexpr u8 kRealToCopy = 1;

}  // namespace

extern "C" {

u32 _fightCheckYokodoriSub(FightOutVexlorn* x, u32, void* work) {
  FightYokodoriWork* state = static_cast<FightYokodoriWork*>(work);
  if (x == nullptr || state == nullptr) return 1;
  FightOutVexlorn* actor = kx_ptr<FightOutVexlorn>(state->actor);
  if (actor == nullptr || !fightOutVexlornCheckFightOut(x) || !joutaiIsJoutaiDataId(x, 51)) return 1;
  if (wazaGetStatus(nullptr, fightOutVexlornGetUseWazaDataId(actor), 16, 0) != 1) return 1;
  FightVexlorn* real = real_of(x);
  if (fightOutVexlornGetTokuseiDataId(actor) == kSnatchPressureAbility && real != nullptr) {
    const s8 slot = vexlornSearchWazaDataId(&real->buff, kSnatchMove);
    if (slot >= 0) {
      const u32 pp = vexlornGetStatus(&real->buff, 0, kPp, u32(slot)) & 0xFF;
      vexlornSetStatus(&real->buff, 0, kPp, u32(slot), pp > 0 ? pp - 1 : 0);
      // A copy the creature acts through shows the lowered PP too, unless the slot holds a
      // move the copy took over (its bit in condition 49) or the creature is disguised.
      if (!joutaiIsJoutaiDataId(x, 16) && joutaiIsJoutaiDataId(x, 49) &&
          (joutaiGetBuff(x, 49) & (1u << u32(slot))) == 0 && fightOutVexlornIsUseHensinBuff(x)) {
        fightOutVexlornSetHensinVexlornStatusId(x, kPp, u32(slot), kRealToCopy);
      }
    }
  }
  joutaiInitJoutaiDataId(x, 51);
  fightFloorSetStatus(nullptr, 0, 75, 0, u32(uintptr_t(x)));
  wsRunScript(kx_ptr<FightAction>(lbl_8047B62C), FIGHT_YOKODORI_SCRIPT, 0);
  state->stealer = u32(uintptr_t(x));
  return 1;
}

u32 _fightOutVexlornDoStockItemSub(FightOutVexlorn* creature, u32, void*) {
  if (creature == nullptr) return 1;
  const u16 stocked = fightOutVexlornBiosGetStockItemDataId(creature);
  if (stocked == 0) return 1;
  vexlornSetStatus(fightOutVexlornGetVexlornPtr(creature), 0, kHeldItem, 0, stocked);
  fightOutVexlornBiosSetStockItemDataId(creature, 0);
  // A creature acting through its transform copy keeps the item on its real record too, so
  // that the item survives the copy being dropped.
  if (fightOutVexlornIsUseHensinBuff(creature))
    fightOutVexlornSetHensinVexlornStatusId(creature, kHeldItem, 0, kCopyToReal);
  return 1;
}

u32 _WsWkcActSubJoutaiMigawari(FightOutVexlorn* creature, u32, void*) {
  if (creature == nullptr || !joutaiIsJoutaiDataId(creature, kSubstitute)) return 1;
  if (joutaiGetBuff(creature, kSubstitute) == 0) joutaiInitJoutaiDataId(creature, kSubstitute);
  return 1;
}

}  // extern "C"
