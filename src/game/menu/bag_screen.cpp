// The bag screen's pockets, its window handlers (list cursor with scrolling, pocket
// switching, reordering, the description line, the slide and blink phases), the option
// list of a chosen item and the move of an item into the PC item box.
#include "menu/bag_screen.h"
#include "menu/menu_data.h"

#include "field/cursor_bios.h"
#include "msg/kx_msg_engine.h"
#include "kx/kx_sound.h"
#include "kx/data_decl.h"
#include "menu/bag_draw.h"
#include "menu/bag_panels.h"
#include "menu/menu.h"
#include "menu/win_msg.h"
#include "menu/win_sprite.h"
#include "menu/window.h"
#include "menu_internal.h"
#include "records/item_data.h"
#include "records/pcbox.h"
#include "records/savedata.h"
#include "vask/bridge/hooks.h"

extern "C" {

SummaryPageEntry lbl_80266918[6];
u32 lbl_80266B88[5];

// Console address of the hero record as a 32-bit number; hero() turns it into a pointer for the
// item calls.
u32 lbl_8047A2F8 = 0;
// The bag's mode. It picks one of five fallback descriptions and one of the five option lists of a
// pocket; modes 3 and 4 also switch reordering off.
s32 lbl_8047A2E0 = 0;
s32 lbl_8047A2D8 = -1;
// Position of the item being carried in a reorder, or -1 when none is. While it is 0 or more,
// pocket switching and the ordinary button handler are held back.
s32 lbl_8047A2E8 = -1;
// Message number of the description line: the item's text, 11051 while an item is carried, or
// 11048 while a quantity is asked.
s32 lbl_8047A2DC = 0;
// Sideways slide still to run after a pocket switch. It starts at 338 or -338 and loses 22 per
// tick, so it reaches zero on the 16th.
f32 lbl_8047A2D4 = 0.0f;
// Vertical slide still to run after a cursor step. It starts one row away, at 31 or -31, and loses
// 7 per tick, so it ends on the fifth.
f32 lbl_8047A2D0 = 0.0f;
// 1 when the last vertical step scrolled the list, 0 when it moved the cursor between visible
// rows.
s32 lbl_8047A2C8 = 0;
f32 lbl_8047A2C4 = 0.0f;
f32 lbl_8047A2CC = 0.0f;
// The quantity exchanged with the quantity menu; a negative value after the menu counts as a
// cancel.
s32 lbl_8047A2FC = 0;

}  // extern "C"

// The pockets: native numbers, each pocket's two drawing functions and its five option
// lists (console addresses of the options' records), bound as the pockets show them.
VASK_DATA_RECORDS(lbl_80266918, 0x80266918, 76, 76, 6,
                  "0:1 1:1 2:1 3:1 4:4 8:4 12:4 16:4 28:4 32:4 40:4 48:4 56:4 64:4 72:4");
VASK_DATA_SLOTS(lbl_80266918, 76, 76, "20:fn 24:fn 36:data 44:data 52:data 60:data 68:data");
VASK_DATA_BIND(lbl_80266918, 76, 20, "0", fn_800150E4);
VASK_DATA_BIND(lbl_80266918, 76, 20, "1", menuPocketDrawNameList);
VASK_DATA_BIND(lbl_80266918, 76, 20, "2", fn_800155B0);
VASK_DATA_BIND(lbl_80266918, 76, 20, "3", bagDrawTMList);
VASK_DATA_BIND(lbl_80266918, 76, 20, "4-5", menuPocketDrawItemList);
VASK_DATA_BIND(lbl_80266918, 76, 24, "0-5", fn_8001501C);
// The fallback description of each bag mode.
VASK_DATA_SWAPPED(lbl_80266B88, 0x80266B88, 20, 4);

