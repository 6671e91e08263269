// Stand-ins of script natives whose screens are still to come: the title room's opening
// returns at once.
#include "doredo/standin.h"
#include "menu/title_menu.h"

extern "C" {

VASK_STANDIN void std021_newGameIntroSequence(void) {}

}  // extern "C"
