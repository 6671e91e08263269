// The item callbacks of the bag's small panels: the quantity menus' digits, markers and
// total, the action menu's rows and its layout that shrinks with fewer actions, and the
// level-up stat panel. They read the window's argument record and write their own sprite.
#include "menu/bag_panels.h"
#include "kx/data_decl.h"
#include "menu/menu_data.h"
#include "menu/bag_screen.h"
#include "menu/menu_draw.h"
#include "menu/window.h"
#include "menu_internal.h"
#include "msg/kx_msg_print.h"
#include "msg/msgctrl.h"

extern "C" {

// The layout rows come with the disc's program, in its order; a disc that does not give
// them leaves every row at zero, and the quantity menus with no digits.
MenuQuantityLayout menuQuantityLayouts[4];
s32 menuActionGlowItems[5];
s32 menuActionHighlightItems[5];
s32 menuActionLabelItems[5];
MenuVexlornPosEntry menuActionLayout[8];
s32 menuActionLayoutPending = 1;

}  // extern "C"

namespace {

constexpr s32 kWhite = -1;
constexpr s32 kGrey = 0x7F7F7FFF;
constexpr s32 kRow = 31;
constexpr s32 kMaxDigits = 10;

const MenuVexlornQuantityArgs* quantity_args(WindowWork* w) {
  return w != nullptr ? kx_ptr<const MenuVexlornQuantityArgs>(windowGetParam(w, 0)) : nullptr;
}

const MenuActionArgs* action_args(WindowWork* w) {
  return w != nullptr ? kx_ptr<const MenuActionArgs>(windowGetParam(w, 0)) : nullptr;
}

// The digits of the record's menu, or null; `count` gets their number.
const MenuQuantityDigit* digits_for(const MenuVexlornQuantityArgs* r, s32* count) {
  const MenuQuantityLayout* l = menuQuantityLayoutFind(r->menuId);
  const MenuQuantityDigit* d = l != nullptr ? kx_ptr<const MenuQuantityDigit>(l->digits) : nullptr;
  *count = d != nullptr ? l->count : 0;
  return d;
}

s32 power10(s32 n) {
  s32 p = 1;
  while (n-- > 0) p *= 10;
  return p;
}

// The row slot of a table item, -1 when the item is not in it.
s32 slot_of(const s32 (&table)[5], s16 itemId) {
  for (s32 i = 0; i < 5; ++i) {
    if (table[i] == itemId) return i;
  }
  return -1;
}

// The action rows sit at the bottom of the five slots.
s32 cursor_slot(const WindowWork* w, const MenuActionArgs* a) { return w->cursor.offset + 5 - a->count; }

void tint(WinSprite* sprite, const u8 (&color)[3]) {
  sprite->color[0] = color[0];
  sprite->color[1] = color[1];
  sprite->color[2] = color[2];
}

}  // namespace

