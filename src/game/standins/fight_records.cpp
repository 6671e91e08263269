// Stand-ins of the battle records that the record routers forward to
// (battle/fight_records.h): no battle runs, every field reads 0 and writes go nowhere.
#include "battle/fight_records.h"
#include "doredo/standin.h"

extern "C" {

#define STANDIN_GET(Type, Name) \
  VASK_STANDIN Type Name(const void*) { return 0; }
#define STANDIN_SET(Type, Name) \
  VASK_STANDIN void Name(void*, Type) {}

STANDIN_GET(s32, fightWazaBiosGetWazaBanme)
STANDIN_GET(u16, fightWazaBiosGetMotoWazaDataId)
STANDIN_GET(u16, fightWazaBiosGetUseWazaDataId)
STANDIN_GET(u16, fightWazaBiosGetTargetDataId)
VASK_STANDIN u32 fightWazaBiosGetJoutaiPtr(const void*, u32) { return 0; }
STANDIN_GET(u8, fightWazaBiosGetCritical)
STANDIN_GET(u8, fightWazaBiosGetDamageValue)
STANDIN_GET(u32, fightWazaBiosGetDamage)
STANDIN_GET(u32, fightWazaBiosGetHitDamage)
STANDIN_GET(u16, fightWazaBiosGetIryoku)
STANDIN_GET(u8, fightWazaBiosGetZokusei)
STANDIN_GET(u8, fightWazaBiosGetKaisuu)
STANDIN_GET(u8, fightWazaBiosGetAutoMakeFlag)
STANDIN_SET(s32, fightWazaBiosSetWazaBanme)
STANDIN_SET(u16, fightWazaBiosSetMotoWazaDataId)
STANDIN_SET(u16, fightWazaBiosSetUseWazaDataId)
STANDIN_SET(u16, fightWazaBiosSetTargetDataId)
STANDIN_SET(u8, fightWazaBiosSetCritical)
STANDIN_SET(u8, fightWazaBiosSetDamageValue)
STANDIN_SET(u32, fightWazaBiosSetDamage)
STANDIN_SET(u32, fightWazaBiosSetHitDamage)
STANDIN_SET(u16, fightWazaBiosSetIryoku)
STANDIN_SET(u8, fightWazaBiosSetZokusei)
STANDIN_SET(u8, fightWazaBiosSetKaisuu)
STANDIN_SET(u8, fightWazaBiosSetAutoMakeFlag)

STANDIN_GET(u16, fightItemBiosGetItemDataId)
STANDIN_GET(u16, fightItemBiosGetTargetDataId)
STANDIN_GET(u16, fightItemBiosGetCount)
STANDIN_GET(u32, fightItemBiosGetBuff)
STANDIN_SET(u16, fightItemBiosSetItemDataId)
STANDIN_SET(u16, fightItemBiosSetTargetDataId)
STANDIN_SET(u16, fightItemBiosSetCount)
STANDIN_SET(u32, fightItemBiosSetBuff)

VASK_STANDIN u32 fightFloorGetStatus(void*, u32, u16, u32) { return 0; }
VASK_STANDIN u32 fightFloorSetStatus(void*, u32, u16, u32, u32) { return 0; }
VASK_STANDIN u32 fightSideGetStatus(void*, u32, u16, u32) { return 0; }
VASK_STANDIN void fightSideSetStatus(void*, u32, u16, u32, u32) {}
VASK_STANDIN u32 fightTrainerGetStatus(void*, u16, u16, u32) { return 0; }
VASK_STANDIN void fightTrainerSetStatus(void*, u32, u16, u32, u32) {}

VASK_STANDIN u32 fightTargetGetTragetPtrToRelativeHostSideFightTargetId(void*, u32) { return 0; }

VASK_STANDIN u16 darkVexlornSaveGet4A6(u16) { return 0; }
VASK_STANDIN void fn_801EF128(void*) {}
VASK_STANDIN void fn_801EE958(u16, u32) {}
VASK_STANDIN void fn_801EEB34(u16, u32) {}

}  // extern "C"
