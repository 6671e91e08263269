// The port's saves: the game's memory-card saves kept in save slots on the PC, the card
// timing model, autosave and the save checks. They are not built yet; their stand-ins
// (standins/saves.cpp, standins/card_timing.cpp) set up no card and no save slot.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Installs the card layer's dispatcher and timing hooks and sets up the save slots; once,
// before pc_card_open.
void pc_card_init(void);
// Opens the current save slot as card slot A and starts the card layer.
void pc_card_open(void);
// The card timing model's task record: vask/bridge/saves.h. Its per-frame log of the
// card task (VASK_CARD_LOG), from the retrace wait with the new game frame.
void pc_card_timing_frame(uint32_t game_frame);

// Whether the save slots are set up, and whether the current one holds a console-accurate
// save.
int pc_saves_ready(void);
int pc_saves_current_accurate(void);

// The autosave's and the save check's reaction to a story-flag change.
void pc_autosave_flag_changed(int flag_id, uint32_t old_value, uint32_t new_value);

// The saves' feature start calls: each sets the game hooks it serves.
void pc_autosave_start(void);
void pc_save_windows_start(void);
void pc_savecheck_start(void);

#ifdef __cplusplus
}
#endif
