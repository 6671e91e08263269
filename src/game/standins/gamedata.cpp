// Stand-ins of the game's data that the engine's start-up reads (game/kx_gamedata.h)
// whose place in the main executable is not known yet: no ranges to clear.
#include "doredo/standin.h"
#include "game/kx_gamedata.h"

extern "C" {

VASK_STANDIN u32 kx_gamedata_clear_ranges[32];

}  // extern "C"
