// Stand-in of the game's data word that the start-up reads (pc_game_globals.h): zero,
// so the card timing has no task.
#include "doredo/standin.h"
#include "pc_game_globals.h"

extern "C" {

VASK_STANDIN uint32_t _memcardStatusPtr = 0;

}  // extern "C"
