#include "records/item_pocket.h"

#include "records/item_data.h"

namespace {

// Every field access goes through the item router's slot ids 27 and 28.
u16 slot_id(const ItemBiosData* s) { return u16(itemGetStatus(const_cast<ItemBiosData*>(s), 0, 27, 0)); }
u16 slot_num(const ItemBiosData* s) { return u16(itemGetStatus(const_cast<ItemBiosData*>(s), 0, 28, 0)); }
void set_id(ItemBiosData* s, u16 v) { itemSetStatus(s, 0, 27, 0, v); }
void set_num(ItemBiosData* s, u16 v) { itemSetStatus(s, 0, 28, 0, v); }

bool is_free(const ItemBiosData* s) { return fn_80142984(slot_id(s)) == 0; }
bool holds(const ItemBiosData* s, u16 id) { return !is_free(s) && slot_id(s) == id; }

void clear(ItemBiosData* s) {
  set_id(s, 0);
  set_num(s, 0);
}

ItemBiosData* first_holding_below(ItemBiosData* base, u16 count, u16 id, u32 cap) {
  for (u32 i = 0; i < count; ++i) {
    if (holds(&base[i], id) && slot_num(&base[i]) < cap) return &base[i];
  }
  return nullptr;
}
ItemBiosData* first_holding(ItemBiosData* base, u16 count, u16 id) {
  for (u32 i = 0; i < count; ++i) {
    if (holds(&base[i], id)) return &base[i];
  }
  return nullptr;
}
ItemBiosData* first_free(ItemBiosData* base, u16 count) {
  for (u32 i = 0; i < count; ++i) {
    if (is_free(&base[i])) return &base[i];
  }
  return nullptr;
}

}  // namespace

