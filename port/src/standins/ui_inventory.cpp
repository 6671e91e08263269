// Stand-ins of the inventory of 2D pieces (pc_smooth.h): nothing is counted.
#include "doredo/standin.h"
#include "pc_smooth.h"

extern "C" {

VASK_STANDIN void pc_ui_inventory_init(void) {}
VASK_STANDIN void pc_ui_inventory_room_entered(uint32_t) {}

}  // extern "C"
