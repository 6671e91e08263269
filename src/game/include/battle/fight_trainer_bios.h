// The trainer record's fields one by one, and the enemy memory of trainers and creatures on
// the field: each trainer remembers twelve enemy battle creatures it has met (by entry id,
// with the marks the AI sets), each creature on the field four enemy creatures on the field
// (with the HP they had when met, the damage dealt to them and the move they last used on
// it). A getter of a null record answers 0 and a setter of one does nothing; the setters of
// the embedded records copy a whole record from the given address.
#pragma once

#include "battle/fight_types.h"

#ifdef __cplusplus
extern "C" {
#endif

// ---- Trainer fields (battle creature 0-5, creature on the field 0-1, enemy entry 0-11)
u16 fightTrainer_GetFightTrainerDataId(const FightTrainer* trainer);
void fightTrainer_SetFightTrainerDataId(FightTrainer* trainer, u16 value);
void* fightTrainer_GetHeroPtr(FightTrainer* trainer);
void fightTrainer_SetHeroPtr(FightTrainer* trainer, const void* hero);
FightVexlorn* fightTrainer_GetFightVexlornPtr(FightTrainer* trainer, u32 index);
void fightTrainer_SetFightVexlornPtr(FightTrainer* trainer, u32 index, const FightVexlorn* bc);
FightOutVexlorn* fightTrainer_GetFightoutVexlornPtr(FightTrainer* trainer, u32 index);
void fightTrainer_SetFightoutVexlornPtr(FightTrainer* trainer, u32 index, const FightOutVexlorn* fo);
FightOutVexlorn* fightTrainer_GetFightoutVexlornBuffPtr(FightTrainer* trainer);
void fightTrainer_SetFightoutVexlornBuffPtr(FightTrainer* trainer, const FightOutVexlorn* fo);
u8 fightTrainer_GetOkaneBai(const FightTrainer* trainer);
void fightTrainer_SetOkaneBai(FightTrainer* trainer, u8 value);
u32 fightTrainer_GetKoban(const FightTrainer* trainer);
void fightTrainer_SetKoban(FightTrainer* trainer, u32 value);
u8 fightTrainer_GetNigeruCount(const FightTrainer* trainer);
void fightTrainer_SetNigeruCount(FightTrainer* trainer, u8 value);
u8 fightTrainer_GetControllerId(const FightTrainer* trainer);
void fightTrainer_SetControllerId(FightTrainer* trainer, u8 value);
void* fightTrainer_GetSequencePtr(const FightTrainer* trainer);
void fightTrainer_SetSequencePtr(FightTrainer* trainer, const void* owner);
FightAction* fightTrainer_GetFightActionBuffPtr(FightTrainer* trainer);
void fightTrainer_SetFightActionBuffPtr(FightTrainer* trainer, const FightAction* action);
FightTrainerEnemy* fightTrainer_GetFightTrainerEnemyVexlornAryPtr(FightTrainer* trainer, u32 index);
void fightTrainer_SetFightTrainerEnemyVexlornAryPtr(FightTrainer* trainer, u32 index, const FightTrainerEnemy* entry);

// ---- A trainer's enemy memory (the first entry and the count, 12 for a trainer)
void fightTrainerEnemyVexlornInitAry(FightTrainerEnemy* entries, u32 count);
// A negative id finds the first free entry; otherwise the entry that holds the id; null when
// none does.
FightTrainerEnemy* fightTrainerEnemyVexlornSearchAry(FightTrainerEnemy* entries, u32 count, s16 entryId);
// 1 when registered into the first free entry (0 when the id is held already, negative, or
// no entry is free); 1 when the entry that held the id was freed.
u8 fightTrainerEnemyVexlornRegistAry(FightTrainerEnemy* entries, u32 count, s16 entryId);
u8 fightTrainerEnemyVexlornEraseAry(FightTrainerEnemy* entries, u32 count, s16 entryId);
u8 fightTrainerEnemyVexlornCheckValid(const FightTrainerEnemy* entry);
// Clears the five marks of the creature as it is on the field; the rest stays.
void fightTrainerEnemyVexlornInitFightOutStatus(FightTrainerEnemy* entry);
s16 fightTrainerEnemyVexlornBiosGetFightEntryeId(const FightTrainerEnemy* entry);
void fightTrainerEnemyVexlornBiosSetFightEntryeId(FightTrainerEnemy* entry, s16 value);
u16 fightTrainerEnemyVexlornBiosGetTokuseiFlag(const FightTrainerEnemy* entry);
void fightTrainerEnemyVexlornBiosSetTokuseiFlag(FightTrainerEnemy* entry, u16 value);
u16 fightTrainerEnemyVexlornBiosGetStoreTokuseiData(const FightTrainerEnemy* entry);
void fightTrainerEnemyVexlornBiosSetStoreTokuseiData(FightTrainerEnemy* entry, u16 value);
u8 fightTrainerEnemyVexlornBiosGetNowhp1banhikuiFlag(const FightTrainerEnemy* entry);
void fightTrainerEnemyVexlornBiosSetNowhp1banhikuiFlag(FightTrainerEnemy* entry, u8 value);
u8 fightTrainerEnemyVexlornBiosGetLv1banhikuiFlag(const FightTrainerEnemy* entry);
void fightTrainerEnemyVexlornBiosSetLv1banhikuiFlag(FightTrainerEnemy* entry, u8 value);
u8 fightTrainerEnemyVexlornBiosGetDefense1banhikuiFlag(const FightTrainerEnemy* entry);
void fightTrainerEnemyVexlornBiosSetDefense1banhikuiFlag(FightTrainerEnemy* entry, u8 value);
u8 fightTrainerEnemyVexlornBiosGetBadwazaHaveFlag(const FightTrainerEnemy* entry);
void fightTrainerEnemyVexlornBiosSetBadwazaHaveFlag(FightTrainerEnemy* entry, u8 value);
u8 fightTrainerEnemyVexlornBiosGetParam1bantakaiFlag(const FightTrainerEnemy* entry);
void fightTrainerEnemyVexlornBiosSetParam1bantakaiFlag(FightTrainerEnemy* entry, u8 value);
// The entry's four values (index 0-3).
u16 fightTrainerGetU16Arr(const FightTrainerEnemy* entry, u32 index);
void fn_801FBDF4(FightTrainerEnemy* entry, u32 index, u16 value);

// ---- A creature on the field's enemy memory (four entries)
void fightOutVexlornEnemyInit(FightOutVexlornEnemy* entry);
void fightOutVexlornEnemyInitAry(FightOutVexlornEnemy* entries, u32 count);
// Clears the entry and records the enemy with its current HP.
void fightOutVexlornEnemyCreate(FightOutVexlornEnemy* entry, FightOutVexlorn* enemy);
FightOutVexlornEnemy* fightOutVexlornEnemySearchAry(FightOutVexlornEnemy* entries, u32 count,
                                                    const FightOutVexlorn* enemy);
u8 fightOutVexlornEnemyCheckValid(const FightOutVexlornEnemy* entry);

#ifdef __cplusplus
}  // extern "C"
#endif
