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

// The per-retrace work: starts the output once the sound system is installed, then renders
// the mix under the replay clock (installed as the retrace hook by pc_audio_init).
void start_when_installed(void);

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

// Connects the game instance of the engine to the port: the PC back end as its hardware,
// pc_kaisyn_block_extent as a size lookup of its group decoder, and the notes below
// (pc_audio_init does this first).
void pc_kaisyn_attach(void);

// The notes the runtime writes to standard error (effect starts and volume calls only
// with VASK_SOUND_LOG).
void pc_kaisyn_note_push(uint16_t gid, int ok, int stack, int fxGroups);
void pc_kaisyn_note_output_mode(uint32_t mode);
void pc_kaisyn_note_reverb(const char* what, float coloration, float time, float mix, float damping, float preDelay,
                           float crosstalk);
void pc_kaisyn_note_fx_start(uint16_t fid, uint8_t vol, uint8_t pan, uint8_t studio, uint32_t vid);
void pc_kaisyn_note_volume(const char* what, uint8_t volume, uint16_t time, uint8_t a, uint8_t b);
void pc_kaisyn_note_fx_fail(uint16_t fid, int known);
// Called with the id of every group pushed (set by main for the debug tools).
extern void (*pc_kaisyn_push_listener)(unsigned group);

#ifdef __cplusplus
}
#endif
