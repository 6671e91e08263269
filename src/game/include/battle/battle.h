// The battle engine as the engine's start-up calls it: the battle module's set-up
// (src/game/battle/) and the lens flare's task, which is not built yet (its stand-in,
// src/game/standins/battle.cpp, registers the task empty).
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

void flareCreateTask(void);
void fn_801EF5C0(void);

#ifdef __cplusplus
}  // extern "C"
#endif
