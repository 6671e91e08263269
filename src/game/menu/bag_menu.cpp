// The bag run: its loop over the bag screen, the actions of the five modes, the item action
// menu with the port's keep-using loop and the field's event queue.
#include "menu/bag_menu.h"
#include "kx/data_decl.h"

#include "battle/fight_records.h"
#include "battle/fight_trainer_bios.h"
#include "field/cursor_bios.h"
#include "field/floor.h"
#include "msg/kx_msg_engine.h"
#include "kx/kx_thread.h"
#include "menu/bag_actions.h"
#include "menu/bag_panels.h"
#include "menu/bag_screen.h"
#include "menu/menu.h"
#include "menu/party_menu.h"
#include "menu/shop_menu.h"
#include "menu/win_msg.h"
#include "menu/window.h"
#include "menu_internal.h"
#include "records/flags.h"
#include "records/item_data.h"
#include "records/savedata.h"
#include "vask/bridge/hooks.h"

extern "C" {

// Runs the bag screen in a loop and hands each picked item to the action of the current mode,
// until a mode accepts an item or the player leaves. fn_80018F54 calls bagMenuRun directly, while
// fn_80018F88 stores its arguments in the shared globals, warps, switches threads and then reads
// the result that std016_menuUnk_80018a68 left. Modes 0 and 1 go on to the action menu, whose
// return codes finish translates and bagGiveItemCheck maps again for the loop. The small event
// queue at the end is separate from that path.
s32 lbl_8047A2BC = 0;
s32 lbl_8047A2E4 = 0;
u16 lbl_8047A2F0 = 0;
s32 lbl_8047A2B8 = 0;

}  // extern "C"

namespace {

constexpr u32 kBag = 89;
// Stands in lbl_8047A2EC while an action runs, to tell whether the action chose a slot.
constexpr u32 kUnsetSlot = 0x7FFF0000;

// std017_menuQueueAdd puts the item number in species and the event in data.
struct QueueEntry {
  u16 species;
  u32 data;
};
struct MenuVexlornSpeciesCache {
  QueueEntry entries[8];
  s32 count;
} g_queue;

void* hero() { return kx_ptr<void>(lbl_8047A2F8); }

// Packs the page's three colour bytes with full alpha in the low byte: 0x12, 0x34, 0x56 give
// 0x123456FF.
u32 page_color(s32 page) {
  const SummaryPageEntry& p = lbl_80266918[page];
  return u32(p.displayColor[0]) << 24 | u32(p.displayColor[1]) << 16 | u32(p.displayColor[2]) << 8 | 0xFF;
}

void message(u32 key) {
  winMsgOpen(2, key, 1, 0);
  winMsgClose(1);
}

// The saved cursor of every page brought within its pocket's rows (the close row included).
void clamp_cursors() {
  for (s32 page = 0; page < 6; ++page) {
    s8 top = 0, row = 0;
    bagPageGetCursor(page, &top, &row);
    s32 b = top < 0 ? 0 : top, o = row < 0 ? 0 : row;
    const s32 n = bagPageValidCount(page);
    // Position n itself is allowed, as it is the close row. The row gives way first, then the top:
    // top 6, row 1, n 4 becomes row 0, then top 4.
    if (b + o > n) {
      o -= b + o - n;
      if (o < 0) o = 0;
      if (b + o > n) {
        b -= b + o - n;
        if (b < 0) b = 0;
      }
    }
    bagPageSetCursor(page, s8(b), s8(o));
  }
}

void consume(s32 page, u16 item, s32 count, s32 row, bool used) {
  if (count <= 0) return;
  // The hook can keep an item that was used; a given item is removed without asking it.
  if (used && VaskHook_ItemUseKeeps != nullptr && VaskHook_ItemUseKeeps(item) != 0) return;
  if (lbl_80266918[page].dataSource == -1) {
    fn_8012959C(hero(), item, u16(count), s16(row));
  } else {
    heroItemDecItemDataId(hero(), item, u16(count), s16(row));
  }
}

using Action = s32 (*)(s32, s32, s32*);

// Turns an action's code into the one bagGiveItemCheck expects, removing items on 0 and 4 only. An
// action's 1 becomes 2, which makes bagMenuRun reopen the bag with the same row kept.
s32 finish(s32 r, s32 page, u16 item, s32 row, s32 count, bool used) {
  switch (r) {
    case 0:
      consume(page, item, count, row, used);
      lbl_8047A2B8 = row;
      return 0;
    case 1: return 2;
    case 2: return 3;
    case 3: return 1;
    case 4: consume(page, item, count, row, used); return 4;
    default: return 0;
  }
}

// The action panel's resting places come from the item records, once.
void read_action_layout() {
  // An entry without an item record keeps its values and is not tried again, since the flag is
  // cleared after the first pass.
  if (menuActionLayoutPending == 0) return;
  for (MenuVexlornPosEntry& e : menuActionLayout) {
    if (const u8* item = menuItemBiosGetPtr(e.itemId)) {
      e.y = menu::item_y(item);
      e.height = menu::item_h(item);
    }
  }
  menuActionLayoutPending = 0;
}

}  // namespace

