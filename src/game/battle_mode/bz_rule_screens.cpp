// The rule pages' keys and the regulation list.
#include "battle_mode/bz_rule_screens.h"
#include "kx/data_decl.h"
#include "menu/menu_data.h"

#include "battle_mode/bz_rules.h"
#include "doredo/byte_order.hpp"
#include "kx/kx_sound.h"
#include "kx/kx_uses.h"
#include "menu/menu.h"
#include "menu/window.h"
#include "records/item_data.h"

namespace {

// Turns pad keys into edits of a battle rule and draws the scrolling list of items it can switch
// off. Each window's params[0] holds the address of the bytes being edited: a MenuRuleCopy for the
// two pages, one byte per place for the list. A cursor callback changes the value under the cursor
// or moves it, and hands keys it has no use for to menuCursorNormal; the matching button callback
// holds back presses that belong to the value rows. The pages make no edit while fn_80077BD0
// reports a fixed rule. The list's callbacks share one scroll position, which its display resets
// on opening.
constexpr u16 kUp = 0x1, kDown = 0x2, kLeft = 0x4, kRight = 0x8, kA = 0x10, kB = 0x20;
// Highest scroll position: with 11 rows showing, scroll 50 puts place 60 on the bottom row.
constexpr s32 kListLast = 50;
constexpr s32 kListRows = 11;

// Place shown in the top row, kept within 0 to 50; the place under the cursor is this plus the
// cursor's offset.
s32 s_listScroll = 0;
bool s_listClosing = false;
constexpr u16 kListOpening = 458, kListClosing = 462;

// An id of 0 marks an empty table cell and gives null without a search, so callers test each
// result.
WinSprite* item(WindowWork* w, s16 id) { return id != 0 ? windowSearchItemID(w, id) : nullptr; }

MenuRuleCopy* rule_of(WindowWork* w) { return w->params[0] != 0 ? kx_ptr<MenuRuleCopy>(w->params[0]) : nullptr; }

// An item the menu does not hold leaves the cursor where it was.
void move_to(WindowWork* w, s16 item) {
  const s32 index = menuGetCursorFromItemID(u32(w->id), item);
  if (index >= 0) w->cursor.offset = s8(index);
}

s32 clamp(s32 v, s32 lo, s32 hi) { return v < lo ? lo : v > hi ? hi : v; }

// Left sets an option byte, right clears it; a change sounds.
void option(u8& byte, u16 keys) {
  // The old value decides the sound, so pressing left on an option already set stays silent. With
  // both keys down, right wins because it is applied second.
  const u8 before = byte;
  if (keys & kLeft) byte = 1;
  if (keys & kRight) byte = 0;
  if (byte != before) soundStartSE(36);
}

// Moves the minimum (0), maximum (1) or level total (2), and lets one level push the other along.
// With both levels at 50 and a total of 300, raising the minimum by 10 gives 60, 60 and a total of
// 360.
void change_levels(MenuRuleCopy* r, s32 which, s32 delta) {
  s32 lo = s16(doredo::load_be16(r->minLevel)), hi = s16(doredo::load_be16(r->maxLevel));
  s32 total = s16(doredo::load_be16(r->levelTotal));
  if (which == 0) {
    lo += delta;
    if (lo > hi) hi = lo;
  } else if (which == 1) {
    hi += delta;
    if (hi < lo) lo = hi;
  } else {
    total += delta;
  }
  lo = clamp(lo, 1, 100);
  hi = clamp(hi, 1, 100);
  // The total is limited last because its range comes from the finished levels, six creatures at
  // the lowest to six at the highest: levels 50 and 60 allow 300 to 360.
  total = clamp(total, 6 * lo, 6 * hi);
  doredo::store_be16(r->minLevel, u16(lo));
  doredo::store_be16(r->maxLevel, u16(hi));
  doredo::store_be16(r->levelTotal, u16(total));
}

}  // namespace

