// What the room's characters and the hero's movement use of the room's fixed things and
// events: the treasure boxes and other placed objects, and the dispatch of the events the
// hero touches, passes or checks. Their stand-ins (src/game/standins/field_events.cpp)
// place nothing and dispatch nothing until they land.
#pragma once

#include "field/floor.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// The record of a placed object by its resource id, or null.
const u8* floorEventGetTresureList(u32 objectResourceId);
s32 floorEventCtrlTresure(u32 group, u32 objectResourceId, u32 mode);
// Places the room's objects on entry.
void floorInitPeople(const FloorData* record);
// Runs the room's event of a kind (1 pass, 2 touch, 3 check) and id.
void heroDispatchEvent(u32 kind, u32 id);
// The script built-in that asks yes/no and on yes warps to room 395: nonzero on yes.
u32 std223_askYesNoThenWarp395(void);

#ifdef __cplusplus
}  // extern "C"
#endif
