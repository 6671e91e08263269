// Stand-ins of the battle services that damage application, fainting, experience,
// replacement, the turn end and the call command use and the battle engine has not built
// yet (battle/fight_vexlorn_bios.h, battle/fight_vexlorn_services.h, battle/fight_floor.h).
// Each works on the battle records as the engine will; the presentation steps play nothing,
// and a replacement is the trainer's first creature that can come in.
#include "battle/fight_floor.h"
#include "battle/fight_records.h"
#include "battle/fight_vexlorn.h"
#include "battle/fight_vexlorn_bios.h"
#include "battle/fight_vexlorn_services.h"
#include "battle/joutai.h"
#include "doredo/standin.h"
#include "game/kx_uses.h"
#include "records/savedata.h"
#include "records/vexlorn.h"
#include "records/vexlorn_grow.h"

extern "C" {

VASK_STANDIN u8 fightWazaIsMix(FightWaza* w) {
  u32 n = 0;
  for (u16 id = 64; id <= 71; ++id) n += fightWazaIsJoutaiDataId(w, id) != 0 ? 1 : 0;
  return n >= 2 ? 1 : 0;
}

VASK_STANDIN void fightWazaInitLoop(FightWaza* w) { fightWazaInitJoutai(w); }

VASK_STANDIN void fightWazaDoEffectFunc(u16, FightOutVexlorn*, FightOutVexlorn*, u32) {}
VASK_STANDIN void fightOutVexlornKizetuEffect(FightOutVexlorn*, u32) {}
VASK_STANDIN void fightWazaWzxTypeFuncMigawari(u16, FightOutVexlorn*, FightOutVexlorn*, u32) {}
VASK_STANDIN void fightTrainerWazaSeq57(FightTrainer*, u32) {}

VASK_STANDIN u8 fightOutVexlornIsJoutaiNormal(FightOutVexlorn* fo) {
  for (u16 id = 3; id <= 8; ++id) {
    if (fightOutVexlornIsVexlornJoutaiDataId(fo, id)) return 0;
  }
  return 1;
}

VASK_STANDIN u8 fightOutVexlornCheckMeetEnemyFightVexlorn(FightOutVexlorn* fo, FightVexlorn* bc) {
  if (fo == nullptr || bc == nullptr || !fightVexlornCheckValid(bc)) return 0;
  for (u32 i = 0; i < 12; ++i) {
    if (fightOutVexlornBiosGetMeetEnemyFightVexlornEntryId(fo, i) == bc->entryId) return 1;
  }
  return 0;
}

VASK_STANDIN void fightVexlornGetEffortFromVexlorn(FightVexlorn* bc, u8 mode, u16 species) {
  Vexlorn* r = fightVexlornGetVexlornPtr(bc);
  if (r != nullptr) vexlornGetEffortFromVexlorn(r, u16(vexlornGetStatus(r, 0, 130, 0)), mode, species);
}

VASK_STANDIN u32 fightVexlornGetLevelToExp(FightVexlorn* bc) {
  Vexlorn* r = fightVexlornGetVexlornPtr(bc);
  return r != nullptr ? vexlornGetLevelToExp(r, vexlornGetStatus(r, 0, 122, 0) + 1) : 0;
}

VASK_STANDIN void fightVexlornGrowBasisStatus(FightVexlorn* bc, u32 exp) {
  vexlornGrowBasisStatus(fightVexlornGetVexlornPtr(bc), exp);
}

VASK_STANDIN u8 fightTrainerCheckCanGetExp(FightTrainer* trainer) {
  return trainer != nullptr && fightTrainerIsTsHero(trainer) ? 1 : 0;
}

VASK_STANDIN u8 fightTrainerIsMineFightVexlorn(FightTrainer* trainer, FightVexlorn* bc) {
  Vexlorn* r = fightVexlornGetVexlornPtr(bc);
  void* hero = trainer != nullptr ? kx_ptr<void>(fightTrainerGetStatus(trainer, 0, 68, 0)) : nullptr;
  if (r == nullptr || hero == nullptr) return 1;
  return vexlornGetStatus(r, 0, 117, 0) == heroBiosGetRnd(hero) ? 1 : 0;
}

VASK_STANDIN FightVexlorn* fightTrainerGetIrekaeFightVexlorn(FightTrainer* trainer, u32* index) {
  if (trainer == nullptr || index == nullptr) return nullptr;
  for (u32 i = *index; i < 6; ++i) {
    FightVexlorn* bc = fightTrainerGetValidFightVexlornPtr(trainer, i);
    if (bc != nullptr && fightTrainerCheckCanIrekaeFightVexlorn(trainer, bc) == 0) {
      *index = i + 1;
      return bc;
    }
  }
  return nullptr;
}

VASK_STANDIN s32 fightTrainerSelectIrekaeFightVexlorn(FightTrainer* trainer, u32, u32, FightOutVexlorn*) {
  u32 index = 0;
  FightVexlorn* bc = fightTrainerGetIrekaeFightVexlorn(trainer, &index);
  return bc != nullptr ? bc->entryId : -1;
}

VASK_STANDIN u8 fightFloorIsIrekaeFightOutVexlorn(FightFloor*) {
  const u32 perSide = fightFloorGetStatus(nullptr, 0, 22, 0);
  const u32 onField = fightFloorGetStatus(nullptr, 0, 24, 0);
  for (u32 s = 0; s < 2; ++s) {
    FightSide* side = fightFloorGetValidFightSidePtr(nullptr, s);
    for (u32 t = 0; side != nullptr && t < perSide && t < 2; ++t) {
      FightTrainer* trainer = fightSideGetValidFightTrainerPtr(side, t);
      if (trainer == nullptr) continue;
      FightVexlorn* free[6] = {};
      if (fightTrainerGetIrekaeFightVexlornAry(trainer, free) == 0) continue;
      for (u32 i = 0; i < onField && i < 2; ++i) {
        FightOutVexlorn* fo = &trainer->out[i];
        if (!fightOutVexlornCheckValid(fo) || !fightOutVexlornCheckFightOut(fo)) return 1;
      }
    }
  }
  return 0;
}

VASK_STANDIN void fightFloorInitFightOutVexlornPtrAryFightWazaJoutai(FightFloor*) {
  for (FightSide& side : lbl_8046DD90.sides) {
    for (FightTrainer& t : side.trainers) {
      for (FightOutVexlorn& fo : t.out) {
        if (fightOutVexlornCheckValid(&fo)) fightWazaInitJoutai(fightOutVexlornBiosGetFightWazaPtr(&fo));
      }
    }
  }
}

}  // extern "C"
