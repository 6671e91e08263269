// Stand-ins of the hero record's pocket swaps and the partner pocket's room test
// (records/savedata.h) until the record layer has them: they act on the pockets the same
// way, through the slot operations of records/item_pocket.h.
#include "doredo/standin.h"
#include "records/item_pocket.h"
#include "records/savedata.h"

extern "C" {

VASK_STANDIN void fn_80129948(void* hero, u8 kind, s32 a, s32 b) {
  u16 n = 0, max = 0;
  u8 sort = 0, force = 0;
  ItemBiosData* slots = heroItemGetItemKindToItemAryPtr(hero, kind, &n, &max, &sort, &force);
  if (slots == nullptr || a < 0 || b < 0 || a >= n || b >= n) return;
  fn_80140A9C(&slots[a], &slots[b]);
}

VASK_STANDIN void fn_80129514(void* hero, s32 a, s32 b) {
  ItemBiosData* slots = heroQuenlaItemGetItemAryPtr(hero);
  if (slots == nullptr || a < 0 || b < 0 || a >= 10 || b >= 10) return;
  fn_80140A9C(&slots[a], &slots[b]);
}

VASK_STANDIN u8 fn_80129718(void* hero, u16 item) {
  ItemBiosData* slots = heroQuenlaItemGetItemAryPtr(hero);
  if (slots == nullptr) return 0;
  return fn_80142368(slots, 10, item, 1, 1) != nullptr || fn_80142368(slots, 10, item, 2, 0) != nullptr ? 1 : 0;
}

}  // extern "C"
