// The scent list that the scent case opens (menu 95): up to three scents the hero holds and
// a cancel row, its frame moved down and shrunk by a row per missing scent, the rows with
// each scent's count and its pocket's limit, and the cursor row's frame and blinking
// highlight.
#include "menu/bag_menu.h"
#include "menu/menu_data.h"
#include "kx/data_decl.h"

#include "msg/kx_msg_engine.h"
#include "menu/bag_screen.h"
#include "menu/menu.h"
#include "menu/window.h"
#include "menu_internal.h"
#include "msg/kx_msg_print.h"
#include "records/item_data.h"
#include "records/item_pocket.h"
#include "records/savedata.h"
#include "vask/bridge/hooks.h"

extern "C" {

MenuVexlornSlotPos menuScentLayout[6];
s32 menuScentLayoutPending = 1;
f32 menuScentBlink = 0.0f;

}  // extern "C"

namespace {

constexpr u32 kScentList = 95;
constexpr s32 kWhite = -1;
constexpr s32 kRowHeight = 31;
constexpr s32 kCountEnd = 195;  // where a scent row's count ends

void* hero() { return kx_ptr<void>(lbl_8047A2F8); }

const MenuScentListArgs* args_of(WindowWork* w) {
  return w != nullptr ? kx_ptr<const MenuScentListArgs>(windowGetParam(w, 0)) : nullptr;
}

// The list row one of a column of four items shows: the column's `bottom` item (ids `step`
// apart going up) shows the last row. False for an item outside the column; the row is
// negative for an item above the first row.
bool row_of(s16 itemId, s16 bottom, s32 step, s32 rows, s32* row) {
  const s32 k = itemId - bottom;
  if (k < 0 || k % step != 0 || k / step > 3) return false;
  *row = rows - 1 - k / step;
  return true;
}

s32 cursor_row(const WindowWork* w) { return w->cursor.base + w->cursor.offset; }

void take_color(WinSprite* sprite, u32 color) {
  sprite->color[0] = u8(color >> 24);
  sprite->color[1] = u8(color >> 16);
  sprite->color[2] = u8(color >> 8);
  sprite->color[3] = u8(color);
}

s32 width_of(u32 key) { return s32(KXmsgGetRect(key) >> 16); }

// The frame's resting places come from the item records, once.
void read_layout() {
  if (menuScentLayoutPending == 0) return;
  for (MenuVexlornSlotPos& e : menuScentLayout) {
    if (const u8* item = menuItemBiosGetPtr(e.id)) {
      e.x = menu::item_y(item);
      e.y = menu::item_h(item);
    }
  }
  menuScentLayoutPending = 0;
}

}  // namespace

