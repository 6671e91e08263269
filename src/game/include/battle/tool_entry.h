// The battle engine's versus entry buffer, which the battle-mode room builds on entry and
// frees on leaving. Its stand-ins (src/game/standins/tool_entry.cpp) build nothing until
// the versus entry lands.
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
