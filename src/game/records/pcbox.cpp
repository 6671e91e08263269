#include "records/pcbox.h"

#include "records/item_data.h"
#include "records/item_pocket.h"
#include "records/savedata.h"

namespace {

ItemBiosData* item_box(void* section) {
  u8* s = section != nullptr ? static_cast<u8*>(section)
                             : static_cast<u8*>(savedataBiosGetPcboxPtr(savedataBiosGetNowSavedataPtr()));
  return s != nullptr ? reinterpret_cast<ItemBiosData*>(s + PCBOX_ITEM_OFFSET) : nullptr;
}

s16 first_holding(ItemBiosData* box, u16 item) {
  for (u32 i = 0; i < PCBOX_ITEM_SLOTS; ++i) {
    if (fn_801429E8(&box[i]) && itemBiosGetItemDataId(&box[i]) == item) return s16(i);
  }
  return -1;
}

}  // namespace

extern "C" {

s32 pcboxGetItemCapacity(void* section, u16 item) {
  ItemBiosData* box = item_box(section);
  if (box == nullptr || itemDataBiosGetPtr(item) == nullptr) return 0;
  const s16 at = first_holding(box, item);
  if (at < 0) {
    // A new item needs a free slot: a full box takes none of it, whatever the stack limit.
    // The console counts no free slot and answers 999, so that a reward given on its word
    // was lost.
    for (u32 i = 0; i < PCBOX_ITEM_SLOTS; ++i) {
      if (fn_801429E8(&box[i]) == 0) return PCBOX_ITEM_MAX;
    }
    return 0;
  }
  const u16 count = itemBiosGetNum(&box[at]);
  return count >= 1000 ? 0 : PCBOX_ITEM_MAX - count;
}

s32 pcboxDelItem(void* section, u16 item, u16 amount) {
  ItemBiosData* box = item_box(section);
  if (box == nullptr || amount == 0 || itemDataBiosGetPtr(item) == nullptr) return amount;
  return fn_80141308(box, PCBOX_ITEM_SLOTS, item, amount, first_holding(box, item), PCBOX_ITEM_MAX, 0, 0);
}

s32 pcboxAddItem(void* section, u16 item, u16 amount) {
  ItemBiosData* box = item_box(section);
  if (box == nullptr || amount == 0 || itemDataBiosGetPtr(item) == nullptr) return amount;
  const s16 at = first_holding(box, item);
  if (at < 0) return amount;
  return fn_80140ACC(box, PCBOX_ITEM_SLOTS, item, amount, at, PCBOX_ITEM_MAX, 0);
}

u32 pcboxGetStatus(void*, u32, u32) { return 0; }
void pcboxSetStatus(void*, u32, u32) {}

}  // extern "C"
