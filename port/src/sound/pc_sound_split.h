// The sound split: a second, audible instance of the sound engine (every name prefixed
// "aud_") that mirrors the game's sound calls and plays the music at normal tempo while
// the game instance keeps the game's schedule.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

int pc_sound_split_open(void);
void pc_sound_split_set_speed(uint32_t game_percent, int music_follows);
void pc_sound_split_set_volumes(int master, float (*scale)(int is_effect));
void pc_sound_split_retrace(void);
void pc_sound_split_stop(void);
float game_voice_gain(uint32_t voice);

// For tests: whether the copy is set up, and the split forgotten (as before opening).
int pc_sound_split_active(void);
void pc_sound_split_reset(void);

#ifdef __cplusplus
}

#include "kaisyn/split.h"

// The game's wrapped calls land here (see kaisyn/split.h).
#define PC_SOUND_SPLIT_DECLARE_WRAP(name) extern "C" decltype(name) __wrap_##name;
KAISYN_SPLIT_CALLS(PC_SOUND_SPLIT_DECLARE_WRAP)
#endif
