// The toolkit's commands that only the game can carry out (a creature made to order, the
// hero's name, the battle mode's course, a party creature's or a battling creature's moves,
// window cursors, the frame-time replay's position, the sequence owners' blink words): the port's interpreter hands on the
// words it does not know.
#pragma once

#include "vask/bridge/debug.h"

#ifdef __cplusplus
extern "C" {
#endif

// 1 when words[0] is one of the game's commands, with *ok telling whether it was carried
// out; 0 when it is not (the interpreter then answers "unknown command").
int pc_debug_game_run_command(int count, char** words, int* ok);
// The "blink" command (SLOT:VALUE pairs for the move-sequence owners), set before main by its
// own file in a program that has the sequence system; null elsewhere (every pair refused).
extern int (*dbgGameBlinkCommand)(int count, char** words);
int dbgGameBlink(int count, char** words);
// A number in any base C reads ("0x1A", "26", "-1"); 0 for a word that is not one whole.
int dbgGameWordNumber(const char* word, long* out);

#ifdef __cplusplus
}
#endif
