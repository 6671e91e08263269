// The game's own debug tools as the engine's start-up and frame call them. They are not
// built yet; their stand-ins (src/game/standins/debug_tools.cpp) do nothing.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

void fn_80132C6C(u32 count, u32 perSlot, u32 flag, u32 size);
void dbgMovieCaptureUpdate(void);
// 1 while the window debug menu is open.
u32 dbgMenuIsOpen(void);

#ifdef __cplusplus
}  // extern "C"
#endif
