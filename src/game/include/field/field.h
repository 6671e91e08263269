// Field and world as the engine's start-up and script machine call them: rooms and
// floors, the field camera and the room characters (people). They are not built yet;
// their stand-ins (src/game/standins/field.cpp) leave every room empty.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

void fn_800FF828(u32 contexts, u32 base, u32 ext1, u32 ext2);
void fn_8010D170(void);
void fn_800FF81C(void* entries, u32 count);
void cameraInit(void);
void fn_8013024C(void);
void peopleSystemInit(u32 count);
void sodateyaHeroCallBackInit(void);
void fn_801128A0(void);
void peopleMain(u32 taskId, void* param);

// The current room's owner id (the group of room-bound threads).
u32 floorGetCurrentContext(void);
u32 std092_getCurrentRoomID(void);
// The next room with the hero's entry direction (degrees) and position.
void floorChangePos(u32 room, f32 degrees, f32 x, f32 y, f32 z);
// The hero's movement group: member 0 the hero, 1 the partner.
void fn_8012F1FC(u32 member);  // adds a member
void fn_8012F40C(u32 member);  // makes it the leader
void heroMoveDismissMember(u32 member);

// What the battle uses of the room manager, the room records and the field (stand-ins in
// src/game/standins/field_for_battle.cpp until the field spine lands).
u32 std092_getCurrentRoomID(void);
void std098_mapWarpToMenuRoom(u32 roomId);
void floorSetFadeScript(u32 fadeOut, u32 fadeIn);
void floorSetPrevFloorID(u32 roomId);
void floorStartSoundScript(void);
void std162_fieldClearPending(void);
void fn_8018DA88(void);
void floorReturnToSavedRoom(void);
void floorBattleEndTerminateScripts(void);
u32 fn_800FF548(void);
typedef void (*FloorStatePop)(void* data);
typedef void (*FloorStatePush)(void* data);
typedef u32 (*FloorStateSize)(void);
void fn_800FF4D4(u32 roomKind, FloorStatePop pop, FloorStatePush push, FloorStateSize size);
u8 KXscene_GetMode(void);
void KXscene_SetMode(u8 mode);
void cameraUpdate(void);
u32 fn_80113FB4(u32 roomId);
// The field camera's offset animation and offset scale, and the room models' scale.
void cameraPlayOffsetAnime(u32 group, u32 id);
void fieldScaleRoomModels(f32 scale);
s32 charNameBiosSearchIndex(u32 nameMessageId);
u32 charNameBiosGetHearFlag(s32 index);
// Heals the whole party (the healing centre's service).
void fn_801D0AFC(u32 mode);

#ifdef __cplusplus
}  // extern "C"
#endif
