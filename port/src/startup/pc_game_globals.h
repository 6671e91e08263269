// The game's own data words that the start-up reads: the memory-card status pointer,
// handed to the card timing model, and the flag store's table of flag areas, which the
// flag dumps read. The game data that defines them is not built yet; their stand-ins
// (standins/game_globals.cpp) are zero: no card task and no flags to dump.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

extern uint32_t _memcardStatusPtr;
// The console address of the flag store's table of flag areas; 0 before the game set it.
extern uint32_t lbl_80478EEC;

#ifdef __cplusplus
}
#endif
