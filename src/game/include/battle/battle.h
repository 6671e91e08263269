// The battle engine as the engine's start-up calls it. It is not built yet; its
// stand-ins (src/game/standins/battle.cpp) register its task, empty.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

void flareCreateTask(void);
void fn_801EF5C0(void);

#ifdef __cplusplus
}  // extern "C"
#endif