extern "C" {

void fn_8006C164(WindowWork* w) {
  if (w == nullptr || w->phase == 3) return;
  MenuRuleCopy* r = rule_of(w);
  const MenuKeyInfo* k = windowGetKeyInfo();
  const u16 pressed = k->pressedKeys, repeat = k->repeatKeys;
  const s32 item = menuGetCursorItemID(u32(w->id));
  // Under a fixed rule the value rows are out of reach: down jumps straight to 2514, the item on
  // which the page's display closes the window.
  if (fn_80077BD0() || r == nullptr) {
    if (repeat & kDown) move_to(w, 2514);
    return;
  }
  if (item >= 2530 && item <= 2538) {
    static const s32 kScale[3] = {100, 10, 1};
    // Nine digit cells form three numbers of three digits. Item 2534 is offset 4, so which is 1
    // (maximum) and cell is 1 (tens), and up adds 10.
    const s32 cell = (item - 2530) % 3, which = (item - 2530) / 3;
    if (repeat & (kUp | kDown)) {
      change_levels(r, which, repeat & kUp ? kScale[cell] : -kScale[cell]);
    } else if ((repeat & kLeft) && cell > 0) {
      move_to(w, s16(item - 1));
    } else if ((repeat & kRight) && cell < 2) {
      move_to(w, s16(item + 1));
    }
    return;
  }
  const u16 sideways = u16((pressed | repeat) & (kLeft | kRight));
  if (sideways != 0 && (item == 2508 || (item >= 2510 && item <= 2513))) {
    // Items 2510 to 2513 index four option bytes that must stay adjacent in the record, starting
    // at allowSameItem.
    option(item == 2508 ? r->allowSameSpecies : (&r->allowSameItem)[item - 2510], sideways);
    return;
  }
  if (sideways != 0 && item == 2509) {
    const s32 before = menuRuleGetItemMode(r);
    // The mode stops at 0 and 2 instead of wrapping, and a step against either end neither stores
    // nor sounds.
    const s32 mode = clamp(before + (sideways & kRight ? 1 : -1), 0, 2);
    if (mode != before) {
      doredo::store_be32(r->itemMode, u32(mode));
      soundStartSE(36);
    }
    return;
  }
  menuCursorNormal(w);
}

void fn_8006C0DC(WindowWork* w) {
  if (w == nullptr) return;
  const s32 item = menuGetCursorItemID(u32(w->id));
  // A is held back on the value rows; on 2509 in mode 2 the page's display answers it by closing
  // the window. Other buttons still pass through.
  if ((windowGetKeyInfo()->pressedKeys & kA) && item >= 2506 && item <= 2513) return;
  menuButtonNormal(w);
}

void fn_8006BB34(WindowWork* w) {
  if (w == nullptr || w->phase == 3) return;
  MenuRuleCopy* r = rule_of(w);
  const MenuKeyInfo* k = windowGetKeyInfo();
  const u16 pressed = k->pressedKeys, repeat = k->repeatKeys;
  const s32 item = menuGetCursorItemID(u32(w->id));
  if (fn_80077BD0() || r == nullptr) {
    if (repeat & kUp) move_to(w, 3637);
    return;
  }
  const u16 sideways = u16((pressed | repeat) & (kLeft | kRight));
  if (item >= 2551 && item <= 2553) {
    if (sideways != 0) {
      // Relies on three adjacent option bytes starting at prohibitionSuicide.
      option((&r->prohibitionSuicide)[item - 2551], sideways);
      return;
    }
  } else if (item == 2554 || item == 2555) {
    u8* field = item == 2554 ? r->battleTimeLimit : r->commandTimeLimit;
    const s16 t = s16(doredo::load_be16(field));
    s16 next = t;
    // Off keeps the limit's size as a negative number, so on again brings it back.
    if ((sideways & kLeft) && t < 0) next = s16(-t);
    // A limit of 15 becomes -15 on right and 15 again on left. Zero has no sign to flip, so
    // neither key changes it.
    if ((sideways & kRight) && t > 0) next = s16(-t);
    if (next != t) {
      doredo::store_be16(field, u16(next));
      soundStartSE(36);
    }
    // A enters the digits at the tens cell, and just for a limit that is on.
    if (sideways == 0 && (pressed & kA) && t > 0) move_to(w, item == 2554 ? 2572 : 3636);
    if (sideways != 0 || (pressed & kA)) return;
  } else if (item == 2572 || item == 2573 || item == 3635 || item == 3636) {
    const bool battle = item == 2572 || item == 2573;
    u8* field = battle ? r->battleTimeLimit : r->commandTimeLimit;
    // The tens cell is the lower id for the battle limit (2572) but the higher one for the command
    // limit (3636).
    const s32 scale = item == 2572 || item == 3636 ? 10 : 1;
    const s16 t = s16(doredo::load_be16(field));
    if (t > 0 && (repeat & (kUp | kDown))) {
      const s32 v = t + ((repeat & kUp) ? scale : -scale);
      // Stopping at 1 keeps the sign meaning on or off: 5 with down on the tens would be -5 and is
      // stored as 1.
      doredo::store_be16(field, u16(clamp(v, 1, 99)));
    }
    if (pressed & (kA | kB)) move_to(w, battle ? 2554 : 2555);
    return;
  } else if (item == 2557) {
    if (repeat & kUp) {
      move_to(w, 2555);
      return;
    }
    if (repeat & kRight) return;
  }
  menuCursorNormal(w);
}

void fn_8006C018(WindowWork* w) {
  if (w == nullptr) return;
  const s32 item = menuGetCursorItemID(u32(w->id));
  const u16 pressed = windowGetKeyInfo()->pressedKeys;
  if ((pressed & kA) && item >= 2551 && item <= 2555) return;
  // B is held back on the digit cells, where the cursor callback uses it to return to the limit's
  // row.
  if ((pressed & (kA | kB)) && (item == 2572 || item == 2573 || item == 3635 || item == 3636)) return;
  menuButtonNormal(w);
}

s32 menuRuleItemListScroll(void) { return s_listScroll; }

// Rebuilds all eleven rows from the scroll position and the bytes at each call, so the cursor and
// button callbacks just change those and draw nothing.
void menuRuleItemListCtrl(WindowWork* w) {
  if (w == nullptr) return;
  if (w->phase == 0) {
    // Each showing of the list starts at its top.
    s_listScroll = 0;
    if (WinSprite* title = windowSearchItemID(w, 3660)) title->drawArg = 16970;
    winSetSequence(&w->menuSequence, kListOpening);
    s_listClosing = false;
  }
  // The flag lets the closing sequence start once, however many calls phase 3 lasts.
  if (w->phase == 3 && !s_listClosing) {
    winSetSequence(&w->menuSequence, kListClosing);
    s_listClosing = true;
  }
  const u8* bytes = w->params[0] != 0 ? kx_ptr<u8>(w->params[0]) : nullptr;
  for (s32 row = 0; row < kListRows; ++row) {
    const s32 place = s_listScroll + row;
    WinSprite* name = item(w, menu_bz_rule_list_items[row][0]);
    WinSprite* state = item(w, menu_bz_rule_list_items[row][1]);
    WinSprite* icon = item(w, menu_bz_rule_list_items[row][2]);
    WinSprite* marker = item(w, menu_bz_rule_list_items[row][3]);
    if (marker != nullptr) winSpriteSetDisp(marker, row == w->cursor.offset ? 1 : 0);
    // A row past the last place shows text 17382 with no state or icon.
    if (place >= BZ_RULE_ITEM_PLACES) {
      if (name != nullptr) name->drawArg = 17382;
      if (state != nullptr) state->drawArg = 0;
      if (icon != nullptr) winSpriteSetDisp(icon, 0);
      continue;
    }
    const u16 id = menuRuleGetRegulationItem(place);
    const void* data = id != 0 ? itemDataBiosGetPtr(id) : nullptr;
    const u32 text = data != nullptr ? itemDataBiosGetName(data) : 0;
    if (name != nullptr) name->drawArg = text != 0 ? text : 302;
    // A non-zero byte means the item is switched off, shown in red with its icon; without a byte
    // array each place shows as on.
    const bool off = bytes != nullptr && bytes[place] != 0;
    if (state != nullptr) {
      state->drawArg = off ? 15727 : 15720;
      state->color[0] = 0xFF;
      state->color[1] = state->color[2] = off ? 0 : 0xFF;
    }
    if (icon != nullptr) winSpriteSetDisp(icon, off ? 1 : 0);
  }
  if (WinSprite* up = item(w, 2624)) winSpriteSetDisp(up, s_listScroll > 0 ? 1 : 0);
  if (WinSprite* down = item(w, 2623)) winSpriteSetDisp(down, s_listScroll < kListLast ? 1 : 0);
}

void menuRuleItemListCursorCB(WindowWork* w) {
  if (w == nullptr) return;
  const u16 repeat = windowGetKeyInfo()->repeatKeys;
  const s32 row = w->cursor.offset;
  // The list scrolls when the cursor is already on an edge row. At either end of the list the key
  // is used up, so the cursor does not wrap.
  if ((repeat & kDown) && row == kListRows - 1) {
    if (s_listScroll < kListLast) s_listScroll += 1;
  } else if ((repeat & kUp) && row == 0) {
    if (s_listScroll > 0) s_listScroll -= 1;
  } else {
    menuCursorNormal(w);
  }
}

void menuRuleItemListButtonCB(WindowWork* w) {
  if (w == nullptr) return;
  const s32 place = s_listScroll + w->cursor.offset;
  // On a row past the last place, A is not a toggle and goes on to menuButtonNormal.
  if ((windowGetKeyInfo()->pressedKeys & kA) && place < BZ_RULE_ITEM_PLACES && w->params[0] != 0) {
    u8* bytes = kx_ptr<u8>(w->params[0]);
    bytes[place] = bytes[place] != 0 ? 0 : 1;
    return;
  }
  menuButtonNormal(w);
}

}  // extern "C"

// The item rule list takes its rows, keys and buttons from its menu record.
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 12, "180", menuRuleItemListCursorCB);
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 16, "180", menuRuleItemListButtonCB);
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 20, "180", menuRuleItemListCtrl);
// The two rule pages take their keys and buttons from theirs.
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 12, "192", fn_8006C164);
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 16, "192", fn_8006C0DC);
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 12, "193", fn_8006BB34);
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 16, "193", fn_8006C018);
