// The bag as other screens run it through the menu room, and the queue of events that an
// item used from it leaves for the hero. Until the bag lands these are stand-ins
// (src/game/standins/story_menus.cpp): no item is chosen and no event is queued.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// Runs the bag in a mode (0 field, 1 battle, 4 store) through the menu room: the item
// chosen (the slot in *slot), or 0.
u16 fn_80018F88(s32 mode, s32* slot, u32 value);
// The event of the first queued entry with that item (-1 when none); empties the queue.
s32 fn_80019070(u16 item);
// The bag run for the party menu's give (mode 2): the item picked (0 none), and its row.
u16 fn_80018F54(s32 mode, u32 a, u32 b);
s32 fn_80019064(void);

#ifdef __cplusplus
}  // extern "C"
#endif
