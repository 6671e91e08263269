// The battle engine as the engine's start-up calls it. It is not built yet; its
// stand-ins (src/game/standins/battle.cpp) register its task, empty.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

void flareCreateTask(void);
void fn_801EF5C0(void);

// The battle room's side of the room manager: whether an encounter is set up (0: none),
// and the battle room's entry, run and leave jobs (a room record and the job's owner id).
u32 fightGetFloorKind(void);
struct FloorData;
void _fightInitialize(const struct FloorData* record, u32 owner);
void fn_801EF488(const struct FloorData* record, u32 owner);
void _fightFinalize(const struct FloorData* record, u32 owner);

// The move viewer room's jobs.
void _wazaViewerInitialize(const struct FloorData* record, u32 owner);
void _wazaViewerUpdate(const struct FloorData* record, u32 owner);
void _wazaViewerFinalize(const struct FloorData* record, u32 owner);

#ifdef __cplusplus
}  // extern "C"
#endif
