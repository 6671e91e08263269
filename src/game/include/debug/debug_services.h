// The game side of the debug toolkit: the table of services through which the port's
// interpreter, panel and automation reach the game's records (warps, story flags, the bag,
// the shared generator, the movie skip, the current room and battle), registered at the
// game's start, and the start-up switches it reads.
#pragma once

#include <stdint.h>

#include "vask/bridge/debug.h"

#ifdef __cplusplus
extern "C" {
#endif

// The highest story flag id the services touch.
enum { PC_DEBUG_FLAG_MAX = 3592 };

// The table the game registers; members the game does not offer are null.
const PcDebugApi* pc_debug_game_table(void);
// Registers the table and applies VASK_SKIP_MOVIES and VASK_RNG_SEED (the game's start
// calls it).
void pc_debug_game_register(void);
// VASK_RNG_SEED's number: "0x" and hexadecimal digits, else decimal digits, read up to the
// first character that is no digit of the base ("0x" alone: 0).
uint32_t pc_debug_game_seed_of(const char* text);

#ifdef __cplusplus
}
#endif
