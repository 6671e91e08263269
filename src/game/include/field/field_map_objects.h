// Field-script built-ins over the room's things by resource id: an id that names a room
// character of the current group is handled as that character, any other as a model among
// the room's resources; plus the room's lights and collision objects. Demos, room events
// and the surprise mark call several of these directly.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// 100, 101: the visibility bit and the position of the current room's character record by
// index; both answer 1, also when the room has no such record.
u32 scriptFloorCharSetDisp(u32 index, u32 visible);
u32 floorCharacterSetPos(u32 index, f32 x, f32 y, f32 z);
// 112: opens a character 0x7FFE0000 + the room's running counter with the model object;
// its id, 0 on failure.
u32 std112_modelGetResourceID(u32 objectId);
// 113: closes that character.
u32 std113_mapObjectUnk_8018db68(u32 id);
void std114_mapObjectSetVisibility(u32 id, u32 visible);
void std115_mapObjectPlayAnimation(u32 id, s32 animation, s32 frame, u32 loop);
u32 std116_mapObjectStopAnimation(u32 id);
// 117: 1 while still running without waiting, else 0 (after waiting when `wait`).
u32 scriptWaitSyncMotion(u32 id, u32 wait);
u32 std166_mapObjectAttachToObject(u32 id, u32 targetId, s32 part);
u32 scriptCharacterDetach(u32 id);
void std221_mapObjectLinkParticles(u32 modelId, u32 bankId);
void fn_801CB4E8(u32 resourceId, u32 argument);
// 118 and 122: collision objects on or off.
s32 scriptSetCol(s32 object, u32 enable);
s32 scriptSetEventCol(u32 enable);
// 190-193: the room's lights, found by id alone.
void std190_lightSetActive(u32 id, u32 on);
void std191_mapTransformElement(u32 id, u32 animation, s32 frame, u32 loop);
void scriptLightStopMotion(u32 id);
u32 std193_lightWaitForAnimation(u32 id, u32 wait);
// The engine log line of a light the room does not hold, the game data's format with the
// id, as the disc's code of the light's switch forms it; null until the disc gives it, and
// the line then logs its own.
typedef struct FieldMapObjectTexts {
  const char* lightMissing;
} FieldMapObjectTexts;
extern FieldMapObjectTexts fieldMapObjectTexts;

#ifdef __cplusplus
}  // extern "C"
#endif
