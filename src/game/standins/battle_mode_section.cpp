// Stand-ins of the battle-mode save section as the battle's entry records read it
// (battle_mode/battle_mode.h): no entry records, no result record, no limit, no coupons.
#include "battle_mode/battle_mode.h"
#include "doredo/standin.h"

extern "C" {

VASK_STANDIN void* savedataBattleGetEntryPtr(u32) { return nullptr; }
VASK_STANDIN u32 fn_8006B1D4(void) { return 0; }
VASK_STANDIN void* fn_8006B5A8(void) { return nullptr; }
VASK_STANDIN u32 savedataBattleGetCouponRun(void) { return 0; }
VASK_STANDIN u32 menuBZTrainerBios_GetPlayerID(const void*) { return 0; }
VASK_STANDIN u16 menuBZTrainerBios_GetHomePlace(const void*) { return 0; }

}  // extern "C"
