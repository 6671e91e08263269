// The game program's start-up: main's order of calls, its exit paths and the small
// handlers it installs. main() itself (main.cpp) only hands over to pc_main, with the
// game's main.
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Hook variables defined by the start-up (null means the console behaviour).
extern void (*pc_room_entered_hook)(uint32_t room);
extern void (*VaskHook_WindowReady)(uint32_t window_id);
extern void (*VaskHook_BattleMessage)(uint32_t message_id);
extern void (*VaskHook_MessageMeasured)(uint32_t message_id, const uint16_t* text, uint32_t value);
extern void (*VaskHook_FlagChanged)(int flag_id, uint32_t old_value, uint32_t new_value);
extern void (*VaskHook_TalkStarted)(uint32_t a, uint32_t b);
extern void (*VaskHook_CharacterTalk)(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e);
extern int (*VaskHook_OldCryIndex)(void);
// The scene graph's: a camera became current (camera, render pass, its viewing matrix, its
// interest point or null; the result is not used); around each drawn polygon (the current
// joint and the polygon, then two nulls); before every random draw (the seed word); and the
// random state the frame-time replay posts for the coming frame, taken once when pending.
extern int (*VaskHook_CameraSet)(const void* camera, int render_pass, const float (*view)[4], const float* interest);
extern void (*VaskHook_ModelDraw)(const void* joint, const void* polygon);
extern void (*VaskHook_RngBeforeDraw)(uint32_t* seed);
extern uint32_t VaskHook_RngFrameState;
extern int VaskHook_RngFrameStatePending;

// The one line naming product, build kind, revision and build time.
extern const char pc_build_stamp[];

// The game's own main; the program hands it in, since the port is below the game.
typedef int (*PcGameMain)(int argc, char** argv);

// Starts the port, runs game_main and stops the port again; the program's exit code.
int pc_main(int argc, char** argv, PcGameMain game_main);

// The disc path of the command line: the argument after the last "--disc" that is not
// the last argument; null when there is none. Nothing is examined for argc <= 2.
const char* pc_main_disc_argument(int argc, char** argv);

// The crash dump path for a log path: "x.log" -> "x.dmp" when the log path is longer
// than 4 and at most 1,499 characters; returns 0 (and writes nothing) otherwise.
int pc_main_dump_path(const char* log_path, char* out, size_t size);

// The handlers main installs.
void room_entered(uint32_t room);
void crash_report(void);
void flags_dump(void);
void flags_frame(unsigned retrace);
unsigned settings_frame(void);
void audio_pause(int paused);
int old_cry_index_on(void);

// Last room entered; 0xFFFFFFFF before the first room entry.
uint32_t pc_main_last_room(void);

#ifdef __cplusplus
}
#endif