namespace {

constexpr u32 kBag = 89;
constexpr f32 kRow = 31.0f;

void* hero() { return kx_ptr<void>(lbl_8047A2F8); }

bool valid_page(s32 page) { return page >= 0 && page < 6; }

// Only the low 16 bits of messageId number the pocket's saved cursor.
u16 cursor_slot(s32 page) { return u16(lbl_80266918[page].messageId & 0xFFFF); }

void play(u32 sound) { soundStart(sound, 0, 255, 0); }

u32 item_doc(u16 item) { return itemDataBiosGetDoc(itemDataBiosGetPtr(item)); }

// The description of the item under the shown pocket's cursor (the fallback on the close row).
u32 description_at(s32 page, s32 index) {
  const ItemBiosData* s = bagPageSlotAt(page, index);
  // A null slot is the close row, one past the last item. The range test keeps a mode outside 0-4
  // from reading beyond the five fallbacks; such a mode gives 0.
  if (s == nullptr || itemBiosGetItemDataId(s) == 0) {
    return lbl_8047A2E0 >= 0 && lbl_8047A2E0 < 5 ? lbl_80266B88[lbl_8047A2E0] : 0;
  }
  return item_doc(itemBiosGetItemDataId(s));
}

s32 shown_page(const WindowWork* w) { return w->cursor.offset; }

// The position counts from the start of the list, not the screen: first visible item 3 and row 2
// give 5.
s32 cursor_index(s32 page) {
  s8 top = 0, row = 0;
  bagPageGetCursor(page, &top, &row);
  return top + row;
}

// Stops exactly at zero instead of crossing it, so 3 less 7 gives 0. The cursor handler compares
// the slides with 0.0f and would stay locked if they overshot back and forth.
f32 toward_zero(f32 v, f32 by) {
  if (v > 0.0f) return v - by < 0.0f ? 0.0f : v - by;
  if (v < 0.0f) return v + by > 0.0f ? 0.0f : v + by;
  return v;
}

void swap_slots(s32 page, s32 a, s32 b) {
  // Positions over valid slots are slot numbers: pockets keep their items packed at the front.
  const SummaryPageEntry& p = lbl_80266918[page];
  // The pocket with a negative source has its own swap call, which takes no pocket number.
  if (p.dataSource < 0) {
    fn_80129514(hero(), a, b);
  } else {
    fn_80129948(hero(), u8(p.dataSource), a, b);
  }
}

}  // namespace