extern "C" {

const MenuQuantityLayout* menuQuantityLayoutFind(s32 menuId) {
  for (const MenuQuantityLayout& l : menuQuantityLayouts) {
    if (l.menuId != menuId) continue;
    // A count beyond the ten digits of a 32-bit count is no layout the digits can follow.
    return l.count >= 1 && l.count <= kMaxDigits ? &l : nullptr;
  }
  return nullptr;
}

void menuPocket2PrintNumMenu(WindowWork* window, WinSprite* sprite) {
  const MenuVexlornQuantityArgs* r = quantity_args(window);
  if (r == nullptr || sprite == nullptr) return;
  s32 count = 0;
  const MenuQuantityDigit* d = digits_for(r, &count);
  for (s32 j = 0; j < count; ++j) {
    if (d[j].item != sprite->itemId) continue;
    msgctrlSetValue(52, u32((lbl_8047A2FC / power10(count - j - 1)) % 10));
    KXmsgPrintRight(0, 0, sprite->width, sprite->height, kWhite, 201);
    return;
  }
}

void fn_80014234(WindowWork* window, WinSprite* sprite) {
  const MenuVexlornQuantityArgs* r = quantity_args(window);
  if (r == nullptr || sprite == nullptr) return;
  s32 count = 0;
  const MenuQuantityDigit* d = digits_for(r, &count);
  for (s32 j = 0; j < count; ++j) {
    for (s32 marker : d[j].markers) {
      if (marker == sprite->itemId) sprite->color[3] = j == window->cursor.offset ? 255 : 0;
    }
  }
}

void menuPocket2PrintPrice(WindowWork* window, WinSprite* sprite) {
  const MenuVexlornQuantityArgs* r = quantity_args(window);
  if (r == nullptr || sprite == nullptr || r->price <= 0) return;
  msgctrlSetValue(80, u32(r->price * lbl_8047A2FC));
  KXmsgPrintRight(0, 0, sprite->width, sprite->height, kWhite, 337);
}

void fn_80014550(WindowWork* window, WinSprite* sprite) {
  const MenuVexlornQuantityArgs* r = quantity_args(window);
  if (r != nullptr && sprite != nullptr) tint(sprite, r->color);
}

void fn_80014AE4(WindowWork* window, WinSprite* sprite) {
  const MenuActionArgs* a = action_args(window);
  const s32 slot = sprite != nullptr ? slot_of(menuActionGlowItems, sprite->itemId) : -1;
  if (a == nullptr || slot < 0) return;
  sprite->color[3] = slot == cursor_slot(window, a) ? u8(s32((1.0f - lbl_8047A2C0) * 255.0f)) : 0;
}

void fn_80014BA0(WindowWork* window, WinSprite* sprite) {
  const MenuActionArgs* a = action_args(window);
  const s32 slot = sprite != nullptr ? slot_of(menuActionHighlightItems, sprite->itemId) : -1;
  if (a == nullptr || slot < 0) return;
  sprite->color[3] = slot == cursor_slot(window, a) ? 255 : 0;
}

void fn_80014C38(WindowWork* window, WinSprite* sprite) {
  const MenuActionArgs* a = action_args(window);
  const s32 slot = sprite != nullptr ? slot_of(menuActionLabelItems, sprite->itemId) : -1;
  if (a == nullptr || slot < 0) return;
  const s32 k = slot - (5 - a->count);
  const SummaryMenuItem* items = kx_ptr<const SummaryMenuItem>(a->items);
  if (items == nullptr || k < 0 || k >= a->count) return;
  KXmsgPrintColor(0, 0, (items[k].flags & 1) != 0 ? kGrey : kWhite, items[k].id);
}

void fn_80014D1C(WindowWork* window, WinSprite* sprite) {
  const MenuActionArgs* a = action_args(window);
  if (a == nullptr || sprite == nullptr) return;
  if (sprite->itemId != 547) tint(sprite, a->color);
  if (a->count > 4) return;
  const s32 missing = 5 - a->count;
  for (const MenuVexlornPosEntry& e : menuActionLayout) {
    if (e.itemId != sprite->itemId) continue;
    sprite->y = s16(e.y + missing * kRow);
    if (e.shrinks != 0) sprite->height = s16(e.height - missing * kRow);
    return;
  }
}

void menuPanelCtrlLvUp(WindowWork* window) {
  if (window == nullptr) return;
  if (window->phase == 0) {
    if (window->phaseFrame == 0 || winSeqIsCheck(window->id, 42) != 0) {
      winSeqSetMenu(window->id, 38);
      window->phaseFrame = 1;
    }
  } else if (window->phase == 3 && window->phaseFrame == 0) {
    winSeqSetMenu(window->id, 42);
    window->phaseFrame = 1;
  }
}

void fn_8001329C(WindowWork* window, WinSprite* sprite) {
  if (window == nullptr || sprite == nullptr) return;
  const u8 alpha = window->color[3];
  if (sprite->itemId == 146) {
    if (window->id == 263) {
      fn_8001E644(0, 0, sprite->width, sprite->height, alpha);
    } else {
      msgWinDrawBackground(0, 0, sprite->width, sprite->height, alpha, 1);
    }
    return;
  }
  const s32 stat = sprite->itemId - 147;
  const MenuLevelUpStats* r = kx_ptr<const MenuLevelUpStats>(windowGetParam(window, 0));
  if (r == nullptr || stat < 0 || stat >= 6) return;
  const s32 white = s32(0xFFFFFF00u | alpha);
  if (r->gains != 0) KXmsgPrintRight(0, 0, s16(sprite->width - 32), sprite->height, white, 416);
  msgctrlSetValue(52, u32(s32(r->stats[stat])));
  KXmsgPrintRight(0, 0, sprite->width, sprite->height, white, 201);
}

}  // extern "C"

