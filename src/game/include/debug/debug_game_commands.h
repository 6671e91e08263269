// The toolkit's commands that only the game can carry out (a creature made to order, the
// hero's name, the battle mode's course, a party creature's or a battling creature's moves,
// window cursors, the frame-time replay's position): the port's interpreter hands on the
// words it does not know.
#pragma once

#include "vask/bridge/debug.h"

#ifdef __cplusplus
extern "C" {
#endif

// 1 when words[0] is one of the game's commands, with *ok telling whether it was carried
// out; 0 when it is not (the interpreter then answers "unknown command").
int pc_debug_game_run_command(int count, char** words, int* ok);

#ifdef __cplusplus
}
#endif