extern "C" {

// Gives a pocket's slot array, its slot count and its maximum; either output may be null. The
// count includes empty slots, so callers filter with fn_801429E8.
ItemBiosData* bagPageSlots(s32 page, u16* count, u16* max) {
  u16 n = 0, m = 0;
  ItemBiosData* slots = nullptr;
  if (valid_page(page)) {
    const s32 kind = lbl_80266918[page].dataSource;
    // Source -1 is a separate array of 10 slots with a maximum of 1; the others are looked up by
    // kind.
    if (kind == -1) {
      slots = heroQuenlaItemGetItemAryPtr(hero());
      n = slots != nullptr ? 10 : 0;
      m = 1;
    } else {
      u8 sort = 0, force = 0;
      slots = heroItemGetItemKindToItemAryPtr(hero(), u8(kind), &n, &m, &sort, &force);
    }
  }
  // Without an array the count is forced to 0, whatever the lookup wrote.
  if (count != nullptr) *count = slots != nullptr ? n : 0;
  if (max != nullptr) *max = m;
  return slots;
}

s32 bagPageValidCount(s32 page) {
  u16 n = 0;
  ItemBiosData* slots = bagPageSlots(page, &n, nullptr);
  s32 valid = 0;
  for (u16 i = 0; slots != nullptr && i < n; ++i) valid += fn_801429E8(&slots[i]) != 0 ? 1 : 0;
  return valid;
}

// Here index counts valid slots only. With slots valid, empty, valid, index 1 returns the third
// slot. A negative index, or one past the last item, gives null.
ItemBiosData* bagPageSlotAt(s32 page, s32 index) {
  u16 n = 0;
  ItemBiosData* slots = bagPageSlots(page, &n, nullptr);
  if (index < 0) return nullptr;
  s32 k = 0;
  for (u16 i = 0; slots != nullptr && i < n; ++i) {
    if (fn_801429E8(&slots[i]) == 0) continue;
    if (k++ == index) return &slots[i];
  }
  return nullptr;
}

void bagPageGetCursor(s32 page, s8* top, s8* row) {
  const u32 v = valid_page(page) ? cursorBiosGetPos(cursor_slot(page)) : 0;
  // The saved value packs the first visible item in bits 16-23 and the row in bits 24-31:
  // 0x02050000 means top 5, row 2.
  if (top != nullptr) *top = s8((v >> 16) & 0xFF);
  if (row != nullptr) *row = s8((v >> 24) & 0xFF);
}

void bagPageSetCursor(s32 page, s8 top, s8 row) {
  if (!valid_page(page)) return;
  const s8 pair[2] = {top, row};
  cursorBiosSetPos(cursor_slot(page), pair);
}

void fn_80017028(WindowWork* w) {
  if (w == nullptr) return;
  // Input is ignored until both slides have run out, so a held key moves one row per finished
  // slide.
  if (lbl_8047A2D4 != 0.0f || lbl_8047A2D0 != 0.0f) return;
  const MenuKeyInfo& k = winSysWork.keyInfo;
  s32 page = shown_page(w);
  if (!valid_page(page)) return;
  const SummaryPageEntry& p = lbl_80266918[page];
  s8 top = 0, row = 0;
  bagPageGetCursor(page, &top, &row);
  const s32 index = top + row;
  const s32 n = bagPageValidCount(page);
  const auto holds_item = [&](s32 at) {
    const ItemBiosData* s = bagPageSlotAt(page, at);
    return s != nullptr && itemBiosGetItemDataId(s) != 0;
  };
  u32 sound = 0;
  const u16 pressed = k.pressedKeys;
  // Reordering: X or Y picks the item up; A, X or Y puts it down; B drops it.
  if (lbl_8047A2E8 < 0) {
    // Picking up needs a pocket that allows reordering and a real item under the cursor; the close
    // row cannot be carried.
    if ((pressed & 0x00C0) != 0 && lbl_8047A2E0 != 3 && lbl_8047A2E0 != 4 && p.reorder != 0 && holds_item(index)) {
      lbl_8047A2E8 = index;
      sound = 36;
    }
  } else if ((pressed & 0x00D0) != 0) {
    // Putting down on the close row swaps nothing and only ends the carry, with the cancel sound.
    if (holds_item(index)) {
      swap_slots(page, lbl_8047A2E8, index);
      sound = 36;
    } else {
      sound = 37;
    }
    lbl_8047A2E8 = -1;
  } else if ((pressed & MENU_KEY_CANCEL) != 0) {
    lbl_8047A2E8 = -1;
    sound = 37;
  }
  // Up and down: a held key moves every frame once it has started repeating.
  const u16 vertical = u16(pressed | k.heldKeys);
  bool moved_vertically = false;
  if (vertical & MENU_KEY_DOWN) {
    // Set even when the cursor is already at the end, so a diagonal press never switches pockets.
    moved_vertically = true;
    // The cursor may reach position n, the close row: with 3 items it runs over positions 0-3.
    if (index + 1 <= n) {
      // Eight rows are visible, 0-7. From top 0, row 7, a step down keeps the row and makes top 1,
      // which is position 8.
      if (row + 1 > 7) {
        top = s8(top + 1);
        lbl_8047A2C8 = 1;
      } else {
        row = s8(row + 1);
        lbl_8047A2C8 = 0;
      }
      lbl_8047A2D0 = -kRow;
      sound = 35;
    }
  } else if (vertical & MENU_KEY_UP) {
    moved_vertically = true;
    if (row > 0) {
      row = s8(row - 1);
      lbl_8047A2C8 = 0;
      lbl_8047A2D0 = kRow;
      sound = 35;
    } else if (top > 0) {
      top = s8(top - 1);
      lbl_8047A2C8 = 1;
      lbl_8047A2D0 = kRow;
      sound = 35;
    }
  }
  // Saved before the pocket can change below, because each pocket keeps its own cursor and page
  // still names the old one here.
  bagPageSetCursor(page, top, row);
  // Pockets: right shows the previous one, left the next; pocket 0 is never reached.
  if (lbl_8047A2E8 < 0 && !moved_vertically) {
    const u16 r = k.repeatKeys;
    if (r & MENU_KEY_RIGHT) {
      // Wraps within 1-5: from pocket 1 this goes to 5, and the left branch goes from 5 to 1.
      page = page - 1 <= 0 ? 5 : page - 1;
      w->cursor.offset = s8(page);
      lbl_8047A2D4 = 338.0f;
    } else if (r & MENU_KEY_LEFT) {
      page = page + 1 >= 6 ? 1 : page + 1;
      w->cursor.offset = s8(page);
      lbl_8047A2D4 = -338.0f;
    }
  }
  // Worked out last, from the saved cursor of the pocket now shown, so it follows both a step and
  // a switch.
  lbl_8047A2DC = s32(lbl_8047A2E8 >= 0 ? 11051 : description_at(page, cursor_index(page)));
  if (sound != 0) play(sound);
}

void fn_80017764(WindowWork* w) {
  // During a carry A and B belong to the reorder in fn_80017028, so the ordinary handling must not
  // see them.
  if (lbl_8047A2E8 < 0) menuButtonNormal(w);
}

// phaseFrame makes the phase 0 and phase 3 work run once; phase 2 advances the slides and the two
// running counters on each tick.
void fn_80017A0C(WindowWork* w) {
  if (w == nullptr) return;
  if (w->phase == 0) {
    if (w->phaseFrame != 0) return;
    w->phaseFrame = 1;
    winSeqSetMenu(s32(kBag), 94);
    const s32 page = shown_page(w);
    const ItemBiosData* s = bagPageSlotAt(page, cursor_index(page));
    lbl_8047A2DC = s32(item_doc(s != nullptr ? itemBiosGetItemDataId(s) : 0));
    // Slides left from an earlier visit would block the cursor handler, so they are cleared before
    // input starts.
    lbl_8047A2D4 = lbl_8047A2D0 = 0.0f;
    lbl_8047A2C8 = 0;
    lbl_8047A2C4 = lbl_8047A2CC = 0.0f;
  } else if (w->phase == 3) {
    if (w->phaseFrame != 0) return;
    w->phaseFrame = 1;
    winSeqSetMenu(s32(kBag), 98);
  } else if (w->phase == 2) {
    lbl_8047A2D4 = toward_zero(lbl_8047A2D4, 22.0f);
    lbl_8047A2D0 = toward_zero(lbl_8047A2D0, 7.0f);
    lbl_8047A2C4 += 1.0f / 30.0f;
    if (lbl_8047A2C4 > 1.0f) lbl_8047A2C4 = 0.0f;
    lbl_8047A2CC += 0.008f;
    // Subtracting 1 keeps the fraction past the wrap, unlike the counter above, which restarts
    // from 0.
    if (lbl_8047A2CC >= 1.0f) lbl_8047A2CC -= 1.0f;
  }
}

// Writes at most max options for the item at index and returns how many. An invalid pocket or a
// null output gives 0.
s32 fn_80017CB8(SummaryMenuItem* out, s32 max, s32 page, s32 index) {
  if (out == nullptr || !valid_page(page)) return 0;
  const ItemBiosData* s = bagPageSlotAt(page, index);
  const u16 item = s != nullptr ? itemBiosGetItemDataId(s) : 0;
  const bool battle_use = itemDataBiosGetBattleUseFunc(itemDataBiosGetPtr(item)) != 0;
  s32 written = 0;
  if (lbl_8047A2E0 >= 0 && lbl_8047A2E0 < 5) {
    const SummaryMenuList& list = lbl_80266918[page].menus[lbl_8047A2E0];
    const SummaryMenuItem* entries = kx_ptr<const SummaryMenuItem>(list.items);
    for (s32 i = 0; entries != nullptr && i < list.count && written < max; ++i) {
      const SummaryMenuItem& e = entries[i];
      // Flag 1 hides an option, 2 hides it for items without a battle use, and 8 hides it for item
      // 537. Flag 4 keeps it in the list but sets its third field to 1 when there is no battle
      // use.
      if ((e.flags & 0x1) != 0) continue;
      if ((e.flags & 0x2) != 0 && !battle_use) continue;
      if ((e.flags & 0x8) != 0 && item == 537) continue;
      out[written] = SummaryMenuItem{e.id, e.arg, u16((e.flags & 0x4) != 0 && !battle_use ? 1 : 0), 0};
      ++written;
    }
  }
  // The hook gets the finished list with its limit, and its answer replaces the count.
  if (VaskHook_BagOptions != nullptr) {
    return VaskHook_BagOptions(out, written, max, page, lbl_8047A2E0, item);
  }
  return written;
}

// Returns 0 when the item is refused, the quantity is cancelled or the box lacks room, and 1 once
// the move has been carried out and reported.
s32 bagItemStore(s32 page, u16 item, s32 index) {
  if (!valid_page(page)) return 0;
  const SummaryPageEntry& p = lbl_80266918[page];
  if (fn_80143F9C(itemDataBiosGetPtr(item)) == 0) {
    msgctrlSetValue(45, item);
    winMsgOpen(2, 17004, 1, 0);
    winMsgClose(1);
    return 0;
  }
  s32 quantity = 1;
  // Sources 5 and -1 skip the quantity menu and move exactly one.
  if (p.dataSource != 5 && p.dataSource != -1) {
    lbl_8047A2DC = 11048;
    const ItemBiosData* s = bagPageSlotAt(page, index);
    const u16 have = s != nullptr ? itemBiosGetNum(s) : 0;
    if (have == 0) {
      quantity = 0;
    } else {
      u16 cap = 0;
      bagPageSlots(page, nullptr, &cap);
      // A maximum of up to 100 uses menu 91 with the cursor on 1; a larger one uses menu 92 with
      // the cursor on 2.
      const bool small = cap <= 100;
      MenuVexlornQuantityArgs args{};
      args.color[0] = p.displayColor[0];
      args.color[1] = p.displayColor[1];
      args.color[2] = p.displayColor[2];
      args.menuId = small ? 91 : 92;
      args.maximum = have;
      args.minimum = 1;
      args.price = 0;
      lbl_8047A2FC = 1;
      u32 cursor = small ? 1 : 2;
      const s32 r =
          s32(menuOpenCustom(u32(args.menuId), u32(winSysWork.activeID), &cursor, 0, 1, 1, menu::addr(&args)));
      menuCloseCustom(u32(args.menuId), 0, 1);
      if (r == -1 || lbl_8047A2FC < 0) return 0;
      quantity = lbl_8047A2FC;
    }
  }
  void* box = savedataBiosGetPcboxPtr(savedataBiosGetNowSavedataPtr());
  // The room is checked for the whole quantity, so a box with space for 3 refuses 5 rather than
  // taking part.
  if (pcboxGetItemCapacity(box, item) < quantity) {
    msgctrlSetValue(45, item);
    winMsgOpen(2, 11081, 1, 0);
    winMsgClose(1);
    return 0;
  }
  // Only what the box took leaves the bag, so a box that refuses part cannot make items vanish.
  const s32 left = quantity > 0 ? pcboxDelItem(box, item, u16(quantity)) : 0;
  // The box answers with what it did not take: 5 asked and 2 left means 3 stored. A negative
  // answer counts as nothing stored.
  const s32 stored = left < 0 ? 0 : quantity - left;
  if (stored > 0) {
    if (p.dataSource == -1) {
      fn_8012959C(hero(), item, u16(stored), s16(index));
    } else {
      heroItemDecItemDataId(hero(), item, u16(stored), s16(index));
    }
  }
  msgctrlSetValue(45, item);
  msgctrlSetValue(47, u32(stored));
  winMsgOpen(2, 16998, 1, 0);
  winMsgClose(1);
  return 1;
}

}  // extern "C"

// Zero-initialised on the console: room modules may import these.
VASK_DATA_ZERO(lbl_8047A2C4, 0x8047A2C4);
VASK_DATA_ZERO(lbl_8047A2C8, 0x8047A2C8);
VASK_DATA_ZERO(lbl_8047A2CC, 0x8047A2CC);
VASK_DATA_ZERO(lbl_8047A2D0, 0x8047A2D0);
VASK_DATA_ZERO(lbl_8047A2D4, 0x8047A2D4);
VASK_DATA_ZERO(lbl_8047A2DC, 0x8047A2DC);
VASK_DATA_ZERO(lbl_8047A2E0, 0x8047A2E0);
VASK_DATA_ZERO(lbl_8047A2F8, 0x8047A2F8);
VASK_DATA_ZERO(lbl_8047A2FC, 0x8047A2FC);

// The bag window (menu 89) names its cursor, button and tick.
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 12, "89", fn_80017028);
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 16, "89", fn_80017764);
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 20, "89", fn_80017A0C);