// The level-up panels of the battle and the field slide through one per-frame function.
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 20, "81 263", menuPanelCtrlLvUp);

// The level-up panel's background and stat items name their drawing.
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "146-152", fn_8001329C);

// The quantity menus' items are known by their order only: the digits, the digit markers,
// the total price and the tinted parts, each kind drawn by one handler, along each menu's
// chain; the markers' and the tint's handlers have console addresses, which the chain's
// second and fourth handler must be.
VASK_DATA_BIND_CHAIN(kx_gamedata_menu_item, 28, 20, kx_gamedata_menu_data, "91-94", 1, menuPocket2PrintNumMenu);
VASK_DATA_BIND_CHAIN(kx_gamedata_menu_item, 28, 20, kx_gamedata_menu_data, "91-94", 2, fn_80014234);
VASK_DATA_BIND_CHAIN(kx_gamedata_menu_item, 28, 20, kx_gamedata_menu_data, "91-94", 3, menuPocket2PrintPrice);
VASK_DATA_BIND_CHAIN(kx_gamedata_menu_item, 28, 20, kx_gamedata_menu_data, "91-94", 4, fn_80014550);

// Item 547 of the action panel, the one layout item that keeps its own colour, names the
// layout's drawing.
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "547", fn_80014D1C);

// The action menu's row items, one list of five item ids for each of its three row
// callbacks: each lies where its callback forms its address, in the machine's order.
VASK_DATA_SWAPPED(menuActionGlowItems, 0, 20, 4);
VASK_DATA_AT_CODE(menuActionGlowItems, fn_80014AE4, "address", 0);
VASK_DATA_SWAPPED(menuActionHighlightItems, 0, 20, 4);
VASK_DATA_AT_CODE(menuActionHighlightItems, fn_80014BA0, "address", 0);
VASK_DATA_SWAPPED(menuActionLabelItems, 0, 20, 4);
VASK_DATA_AT_CODE(menuActionLabelItems, fn_80014C38, "address", 0);

// Read by the code through its address, placed by no declaration yet: it stays zero,
// and the build's report names it.
// The action panel's layout lies at the one address of the game data its layout handler
// forms: eight entries of item id, resting y and height (16 bits each on the disc, filled in
// from the item records on first use) and the shrink flag, in the machine's order.
VASK_DATA_RECORDS(menuActionLayout, 0, 12, 16, 8, "0:4 4>4:2 6>8:2 8>12:4");
VASK_DATA_AT_CODE(menuActionLayout, fn_80014D1C, "data", 0);

// The quantity menus' layout rows (menu id, the address of its digits, their number) lie
// where the digit markers' drawing forms their address, each row a menu of 91-94 of two or
// three digits; each row's digits, three item ids apiece, as many as the row's own count,
// come with them.
VASK_DATA_RECORDS(menuQuantityLayouts, 0, 12, 12, 4, "0:4 8:4");
VASK_DATA_SLOTS(menuQuantityLayouts, 12, 12, "4:data");
VASK_DATA_AT_CODE(menuQuantityLayouts, fn_80014234, "data", 0);
VASK_DATA_VALUES(menuQuantityLayouts, "0:4=91..94 8:4=2..3");
VASK_DATA_REACH(menuQuantityLayouts, 4, "counted:8", 12);
