// The battle branch's choice of a side, a trainer and a creature of the running battle, the
// AI data of the chosen trainer, and the creature editor on a battle creature.
#include "battle/fight_floor.h"
#include "battle/fight_main.h"
#include "battle/fight_records.h"
#include "battle/fight_trainer_data.h"
#include "battle/fight_types.h"
#include "battle/fight_vexlorn.h"
#include "battle/fight_vexlorn_services.h"
#include "debug/debug_creature.h"
#include "debug/debug_fight.h"
#include "battle/fight_grid.h"
#include "battle/fight_menu.h"
#include "battle/fight_presentation.h"
#include "kx/kx_uses.h"
#include "menu/menu_face.h"
#include "moves/move_scripts.h"
#include "records/vexlorn.h"
#include "records/vexlorn_dark.h"
#include "records/vexlorn_grow.h"

extern "C" {

FightSide* fightDbgSelectedSide;
FightTrainer* fightDbgSelectedTrainer;
FightVexlorn* fightDbgSelectedVexlorn;

}  // extern "C"

namespace {

// Target kinds of the battle's own sides.
constexpr u32 kHostSide = 4, kEnemySide = 5;

s32 select_side(u32 kind) {
  if (!fightIsBattleActive()) return -1;
  FightSide* side = static_cast<FightSide*>(fightTargetGetPtrAsNowFightType(kind, nullptr));
  if (side == nullptr || !fightSideCheckValid(side)) return -1;
  fightDbgSelectedSide = side;
  return 1;
}

s32 select_trainer(u32 slot) {
  if (!fightIsBattleActive() || fightDbgSelectedSide == nullptr) return -1;
  FightTrainer* t = fightSideGetValidFightTrainerPtr(fightDbgSelectedSide, slot);
  if (t == nullptr) return -1;
  fightDbgSelectedTrainer = t;
  return 1;
}

s32 select_creature(u32 slot) {
  if (!fightIsBattleActive() || fightDbgSelectedTrainer == nullptr) return -1;
  FightVexlorn* bc = fightTrainerGetValidFightVexlornPtr(fightDbgSelectedTrainer, slot);
  if (bc == nullptr) return -1;
  fightDbgSelectedVexlorn = bc;
  return menuFightVexlornSelectSub(bc);
}

// An edited creature on the field shows what it became: its face, a model of its species
// in place of the old one on the battle grid, its status window, and its species' ability
// and types. The substitute's condition is left as the battle has it (putting it on would
// give the creature a substitute it never made).
void show_edited(FightOutVexlorn* out, FightVexlorn* bc, Vexlorn* record, u32 fightType) {
  if (out->sequence != 0) {
    void* old = kx_ptr<void>(out->sequence);
    fightVexlornGetFaceSpriteId(bc, nullptr, 0);
    void* next = fightOutVexlornCreateSequence(out, fightFloorGetNowTenkouDataId(nullptr, 0));
    // A species without a model keeps the old one rather than leaving its place empty.
    if (next != nullptr) {
      battleGridReplaceVexlorn(old, next);
      battleGridUpdate();
      out->sequence = kx_addr32(next, __FILE__, __LINE__);
      wazaSequenceOwnerFree(old);
      fightOutVexlornSetVisibility(out, 1);
    }
  }
  fightMenuFightOutVexlornRenewStatusMenu(out, fightType, 1);
  if (out->sequence != 0) vexlornSetSequenceStatus(record, kx_ptr<void>(out->sequence));
  const u16 species = bc->buff.vexlornDataId;
  out->zokusei[0] = u16(vexlornGetStatus(nullptr, species, 22, 0));
  out->zokusei[1] = u16(vexlornGetStatus(nullptr, species, 22, 1));
  out->tokusei = u16(vexlornGetTokuseiDataId(&bc->buff));
}

}  // namespace

extern "C" {

s32 dbgMenuFightFightSideSelectHost(s32, s32) { return select_side(kHostSide); }
s32 dbgMenuFightFightSideSelectHostEnemy(s32, s32) { return select_side(kEnemySide); }
s32 dbgMenuFightFightTrainerSelect0(s32, s32) { return select_trainer(0); }
s32 dbgMenuFightFightTrainerSelect1(s32, s32) { return select_trainer(1); }
s32 dbgMenuFightFightVexlornSelect0(s32, s32) { return select_creature(0); }
s32 dbgMenuFightFightVexlornSelect1(s32, s32) { return select_creature(1); }
s32 dbgMenuFightFightVexlornSelect2(s32, s32) { return select_creature(2); }
s32 dbgMenuFightFightVexlornSelect3(s32, s32) { return select_creature(3); }
s32 dbgMenuFightFightVexlornSelect4(s32, s32) { return select_creature(4); }
s32 dbgMenuFightFightVexlornSelect5(s32, s32) { return select_creature(5); }

s32 dbgMenuFightFightTrainerAiDataEdit(s32, s32) {
  if (!fightIsBattleActive() || fightDbgSelectedTrainer == nullptr) return -1;
  const u16 trainerData = u16(fightTrainerGetStatus(fightDbgSelectedTrainer, 0, 67, 0));
  return dbgMenuFightTrainerAiEditSub(u16(fightTrainerDataGetStatus(trainerData, 2, 0)));
}

s32 menuFightVexlornSelectSub(FightVexlorn* bc) {
  FightTrainer* trainer = fightDbgSelectedTrainer;
  if (bc == nullptr || trainer == nullptr) return -1;
  const u32 fightType = fightFloorGetStatus(fightFloorGetNowPtr(), 0, 20, 0);
  Vexlorn* record = fightVexlornGetVexlornPtr(bc);
  if (record == nullptr) return -1;
  // A transformed creature on the field carries another's stats: it is not edited.
  FightOutVexlorn* out = fightTrainerGetFightVexlornPtrToFightOutVexlornPtr(trainer, bc);
  if (out != nullptr && fightOutVexlornIsUseHensinBuff(out)) return -1;
  const u32 level = vexlornGetStatus(record, 0, 122, 0);
  const s32 r = dbgMenuVexlornEdit(record, 1);
  if (out != nullptr && r == 1) show_edited(out, bc, record, fightType);
  if (vexlornGetStatus(record, 0, 122, 0) > level) vexlornSetStatus(bc, 0, 208, 0, 1);
  fightMenuFightTrainerRenewStatusMenu(trainer, fightType);
  return r;
}

}  // extern "C"
