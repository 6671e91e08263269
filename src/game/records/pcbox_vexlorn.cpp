// The PC storage's three creature boxes: names, slots and the first free slot.
#include <string.h>

#include "msg/kx_msg_engine.h"
#include "kx/kx_uses.h"
#include "records/item_pocket.h"
#include "records/pcbox.h"
#include "records/savedata.h"
#include "records/vexlorn_dark.h"
#include "records/vexlorn_grow.h"

namespace {

constexpr u32 kBoxes = 3;
constexpr u32 kSlots = 30;
// The name takes the first 20 bytes and the 30 slots the other 9360, which is 312 bytes a slot.
constexpr u32 kBoxSize = 9380;
constexpr u32 kNameChars = 8;

u8* storage(void* section) {
  return section != nullptr ? static_cast<u8*>(section)
                            : static_cast<u8*>(savedataBiosGetPcboxPtr(savedataBiosGetNowSavedataPtr()));
}
// The name sits at offset 0, so this pointer serves both as the box and as its name.
u8* box_at(void* section, u32 box) {
  u8* s = storage(section);
  return s != nullptr && box < kBoxes ? s + box * kBoxSize : nullptr;
}
Vexlorn* slot_at(void* section, u32 box, u32 slot) {
  u8* b = box_at(section, box);
  return b != nullptr && slot < kSlots ? reinterpret_cast<Vexlorn*>(b + 20 + slot * VEXLORN_SIZE) : nullptr;
}
// A missing box answers -1, which keeps it apart from an empty box's 0.
s32 used(void* section, u32 box) {
  if (box_at(section, box) == nullptr) return -1;
  s32 n = 0;
  for (u32 i = 0; i < kSlots; ++i) n += vexlornCheckValid(slot_at(section, box, i)) ? 1 : 0;
  return n;
}
// Both ways of putting a creature into a slot come through here; the second call works on the
// stored copy and leaves the caller's creature alone.
void store(Vexlorn* slot, const Vexlorn* creature) {
  vexlornBiosCopy(slot, creature);
  vexlornAllKaihuku(slot);
}

}  // namespace

extern "C" {

void pcboxInit(void* section) {
  u8* s = storage(section);
  if (s == nullptr) return;
  for (u32 b = 0; b < kBoxes; ++b) {
    u8* name = s + b * kBoxSize;
    memset(name, 0, 20);
    // The value must be set before the text is fetched, since the default name is built with it;
    // boxes count from 1 here.
    msgctrlSetValue(52, b + 1);
    KXmsgGetText(name, kNameChars + 1, 13001);
    // The slots lie back to back, so the first one's address and the count cover the whole box.
    vexlornInitAry(slot_at(s, b, 0), kSlots);
  }
  fn_80142A88(reinterpret_cast<ItemBiosData*>(s + PCBOX_ITEM_OFFSET), PCBOX_ITEM_SLOTS);
}

u32 pcboxGetNbVexlornBox(void) { return kBoxes; }
u32 fn_801347D8(void) { return kSlots; }
u32 pcboxGetNbItemSlot(void) { return PCBOX_ITEM_SLOTS; }

u32 pcboxGetVexlornBoxName(void* section, u32 box) {
  u8* b = box_at(section, box);
  return b != nullptr ? kx_addr32(b, __FILE__, __LINE__) : 0;
}

u8 pcboxSetVexlornBoxName(void* section, u32 box, const u16* name) {
  u8* b = box_at(section, box);
  if (b == nullptr || name == nullptr) return 0;
  // The scan stops at nine characters at the latest. Eight characters pass and copy 18 bytes with
  // the terminator; nine are refused and the old name stays. An empty name is accepted.
  u32 length = 0;
  while (length <= kNameChars && name[length] != 0) ++length;
  if (length > kNameChars) return 0;
  memcpy(b, name, (length + 1) * 2);
  return 1;
}

// Box -1 searches from box 0 upwards and takes the first free slot; a box of 0 to 2 searches that
// one alone. The answer is 0 when no slot is free.
u8 pcboxAddVexlorn(void* section, const Vexlorn* creature, s32 box) {
  if (creature == nullptr || box < -1 || box > 2 || storage(section) == nullptr) return 0;
  const u32 first = box < 0 ? 0 : u32(box);
  const u32 last = box < 0 ? kBoxes - 1 : u32(box);
  for (u32 b = first; b <= last; ++b) {
    for (u32 i = 0; i < kSlots; ++i) {
      Vexlorn* slot = slot_at(section, b, i);
      if (vexlornCheckValid(slot)) continue;
      store(slot, creature);
      return 1;
    }
  }
  return 0;
}

// Passes the -1 of a missing box on, so that it is not mistaken for a count.
s32 pcboxGetVexlornBoxNbEmptySlot(void* section, u32 box) {
  const s32 n = used(section, box);
  return n < 0 ? -1 : s32(kSlots) - n;
}

ItemBiosData* pcboxGetItem(void* section, u32 slot) {
  u8* s = storage(section);
  return s != nullptr && slot < PCBOX_ITEM_SLOTS ? reinterpret_cast<ItemBiosData*>(s + PCBOX_ITEM_OFFSET) + slot
                                                 : nullptr;
}

u8 pcboxSwapItemSlot(void* section, u32 a, u32 b) {
  ItemBiosData* x = pcboxGetItem(section, a);
  ItemBiosData* y = pcboxGetItem(section, b);
  // Both slots are checked before anything moves, so a bad index leaves the items as they were.
  if (x == nullptr || y == nullptr) return 0;
  fn_80140A9C(x, y);
  return 1;
}

}  // extern "C"

namespace PCBOX {

Vexlorn* getVexlorn(void* section, u32 box, u32 slot) { return slot_at(section, box, slot); }

// Writes over whatever the slot holds; a caller that wants to keep the occupant must test the slot
// first.
u8 setVexlorn(void* section, const Vexlorn* creature, u32 box, u32 slot) {
  Vexlorn* s = slot_at(section, box, slot);
  if (s == nullptr || creature == nullptr) return 0;
  store(s, creature);
  return 1;
}

u8 delVexlorn(void* section, u32 box, u32 slot) {
  Vexlorn* s = slot_at(section, box, slot);
  if (!vexlornCheckValid(s)) return 0;
  vexlornInit(s);
  return 1;
}

s32 getVexlornBoxNbUsedSlot(void* section, u32 box) { return used(section, box); }

}  // namespace PCBOX