extern "C" {

u16 fn_80019754(u32 color) {
  read_layout();
  MenuScentListArgs list{color, {0, 0, 0, 0}, 0};
  s32 found = 0;
  for (u32 id = 0; id < item_data_id_number && id < 0x10000 && found < 3; ++id) {
    const void* r = itemDataBiosGetPtr(u16(id));
    if (r != nullptr && itemDataBiosGetKind(r) == 6 && heroItemCheckHaveItemDataId(hero(), u16(id)) != 0) {
      list.items[found++] = u16(id);
    }
  }
  list.rows = found + 1;
  u32 start = 0;
  u32* cursor = nullptr;
  if (VaskHook_ScentListOpen != nullptr) {
    const s32 r = VaskHook_ScentListOpen(list.items, found);
    if (r >= 0 && r < found) {
      start = u32(r);
      cursor = &start;
    }
  }
  const s32 choice = s32(menuOpenCustom(kScentList, u32(winSysWork.activeID), cursor, 0, 1, 1, menu::addr(&list)));
  menuClose(kScentList);
  menuCloseSync(kScentList, 1);
  return choice >= 0 && choice < list.rows ? list.items[choice] : 0;
}

void fn_80019680(WindowWork* w) {
  if (w == nullptr) return;
  if (w->phase == 0 && w->phaseFrame == 0) {
    winSeqSetMenu(kScentList, 102);
    menuScentBlink = 0.0f;
    w->phaseFrame = 1;
  } else if (w->phase == 2) {
    menuScentBlink += 0.033333335f;
    if (menuScentBlink > 1.0f) menuScentBlink = 0.0f;
  } else if (w->phase == 3 && w->phaseFrame == 0) {
    winSeqSetMenu(kScentList, 106);
    w->phaseFrame = 1;
  }
}

void fn_800195E0(WindowWork* w) {
  const MenuScentListArgs* a = args_of(w);
  if (a == nullptr || a->rows <= 0) return;
  const u16 keys = winSysWork.keyInfo.repeatKeys;
  const s32 row = cursor_row(w);
  s32 to = row;
  if (keys & MENU_KEY_DOWN) {
    to = row + 1 > a->rows - 1 ? a->rows - 1 : row + 1;
  } else if (keys & MENU_KEY_UP) {
    to = row - 1 < 0 ? 0 : row - 1;
  }
  w->cursor.offset = s8(to - w->cursor.base);
}

void fn_800194E4(WindowWork* w, WinSprite* sprite) {
  const MenuScentListArgs* a = args_of(w);
  if (a == nullptr || sprite == nullptr) return;
  if (sprite->itemId != 620) take_color(sprite, a->color);
  if (a->rows > 3) return;
  const s32 shift = 124 - kRowHeight * a->rows;
  for (const MenuVexlornSlotPos& e : menuScentLayout) {
    if (e.id != sprite->itemId) continue;
    sprite->y = s16(e.x + shift);
    if (e.shift != 0) sprite->height = s16(e.y - shift);
    return;
  }
}

void fn_800194D0(WindowWork* w, WinSprite* sprite) {
  const MenuScentListArgs* a = args_of(w);
  if (a != nullptr && sprite != nullptr) take_color(sprite, a->color);
}

void fn_800192A8(WindowWork* w, WinSprite* sprite) {
  const MenuScentListArgs* a = args_of(w);
  s32 row = 0;
  if (a == nullptr || sprite == nullptr || !row_of(sprite->itemId, 629, 1, a->rows, &row) || row < 0) return;
  if (row >= a->rows - 1 || row >= 3) {
    KXmsgPrintColor(0, 0, kWhite, 308);
    return;
  }
  const u16 scent = a->items[row];
  const void* record = itemDataBiosGetPtr(scent);
  KXmsgPrintColor(0, 0, kWhite, itemDataBiosGetName(record));
  u16 count = 0, maximum = 0;
  const ItemBiosData* slots =
      heroItemGetItemKindToItemAryPtr(hero(), u8(itemDataBiosGetKind(record)), &count, &maximum, nullptr, nullptr);
  u32 total = 0;
  for (u16 i = 0; slots != nullptr && i < count; ++i) {
    if (fn_801429E8(&slots[i]) != 0 && itemBiosGetItemDataId(&slots[i]) == scent) total += itemBiosGetNum(&slots[i]);
  }
  // The pocket's limit stands right before the count, which ends at kCountEnd.
  msgctrlSetValue(52, total);
  const s32 countAt = kCountEnd - width_of(202);
  msgctrlSetValue(52, maximum);
  KXmsgPrintColor(countAt - width_of(302), 0, kWhite, 302);
  msgctrlSetValue(52, total);
  KXmsgPrintColor(countAt, 0, kWhite, 202);
}

void fn_80019204(WindowWork* w, WinSprite* sprite) {
  const MenuScentListArgs* a = args_of(w);
  s32 row = 0;
  if (a == nullptr || sprite == nullptr || !row_of(sprite->itemId, 633, 2, a->rows, &row)) return;
  winSpriteSetDisp(sprite, row == cursor_row(w) ? 1 : 0);
}

void fn_80019118(WindowWork* w, WinSprite* sprite) {
  const MenuScentListArgs* a = args_of(w);
  s32 row = 0;
  if (a == nullptr || sprite == nullptr || !row_of(sprite->itemId, 634, 2, a->rows, &row)) return;
  if (row != cursor_row(w)) {
    winSpriteSetDisp(sprite, 0);
    return;
  }
  winSpriteSetDisp(sprite, 1);
  sprite->color[3] = u8(s32((1.0f - menuScentBlink) * 255.0f));
}

}  // extern "C"

// The scent list (menu 95) and its items name their handlers.
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 12, "95", fn_800195E0);
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 20, "95", fn_80019680);
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "620 624-628", fn_800194E4);
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "621-623", fn_800194D0);
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "629-632", fn_800192A8);
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "633 635 637 639", fn_80019204);
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "634 636 638 640", fn_80019118);

// Read by the code through its address, placed by no declaration yet: it stays zero,
// and the build's report names it.
// The scent list's layout (items 620 and 624 to 628) lies at the one address of the game
// data its layout handler forms: six entries of item id, the two places the list fills in
// from the item records on first use, and the shrink flag, in the machine's order.
VASK_DATA_RECORDS(menuScentLayout, 0, 12, 12, 6, "0:4 4:2 6:2 8:4");
VASK_DATA_AT_CODE(menuScentLayout, fn_800194E4, "data", 0);
