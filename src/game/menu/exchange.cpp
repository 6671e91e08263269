// The exchange screen's choosing: the player's offer on the party grid and the handheld
// player's pick, the checks that refuse a creature with a message, and the confirmation by
// both players that takes the copy of the save a failed trade goes back to.
#include "menu/exchange.h"

#include <string.h>

#include "battle_mode/bz_rules.h"
#include "field/field_menu_sprite.h"
#include "fsys/fsys_slot.h"
#include "kx/kx_input.h"
#include "msg/kx_msg_engine.h"
#include "kx/kx_sound.h"
#include "kx/kx_thread.h"
#include "kx/kx_uses.h"
#include "link/link.h"
#include "menu/menu.h"
#include "menu/menu_data.h"
#include "menu/menu_face.h"
#include "menu/menu_sub.h"
#include "menu/win_msg.h"
#include "menu/win_sprite.h"
#include "menu/window.h"
#include "effect/fade.h"
#include "exchange_internal.h"
#include "records/item_data.h"
#include "records/vexlorn_grow.h"
#include "kx/data_decl.h"

using namespace exchange;

extern "C" {

// Each entry ties a party slot to its grid item. The item numbers do not follow slot order (slot 0
// is 4101, slot 1 is 4098), so slots are found by searching, not by arithmetic.
TradeGridEntry tradeGridEntries[TRADE_GRID_ENTRIES] = {
    {0, 0, 4101, {}}, {1, 0, 4098, {}}, {2, 0, 4100, {}}, {3, 0, 4097, {}}, {4, 0, 4099, {}}, {5, 0, 4096, {}},
    {0, 0, 4095, {}}, {1, 0, 4092, {}}, {2, 0, 4094, {}}, {3, 0, 4091, {}}, {4, 0, 4093, {}}, {5, 0, 4090, {}},
};
TradeWork tradeWork = {0, -1, -1, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, {}, 0, {}};
// The handheld player's hero record. partner_creature points straight into it, so the swap and the
// evolutions write here too.
alignas(32) u8 tradePartnerHero[HERO_SAVE_SIZE];

}  // extern "C"

