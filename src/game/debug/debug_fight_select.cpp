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
  if (bc == nullptr || fightDbgSelectedTrainer == nullptr) return -1;
  Vexlorn* record = fightVexlornGetVexlornPtr(bc);
  if (record == nullptr) return -1;
  // A transformed creature on the field carries another's stats: it is not edited.
  FightOutVexlorn* out = fightTrainerGetFightVexlornPtrToFightOutVexlornPtr(fightDbgSelectedTrainer, bc);
  if (out != nullptr && fightOutVexlornIsUseHensinBuff(out)) return -1;
  const u32 level = vexlornGetStatus(record, 0, 122, 0);
  const s32 r = dbgMenuVexlornEdit(record, 1);
  if (vexlornGetStatus(record, 0, 122, 0) > level) vexlornSetStatus(bc, 0, 208, 0, 1);
  return r;
}

}  // extern "C"
