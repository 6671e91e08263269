// Stand-ins of the game's data that the engine's start-up reads (game/kx_gamedata.h)
// whose place in the main executable is not known yet: empty tables, the listener at the
// origin and the colour bars off.
#include "doredo/standin.h"
#include "game/kx_gamedata.h"

extern "C" {

VASK_STANDIN MessageGroup lbl_802CF810;

VASK_STANDIN u32 kx_gamedata_clear_ranges[32];
VASK_STANDIN KXvec kx_gamedata_listener_position = {0.0f, 0.0f, 0.0f};
VASK_STANDIN u8 lbl_80478820 = 0;

}  // extern "C"