namespace {

static_assert(sizeof(TradeGridEntry) == 18, "a grid entry is the game's 18 bytes");

constexpr s16 kPromptItem = 4274;
constexpr s16 kExitItem = 4089;
constexpr s16 kPlayerFirstItem = 4101;
constexpr s16 kPartnerFirstItem = 4095;
constexpr s16 kTakeItem = 4138, kViewItem = 4137;
constexpr s16 kPlayerReadyItem = 4520, kPartnerReadyItem = 4521;
// Marks shown while a player is not ready; the matching ready item takes their place afterwards.
constexpr s16 kPlayerMarks[4] = {3995, 3994, 4003, 4005};
constexpr s16 kPartnerMarks[4] = {3993, 3992, 4004, 4006};

constexpr u32 kPrompt = 17369;
constexpr u32 kHeldItemRefused = 17373;
constexpr u32 kDarkRefused = 17375;
constexpr u32 kEggRefused = 17377;
constexpr u32 kTakeText = 17380, kViewText = 17381;
constexpr u32 kDamagedRefused = 17598;
constexpr u32 kLastAbleRefused = 17640;

constexpr u16 kPadA = 0x0100, kPadB = 0x0200;
// The handheld's key word uses other bits than the pad for the same two buttons.
constexpr u16 kPartnerA = 0x0001, kPartnerB = 0x0002;

bool eligible(Vexlorn* v) { return vexlornCheckValid(v) != 0 && menuBZRule_CheckVexlornEventFlag(v, 0) == 1; }

// Stricter than eligible: the creature must also have HP left and neither of the two flags set, so
// it could really fight.
bool able(Vexlorn* v) {
  return eligible(v) && vexlornBiosGetFuseiFlag(v) == 0 && vexlornBiosGetTamagoFlag(v) == 0 && vexlornBiosGetHp(v) != 0;
}

// Whether a slot of the party other than `slot` could still fight.
bool other_able(Vexlorn* (*creature)(s32), s32 slot) {
  for (s32 i = 0; i < 6; ++i) {
    // The slot being traded is left out, which is how giving away the last able creature gets
    // noticed.
    if (i != slot && able(creature(i))) return true;
  }
  return false;
}

// The face chain takes its creatures from the game's queue callback, which hands out the
// list's entries by its index and answers a console address.
static_assert(sizeof(KXnpcEventQueue::items) / sizeof(u32) == TRADE_FACES, "both parties and the end");
Vexlorn* next_face(u32 work) {
  void* next = fn_80030170(kx_ptr<KXnpcEventQueue>(work));
  const u32 address = u32(reinterpret_cast<uintptr_t>(next));
  return address != 0 ? kx_ptr<Vexlorn>(address) : nullptr;
}

void request_faces() {
  TradeWork& t = tradeWork;
  // Clearing also resets the queue's index and leaves a zero after the last creature, which ends
  // the chain. At most 12 addresses are written, so the end entry stays free.
  memset(&t.faces, 0, sizeof t.faces);
  u32 n = 0;
  for (Vexlorn* (*creature)(s32) : {player_creature, partner_creature}) {
    for (s32 i = 0; i < 6; ++i) {
      // Creatures that are not eligible are skipped and the rest packed together, since a gap
      // would read as the end.
      if (eligible(creature(i))) t.faces.items[n++] = kx_addr32(creature(i), __FILE__, __LINE__);
    }
  }
  menuFaceRequestVexlornFace(nullptr, next_face, kx_addr32(&t.faces, __FILE__, __LINE__));
}

// The player's grid items are entries 0-5 of the grid table, the handheld player's 6-11.
void set_selectable(bool partnerSide, bool (*selectable)(Vexlorn*)) {
  for (s32 i = 0; i < TRADE_GRID_ENTRIES; ++i) {
    const TradeGridEntry& e = tradeGridEntries[i];
    const bool partnerEntry = i >= 6;
    Vexlorn* v = partnerEntry ? partner_creature(e.slot) : player_creature(e.slot);
    // The other side's items are switched off in the same pass, so the cursor can rest only on the
    // side that is choosing.
    const bool on = partnerEntry == partnerSide && selectable(v);
    menuItemBiosSetSelectFlag(s16(e.itemId), on ? 1 : 0);
  }
}

s32 slot_of_item(s32 item) {
  for (const TradeGridEntry& e : tradeGridEntries) {
    if (e.itemId == item) return e.slot;
  }
  // Items outside the table, such as the exit, have no slot.
  return -1;
}

WindowWork* grid() { return windowSearchID(s32(kGridMenu)); }

void set_prompt(u32 message, u8 on) {
  WindowWork* w = grid();
  if (WinSprite* s = windowSearchItemID(w, kPromptItem)) s->drawArg = message;
  fn_80103F74(w, kPromptItem, on);
}

void refuse(Vexlorn* v, u32 message) {
  // The nickname has to be set before the prompt shows the message that may use it.
  msgctrlSetValue(50, vexlornBiosGetNicknamePtr(v));
  set_prompt(message, 1);
  sound(kSoundRefused);
  fn_8001D718(1.5f);
  set_prompt(0, 0);
}

// Whether the next grid starts on its first slot, which clears the request.
bool take_start_cursor() {
  // A saved cursor of 0 counts as a request too. The flag is cleared as it is read, so it works
  // for one opening only.
  const bool reset = tradeWork.resetCursor != 0 || menuGetCursor(kGridMenu) == 0;
  if (reset) tradeWork.resetCursor = 0;
  return reset;
}

// Opens the grid without waiting, on `start` when asked, shows the prompt and waits for a
// decision: the chosen item, or -1 when cancelled.
s32 run_grid(bool setCursor, s16 start) {
  u32 cursor = 0;
  menuOpenCustom(kGridMenu, 0, setCursor ? &cursor : nullptr, 0, 0, 0);
  if (setCursor) {
    const s32 at = menuGetCursorFromItemID(kGridMenu, start);
    // If the start item is not found, the cursor falls back to position 0.
    menuSetCursor(kGridMenu, at < 0 ? 0 : at);
    // Made after the cursor is placed, so that the sprite belongs to the final position.
    windowCreateCursorSprite(grid());
  }
  set_prompt(kPrompt, 1);
  windowCheckCursor(s32(kGridMenu), 1);
  if (windowGetValue(s32(kGridMenu)) == -1) return -1;
  return menuGetCursorItemID(kGridMenu);
}

// Creatures with the Fusei flag stay selectable on the handheld side, so that fn_8002EE74 can
// refuse them with a message instead of the cursor passing them by.
bool damaged_or_eligible(Vexlorn* v) { return vexlornBiosGetFuseiFlag(v) != 0 || eligible(v); }

// One side's choice on the grid (the handheld player's with the keys of its port): the
// party slot, or -1 for the exit or a cancel.
s32 pick(bool partnerSide) {
  set_selectable(partnerSide, partnerSide ? damaged_or_eligible : eligible);
  const bool setCursor = take_start_cursor();
  fn_801021F8(kGridMenu, 1);
  // The mask has one bit per port: port 2 gives 1 << 1, or 2. It goes back to 1 straight after the
  // grid, so later menus answer to the player again.
  if (partnerSide) menuSetEnablePort(1 << (kPartnerPort - 1));
  const s32 item = run_grid(setCursor, partnerSide ? kPartnerFirstItem : kPlayerFirstItem);
  if (partnerSide) menuSetEnablePort(0x01);
  return item == -1 || item == kExitItem ? -1 : slot_of_item(item);
}

// Ends the exchange by going to state 0. It closes only the menu it is given, so the caller must
// free any models and then return.
void lose_link(u32 menuId) {
  winMsgOpen(kReportWindow, kLinkLost, 1, 0);
  menuCloseCustom(menuId, 0, 1);
  tradeWork.nextState = 0;
}

void show_marks(WindowWork* w, const s16 (&marks)[4], s16 readyItem, bool ready) {
  fn_80103F74(w, readyItem, ready ? 1 : 0);
  for (s16 item : marks) fn_80103F74(w, item, ready ? 0 : 1);
}

// One player's answer on the confirmation: A makes ready, B unreadies or, when not ready,
// cancels.
void answer(bool a, bool b, bool* ready, bool* cancelled) {
  // A wins when both buttons arrive together, and pressing it again while ready does nothing. A
  // ready player therefore needs two presses of B to cancel: the first withdraws, the second
  // cancels.
  if (a) {
    if (!*ready) sound(kSoundReady);
    *ready = true;
  } else if (b) {
    sound(kSoundUnready);
    if (*ready) {
      *ready = false;
    } else {
      *cancelled = true;
    }
  }
}

}  // namespace

