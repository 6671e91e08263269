// The game program's start-up: main's order of calls, its exit paths and the small
// handlers it installs. main() itself (main.cpp) only hands over to pc_main, with the
// game's main and its standard-native thunks.
#pragma once

#include <stddef.h>
#include <stdio.h>
#include <stdint.h>

#include "vask/bridge/hooks.h"
#include "vask/bridge/startup.h"

#ifdef __cplusplus
extern "C" {
#endif

// The game's hooks that the start-up sets (pc_room_entered_hook among them) are in
// vask/bridge/hooks.h.

// The one line naming product, build kind, revision and build time.
extern const char pc_build_stamp[];

// The game's own main; the program hands it in, since the port is below the game.
typedef int (*PcGameMain)(int argc, char** argv);

// Starts the port, runs game_main and stops the port again; the program's exit code. The
// game's standard-native thunks (`thunks`, `thunk_count` rows) are installed after its data
// is relocated, before game_main.
int pc_main(int argc, char** argv, PcGameMain game_main, const PcNativeThunk* thunks, unsigned thunk_count);

// The disc path of the command line: the argument after the last "--disc" that is not
// the last argument; null when there is none. Nothing is examined for argc <= 2.
const char* pc_main_disc_argument(int argc, char** argv);

// When the command line asks only for the usage ("--help", "-h") or the build
// ("--version"), writes that answer to `out` and returns 1: the program then ends with 0
// before it opens a log, claims its folder or looks for a disc. An option the program does
// not know (an argument that begins with "-") is refused: "vaskbrek: unknown option ..."
// and the usage line go to `err` and the result is 2, which ends the program with 1 as
// early. The argument after "--disc" is a path, never a question or an option; "--disc" in
// the last place is the start-up's (it searches for a disc). 0 when the command line is the
// program's to run.
int pc_main_answer_alone(int argc, char** argv, FILE* out, FILE* err);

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
