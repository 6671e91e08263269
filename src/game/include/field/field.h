// Field and world as the engine's start-up, the room manager and the script machine call
// them beyond the rooms themselves (field/floor.h): the room's collision, the field
// camera, the screen texture, the room characters (people) and the hero; the collision
// and the field camera have their own headers (field/colsys.h, field/camera.h). Those not built
// yet have stand-ins (src/game/standins/field.cpp) that leave every room empty.
#pragma once

#include "field/camera.h"
#include "field/colsys.h"
#include "field/field_script.h"
#include "field/floor.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

void fn_8013024C(void);
void peopleSystemInit(u32 count);
void sodateyaHeroCallBackInit(void);
void peopleMain(u32 taskId, void* param);

// ---- Room camera lists: loaded, list following on, following switched on again, and a
// move to the list's camera over seconds.
u32 fn_801174C4(void);
u32 fn_801174EC(void);
void fn_80117500(void);
void fn_80117330(f32 seconds);

// ---- The screen texture: set up with a room, released when it goes, its state handler.
void tvInitFloor(const FloorData* record);
void tvRelease(void);
void fn_80118020(void);

// ---- Room characters: closes every one (1: with its walk list); the handle of the
// character (group, index), its entry, and the entry's position.
typedef struct PeopleEntry PeopleEntry;
void fn_8018DB04(u32 releaseWalkLists);
void* peopleIsInGroup(s32 group, s32 index);
PeopleEntry* peopleSearchID(void* handle);
f32* peopleGetPositionPtr(PeopleEntry* entry);

// ---- The hero's vehicle model object id.
u32 heroMoveGetKenObjID(void);

// ---- The field room's own jobs and its map state handler.
void _floorInitialize(const FloorData* record, u32 owner);
void _floorUpdate(const FloorData* record, u32 owner);
void fn_801139BC(const FloorData* record, u32 owner);
void _floorRestoreStateData(void* data, u32 size);
void _floorMakeStateData(void* buffer, u32 size);
u32 _floorGetStateSize(void);

#ifdef __cplusplus
}  // extern "C"
#endif