namespace exchange {

Vexlorn* player_creature(s32 slot) {
  // Looked up in the current save on each call, so the pointer follows the slot's present
  // contents.
  return heroBiosGetVexlornPtr(kx_ptr<void>(savedataGetStatus(nullptr, 2)), u32(slot));
}
Vexlorn* partner_creature(s32 slot) { return heroBiosGetVexlornPtr(tradePartnerHero, u32(slot)); }

void sound(u32 id) { soundStartRaw(id, 0, 255); }

void fade_and_wait(u16 type, f32 seconds) {
  fadeSet(type, seconds);
  fadeCheck(1);
}

}  // namespace exchange

extern "C" {

// Player's turn: a slot leads to the checks in state 3, an exit or cancel to state 4.
void fn_8002FC58(void) {
  TradeWork& t = tradeWork;
  request_faces();
  const s32 slot = pick(false);
  t.chosenSlot = slot;
  t.nextState = slot < 0 ? 4 : 3;
}

void tbxTradeCheckExportItems(void) {
  TradeWork& t = tradeWork;
  Vexlorn* v = player_creature(t.chosenSlot);
  // Set first so that each refusal below returns to the player's choice; only a full pass replaces
  // it with 7.
  t.nextState = 2;
  if (v == nullptr) return;
  const u16 item = vexlornBiosGetItemDataId(v);
  if (item != 0 && itemDataBiosCheckExportable(itemDataBiosGetPtr(item)) == 0) {
    refuse(v, kHeldItemRefused);
    return;
  }
  if (vexlornBiosGetDarkFlag(v) == 1 || !other_able(player_creature, t.chosenSlot)) {
    fn_801021F8(kGridMenu, 0);
    // When both reasons hold, the Dark flag decides the message.
    refuse(v, vexlornBiosGetDarkFlag(v) == 1 ? kDarkRefused : kLastAbleRefused);
    fn_801021F8(kGridMenu, 1);
    return;
  }
  // Kept apart from chosenSlot, which the handheld player's pick overwrites next.
  t.offeredSlot = t.chosenSlot;
  // Makes the handheld player's grid open on that side's first slot.
  t.resetCursor = 1;
  t.nextState = 7;
}

void fn_8002F284(void) {
  TradeWork& t = tradeWork;
  const s32 slot = pick(true);
  // Checked before the slot is used, because a lost link can also end the grid.
  if (menuGetLastError() == 1) {
    lose_link(kGridMenu);
    return;
  }
  t.chosenSlot = slot;
  t.nextState = slot < 0 ? 9 : 8;
}

void fn_8002EE74(void) {
  TradeWork& t = tradeWork;
  Vexlorn* v = partner_creature(t.chosenSlot);
  fn_801021F8(kGridMenu, 0);
  if (eligible(v) && vexlornBiosGetTamagoFlag(v) != 0) {
    refuse(v, kEggRefused);
    t.nextState = 7;
    return;
  }
  if (vexlornBiosGetFuseiFlag(v) != 0) {
    refuse(v, kDamagedRefused);
    t.nextState = 7;
    return;
  }
  menuSetEnablePort(1 << (kPartnerPort - 1));
  // The choice opens on position 1. Position 0 leads to state 11 and position 1 to state 10.
  u32 cursor = 1;
  menuOpenCustom(kChoiceMenu, 0, &cursor, 0, 0, 0);
  WindowWork* w = windowSearchID(s32(kChoiceMenu));
  if (WinSprite* s = windowSearchItemID(w, kTakeItem)) s->drawArg = kTakeText;
  if (WinSprite* s = windowSearchItemID(w, kViewItem)) s->drawArg = kViewText;
  windowCheckCursor(s32(kChoiceMenu), 1);
  const s32 result = windowGetValue(s32(kChoiceMenu));
  const s32 at = menuGetCursor(kChoiceMenu);
  // The cursor and the error are read before the menu closes, so they describe this menu.
  const bool lost = menuGetLastError() == 1;
  menuCloseCustom(kChoiceMenu, 0, 1);
  menuSetEnablePort(0x01);
  // Handled only after the choice menu is closed and the port restored, which leaves just the grid
  // for lose_link.
  if (lost) {
    lose_link(kGridMenu);
    return;
  }
  if (result == -1 || at == -1) {
    t.nextState = 7;
  } else if (at == 0) {
    t.nextState = 11;
  } else if (at == 1) {
    t.nextState = 10;
  }
}

void tbxTradeCheckImportItems(void) {
  TradeWork& t = tradeWork;
  Vexlorn* v = partner_creature(t.chosenSlot);
  const u16 item = vexlornBiosGetItemDataId(v);
  const bool heldRefused = item != 0 && itemDataBiosCheckImportable(itemDataBiosGetPtr(item)) == 0;
  if (v == nullptr || heldRefused || !other_able(partner_creature, t.chosenSlot)) {
    // A refused held item takes precedence over the last able creature as the reason given.
    if (v != nullptr) refuse(v, heldRefused ? kHeldItemRefused : kLastAbleRefused);
    fn_801021F8(kGridMenu, 1);
    t.nextState = 7;
    return;
  }
  t.receivedSlot = t.chosenSlot;
  fn_8001D718(0.3f);
  // The screen is faded out before the grid closes, so its removal is not seen.
  fade_and_wait(3, 0.3f);
  menuCloseCustom(kGridMenu, 0, 1);
  t.nextState = 12;
}

// Runs until both players are ready, one cancels or the link is lost. Each way out frees the
// models and closes the menu.
void fn_8002E460(void* backup) {
  TradeWork& t = tradeWork;
  make_models(228, 143, player_creature(t.offeredSlot), partner_creature(t.receivedSlot));
  menuOpenCustom(kConfirmMenu, 0, nullptr, 0, 0, 0);
  show_marks(windowSearchID(s32(kConfirmMenu)), kPlayerMarks, kPlayerReadyItem, false);
  show_marks(windowSearchID(s32(kConfirmMenu)), kPartnerMarks, kPartnerReadyItem, false);
  fade_and_wait(2, 0.3f);
  bool ready[2] = {false, false};
  bool cancelled = false;
  u16 previous = 0;
  for (;;) {
    // Keeps only buttons that are down and have just changed, so a held A does not answer twice.
    const u32 pressed = u32(fn_800F7BC4(1)) & KXinputButtonsChanged(1);
    u16 word = 0;
    if (fn_80073A44(1, &word) != 0) {
      lose_link(kConfirmMenu);
      free_models();
      return;
    }
    // While fn_8017B1AC answers 5 the player's pad is ignored, but the handheld's keys still
    // count.
    if (fn_8017B1AC() != 5) answer((pressed & kPadA) != 0, (pressed & kPadB) != 0, &ready[0], &cancelled);
    // New presses only: previous 0x0001 and word 0x0003 give 0x0002, so a held A is not repeated
    // when B joins it.
    const u16 edge = u16(word & ~previous);
    previous = word;
    answer((edge & kPartnerA) != 0, (edge & kPartnerB) != 0, &ready[1], &cancelled);
    // Lets the other threads run on each pass; the loop would otherwise hold the processor while
    // waiting for input.
    _threadSwitch();
    WindowWork* w = windowSearchID(s32(kConfirmMenu));
    show_marks(w, kPlayerMarks, kPlayerReadyItem, ready[0]);
    show_marks(w, kPartnerMarks, kPartnerReadyItem, ready[1]);
    if (ready[0] && ready[1]) break;
    if (cancelled) {
      menuCloseCustom(kConfirmMenu, 0, 1);
      // A cancel forgets both sides' picks and starts again at the player's choice, state 2.
      t.chosenSlot = t.offeredSlot = t.receivedSlot = -1;
      free_models();
      t.resetCursor = 1;
      t.nextState = 2;
      return;
    }
  }
  free_models();
  // Without the copy a failed transfer could not be undone, so the trade does not go on.
  if (backup == nullptr) {
    menuCloseCustom(kConfirmMenu, 0, 1);
    t.nextState = 0;
    return;
  }
  // Taken before the swap, which writes into the current save, so the copy still holds the party
  // as it was.
  memcpy(backup, savedataBiosGetNowSavedataPtr(), TRADE_BACKUP_SIZE);
  t.nextState = 13;
  fade_and_wait(3, 0.3f);
  menuCloseCustom(kConfirmMenu, 0, 1);
}

}  // extern "C"

// Filled by the program through its address; the fill never touches it.
VASK_DATA_BUILT(
    tradePartnerHero,
    "the trade room's run_step hands it to mirtoTbxTransferRun which receives the handheld player's hero into it");
