// Fuzz target: a scanned card and the save section it is collected into. The input, cut
// or zero-filled to 4,160 bytes, is decoded as a card; the input, cut or zero-filled to the
// section's 18,892 bytes, is walked as the scanned-card section, every series and level
// read, and the decoded card (usable or not) stored, summarised, removed and made an EX
// trainer in it. Card and section lie on the heap at their exact sizes, so nothing may be
// read or written outside them.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "link/mirto.h"

namespace {

void touch_series(void* area, const MirtoData& card) {
  const s32 n = mirtoSaveCountSeries(area);
  for (s32 i = 0; i <= n; ++i) {
    MirtoGridEntry* s = mirtoSaveGetSeries(area, i);
    if (s == nullptr) break;
    for (s32 level = -1; level <= s->level_max; ++level) {
      (void)mirtoSaveGetLevel(s, level);
      (void)mirtoSaveLevelHasCard(s, level);
      (void)mirtoSaveGetCard(s, level, s->pack_max - 1, s->trainer_card_max - 1);
      (void)mirtoSaveGetCard(s, level, s->pack_max, 0);
    }
  }
  (void)mirtoSaveGetSeries(area, -1);
  MirtoGridEntry* s = mirtoSaveFindSeries(area, &card, TRUE);
  for (s32 level = 0; level < MIRTO_LEVELS_MAX; ++level) {
    (void)mirtoSaveSetCard(s, &card, level);
    (void)mirtoSaveSetSummary(s, &card, level);
    (void)mirtoGridSetShadowVexlorn(area, &card, level);
    (void)mirtoSaveEndExTrainer(area);
    (void)mirtoSaveClearSummary(s, &card, level);
    (void)mirtoSaveRemoveCard(s, &card, level);
  }
  mirtoSaveDropEmptySeries(s);
  (void)mirtoSaveCountSeries(area);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::unique_ptr<uint8_t[]> packed(new uint8_t[MIRTO_CARD_BYTES]());
  memcpy(packed.get(), data, size < MIRTO_CARD_BYTES ? size : MIRTO_CARD_BYTES);
  std::unique_ptr<MirtoData> card(new MirtoData);
  const BOOL usable = mirtoDecode(card.get(), packed.get(), MIRTO_CARD_BYTES);
  // A short card: the bits past its end read as 0.
  std::unique_ptr<MirtoData> cut(new MirtoData);
  (void)mirtoDecode(cut.get(), data, u32(size < MIRTO_CARD_BYTES ? size : MIRTO_CARD_BYTES));

  std::unique_ptr<uint8_t[]> area(new uint8_t[MIRTO_SAVE_BYTES]());
  memcpy(area.get(), data, size < MIRTO_SAVE_BYTES ? size : MIRTO_SAVE_BYTES);
  touch_series(area.get(), *card);
  if (usable && card->kind == 0) {
    // A usable trainer card always finds room in an empty section, and lands in its own
    // cell exactly when its pack, card and level-0 card trainer name one.
    mirtoSaveClear(area.get());
    MirtoGridEntry* s = mirtoSaveFindSeries(area.get(), card.get(), TRUE);
    if (s == nullptr) __builtin_trap();
    const bool placeable = card->pack >= 0 && card->pack < card->pack_max && card->card < card->trainer_card_max &&
                           card->card_trainer[0] >= 0;
    if ((mirtoSaveSetCard(s, card.get(), 0) != 0) != placeable) __builtin_trap();
  }
  return 0;
}
