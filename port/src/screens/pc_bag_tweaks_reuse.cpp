// Using an item again: the party list reopened on the same creature while the bag holds
// more, TMs that consume nothing, and scents remembered.
#include <stdio.h>

#include <algorithm>

#include "pc_bag_tweaks.h"
#include "pc_options.h"
#include "vask/bridge/game_ui.h"

namespace pc_bag {

namespace {

constexpr u8 kKindTm = 4, kKindScent = 6;
constexpr s32 kModeItemUse = 3, kModeGive = 5;

// The TM that may skip its question on the next ask, 0 for none. item_use_again sets it and
// tm_skip_ask uses it up.
uint16_t s_tmStay = 0;
// s_inAction lasts from step 0 to step 4 of party_list_hold; s_held is set within that span by
// step 2 when the list is to stay open.
bool s_inAction = false, s_held = false;
// The party slot used or pointed at last, -1 before the first. It outlives a single action, so a
// reopened list can start there.
int32_t s_lastSlot = -1;
uint16_t s_lastScent = 0;
int32_t s_lastScentSlot = -1;

bool option(const char* id) { return pc_game_ui.ready == 1 && pc_option(id) != 0; }

u8 kind_of(u16 item) { return pc_game_ui.item_kind != nullptr ? pc_game_ui.item_kind(item) : 0; }

}  // namespace

// Returns 1 to run the item again on *row, or 0 to go back to the bag; *row is written just before
// the 1. The slot is remembered even with the option off. A TM with result 0 was taught and ends
// the loop, while another result keeps the loop going and lets the next question be skipped.
s32 item_use_again(s32 kind, u16 item, s32 page, s32 slot, s32 result, s32* row) {
  s_tmStay = 0;
  if (slot < 0) return 0;
  s_lastSlot = slot;
  if (!option("keep_using_item")) return 0;
  bool markTm = false;
  if (kind == 1 && kind_of(item) == kKindTm) {
    if (result == 0) {
      fprintf(stderr, "[bag_tweaks] TM item %u taught on slot %d: back to the bag\n", unsigned(item), int(slot));
      return 0;
    }
    markTm = true;
  }
  const char* verb = kind == 2 ? "gave" : "used";
  u32 total = 0;
  // The row is looked up anew, since using up items can shift the bag's rows. A missing lookup
  // leaves -1 and a total of 0, which counts as none left.
  const s32 first = pc_game_ui.bag_row_of != nullptr ? pc_game_ui.bag_row_of(page, item, &total) : -1;
  if (first >= 0 && total > 0 && row != nullptr) {
    *row = first;
    if (markTm) s_tmStay = item;
    fprintf(stderr, "[bag_tweaks] %s item %u on slot %d: %u left (row %d), the party list again%s\n", verb,
            unsigned(item), int(slot), unsigned(total), int(first), s_held ? " (kept open)" : "");
    return 1;
  }
  fprintf(stderr, "[bag_tweaks] %s item %u on slot %d: none left, back to the bag\n", verb, unsigned(item), int(slot));
  return 0;
}

// Follows one use of the party list through its steps: 0 starts it, 1 notes the slot, 2 asks to
// keep the list open, 3 gives up a held list for the evolution scene, and 4 ends it and tells
// whether it was still held. After step 3 has answered 1, step 4 answers 0.
s32 party_list_hold(s32 step, s32 slot) {
  switch (step) {
    case 0:
      s_inAction = true;
      s_held = false;
      return 0;
    case 1:
      if (s_inAction && slot >= 0 && slot <= 5) s_lastSlot = slot;
      return 0;
    case 2:
      if (!s_inAction || slot < 0 || slot > 5) return 0;
      s_lastSlot = slot;
      if (!option("keep_using_item")) return 0;
      s_held = true;
      return 1;
    case 3:
      if (!s_held) return 0;
      s_held = false;
      fprintf(stderr, "[bag_tweaks] the party list closes for the evolution scene\n");
      return 1;
    case 4: {
      const s32 held = s_held ? 1 : 0;
      s_inAction = s_held = false;
      return held;
    }
    default: return 0;
  }
}

// Returns the slot to start on, or -1 for the game's own choice. During an action the slot used
// last goes before the scent's, and modes other than using and giving get -1 at once.
s32 party_cursor_start(s32 mode, u16 item) {
  if (s_inAction) {
    if (mode != kModeItemUse && mode != kModeGive) return -1;
    if (s_lastSlot >= 0 && option("keep_using_item")) return s_lastSlot;
  }
  if (mode == kModeItemUse && s_lastScentSlot >= 0 && kind_of(item) == kKindScent && option("scent_memory")) {
    fprintf(stderr, "[bag_tweaks] scent %u: the party list starts on slot %d (the last scent's)\n", unsigned(item),
            int(s_lastScentSlot));
    return s_lastScentSlot;
  }
  return -1;
}

// The mark is cleared even when another TM asks, so it can't linger and skip a later question.
int tm_skip_ask(uint16_t item) {
  const bool skip = s_tmStay != 0 && item == s_tmStay && option("keep_using_item");
  s_tmStay = 0;  // the skip works once
  return skip ? 1 : 0;
}

int tm_used_count(uint16_t item, int count) {
  if (!option("infinite_tms")) return count;
  fprintf(stderr, "[bag_tweaks] infinite TMs: TM item %u taught, none used\n", unsigned(item));
  return 0;
}

// Sorts the ids in place, dearest first and the higher id first among equal prices: ids 10, 11, 12
// at 500, 700, 500 become 11, 12, 10. The return is the row of the scent used last, or -1 if it
// isn't listed; the sorting stays in either case.
s32 scent_list_open(u16* ids, s32 count) {
  if (ids == nullptr || count <= 0 || !option("scent_memory")) return -1;
  const s32 n = std::min<s32>(count, 16);  // the game lists at most three
  auto price = [](u16 id) { return pc_game_ui.item_price != nullptr ? pc_game_ui.item_price(id) : 0u; };
  std::stable_sort(ids, ids + n, [&](u16 a, u16 b) {
    const u32 pa = price(a), pb = price(b);
    return pa != pb ? pa > pb : a > b;
  });
  for (s32 i = 0; s_lastScent != 0 && i < n; ++i) {
    if (ids[i] == s_lastScent) {
      fprintf(stderr, "[bag_tweaks] the scent list starts on scent %u (row %d)\n", unsigned(s_lastScent), int(i));
      return i;
    }
  }
  return -1;
}

// Recorded whatever the option says; scent_memory is tested where the values are used.
void scent_used(u16 item, s32 slot) {
  s_lastScent = item;
  s_lastScentSlot = slot;
  fprintf(stderr, "[bag_tweaks] scent %u used on slot %d\n", unsigned(item), int(slot));
}

void reset_reuse(void) {
  s_tmStay = 0;
  s_inAction = s_held = false;
  s_lastSlot = -1;
  s_lastScent = 0;
  s_lastScentSlot = -1;
}

}  // namespace pc_bag
