// The bag's slot arrays: the hero's pockets, the partner's small item list and the PC item
// storage are all arrays of 4-byte slots, and these operations (add with stack caps and
// extra stacks, remove across stacks, find, room, clear, swap, compact and sort) are the
// only code that changes them. They report through their results (-1 for a bad request,
// otherwise the amount that did not fit or was not there); nothing here shows anything.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// One slot, host order in memory.
typedef struct ItemBiosData {
  u16 itemDataId;
  u16 num;
} ItemBiosData;

// Add `amount` of `id`: returns the amount that did not fit, or -1. `force` allows several
// stacks; with `force` a slot `index` of 0 or more names the one slot to add to.
s32 fn_80141308(ItemBiosData* base, u16 count, u16 id, u16 amount, s16 index, u16 max, u8 sortMode, u8 force);
// Remove `amount` of `id` (any slot when bit 15 of `index` is set): the amount not
// removed, or -1. The sixth argument is not read.
s32 fn_80140ACC(ItemBiosData* base, u16 count, u16 id, u16 amount, s16 index, u16 unused, u8 sortMode);
// Add to one slot that already holds the item: the overflow, or -1.
s32 peopleEntryAdd(ItemBiosData* slot, u16 id, u16 amount, u16 max);
// Mode 2: the first free slot; mode 1: the first slot holding the item below `limit`;
// otherwise the first slot holding the item. Null when none.
ItemBiosData* fn_80142368(ItemBiosData* base, u16 count, u16 id, u8 mode, u16 limit);
// How many more of the item fit, or -1.
s32 fn_80140588(ItemBiosData* entries, u16 count, u16 id, u16 extent, u8 accumulate);
void fn_80142A88(ItemBiosData* base, u16 count);
void fn_80140A9C(ItemBiosData* a, ItemBiosData* b);
// Valid slots to the front in order; with mode 1 then ascending by item id.
void fn_801425E8(ItemBiosData* base, u16 count, u8 mode);
// 1 when the slot holds a valid item.
u8 fn_801429E8(const ItemBiosData* slot);

u16 itemBiosGetItemDataId(const ItemBiosData* slot);
u16 itemBiosGetNum(const ItemBiosData* slot);
void itemBiosSetItemDataId(ItemBiosData* slot, u16 value);
void itemBiosSetNum(ItemBiosData* slot, u16 value);

#ifdef __cplusplus
}  // extern "C"
#endif
