// The battle engine as the engine's start-up and the room manager call it: the battle
// module's set-up and the battle room's jobs (src/game/battle/), the lens flare of rooms
// with a sun (src/game/field/flare.cpp) and the move viewer room's jobs, which are not
// built yet (their stand-ins are in src/game/standins/battle.cpp).
#pragma once

#include "kx/kx_math.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// Registers the per-frame drawing task, flare off.
void flareCreateTask(void);
// The lens flare of a room: its file as loaded (`size` bytes, checked before any set-up),
// and its release.
void flareInit(void* data, u32 size);
void flareRelease(void);
// Whether the flare shows, and the sun it shines from (a world position).
void flareSetEnable(u8 enable);
void flareSetSunPos(const KXvec* position);
// Draws the flare of the frame (the task's work).
void flareDraw(void);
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
