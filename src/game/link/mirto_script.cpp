// The field scripts' questions about the scanned cards: whether an EX trainer waits in
// the save and whether any card series is stored.
#include "link/link.h"
#include "link/mirto.h"

extern "C" {

u32 std212_tbxIsLinkActive(void) {
  const auto* base = static_cast<const u8*>(mirtoSaveArea(nullptr));
  if (base == nullptr) return 0;
  return reinterpret_cast<const MirtoExTrainerArea*>(base + MIRTO_EX_OFFSET)->state != MIRTO_EX_TRAINER_STATE_NONE ? 1
                                                                                                                   : 0;
}

u32 std220_tbxUnk_80083bf8(void) {
  return mirtoSaveArea(nullptr) != nullptr && mirtoSaveCountSeries(nullptr) > 0 ? 1 : 0;
}

}  // extern "C"
