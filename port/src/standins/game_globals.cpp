// Stand-ins of the game's data words that the start-up reads (pc_game_globals.h): zero,
// so the card timing has no task and there are no flags to dump.
#include "doredo/standin.h"
#include "pc_game_globals.h"

extern "C" {

VASK_STANDIN uint32_t _memcardStatusPtr = 0;
VASK_STANDIN uint32_t lbl_80478EEC = 0;

}  // extern "C"
