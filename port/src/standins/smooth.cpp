// Stand-ins of frame smoothing, the inventory of 2D pieces and texture packs
// (pc_smooth.h): nothing is smoothed or counted, and a pack registers nothing.
#include "doredo/standin.h"
#include "pc_smooth.h"

extern "C" {

VASK_STANDIN void pc_smooth_room_entered(uint32_t) {}
VASK_STANDIN void pc_ui_inventory_init(void) {}
VASK_STANDIN void pc_ui_inventory_room_entered(uint32_t) {}
VASK_STANDIN size_t pc_texture_pack_register(const char*) { return 0; }

}  // extern "C"