extern "C" {

u16 itemBiosGetItemDataId(const ItemBiosData* s) { return s != nullptr ? s->itemDataId : 0; }
u16 itemBiosGetNum(const ItemBiosData* s) { return s != nullptr ? s->num : 0; }
void itemBiosSetItemDataId(ItemBiosData* s, u16 v) {
  if (s != nullptr) s->itemDataId = v;
}
void itemBiosSetNum(ItemBiosData* s, u16 v) {
  if (s != nullptr) s->num = v;
}

u8 fn_801429E8(const ItemBiosData* slot) { return slot != nullptr && !is_free(slot) ? 1 : 0; }

s32 peopleEntryAdd(ItemBiosData* slot, u16 id, u16 amount, u16 max) {
  if (slot == nullptr || fn_80142984(id) == 0 || !holds(slot, id)) return -1;
  const u32 sum = u32(slot_num(slot)) + amount;
  if (sum > max) {
    set_num(slot, max);
    return s32(sum - max);
  }
  set_num(slot, u16(sum));
  return 0;
}

s32 fn_80141308(ItemBiosData* base, u16 count, u16 id, u16 amount, s16 index, u16 max, u8 sortMode, u8 force) {
  if (base == nullptr || fn_80142984(id) == 0) return -1;
  if (force != 0 && index >= 0) {
    if (index >= count) return -1;
    return peopleEntryAdd(&base[index], id, amount, max);
  }
  if (force != 0) {
    u32 remaining = amount;
    bool opened = false;
    while (remaining > 0) {
      if (ItemBiosData* s = first_holding_below(base, count, id, max)) {
        const u32 sum = u32(slot_num(s)) + remaining;
        set_num(s, u16(sum > max ? max : sum));
        remaining = sum > max ? sum - max : 0;
        continue;
      }
      ItemBiosData* s = first_free(base, count);
      if (s == nullptr) break;
      clear(s);
      set_id(s, id);
      set_num(s, u16(remaining > max ? max : remaining));
      remaining = remaining > max ? remaining - max : 0;
      opened = true;
    }
    if (opened) fn_801425E8(base, count, sortMode);
    return s32(remaining);
  }
  if (ItemBiosData* s = first_holding(base, count, id)) {
    if (slot_num(s) < max) return peopleEntryAdd(s, id, amount, max);
    return amount;
  }
  ItemBiosData* s = first_free(base, count);
  if (s == nullptr) return amount;
  clear(s);
  set_id(s, id);
  set_num(s, amount > max ? max : amount);
  fn_801425E8(base, count, sortMode);
  return amount > max ? amount - max : 0;
}

s32 fn_80140ACC(ItemBiosData* base, u16 count, u16 id, u16 amount, s16 index, u16, u8 sortMode) {
  if (base == nullptr || fn_80142984(id) == 0) return -1;
  if ((u16(index) & 0x8000) != 0) {
    u32 remaining = amount;
    bool freed = false;
    while (remaining > 0) {
      ItemBiosData* s = first_holding(base, count, id);
      if (s == nullptr) break;
      const u32 have = slot_num(s);
      if (have >= remaining) {
        set_num(s, u16(have - remaining));
        if (have == remaining) clear(s);
        remaining = 0;
      } else {
        clear(s);
        remaining -= have;
      }
      if (is_free(s)) freed = true;
    }
    if (freed) fn_801425E8(base, count, sortMode);
    return s32(remaining);
  }
  if (index >= count) return -1;
  ItemBiosData* s = &base[index];
  if (!holds(s, id)) return -1;
  const u32 have = slot_num(s);
  s32 result = 0;
  if (have >= amount) {
    set_num(s, u16(have - amount));
    if (have == amount) clear(s);
  } else {
    clear(s);
    result = s32(amount - have);
  }
  if (is_free(s)) fn_801425E8(base, count, sortMode);
  return result;
}

ItemBiosData* fn_80142368(ItemBiosData* base, u16 count, u16 id, u8 mode, u16 limit) {
  if (base == nullptr || fn_80142984(id) == 0) return nullptr;
  if (mode == 2) return first_free(base, count);
  if (mode == 1) return first_holding_below(base, count, id, limit);
  return first_holding(base, count, id);
}

s32 fn_80140588(ItemBiosData* entries, u16 count, u16 id, u16 extent, u8 accumulate) {
  if (entries == nullptr || fn_80142984(id) == 0) return -1;
  if (accumulate != 0) {
    s32 room = 0;
    for (u32 i = 0; i < count; ++i) {
      if (is_free(&entries[i])) room += extent;
      else if (holds(&entries[i], id)) room += s32(extent) - s32(slot_num(&entries[i]));
    }
    return room;
  }
  if (const ItemBiosData* s = first_holding(entries, count, id)) return s32(extent) - s32(slot_num(s));
  return first_free(entries, count) != nullptr ? extent : 0;
}

void fn_80142A88(ItemBiosData* base, u16 count) {
  if (base == nullptr) return;
  for (u32 i = 0; i < count; ++i) clear(&base[i]);
}

void fn_80140A9C(ItemBiosData* a, ItemBiosData* b) {
  if (a == nullptr || b == nullptr) return;
  const ItemBiosData t = *a;
  *a = *b;
  *b = t;
}

void fn_801425E8(ItemBiosData* base, u16 count, u8 mode) {
  if (base == nullptr || mode > 1 || count < 2) return;
  for (u32 p = 0; p + 1 < count; ++p) {
    if (!is_free(&base[p])) continue;
    for (u32 q = p + 1; q < count; ++q) {
      if (!is_free(&base[q])) {
        fn_80140A9C(&base[p], &base[q]);
        break;
      }
    }
  }
  if (mode != 1) return;
  for (u32 p = 0; p + 1 < count; ++p) {
    if (is_free(&base[p])) continue;
    for (u32 q = p + 1; q < count; ++q) {
      if (!is_free(&base[q]) && slot_id(&base[q]) < slot_id(&base[p])) fn_80140A9C(&base[p], &base[q]);
    }
  }
}

}  // extern "C"
