// The game's side of the table of game services (vask/bridge/game_ui.h): the constructor
// that fills the port's record before main, and the few pieces of its services that are
// plain arithmetic over game data, kept apart so that they can be checked on their own.
#pragma once

#include "pelorin/types.h"
#include "vask/bridge/game_ui.h"

#ifdef __cplusplus
extern "C" {
#endif

// Fills pc_game_ui and sets ready last. Runs as a program constructor; nothing calls it.
void pc_game_ui_register(void);

// The sound diagnostics chosen by the environment (pc_game_ui_sound.cpp): VASK_DUCK_LOG
// beginning with "1" prints a line of the sound slots and music faders every game frame,
// after the frame hook it found; VASK_DUCK_MUTE_MUSIC beginning with "1" silences the music
// and keeps the sound effects. Called by the above.
void pc_game_ui_sound_diagnostics(void);

// Stores the services over bags, items, the party's faces, the room's characters, the
// save's battle record and the archive cache (pc_game_ui_items.cpp); called by the above.
void pc_game_ui_register_items(PcGameUi* table);

// Stores the services over the field camera list, the creatures out in battle and the
// PDA's model page, and the PC screen's wheel and slide tables (pc_game_ui_places.cpp);
// called by the above.
void pc_game_ui_register_places(PcGameUi* table);

// The hero's rotation about the vertical axis (radians) as whole degrees, rounded half
// away from zero.
s32 pc_game_ui_facing_degrees(f32 radians);

#ifdef __cplusplus
}  // extern "C"
#endif
