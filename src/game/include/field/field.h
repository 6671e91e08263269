// Field and world as the engine's start-up, the room manager and the script machine call
// them beyond the rooms themselves (field/floor.h); the collision, the field camera and its
// room lists, the room characters and the hero's movement have their own headers
// (field/colsys.h, field/camera.h, field/camera_list.h, people/people.h,
// field/hero_move.h).
#pragma once

#include "field/camera.h"
#include "field/camera_list.h"
#include "field/colsys.h"
#include "field/field_script.h"
#include "field/floor.h"
#include "field/hero_move.h"
#include "people/people.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

void peopleSystemInit(u32 count);
void peopleMain(u32 taskId, void* param);

// What the battle uses of the room's sound, characters and records (the room's sound
// script and group in floor_read.cpp, the characters in people.cpp, the name records in
// field_records.cpp).
void floorStartSoundScript(void);
void fn_8018DA88(void);
u32 fn_80113FB4(u32 roomId);
s32 charNameBiosSearchIndex(u32 nameMessageId);
u32 charNameBiosGetHearFlag(s32 index);
u32 charNameBiosGetNameID(s32 index);
// Heals every valid party creature fully (the healing centre's service, healing.cpp); how
// many were valid.
u32 fn_801D0AFC(u32 mode);

// ---- The field room's own jobs (floor_field.cpp), and its map state handler (floor_read.cpp).
void _floorInitialize(const FloorData* record, u32 owner);
void _floorUpdate(const FloorData* record, u32 owner);
void fn_801139BC(const FloorData* record, u32 owner);
void _floorRestoreStateData(void* data, u32 size);
void _floorMakeStateData(void* buffer, u32 size);
u32 _floorGetStateSize(void);

#ifdef __cplusplus
}  // extern "C"
#endif
