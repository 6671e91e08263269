// What the record routers forward to the battle engine's own records: the battle move
// record, the battle item record, the floor, side and trainer routers and the dark
// creatures' save entries. The battle engine owns them (src/game/battle/).
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// The battle move record (FightWaza).
s32 fightWazaBiosGetWazaBanme(const void* move);
u16 fightWazaBiosGetMotoWazaDataId(const void* move);
u16 fightWazaBiosGetUseWazaDataId(const void* move);
u16 fightWazaBiosGetTargetDataId(const void* move);
u32 fightWazaBiosGetJoutaiPtr(const void* move, u32 index);
u8 fightWazaBiosGetCritical(const void* move);
u8 fightWazaBiosGetDamageValue(const void* move);
u32 fightWazaBiosGetDamage(const void* move);
u32 fightWazaBiosGetHitDamage(const void* move);
u16 fightWazaBiosGetIryoku(const void* move);
u16 fightWazaBiosGetZokusei(const void* move);
u8 fightWazaBiosGetKaisuu(const void* move);
u8 fightWazaBiosGetAutoMakeFlag(const void* move);
void fightWazaBiosSetWazaBanme(void* move, s32 value);
void fightWazaBiosSetMotoWazaDataId(void* move, u16 value);
void fightWazaBiosSetUseWazaDataId(void* move, u16 value);
void fightWazaBiosSetTargetDataId(void* move, u16 value);
void fightWazaBiosSetCritical(void* move, u8 value);
void fightWazaBiosSetDamageValue(void* move, u8 value);
void fightWazaBiosSetDamage(void* move, u32 value);
void fightWazaBiosSetHitDamage(void* move, u32 value);
void fightWazaBiosSetIryoku(void* move, u16 value);
void fightWazaBiosSetZokusei(void* move, u16 value);
void fightWazaBiosSetKaisuu(void* move, u8 value);
void fightWazaBiosSetAutoMakeFlag(void* move, u8 value);

// The battle item record (FightItem).
u16 fightItemBiosGetItemDataId(const void* item);
u16 fightItemBiosGetTargetDataId(const void* item);
u32 fightItemBiosGetCount(const void* item);
u32 fightItemBiosGetBuff(const void* item);
void fightItemBiosSetItemDataId(void* item, u16 value);
void fightItemBiosSetTargetDataId(void* item, u16 value);
void fightItemBiosSetCount(void* item, u32 value);
void fightItemBiosSetBuff(void* item, u32 value);

// The routers of the battle floor, a battle side and a battle trainer (status kinds 7-9).
u32 fightFloorGetStatus(void* floor, u32 id, u16 field, u32 index);
u32 fightFloorSetStatus(void* floor, u32 id, u16 field, u32 index, u32 value);
u32 fightSideGetStatus(void* side, u32 id, u16 field, u32 index);
void fightSideSetStatus(void* side, u32 id, u16 field, u32 index, u32 value);
u32 fightTrainerGetStatus(void* trainer, u16 id, u16 field, u32 index);
void fightTrainerSetStatus(void* trainer, u32 id, u16 field, u32 index, u32 value);

// A battle record's target id relative to the host side under a fight type.
u32 fightTargetGetTragetPtrToRelativeHostSideFightTargetId(void* record, u32 fightType);

// The dark-creature table's initial gauge of a dark-creature id (its save section), and
// the initialisation of that section of a save body.
u16 darkVexlornSaveGet4A6(u16 darkId);
void fn_801EF128(void* section);
// The dark creatures' story marks: met (with the next active index) and caught.
void fn_801EE958(u16 darkId, u32 value);
void fn_801EEB34(u16 darkId, u32 value);

#ifdef __cplusplus
}  // extern "C"
#endif
