// The memory card as the engine's start-up calls it. The card task is not built yet; its
// stand-in (src/game/standins/save.cpp) attaches nothing. The save body, the table
// resources and the story flags are the records' own (records/savedata.h,
// records/game_tables.h, records/flags.h).
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

void memcardInit(void* attach, void* detach);
// Runs a card task (kind, window kind, channel) to its end, yielding each frame; its
// result. Whether a card has been used successfully in this run. Stand-ins until the card
// task lands: src/game/standins/card_task.cpp (no card answers).
s32 memcardExecTask(s32 kind, s32 windowKind, s32 channel);
u8 memcardGetFlag41(void);

#ifdef __cplusplus
}  // extern "C"
#endif
