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

#ifdef __cplusplus
}  // extern "C"
#endif
