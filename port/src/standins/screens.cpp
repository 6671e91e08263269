// Stand-ins of the port's additions to the game's screens (pc_screens.h): the feature start
// calls set no hook, so the game keeps the console behaviour everywhere.
#include "doredo/standin.h"
#include "pc_screens.h"

extern "C" {

VASK_STANDIN void pc_fast_fades_backout(void) {}
VASK_STANDIN void pc_field_menu_start(void) {}
VASK_STANDIN void pc_pc_screen_start(void) {}
VASK_STANDIN void pc_pose_rows_start(void) {}
VASK_STANDIN void pc_bag_tweaks_start(void) {}
VASK_STANDIN void pc_relic_forest_start(void) {}
VASK_STANDIN void pc_cstick_walk_start(void) {}

}  // extern "C"
