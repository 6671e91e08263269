// The memory card as the engine's start-up and the battle modes call it. The card task is
// not built yet: its stand-ins (src/game/standins/save.cpp, card_task.cpp) attach nothing
// and report every write as failed. The save body, the table
// resources and the story flags are the records' own (records/savedata.h,
// records/game_tables.h, records/flags.h).
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

void memcardInit(void* attach, void* detach);
// True when the game keeps its save on a memory card.
BOOL memcardGetFlag41(void);
// Runs a card task (4 gift receipt, 5 registration, 6 game save, 13 rules) in a wait mode
// and answers the state it ended in: 4 success (the gift receipt also takes 5).
s32 memcardExecTask(s32 task, s32 wait, s32 argument);

#ifdef __cplusplus
}  // extern "C"
#endif
