// PURIFY in the party submenu of the Vuded Uvadar's pause menu, and the Time Flute there.
#include "pc_relic_forest.h"

#include <stdio.h>
#include <string.h>

#include <string>

#include "doredo/byte_order.hpp"
#include "pc_lang.h"
#include "pc_lowmem.h"
#include "pc_options.h"
#include "pc_screens.h"
#include "pc_text.h"
#include "vask/bridge/game_ui.h"
#include "vask/bridge/hooks.h"

namespace pc_relic_forest {

namespace {

// Adds PURIFY to the party submenu opened from the pause menu in one room, and carries the chosen
// slot on to the stone's event. party_submenu_open patches seven menu records from a saved copy,
// and take_back puts that copy back. A choice travels from party_submenu_choice through
// s_chosenSlot to pause_menu_step, which hands out the event and moves the slot to s_pendingSlot,
// where relive_pick_slot takes it. menu_extra supplies the added record when it is asked for by
// id.
constexpr int kRec = 28;
constexpr int kOwnCount = 7;
constexpr s32 kOwn[kOwnCount] = {kBoxLeft, kBoxRight, kBoxMid, kSummary, kSwitch, kItem, kCancel};
// Indices in the order of kOwn. They also pick a record's copy in s_orig, times kRec, so the two
// lists must change together.
enum { kLeft, kRight, kMid, kSum, kSwi, kIt, kCan };

// The records as they were before the first patch. Every patch and every restore starts from this
// copy.
u8 s_orig[kOwnCount * kRec] = {};
bool s_saved = false, s_applied = false;
// Made at the first opening that needs it and then reused; menu_extra hands out this same pointer.
u8* s_record = nullptr;
void* (*s_prevMenuExtra)(s32, u32) = nullptr;
bool s_inPause = false, s_pauseParty = false;
u32 s_pauseRoom = 0;
int32_t s_chosenSlot = -1, s_pendingSlot = -1;

bool on() { return pc_game_ui.ready == 1 && pc_option("relic_forest") != 0; }

s32 heart(s32 slot) { return pc_game_ui.party_heart != nullptr ? pc_game_ui.party_heart(slot) : -1; }

// Does nothing unless the records are patched, so every way out can call it without asking.
void take_back() {
  if (!s_saved || !s_applied) return;
  for (int i = 0; i < kOwnCount; ++i) {
    u8* r = pc_game_ui.menu_item != nullptr ? pc_game_ui.menu_item(kOwn[i]) : nullptr;
    if (r != nullptr) memcpy(r, s_orig + i * kRec, kRec);
  }
  s_applied = false;
}

// Works modulo 65536, which lets by be negative: 100 with -20 is 100 + 65516 = 65616, stored as
// 80.
void add16(u8* r, int at, int by) { doredo::store_be16(r + at, uint16_t(doredo::load_be16(r + at) + uint16_t(by))); }

}  // namespace

void* menu_extra(s32 kind, u32 id) {
  if (kind == 0 && id == kItemPurify && s_record != nullptr) return s_record;
  return s_prevMenuExtra != nullptr ? s_prevMenuExtra(kind, id) : nullptr;
}

s32 pause_menu_step(s32 step, u32* event, u32* value) {
  switch (step) {
    case 0:
      s_inPause = true;
      s_pauseParty = false;
      s_chosenSlot = s_pendingSlot = -1;
      // Read once for each opening of the pause menu; party_submenu_open relies on this value.
      // Without a room it is 0, which never matches.
      s_pauseRoom = pc_game_ui.ready == 1 && pc_game_ui.current_room != nullptr ? pc_game_ui.current_room() : 0;
      if (s_pauseRoom == kRoomRelicForest && on() && pc_game_ui.menu_queue_add != nullptr) {
        pc_game_ui.menu_queue_add(kItemTimeFlute, kEventFlute);
        fprintf(stderr, "[relic_forest] the pause menu opened in the Vuded Uvadar: the Time Flute is usable here\n");
      }
      return 0;
    case 1:
      s_pauseParty = true;
      s_chosenSlot = -1;
      return 0;
    case 2:
      s_pauseParty = false;
      // Restored before the choice is looked at, so the records go back whether or not PURIFY was
      // chosen.
      take_back();
      if (s_chosenSlot < 0 || event == nullptr || value == nullptr) return 0;
      *event = kEventStone;
      *value = u32(s_chosenSlot);
      // s_chosenSlot is cleared after this, so the same choice can't give a second event.
      s_pendingSlot = s_chosenSlot;
      s_chosenSlot = -1;
      fprintf(stderr, "[relic_forest] PURIFY: the pause menu closes and the Relic Stone's event runs for slot %d\n",
              int(s_pendingSlot));
      return 1;
    default:
      // s_pendingSlot is left alone: relive_pick_slot may still have to take it after the menu has
      // closed.
      s_inPause = s_pauseParty = false;
      take_back();
      return 0;
  }
}

void party_submenu_open(s32 menu, s32 slot) {
  const PcGameUi& g = pc_game_ui;
  const bool ready = menu == kMenuPartySub && s_pauseParty && s_inPause && s_pauseRoom == kRoomRelicForest && on() &&
                     g.flag_get != nullptr && g.flag_get(kFlagStoneWorks) != 0 && heart(slot) == 2;
  // Also reached when the submenu opens for a slot that isn't ready after one that was, so the
  // patch doesn't show there.
  if (!ready) {
    take_back();
    return;
  }
  if (!s_saved) {
    bool all = g.menu_item != nullptr;
    for (int i = 0; all && i < kOwnCount; ++i) {
      const u8* r = g.menu_item(kOwn[i]);
      if (r == nullptr) all = false;
      else memcpy(s_orig + i * kRec, r, kRec);
    }
    // s_saved is set only with all seven records copied; after a failure the next opening copies
    // from the start.
    if (!all) {
      fprintf(stderr, "[relic_forest] PURIFY couldn't be added: the party menu is the game's own\n");
      take_back();
      return;
    }
    s_saved = true;
  }
  if (s_record == nullptr) s_record = static_cast<u8*>(pc_lowmem_alloc(kRec));
  if (s_record == nullptr) {
    fprintf(stderr, "[relic_forest] PURIFY couldn't be added: the party menu is the game's own\n");
    take_back();
    return;
  }
  const u8* item0 = s_orig + kIt * kRec;
  // The distance between the item's and Cancel's fields at offset 4: 200 and 236 give a step of
  // 36.
  const int step = int16_t(uint16_t(doredo::load_be16(s_orig + kCan * kRec + 4) - doredo::load_be16(item0 + 4)));
  u8* rec[kOwnCount];
  for (int i = 0; i < kOwnCount; ++i) {
    rec[i] = g.menu_item(kOwn[i]);
    if (rec[i] == nullptr) return take_back();
    // Without this fresh start, opening the submenu twice would move the records by two steps.
    memcpy(rec[i], s_orig + i * kRec, kRec);
  }
  // Taken from the saved item, so PURIFY gets the place that the item's record leaves when it is
  // moved below.
  memcpy(s_record, item0, kRec);
  s_record[0] = u8((s_record[0] | 0x80) & ~0x40);
  doredo::store_be32(s_record + 16, kKeyPurify);
  doredo::store_be16(s_record + 24, uint16_t(kCancel));
  // The item's record now names PURIFY, and PURIFY names Cancel, in the field at offset 24.
  doredo::store_be16(rec[kIt] + 24, uint16_t(kItemPurify));
  for (int i : {kSum, kSwi, kIt}) add16(rec[i], 4, -step);
  for (int i : {kLeft, kRight, kMid}) {
    add16(rec[i], 4, -step);
    // What the field at 4 loses, the one at 8 gains, so their sum stays: with a step of 36, 100
    // and 150 become 64 and 186.
    add16(rec[i], 8, step);
  }
  const char* langText = pc_game_text_language();
  const std::string lang = langText != nullptr ? langText : "en";
  const char* label = pc_text_lang(lang.c_str(), "game.party_menu.purify");
  pc_game_text_set_own(kKeyPurify, label, doredo::load_be32(item0 + 16));
  // Logged when the patch goes in, not again when the submenu reopens while still patched.
  if (!s_applied) {
    const int width = g.msg_rect != nullptr ? int(uint32_t(g.msg_rect(kKeyPurify)) >> 16) : 0;
    fprintf(stderr, "[relic_forest] PURIFY added to the party menu (%s, \"%s\", %d px of the button's %d; step %d)\n",
            lang.c_str(), label != nullptr ? label : "", width, int(doredo::load_be16(item0 + 6)), step);
  }
  s_applied = true;
}

s32 party_submenu_choice(s32 item, s32 slot) {
  if (!s_applied || item != s32(kItemPurify) || heart(slot) != 2) return 0;
  s_chosenSlot = slot;
  fprintf(stderr, "[relic_forest] PURIFY chosen for party slot %d: the party screen closes\n", int(slot));
  return 1;
}

int relive_pick_slot(void) {
  const int32_t slot = s_pendingSlot;
  // Used up before the checks, so a slot that is refused can't turn up at a later ceremony.
  s_pendingSlot = -1;
  if (slot < 0) return -1;
  if (heart(slot) == 2) {
    fprintf(stderr, "[relic_forest] the Relic Stone's ceremony starts for slot %d (chosen with PURIFY)\n", int(slot));
    return slot;
  }
  fprintf(stderr, "[relic_forest] PURIFY's slot %d is no longer ready: the stone asks as usual\n", int(slot));
  return -1;
}

bool applied(void) { return s_applied; }

// Doesn't write the records back. With s_saved cleared the next opening copies them anew, so they
// must be unpatched by then.
void reset(void) {
  s_saved = s_applied = false;
  s_inPause = s_pauseParty = false;
  s_pauseRoom = 0;
  s_chosenSlot = s_pendingSlot = -1;
}

}  // namespace pc_relic_forest

extern "C" void pc_relic_forest_start(void) {
  using namespace pc_relic_forest;
  s_prevMenuExtra = VaskHook_MenuExtra;
  VaskHook_MenuExtra = menu_extra;
  VaskHook_PauseMenuStep = pause_menu_step;
  VaskHook_PartySubmenuOpen = party_submenu_open;
  VaskHook_PartySubmenuChoice = party_submenu_choice;
  VaskHook_RelivePickSlot = relive_pick_slot;
}
