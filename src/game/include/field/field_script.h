// What field scripts read of the event that started them and of the models they open:
// the event collision id (the collision object whose event runs; below 0 none), stored
// by the room's event dispatch before it runs an event script, and the counter of the
// model ids that scripts hand out, reset with each room.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// The event collision id itself (game data: the disc gives its start value).
extern s32 _scriptEventColID;
// Stores the id and answers the previous one.
s32 scriptSetEventColID(s32 id);
// Script built-in 121.
s32 scriptGetEventColID(void);
// Built-in 118, scriptSetCol, is in field/field_map_objects.h.
// The model id counter back to 0 (when a room's entry position is resolved).
void fn_801CBA84(void);
// The counter's value (ids handed out are 0x7FFE0000 + the counter).
s8 pc_script_model_counter(void);
// The next id handed out (0x7FFE0000 + the counter); the counter then moves on.
u32 pc_script_next_model_id(void);

#ifdef __cplusplus
}  // extern "C"
#endif
