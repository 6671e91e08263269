// Stand-ins of the dark-creature battle records that the record routers still forward to
// (battle/fight_records.h): writes go nowhere until the battle's dark records keep them.
#include "battle/fight_records.h"
#include "doredo/standin.h"

extern "C" {

VASK_STANDIN void fn_801EE958(u16, u32) {}
VASK_STANDIN void fn_801EEB34(u16, u32) {}

}  // extern "C"
