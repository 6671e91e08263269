// The PC storage's item box (235 slots of the PC storage section) as the bag and the PC
// menu use it. The console's names are kept, though they read backwards: pcboxDelItem
// puts items into the box and pcboxAddItem takes them out (the names speak from the bag's
// side).
#pragma once

#include "pelorin/types.h"
#include "records/item_pocket.h"
#include "records/vexlorn.h"

#ifdef __cplusplus
extern "C" {
#endif

enum { PCBOX_ITEM_SLOTS = 235, PCBOX_ITEM_MAX = 999, PCBOX_ITEM_OFFSET = 28140 };

// Names the three boxes, clears their creatures and the item box.
void pcboxInit(void* section);
u32 pcboxGetNbVexlornBox(void);
u32 fn_801347D8(void);  // slots per box
u32 pcboxGetNbItemSlot(void);
// The box's name (game text, at most 8 characters) as a console address; 0 past box 2.
u32 pcboxGetVexlornBoxName(void* section, u32 box);
u8 pcboxSetVexlornBoxName(void* section, u32 box, const u16* name);
// Stores a healed copy in the first free slot of `box`, or of boxes 0-2 for box -1.
u8 pcboxAddVexlorn(void* section, const Vexlorn* creature, s32 box);
s32 pcboxGetVexlornBoxNbEmptySlot(void* section, u32 box);
ItemBiosData* pcboxGetItem(void* section, u32 slot);
u8 pcboxSwapItemSlot(void* section, u32 a, u32 b);

// How many more of the item the box takes: what its stack has room for, else 999 when a
// slot is free and 0 when none is.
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

// The boxes' slots, under the console's class name.
namespace PCBOX {
Vexlorn* getVexlorn(void* section, u32 box, u32 slot);
// Copies the creature into the slot, whatever it held, and heals it.
u8 setVexlorn(void* section, const Vexlorn* creature, u32 box, u32 slot);
u8 delVexlorn(void* section, u32 box, u32 slot);
s32 getVexlornBoxNbUsedSlot(void* section, u32 box);
}  // namespace PCBOX
#endif
