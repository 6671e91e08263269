// Stand-ins of the port's additions to the game's screens (pc_screens.h): the feature start
// calls set no hook, so the game keeps the console behaviour everywhere.
#include "doredo/standin.h"
#include "pc_screens.h"

extern "C" {

VASK_STANDIN void pc_title_loadsave_start(void) {}

}  // extern "C"
