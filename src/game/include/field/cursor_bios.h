// The field's saved menu cursors: twelve slots in which menus remember where their cursor
// stood, so that a menu reopens there.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// Clears the twelve slots.
void cursorBiosInit(void);
// The saved pair of a slot in the high 16 bits (bits 16-23 the base, 24-31 the offset);
// 0xFFFF0000 for a slot above 11.
u32 cursorBiosGetPos(u16 slot);
// Saves the pair (base, offset) in the slot and gives the previous value in the same form;
// a slot above 11 stores nothing and gives 0xFFFF0000.
u32 cursorBiosSetPos(u16 slot, const s8* pair);

#ifdef __cplusplus
}  // extern "C"
#endif
