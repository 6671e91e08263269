// The PC storage's item box (235 slots of the PC storage section) as the bag and the PC
// menu use it. The console's names are kept, though they read backwards: pcboxDelItem
// puts items into the box and pcboxAddItem takes them out (the names speak from the bag's
// side).
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

enum { PCBOX_ITEM_SLOTS = 235, PCBOX_ITEM_MAX = 999, PCBOX_ITEM_OFFSET = 28140 };

s32 pcboxGetItemCapacity(void* section, u16 item);
// Puts `amount` into the item box; the amount that did not fit, or -1.
s32 pcboxDelItem(void* section, u16 item, u16 amount);
// Takes `amount` out of the item box; the amount not taken, or -1.
s32 pcboxAddItem(void* section, u16 item, u16 amount);
// The section's field routers: they answer nothing (the storage is reached through the
// operations above).
u32 pcboxGetStatus(void* section, u32 id, u32 index);
void pcboxSetStatus(void* section, u32 id, u32 value);

#ifdef __cplusplus
}  // extern "C"
#endif
