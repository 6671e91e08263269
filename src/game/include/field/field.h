// Field and world as the engine's start-up, the room manager and the script machine call
// them beyond the rooms themselves (field/floor.h): the room's collision, the field
// camera, the screen texture, the room characters (people) and the hero; the collision
// the field camera and its room lists have their own headers (field/colsys.h,
// field/camera.h, field/camera_list.h). Those not built
// yet have stand-ins (src/game/standins/field.cpp) that leave every room empty.
#pragma once

#include "field/camera.h"
#include "field/camera_list.h"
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

// The hero's movement group: member 0 the hero, 1 the partner.
void fn_8012F1FC(u32 member);  // adds a member
void fn_8012F40C(u32 member);  // makes it the leader
void heroMoveDismissMember(u32 member);

// What the battle uses of the room's sound, characters and records and of the field (the
// room's sound script and group in floor_read.cpp, the rest stand-ins in
// src/game/standins/field_for_battle.cpp).
void floorStartSoundScript(void);
void fn_8018DA88(void);
u32 fn_80113FB4(u32 roomId);
// The room models' scale.
void fieldScaleRoomModels(f32 scale);
s32 charNameBiosSearchIndex(u32 nameMessageId);
u32 charNameBiosGetHearFlag(s32 index);
// Heals the whole party (the healing centre's service).
void fn_801D0AFC(u32 mode);

// ---- Room characters: closes every one (1: with its walk list); the handle of the
// character (group, index), its entry, and the entry's position.
typedef struct PeopleEntry PeopleEntry;
void fn_8018DB04(u32 releaseWalkLists);
void* peopleIsInGroup(s32 group, s32 index);
PeopleEntry* peopleSearchID(void* handle);
f32* peopleGetPositionPtr(PeopleEntry* entry);

// ---- The hero's vehicle model object id.
u32 heroMoveGetKenObjID(void);

// ---- The field room's own jobs (stand-ins), and its map state handler (floor_read.cpp).
void _floorInitialize(const FloorData* record, u32 owner);
void _floorUpdate(const FloorData* record, u32 owner);
void fn_801139BC(const FloorData* record, u32 owner);
void _floorRestoreStateData(void* data, u32 size);
void _floorMakeStateData(void* buffer, u32 size);
u32 _floorGetStateSize(void);

#ifdef __cplusplus
}  // extern "C"
#endif
