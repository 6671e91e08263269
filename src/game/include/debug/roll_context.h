// What the port's random-draw chain asks of the game to tell its draws apart (the battle's
// main thread, the running thread, the battle count, the idle camera's choice, the room):
// the port cannot read the game's globals, so the game registers a filler at its start.
#pragma once

#include "vask/bridge/debug.h"

#ifdef __cplusplus
extern "C" {
#endif

// Fills the game's part of a draw's context.
void pc_rolls_game_context(PcRollContext* out);
// Registers the filler with the port (the game's start calls it).
void pc_rolls_game_register(void);

#ifdef __cplusplus
}
#endif
