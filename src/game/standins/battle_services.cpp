// Stand-ins of battle services the move rules call that the battle engine does not build
// yet (battle/fight_floor.h, battle/fight_vexlorn_services.h): a random creature on the
// field, the floor-wide condition write, the ability setter, the type of the move in use,
// the maximum-HP fraction, the low-HP test and the console-pad hero's creatures and the
// swap of attacker and defender, each on the battle engine's records.
#include "battle/fight_floor.h"
#include "battle/fight_menu.h"
#include "battle/fight_records.h"
#include "battle/fight_vexlorn.h"
#include "battle/fight_vexlorn_bios.h"
#include "battle/fight_vexlorn_services.h"
#include "battle/joutai.h"
#include "moves/move_scripts.h"
#include "doredo/standin.h"
#include "game/kx_math.h"
#include "game/kx_uses.h"
#include "records/vexlorn.h"

extern "C" {

VASK_STANDIN FightOutVexlorn* fightFloorGetFightOutVexlornPtrRandom(FightFloor* floor, u8 fightOutOnly, u32 mode,
                                                                    const FightOutVexlorn* reference) {
  FightOutVexlorn* all[8];
  const u32 n = fightFloorGetFightOutVexlornPtrAry(floor, fightOutOnly, mode, reference, all);
  return n != 0 ? all[u16(KXrand()) % n] : nullptr;
}

VASK_STANDIN u32 fightFloorCheckWriteJoutaiDataId(FightFloor* floor, u16 id) {
  return joutaiCheckWriteJoutaiDataId(floor != nullptr ? floor : fightFloorGetNowPtr(), id);
}

VASK_STANDIN void fightFloorWriteJoutaiDataId(FightFloor* floor, u16 id, u16 user) {
  joutaiWriteJoutaiDataId(floor != nullptr ? floor : fightFloorGetNowPtr(), id, user);
}

VASK_STANDIN void fightOutVexlornSetTokuseiDataId(FightOutVexlorn* fo, u16 ability) {
  fightOutVexlornBiosSetTokuseiDataId(fo, ability);
}

VASK_STANDIN u16 fightOutVexlornGetWazaZokuseiDataId(FightOutVexlorn* fo) {
  const FightWaza* w = fo != nullptr ? kx_ptr<FightWaza>(vexlornGetStatus(fo, 0, 217, 0)) : nullptr;
  return w != nullptr && w->useWaza != 0 ? w->zokusei : 9;
}

VASK_STANDIN u32 fightOutVexlornMaxHpWaruValue(FightOutVexlorn* fo, u32 n) {
  if (fo == nullptr || n == 0) return 0;
  const u32 v = vexlornGetStatus(fightOutVexlornGetVexlornPtr(fo), 0, 135, 0) / n;
  return v != 0 ? v : 1;
}

VASK_STANDIN u8 fightOutVexlornIsNokoriHpFollowing(FightOutVexlorn* fo, u32 n) {
  if (fo == nullptr || n == 0) return 0;
  Vexlorn* v = fightOutVexlornGetVexlornPtr(fo);
  return vexlornGetStatus(v, 0, 131, 0) <= vexlornGetStatus(v, 0, 135, 0) / n ? 1 : 0;
}

VASK_STANDIN u8 fightOutVexlornIsTsHeroFightOutVexlorn(FightOutVexlorn* fo) {
  FightTrainer* t = fo != nullptr ? fightFloorGetFightOutVexlornPtrToFightTrainerPtr(fightFloorGetNowPtr(), fo) : nullptr;
  return t != nullptr && fightTrainerIsTsHero(t) ? 1 : 0;
}

VASK_STANDIN void fightFloorReplaceFightOutVexlornAttackToDefense(FightFloor* floor) {
  FightFloor* f = floor != nullptr ? floor : fightFloorGetNowPtr();
  const u32 attacker = fightFloorGetStatus(f, 0, 54, 0);
  fightFloorSetStatus(f, 0, 54, 0, fightFloorGetStatus(f, 0, 66, 0));
  fightFloorSetStatus(f, 0, 66, 0, attacker);
}

}  // extern "C"
