// The game's own data word that the start-up reads: the flag store's table of flag areas,
// which the flag dumps read (src/game/records/flags.cpp). The card task hands its record's
// place to the card timing model itself (vask/bridge/saves.h).
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// The console address of the flag store's table of flag areas; 0 before the game set it.
extern uint32_t lbl_80478EEC;

#ifdef __cplusplus
}
#endif