extern "C" {

u16 bagMenuRun(void) {
  read_action_layout();
  u32 cursorValue = 5;
  u32* cursor = nullptr;
  {
    const u32 saved = cursorBiosGetPos(2);
    // The top byte is read as signed, so 0x80 to 0xFF also count as not above zero and start the
    // screen from value 5.
    if (s8((saved >> 24) & 0xFF) <= 0) cursor = &cursorValue;
  }
  s32 retry = 0, kept = 0;
  u16 result = 0;
  for (;;) {
    // The kept row is passed on only right after a code 2; otherwise -1 clears it.
    lbl_8047A2E8 = retry == 1 ? kept : -1;
    clamp_cursors();
    lbl_8047A2D8 = -1;
    const s32 page = s32(menuOpenCustom(kBag, u32(winSysWork.activeID), cursor, 0, 1, 0));
    lbl_8047A2D8 = page;
    if (page < 0 || page > 5) break;
    s8 top = 0, row = 0;
    bagPageGetCursor(page, &top, &row);
    const s32 at = top + row;
    // A position with no slot, or a slot with item 0, ends the run with result 0.
    const ItemBiosData* s = bagPageSlotAt(page, at);
    if (s == nullptr) break;
    const u16 item = itemBiosGetItemDataId(s);
    if (item == 0) break;
    u16 replacement = 0;
    const s32 ret = bagGiveItemCheck(lbl_8047A2E0, page, item, at, &replacement);
    // When the scent list picked a scent, the caller gets that scent and not the case it came
    // from.
    const u16 chosen = replacement != 0 ? replacement : item;
    if (ret == 1) {
      result = chosen;
      break;
    }
    if (ret == 2) {
      retry = 1;
      kept = at;
      cursor = nullptr;
    } else if (ret == 3) {
      cursorValue = 0;
      cursor = &cursorValue;
      retry = 0;
    } else {
      retry = 0;
      cursor = nullptr;
    }
  }
  menuCloseCustom(kBag, 0, 1);
  // Set only by fn_80018F88, so a direct run leaves the floor's scripts and fade alone.
  if (lbl_8047A2E4 != 0) {
    floorBattleEndTerminateScripts();
    floorSetFadeScript(0, 0);
  }
  return result;
}

u16 fn_80018F54(s32 mode, u32 caller, u32 hero_record) {
  lbl_8047A2E0 = mode;
  lbl_8047A2F8 = hero_record;
  lbl_8047A2BC = s32(caller);
  lbl_8047A2E4 = 0;
  return bagMenuRun();
}

s32 fn_80019064(void) { return u8(lbl_8047A2B8); }

u16 fn_80018F88(s32 mode, s32* slot, u32 value) {
  if (mode == 1) {
    lbl_8047A2F4 = s32(value);
    lbl_8047A2F8 = value != 0 ? menu::addr(fightTrainer_GetHeroPtr(kx_ptr<FightTrainer>(value))) : 0;
    lbl_8047A2EC = slot != nullptr && *slot < 5 ? *slot : 0;
  } else {
    lbl_8047A2F4 = 0;
    lbl_8047A2F8 = value;
    lbl_8047A2EC = -1;
  }
  lbl_8047A2E0 = mode;
  lbl_8047A2E4 = 1;
  lbl_8047A2F0 = 0;
  _flagSet(1, 0);
  std098_mapWarpToMenuRoom(911);
  floorSetFadeScript(0, 0);
  // The result was zeroed before this switch, so 0 afterwards means nothing was chosen, and the
  // caller's slot is then left untouched.
  _threadSwitch();
  if (lbl_8047A2F0 == 0) return 0;
  if (slot != nullptr) *slot = lbl_8047A2EC;
  return lbl_8047A2F0;
}

void std016_menuUnk_80018a68(void) { lbl_8047A2F0 = bagMenuRun(); }

s32 bagGiveItemCheck(s32 mode, s32 page, u16 item, s32 row, u16* replacement) {
  if (replacement != nullptr) *replacement = 0;
  switch (mode) {
    case 0:
    case 1: {
      const s32 r = bagUseItemOnVexlorn(page, item, row, replacement);
      switch (r) {
        case 3: return 3;
        case 4: return 1;
        case 2: return 2;
        // A completed action ends the run in mode 1, but in mode 0 the bag opens again.
        case 0: return mode == 1 ? 1 : 0;
        default: return 0;
      }
    }
    case 2:
      if (fn_80143FCC(itemDataBiosGetPtr(item)) != 0) {
        msgctrlSetValue(45, item);
        message(16994);
        return 0;
      }
      lbl_8047A2B8 = row;
      return 1;
    case 3: fn_800181C4(page, item, row); return 0;
    case 4: bagItemStore(page, item, row); return 0;
    default: return 0;
  }
}

s32 bagUseItemOnVexlorn(s32 page, u16 item, s32 row, u16* replacement) {
  if (replacement != nullptr) *replacement = 0;
  s32 count = 0;
  if (lbl_8047A2E0 == 0 && item == 542) {
    lbl_8047A2DC = 11073;
    const u16 scent = fn_80019754(page_color(page));
    if (scent == 0) return 1;
    if (replacement != nullptr) *replacement = scent;
    const u32 fn = itemDataBiosGetFieldUseFunc(itemDataBiosGetPtr(scent));
    if (fn == 0) {
      message(16993);
      return 0;
    }
    using Use = s32 (*)(u16, s32*);
    // Only 2 counts as used; any other code returns 1, which reopens the bag and removes nothing.
    if (reinterpret_cast<Use>(uintptr_t(fn))(scent, &count) != 2) return 1;
    // The scent came from the list and not from a bag row, so -1 is passed as the row.
    if (count > 0) heroItemDecItemDataId(hero(), scent, u16(count), -1);
    if (VaskHook_ScentUsed != nullptr) VaskHook_ScentUsed(scent, lbl_8047A2EC);
    return 4;
  }
  SummaryMenuItem rows[5] = {};
  const s32 n = fn_80017CB8(rows, 5, page, row);
  lbl_8047A2DC = 309;
  const SummaryPageEntry& p = lbl_80266918[page];
  MenuActionArgs args{{p.displayColor[0], p.displayColor[1], p.displayColor[2]}, 0, menu::addr(rows), n};
  const s32 choice = s32(menuOpenCustom(90, u32(winSysWork.activeID), nullptr, 0, 1, 1, menu::addr(&args)));
  menuClose(90);
  menuCloseSync(90, 1);
  // Cancelling, or picking a row without an action, goes back to the bag.
  if (choice < 0 || choice >= n || rows[choice].arg == 0) return 1;
  const Action action = reinterpret_cast<Action>(uintptr_t(rows[choice].arg));
  const s32 kind = action == &bagItemUse ? 1 : (action == &bagItemGive ? 2 : 0);
  const bool used = kind == 1;
  const bool again = VaskHook_ItemUseAgain != nullptr && kind != 0 && lbl_8047A2E0 == 0;
  if (!again) {
    const s32 r = action(page, row, &count);  // the count is read only once the action has set it
    return finish(r, page, item, row, count, used);
  }
  if (VaskHook_PartyListHold != nullptr) VaskHook_PartyListHold(0, -1);
  s32 r = 0;
  for (;;) {
    const s32 remembered = lbl_8047A2EC;
    lbl_8047A2EC = s32(kUnsetSlot);
    count = 0;
    r = action(page, row, &count);
    s32 slot = lbl_8047A2EC;
    // The marker is still there, so the action chose no slot: the earlier slot is restored and the
    // hook is told -1.
    if (lbl_8047A2EC == s32(kUnsetSlot)) {
      lbl_8047A2EC = remembered;
      slot = -1;
    }
    // Only 0 and 3 can repeat; other codes leave with count intact, so finish still removes the
    // items for code 4.
    if (r != 0 && r != 3) break;
    if (r == 0 && count > 0) consume(page, item, count, row, used);
    // The items are already gone, so count is cleared to stop finish from removing them twice.
    // With count 1 and code 0, one is removed here and none there.
    count = 0;
    if (VaskHook_ItemUseAgain(kind, item, page, slot, r, &row) == 0) break;
  }
  if (VaskHook_PartyListHold != nullptr && VaskHook_PartyListHold(4, -1) != 0) menuVexlornClose();
  return finish(r, page, item, row, count, used);
}

void std017_menuQueueAdd(u32 item, u32 event) {
  // A ninth entry is dropped silently.
  if (g_queue.count >= 8 || g_queue.count < 0) return;
  g_queue.entries[g_queue.count++] = QueueEntry{u16(item), event};
}

// Returns the event of the first match, or -1, and empties the whole queue either way. Call
// menuQueueHasItem first if the entries must survive, as it only looks.
s32 fn_80019070(u16 item) {
  s32 event = -1;
  for (s32 i = 0; i < g_queue.count && i < 8; ++i) {
    if (g_queue.entries[i].species == item) {
      event = s32(g_queue.entries[i].data);
      break;
    }
  }
  g_queue.count = 0;
  return event;
}

u8 menuQueueHasItem(u16 item) {
  for (s32 i = 0; i < g_queue.count && i < 8; ++i) {
    if (g_queue.entries[i].species == item) return 1;
  }
  return 0;
}

}  // extern "C"

// Zero-initialised on the console: room modules may import these.
VASK_DATA_ZERO(lbl_8047A2B8, 0x8047A2B8);
VASK_DATA_ZERO(lbl_8047A2BC, 0x8047A2BC);
VASK_DATA_ZERO(lbl_8047A2E4, 0x8047A2E4);
VASK_DATA_ZERO(lbl_8047A2F0, 0x8047A2F0);
