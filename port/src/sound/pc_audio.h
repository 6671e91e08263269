// The port's audio glue: opens the output before the game starts its sound engine, starts
// it once the engine is installed, drives the mix per retrace on the replay clock, and
// applies the player's volumes and the play speed.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

int pc_audio_init(void);
int pc_audio_started(void);
void pc_audio_stop(void);
// Percentages; each is kept within 0..100.
void pc_audio_set_volumes(int master, int music, int effects);
void pc_audio_set_speed(uint32_t game_percent, int music_follows);
float sound_volume_scale(int is_effect);

// Non-zero while the game thread renders blocks of the mix itself.
extern int pc_audio_rendering;

// The per-retrace work (installed as the retrace hook by pc_audio_init).
void pc_audio_retrace(void);

// Blocks of the mix due after `retraces` retraces at the given divisor (100: real speed),
// counted from `base`.
uint64_t pc_audio_due_blocks(uint64_t base, uint64_t retraces, uint32_t mix_rate, uint32_t divisor);

// Called with each sound group the engine pushes, when set (the debug panel's notice).
extern void (*pc_kaisyn_push_listener)(unsigned group);

// The engine's voice class: 0 music, 1 sound effect, 2 a stream's voice.
int pc_kaisyn_voice_class(uint32_t voice);

// Bytes from p to the end of the console-memory block holding it, UINT64_MAX when p lies
// outside console memory, 0 when it lies in console memory but in no live block.
uint64_t pc_kaisyn_block_extent(const void* p);

#ifdef __cplusplus
}
#endif
