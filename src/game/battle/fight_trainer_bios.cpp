// The trainer record's fields one by one, and the enemy memory: a trainer's twelve entries
// of enemy battle creatures met (with the AI's marks) and a creature on the field's four
// entries of enemy creatures on the field (with the damage dealt and the mirror move).
#include "battle/fight_trainer_bios.h"

#include "battle/fight_action.h"
#include "battle/fight_vexlorn.h"
#include "battle_internal.h"
#include "records/savedata.h"

using namespace battle;

extern "C" {

// ---- Trainer fields

u16 fightTrainer_GetFightTrainerDataId(const FightTrainer* t) { return t ? t->dataId : 0; }
// The setters in this group ignore a null trainer and the getters answer it with 0 or null, so a
// returned 0 can mean a stored 0 or no trainer at all.
void fightTrainer_SetFightTrainerDataId(FightTrainer* t, u16 v) {
  if (t) t->dataId = v;
}
void* fightTrainer_GetHeroPtr(FightTrainer* t) { return t ? t->hero : nullptr; }
// A null hero leaves the stored one as it was, so this call cannot be used to clear it.
void fightTrainer_SetHeroPtr(FightTrainer* t, const void* hero) {
  if (t != nullptr && hero != nullptr) heroBiosCopy(t->hero, hero);
}
FightVexlorn* fightTrainer_GetFightVexlornPtr(FightTrainer* t, u32 i) { return t && i <= 5 ? &t->vexlorn[i] : nullptr; }
// Copies the whole creature into one of six slots, 0 to 5. A bc that is the slot itself, as handed
// out by the getter above, needs no copy and is skipped.
void fightTrainer_SetFightVexlornPtr(FightTrainer* t, u32 i, const FightVexlorn* bc) {
  if (t != nullptr && i <= 5 && bc != nullptr && bc != &t->vexlorn[i]) t->vexlorn[i] = *bc;
}
FightOutVexlorn* fightTrainer_GetFightoutVexlornPtr(FightTrainer* t, u32 i) {
  return t && i <= 1 ? &t->out[i] : nullptr;
}
// Checks the trainer and the index (0 or 1) but passes fo on as it is, so the handling of a null
// fo rests with fightOutVexlornBiosCopy.
void fightTrainer_SetFightoutVexlornPtr(FightTrainer* t, u32 i, const FightOutVexlorn* fo) {
  if (t != nullptr && i <= 1) fightOutVexlornBiosCopy(&t->out[i], fo);
}
FightOutVexlorn* fightTrainer_GetFightoutVexlornBuffPtr(FightTrainer* t) { return t ? &t->outBuff : nullptr; }
void fightTrainer_SetFightoutVexlornBuffPtr(FightTrainer* t, const FightOutVexlorn* fo) {
  if (t != nullptr) fightOutVexlornBiosCopy(&t->outBuff, fo);
}
u8 fightTrainer_GetOkaneBai(const FightTrainer* t) { return t ? t->okaneBai : 0; }
void fightTrainer_SetOkaneBai(FightTrainer* t, u8 v) {
  if (t) t->okaneBai = v;
}
u32 fightTrainer_GetKoban(const FightTrainer* t) { return t ? t->koban : 0; }
void fightTrainer_SetKoban(FightTrainer* t, u32 v) {
  if (t) t->koban = v;
}
u8 fightTrainer_GetNigeruCount(const FightTrainer* t) { return t ? t->nigeruCount : 0; }
void fightTrainer_SetNigeruCount(FightTrainer* t, u8 v) {
  if (t) t->nigeruCount = v;
}
u8 fightTrainer_GetControllerId(const FightTrainer* t) { return t ? t->controllerId : 0; }
void fightTrainer_SetControllerId(FightTrainer* t, u8 v) {
  if (t) t->controllerId = v;
}
void* fightTrainer_GetSequencePtr(const FightTrainer* t) { return t ? at<void>(t->sequence) : nullptr; }
// Keeps the owner as a 32-bit address, which the getter turns back into a pointer. Nothing is
// copied, so the owner has to outlive its use through this field.
void fightTrainer_SetSequencePtr(FightTrainer* t, const void* owner) {
  if (t) t->sequence = BATTLE_A32(owner);
}
FightAction* fightTrainer_GetFightActionBuffPtr(FightTrainer* t) { return t ? &t->action : nullptr; }
void fightTrainer_SetFightActionBuffPtr(FightTrainer* t, const FightAction* a) {
  if (t != nullptr) fightActionBiosCopy(&t->action, a);
}
FightTrainerEnemy* fightTrainer_GetFightTrainerEnemyVexlornAryPtr(FightTrainer* t, u32 i) {
  return t && i <= 11 ? &t->enemy[i] : nullptr;
}
// Overwrites the entry whole, its entryId included, without looking for the same id in the other
// entries. Ids stay unique when entries are added through fightTrainerEnemyVexlornRegistAry.
void fightTrainer_SetFightTrainerEnemyVexlornAryPtr(FightTrainer* t, u32 i, const FightTrainerEnemy* e) {
  if (t != nullptr && i <= 11 && e != nullptr) t->enemy[i] = *e;
}

// ---- A trainer's enemy memory

void fightTrainerEnemyVexlornInitAry(FightTrainerEnemy* e, u32 count) {
  for (u32 i = 0; e != nullptr && i < count; ++i) {
    e[i] = FightTrainerEnemy{};
    // A negative id marks a free entry. Id 0 is a real one, so an entry reset without this line
    // could pass for a met creature.
    e[i].entryId = -1;
  }
}

// Any negative entryId asks for the first free entry instead of a match. With ids 5, -1, 7, a
// search for 7 gives the third entry and a search for -1 the second.
FightTrainerEnemy* fightTrainerEnemyVexlornSearchAry(FightTrainerEnemy* e, u32 count, s16 entryId) {
  for (u32 i = 0; e != nullptr && i < count; ++i) {
    if (entryId < 0 ? e[i].entryId < 0 : e[i].entryId == entryId) return &e[i];
  }
  return nullptr;
}

// Returns 1 when a new entry was taken, and 0 when the id is negative, already held, or finds no
// free entry; the 0 does not tell these apart.
u8 fightTrainerEnemyVexlornRegistAry(FightTrainerEnemy* e, u32 count, s16 entryId) {
  if (e == nullptr || entryId < 0 || count == 0) return 0;
  // This has to come before the search for a free entry, since erasing leaves holes. With ids -1,
  // 7, registering 7 again would otherwise fill the first entry and hold 7 twice.
  if (fightTrainerEnemyVexlornSearchAry(e, count, entryId) != nullptr) return 0;
  FightTrainerEnemy* free = fightTrainerEnemyVexlornSearchAry(e, count, -1);
  if (free == nullptr) return 0;
  // An entry freed by writing a negative id through the id setter still carries its old flags and
  // marks, so it is cleared before reuse.
  fightTrainerEnemyVexlornInitAry(free, 1);
  free->entryId = entryId;
  return 1;
}

u8 fightTrainerEnemyVexlornEraseAry(FightTrainerEnemy* e, u32 count, s16 entryId) {
  // Without this test a negative id would match a free entry in the search, and the call would
  // report an erase that removed nothing.
  if (entryId < 0) return 0;
  FightTrainerEnemy* held = fightTrainerEnemyVexlornSearchAry(e, count, entryId);
  if (held == nullptr) return 0;
  // Empties the entry in place; the others do not move, so pointers to them stay good.
  fightTrainerEnemyVexlornInitAry(held, 1);
  return 1;
}

u8 fightTrainerEnemyVexlornCheckValid(const FightTrainerEnemy* e) { return e != nullptr && e->entryId >= 0; }

// Clears the marks alone; the id, the ability fields and the values stay.
void fightTrainerEnemyVexlornInitFightOutStatus(FightTrainerEnemy* e) {
  if (e != nullptr) memset(e->marks, 0, sizeof e->marks);
}

// Reads 0 from a null entry, which is also a valid id; fightTrainerEnemyVexlornCheckValid tells
// the two apart.
s16 fightTrainerEnemyVexlornBiosGetFightEntryeId(const FightTrainerEnemy* e) { return e ? e->entryId : 0; }
void fightTrainerEnemyVexlornBiosSetFightEntryeId(FightTrainerEnemy* e, s16 v) {
  if (e) e->entryId = v;
}
u16 fightTrainerEnemyVexlornBiosGetTokuseiFlag(const FightTrainerEnemy* e) { return e ? e->tokuseiFlag : 0; }
void fightTrainerEnemyVexlornBiosSetTokuseiFlag(FightTrainerEnemy* e, u16 v) {
  if (e) e->tokuseiFlag = v;
}
u16 fightTrainerEnemyVexlornBiosGetStoreTokuseiData(const FightTrainerEnemy* e) { return e ? e->storeTokusei : 0; }
void fightTrainerEnemyVexlornBiosSetStoreTokuseiData(FightTrainerEnemy* e, u16 v) {
  if (e) e->storeTokusei = v;
}
u8 fightTrainerEnemyVexlornBiosGetNowhp1banhikuiFlag(const FightTrainerEnemy* e) { return e ? e->marks[0] : 0; }
void fightTrainerEnemyVexlornBiosSetNowhp1banhikuiFlag(FightTrainerEnemy* e, u8 v) {
  if (e) e->marks[0] = v;
}
u8 fightTrainerEnemyVexlornBiosGetLv1banhikuiFlag(const FightTrainerEnemy* e) { return e ? e->marks[1] : 0; }
void fightTrainerEnemyVexlornBiosSetLv1banhikuiFlag(FightTrainerEnemy* e, u8 v) {
  if (e) e->marks[1] = v;
}
u8 fightTrainerEnemyVexlornBiosGetDefense1banhikuiFlag(const FightTrainerEnemy* e) { return e ? e->marks[2] : 0; }
void fightTrainerEnemyVexlornBiosSetDefense1banhikuiFlag(FightTrainerEnemy* e, u8 v) {
  if (e) e->marks[2] = v;
}
u8 fightTrainerEnemyVexlornBiosGetBadwazaHaveFlag(const FightTrainerEnemy* e) { return e ? e->marks[3] : 0; }
void fightTrainerEnemyVexlornBiosSetBadwazaHaveFlag(FightTrainerEnemy* e, u8 v) {
  if (e) e->marks[3] = v;
}
u8 fightTrainerEnemyVexlornBiosGetParam1bantakaiFlag(const FightTrainerEnemy* e) { return e ? e->marks[4] : 0; }
void fightTrainerEnemyVexlornBiosSetParam1bantakaiFlag(FightTrainerEnemy* e, u8 v) {
  if (e) e->marks[4] = v;
}
u16 fightTrainerGetU16Arr(const FightTrainerEnemy* e, u32 i) { return e && i <= 3 ? e->values[i] : 0; }
void fn_801FBDF4(FightTrainerEnemy* e, u32 i, u16 v) {
  if (e && i <= 3) e->values[i] = v;
}

// ---- A creature on the field's enemy memory

void fightOutVexlornEnemyInit(FightOutVexlornEnemy* e) {
  if (e != nullptr) *e = FightOutVexlornEnemy{};
}

void fightOutVexlornEnemyInitAry(FightOutVexlornEnemy* e, u32 count) {
  for (u32 i = 0; e != nullptr && i < count; ++i) fightOutVexlornEnemyInit(&e[i]);
}

// Starts the entry afresh for this enemy, dropping whatever it held before. If either pointer is
// null the entry is left untouched.
void fightOutVexlornEnemyCreate(FightOutVexlornEnemy* e, FightOutVexlorn* enemy) {
  if (e == nullptr || enemy == nullptr) return;
  fightOutVexlornEnemyInit(e);
  // The address of the enemy's field record is the key that fightOutVexlornEnemySearchAry
  // compares, so the entry follows that record and not the creature it stands for.
  e->target = BATTLE_A32(enemy);
  // Taken once, at creation, and cut to 16 bits; nothing here updates it later.
  e->initHp = u16(vexlornGetStatus(fightOutVexlornGetVexlornPtr(enemy), 0, 131, 0));
}

FightOutVexlornEnemy* fightOutVexlornEnemySearchAry(FightOutVexlornEnemy* e, u32 count, const FightOutVexlorn* enemy) {
  // A null enemy ends the search here, so it cannot be taken for an empty entry, whose target is
  // 0.
  if (e == nullptr || enemy == nullptr) return nullptr;
  const u32 address = BATTLE_A32(enemy);
  for (u32 i = 0; i < count; ++i) {
    if (e[i].target != 0 && e[i].target == address) return &e[i];
  }
  return nullptr;
}

u8 fightOutVexlornEnemyCheckValid(const FightOutVexlornEnemy* e) { return e != nullptr && e->target != 0; }

}  // extern "C"
