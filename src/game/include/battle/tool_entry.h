// The battle engine's versus entry buffer, which the battle-mode room builds on entry and
// frees on leaving (the release in src/game/battle/battle_entry.cpp). Its set-up is a
// stand-in (src/game/standins/tool_entry.cpp) that builds nothing until it lands.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

void toolentryDebugVexlornCreate(void);
void toolentryTaisenFreeVexlornData(void);

#ifdef __cplusplus
}  // extern "C"
#endif
