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

#ifdef __cplusplus
}  // extern "C"
#endif
