// What the port's event log reads of the game (message texts, the dialogue windows' shown
// message, a move's name message): the port cannot call the game's text and window code, so
// the game registers its readers at its start.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// Registers the readers with the port (the game's start calls it).
void pc_event_log_game_register(void);

#ifdef __cplusplus
}  // extern "C"
#endif
