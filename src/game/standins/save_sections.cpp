// Stand-ins of the save body's sections that other work builds (field/day_care.h,
// battle_mode/save_block.h, link/scanned_cards.h): each leaves its section as it is (no
// saved hero is kept).
#include "battle_mode/save_block.h"
#include "doredo/standin.h"
#include "field/day_care.h"
#include "link/scanned_cards.h"

extern "C" {

VASK_STANDIN void sodateyaInit(void*) {}
VASK_STANDIN void savedataBattleInit(void*) {}
VASK_STANDIN void savedataBattleSetSavedHero(void*, const void*) {}
VASK_STANDIN u16 fn_8006A718(void*) { return 0; }
VASK_STANDIN void fn_80083CBC(void*) {}

}  // extern "C"
