// Stand-ins of the card timing model (pc_saves.h, vask/bridge/saves.h): the task record
// is not kept and no card task is logged.
#include "doredo/standin.h"
#include "pc_saves.h"
#include "vask/bridge/saves.h"

extern "C" {

VASK_STANDIN void pc_card_timing_set_task(uint32_t*) {}
VASK_STANDIN void pc_card_timing_frame(uint32_t) {}

}  // extern "C"
