// The battle engine as the engine's start-up and the room manager call it: the battle
// module's set-up and the battle room's jobs (src/game/battle/), the lens flare's task and
// the move viewer room's jobs, which are not built yet (their stand-ins are in
// src/game/standins/battle.cpp).
#pragma once

#include "game/kx_math.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

void flareCreateTask(void);
// The lens flare of a room: its data as the room's file gives it, and its release.
void flareInit(void* data);
void flareRelease(void);
// Whether the flare shows, and the sun it shines from (a world position).
void flareSetEnable(u8 enable);
void flareSetSunPos(const KXvec* position);
void fn_801EF5C0(void);

// The battle room's side of the room manager: whether an encounter is set up (0: none),
// and the battle room's entry, run and leave jobs (a room record and the job's owner id).
u16 fightGetFloorKind(void);
typedef struct FloorData FloorData;
void _fightInitialize(const FloorData* record, u32 owner);
void fn_801EF488(const FloorData* record, u32 owner);
void _fightFinalize(const FloorData* record, u32 owner);

// The move viewer room's jobs.
void _wazaViewerInitialize(const FloorData* record, u32 owner);
void _wazaViewerUpdate(const FloorData* record, u32 owner);
void _wazaViewerFinalize(const FloorData* record, u32 owner);

#ifdef __cplusplus
}  // extern "C"
#endif
