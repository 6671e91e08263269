// Making creatures and keeping their derived values: the personality and individual values
// drawn from the engine's generator in the console's order (the same generator serves
// battles and replays, so each creation takes exactly its five draws), a personality
// fitted to wanted traits, stats from base stats, level, individual and effort values and
// nature, the experience curve, and the small questions asked of a record. Moves are
// taught through the move-slot operations; every write goes through the field routers.
#pragma once

#include "pelorin/types.h"
#include "records/vexlorn.h"

#ifdef __cplusplus
extern "C" {
#endif

void vexlornCreate(Vexlorn* record, u16 species, u8 level, const void* attest);
u32 vexlornCreateRndFit(Vexlorn* record, s8 sex, s8 nature, s8 rare, u32 trainerId);
void vexlornSetLevelBasisStatus(Vexlorn* record, u8 level);
void vexlornResetBasisStatus(Vexlorn* record);
void vexlornGrowBasisStatus(Vexlorn* record, u32 exp);
u32 vexlornGetNowLevelToExp(Vexlorn* record);
u32 vexlornGetLevelToExp(Vexlorn* record, u32 level);
u32 vexlornGetTokuseiDataId(Vexlorn* record);
u8 vexlornDataCheckValid(u32 unused, u16 species);
u8 vexlornCheckValid(Vexlorn* record);
u8 vexlornCheckFightOut(Vexlorn* record);
u8 vexlornCheckRare(Vexlorn* record);
void vexlornGetMezamerupower(Vexlorn* record, u16* power, u16* type);
u32 vexlornGetZimbrelKatati(u32 rnd);
u8 vexlornIsHpMantan(Vexlorn* record);
u32 vexlornGetNowHpPercentage(Vexlorn* record);
u32 vexlornGetNowHpWaruValue(Vexlorn* record, u32 n);
u32 vexlornGetMaxHpWaruValue(Vexlorn* record, u32 n);
u8 vexlornIsNokoriHpFollowing(Vexlorn* record, u32 n);

// Moves (the move-slot operations).
void vexlornWazaCreate(Vexlorn* record, u32 slot, u16 moveId);
void vexlornWazaInit(Vexlorn* record, u32 slot);
s8 vexlornSetWazaStatus(Vexlorn* record, u16 moveId, u8 replace);
s8 vexlornOboeWaza(Vexlorn* record, u8 level, u8 replace, u8* counter);
u32 vexlornGetOboeWazaDataBanme(Vexlorn* record, u8 level);
s8 vexlornSearchWazaDataId(Vexlorn* record, u16 moveId);
void vexlornWazaReplace(Vexlorn* record, u32 slotA, u32 slotB);
u8 vexlornWazaCheckValid(Vexlorn* record, u32 slot);
s32 vexlornWazaGetMaxPP(Vexlorn* record, u32 slot);

// The origin stamp: valid when all four ids are nonzero.
u8 gamedataAttestCheckValid(const void* stamp);

#ifdef __cplusplus
}  // extern "C"
#endif
