// The shop's windows' items. The list: the cursor sprites, rotating icon and running
// lights that follow the cursor row, the rows with names and prices, the arrows, tints,
// balance, description, owned count and coupon rank. The quantity window: its colour, the
// marks of the digit being edited, the two digits and the total price.
#include <math.h>
#include "kx/data_decl.h"

#include "menu/menu_data.h"
#include "menu/menu_draw.h"
#include "menu/shop_menu.h"
#include "menu/window.h"
#include "menu_internal.h"
#include "kx/kx_sprite.h"
#include "msg/kx_msg_print.h"
#include "msg/msgctrl.h"
#include "records/item_data.h"
#include "records/savedata.h"

extern "C" {

ShopQuantityDigit shopQuantityDigits[2];
ShopListLayoutEntry shopListLayout[5];
s32 shopListLayoutPending = 1;
ShopRankTable shopRankTable;
u8 shopModeColors[3 * SHOP_LIST_MODES];

}  // extern "C"

namespace {

constexpr s32 kRow = 31;
constexpr f32 kPi = 3.14159265358979f;

const ShopQuantityArgs* args_of(WindowWork* w) {
  return w != nullptr ? kx_ptr<const ShopQuantityArgs>(windowGetParam(w, 0)) : nullptr;
}

s32 count_of(const ShopQuantityArgs* a) {
  const s32* n = kx_ptr<const s32>(a->quantity);
  return n != nullptr ? *n : 0;
}

const ShopListMenu* list_of(WindowWork* w) {
  return w != nullptr ? kx_ptr<const ShopListMenu>(windowGetParam(w, 0)) : nullptr;
}

u16 item_at(const ShopListMenu* m, s32 row) {
  if (row < 0 || row >= m->count || m->list == 0) return 0;
  return doredo::load_be16(kx_ptr<const u8>(m->list) + 2 * row);
}

bool money_shop(const ShopListMenu* m) { return m->mode <= 1; }
bool only_looked_at(const ShopListMenu* m) { return m->flag != 0; }
bool chosen() { return shopSelection != 0; }

void* hero() { return savedataBiosGetHeroPtr(savedataBiosGetNowSavedataPtr()); }

s32 width_of(u32 key) { return s32(KXmsgGetRect(key) >> 16); }

// The cursor-bound items' resting heights, read once from their item records.
const ShopListLayoutEntry* layout_of(s16 itemId) {
  if (shopListLayoutPending != 0) {
    for (ShopListLayoutEntry& e : shopListLayout) {
      if (const u8* item = menuItemBiosGetPtr(e.item)) e.y = menu::item_y(item);
    }
    shopListLayoutPending = 0;
  }
  for (const ShopListLayoutEntry& e : shopListLayout) {
    if (e.item != 0 && e.item == itemId) return &e;
  }
  return nullptr;
}

// A cursor-bound item follows the cursor row, gliding with the scroll while only the
// cursor moves; false for an item the layout does not list.
bool follow_cursor(const WindowWork* w, WinSprite* sprite) {
  const ShopListLayoutEntry* e = layout_of(sprite->itemId);
  if (e == nullptr) return false;
  sprite->y = s16(e->y + kRow * w->cursor.offset + (shopScrollFlag == 0 ? s32(shopScroll) : 0));
  return true;
}

void tint_by_mode(const ShopListMenu* m, WinSprite* sprite) {
  if (const u8* c = kx_ptr<const u8>(shop_colors)) {
    sprite->color[0] = c[3 * m->mode];
    sprite->color[1] = c[3 * m->mode + 1];
    sprite->color[2] = c[3 * m->mode + 2];
  }
  sprite->color[3] = 255;
}

u8 blink_alpha() { return u8(s32((1.0f - shopBlinkPhase) * 255.0f)); }

// How many of the item the bag holds over all slots of its pocket.
u32 owned(u16 item) {
  u16 n = 0, max = 0;
  u8 sort = 0, force = 0;
  const ItemBiosData* slots =
      heroItemGetItemKindToItemAryPtr(hero(), itemDataBiosGetKind(itemDataBiosGetPtr(item)), &n, &max, &sort, &force);
  u32 total = 0;
  for (u16 i = 0; slots != nullptr && i < n; ++i) {
    if (itemBiosGetItemDataId(&slots[i]) == item) total += itemBiosGetNum(&slots[i]);
  }
  return total;
}

// The coupon counters' inventory (kinds 2 and 3), null for the others.
ShopInventory* inventory_of(const ShopListMenu* m) { return m->mode == 3 ? kx_ptr<ShopInventory>(m->work) : nullptr; }

}  // namespace

extern "C" {

void fn_8002BCE8(WindowWork* window, WinSprite* sprite) {
  if (window == nullptr || sprite == nullptr) return;
  follow_cursor(window, sprite);
  sprite->color[3] = chosen() ? 255 : 114;
}

void menuShopDrawMarqueeDot(WindowWork* window, WinSprite* sprite, u32 spriteId, u8 alpha, f32 t) {
  menuDrawMarqueeDot(window, sprite, t, u16(spriteId), alpha);
}

void menuShopDrawMarqueeFrame(WindowWork* window, WinSprite* sprite) {
  if (window == nullptr || sprite == nullptr || chosen()) return;
  if (follow_cursor(window, sprite)) sprite->color[3] = 114;
  fn_800FE6D0(s16(window->x + sprite->x), s16(window->y + sprite->y));
  menuDrawMarqueeTrails(window, sprite, shopMarqueePhase, [](WindowWork* w, WinSprite* s, f32 t, u8 alpha) {
    menuShopDrawMarqueeDot(w, s, 209, alpha, t);
  });
}

void menuShopDrawListText(WindowWork* window, WinSprite* sprite) {
  const ShopListMenu* m = list_of(window);
  if (m == nullptr || sprite == nullptr) return;
  const u8* area = menuItemBiosGetPtr(669);
  const u8* own = menuItemBiosGetPtr(sprite->itemId);
  if (area != nullptr && own != nullptr) {
    fn_800FE38C(menu::item_x(area) - menu::item_x(own), menu::item_y(area) - menu::item_y(own), menu::item_w(area),
                menu::item_h(area));
  }
  msgctrlSetValue(80, 9999);
  const s32 labelX = sprite->width - width_of(335) - width_of(219);
  s32 row = window->cursor.base, top = 0, limit = 10;
  if (shopScroll != 0.0f && shopScrollFlag != 0) {
    limit = 11;
    if (shopScroll < 0.0f) {
      --row;
      top = -kRow - s32(shopScroll);
    } else {
      top = -s32(shopScroll);
    }
  }
  s32 drawn = 0;
  for (; row < m->count && drawn < limit; ++row, ++drawn) {
    if (row < 0) continue;
    const s32 y = top + kRow * drawn;
    const void* record = itemDataBiosGetPtr(item_at(m, row));
    if (const u32 name = itemDataBiosGetName(record)) KXmsgPrintColor(0, y, -1, name);
    if (money_shop(m)) {
      KXmsgPrintColor(labelX, y, -1, 335);
      msgctrlSetValue(80, itemDataBiosGetPrice(record));
      KXmsgPrintRight(0, y, sprite->width, s16(kRow), -1, 219);
    } else {
      msgctrlSetValue(80, itemDataBiosGetCoupon(record));
      KXmsgPrintRight(0, y, sprite->width, s16(kRow), -1, 339);
    }
  }
  if (drawn < limit) KXmsgPrintColor(0, top + kRow * drawn, -1, only_looked_at(m) ? 11079 : 11052);
  fn_800FE35C();
}

void fn_8002AB00(WindowWork* window, WinSprite* sprite) {
  const ShopListMenu* m = list_of(window);
  if (m != nullptr && sprite != nullptr) tint_by_mode(m, sprite);
}

void fn_8002B0BC(WindowWork* window, WinSprite* sprite) {
  const ShopListMenu* m = list_of(window);
  if (m == nullptr || sprite == nullptr) return;
  const bool hidden = window->cursor.base + 10 >= m->count + 1 || chosen();
  sprite->color[3] = hidden ? 0 : blink_alpha();
}

void fn_8002B134(WindowWork* window, WinSprite* sprite) {
  if (window == nullptr || sprite == nullptr) return;
  sprite->color[3] = window->cursor.base <= 0 || chosen() ? 0 : blink_alpha();
}

void fn_8002B40C(WindowWork* window, WinSprite* sprite) {
  if (window == nullptr || sprite == nullptr) return;
  follow_cursor(window, sprite);
  f32 a = f32(s32(shopScroll) + kRow * (window->cursor.base + window->cursor.offset)) * 0.050670855f;
  a -= 2.0f * kPi * floorf((a + kPi) / (2.0f * kPi));
  sprite->rotation = a;
}

void fn_8002AE44(WindowWork* window, WinSprite* sprite) {
  const ShopListMenu* m = list_of(window);
  if (m != nullptr && sprite != nullptr && only_looked_at(m)) sprite->color[3] = 0;
}

void menuShopDrawMoneyText(WindowWork* window, WinSprite* sprite) {
  const ShopListMenu* m = list_of(window);
  if (m == nullptr || sprite == nullptr || only_looked_at(m)) return;
  if (money_shop(m)) {
    msgctrlSetValue(80, heroGetStatus(hero(), 12, 0));
    KXmsgPrintColor(sprite->width - width_of(337), 0, -1, 337);
    return;
  }
  u32 coupons = heroGetStatus(hero(), 13, 0);
  if (ShopInventory* inventory = inventory_of(m)) {
    shopApplyDebugCoupons(inventory);
    coupons = u32(inventory->currency);
  }
  msgctrlSetValue(80, coupons);
  KXmsgPrintColor(sprite->width + 6 - width_of(339), 0, -1, 339);
}

void fn_8002B088(WindowWork*, WinSprite*) { KXmsgPrintColor(0, 0, -1, shopDocId); }

void fn_8002AE68(WindowWork* window, WinSprite* sprite) {
  const ShopListMenu* m = list_of(window);
  if (m != nullptr && sprite != nullptr) sprite->color[3] = money_shop(m) ? 204 : 0;
}

void fn_8002AE9C(WindowWork* window, WinSprite* sprite) {
  const ShopListMenu* m = list_of(window);
  if (m == nullptr || sprite == nullptr) return;
  if (money_shop(m)) {
    tint_by_mode(m, sprite);
  } else {
    sprite->color[3] = 0;
  }
}

void fn_8002AEF8(WindowWork* window, WinSprite*) {
  const ShopListMenu* m = list_of(window);
  if (m == nullptr || !money_shop(m)) return;
  const u16 item = item_at(m, window->cursor.base + window->cursor.offset);
  if (item == 0) return;
  msgctrlSetValue(45, item);
  msgctrlSetValue(52, owned(item));
  KXmsgPrintColor(0, 0, -1, 11055);
}

void fn_8002B03C(WindowWork* window, WinSprite*) {
  const ShopListMenu* m = list_of(window);
  if (m != nullptr && money_shop(m)) KXmsgPrintColor(0, 0, -1, 11054);
}

void fn_8002AB40(WindowWork* window, WinSprite* sprite) {
  const ShopListMenu* m = list_of(window);
  if (m == nullptr || sprite == nullptr) return;
  if (only_looked_at(m) || money_shop(m)) {
    sprite->color[3] = 0;
    return;
  }
  const ShopInventory* inventory = inventory_of(m);
  const u32 value = inventory != nullptr ? u32(inventory->secondCounter) : heroGetStatus(hero(), 14, 0);
  const u32 count = shopRankTable.count < 8 ? shopRankTable.count : 8;
  s32 rank = -1;
  for (u32 i = 0; i < count; ++i) {
    if (value >= shopRankTable.thresholds[i]) rank = s32(i);
  }
  rank = rank < 0 ? 0 : rank > 3 ? 3 : rank;
  for (s32 i = 0; i < 4; ++i) {
    if (shopRankTable.icons[i] == sprite->itemId) sprite->color[3] = i == rank ? 255 : 0;
  }
}

}  // extern "C"

extern "C" {

void fn_8002A3D4(WindowWork* window, WinSprite* sprite) {
  const ShopQuantityArgs* a = args_of(window);
  if (a == nullptr || sprite == nullptr) return;
  sprite->color[0] = a->color[0];
  sprite->color[1] = a->color[1];
  sprite->color[2] = a->color[2];
  sprite->color[3] = 255;
}

void fn_8002A5B0(WindowWork* window, WinSprite* sprite) {
  if (window == nullptr || sprite == nullptr) return;
  for (s32 digit = 0; digit < 2; ++digit) {
    for (s32 marker : shopQuantityDigits[digit].markers) {
      if (marker == sprite->itemId) sprite->color[3] = digit == window->cursor.offset ? 255 : 0;
    }
  }
}

void menuShopNumDrawPriceText(WindowWork* window, WinSprite* sprite) {
  const ShopQuantityArgs* a = args_of(window);
  if (a == nullptr || sprite == nullptr) return;
  msgctrlSetValue(80, u32(count_of(a) * a->price));
  KXmsgPrintRight(0, 0, sprite->width, sprite->height, -1, a->coupons != 0 ? 339 : 337);
}

void menuShopNumDrawBuyNum(WindowWork* window, WinSprite* sprite) {
  const ShopQuantityArgs* a = args_of(window);
  if (a == nullptr || sprite == nullptr) return;
  const s32 n = count_of(a);
  s32 digit = -1;
  if (sprite->itemId == shopQuantityDigits[0].item) digit = (n / 10) % 10;
  if (sprite->itemId == shopQuantityDigits[1].item) digit = n % 10;
  if (digit < 0) return;
  msgctrlSetValue(52, u32(digit));
  KXmsgPrintRight(0, 0, sprite->width, sprite->height, -1, 201);
}

}  // extern "C"

// The list's and the quantity window's items name their drawing.
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "642-644", fn_8002BCE8);
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "645", menuShopDrawMarqueeFrame);
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "646", menuShopDrawListText);
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "647-652 660-667", fn_8002AB00);
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "653", fn_8002B0BC);
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "654", fn_8002B134);
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "655", fn_8002B40C);
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "656-657", fn_8002AE44);
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "658", menuShopDrawMoneyText);
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "668", fn_8002B088);
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "670", fn_8002AE68);
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "671-678", fn_8002AE9C);
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "679", fn_8002AEF8);
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "680", fn_8002B03C);
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "681-684", fn_8002AB40);
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "687-690", fn_8002A3D4);
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "691-694", fn_8002A5B0);
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "695", menuShopNumDrawPriceText);
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "696-697", menuShopNumDrawBuyNum);
// The quantity window's two digits, each its item and its two markers, lie where the
// markers' drawing forms their address.
VASK_DATA_RECORDS(shopQuantityDigits, 0, 12, 12, 2, "0:4 4:4 8:4");
VASK_DATA_AT_CODE(shopQuantityDigits, fn_8002A5B0, "address", 0);

// The coupon rank's thresholds and icons lie where the rank icon's drawing forms their
// address, the one table it reads: the count, eight thresholds and the four icon items,
// words turned into the machine's order.
VASK_DATA_SWAPPED(shopRankTable, 0, 52, 4);
VASK_DATA_AT_CODE(shopRankTable, fn_8002AB40, "address", 0);

// The colours by list mode lie where the list's tint forms their address, the one table
// it reads (the list itself comes through the window): three bytes for each of the five
// visit kinds, kept as stored.
VASK_DATA_PLAIN(shopModeColors, 0, 15);
VASK_DATA_AT_CODE(shopModeColors, fn_8002AB00, "address", 0);

// Read by the code through its address, placed by no declaration yet: it stays zero,
// and the build's report names it.
// The list's cursor-bound items lie at the one address of the game data the row highlight
// forms as it follows the cursor: five entries of item id and resting y (filled in from the
// item records on first use), in the machine's order.
VASK_DATA_RECORDS(shopListLayout, 0, 8, 8, 5, "0:4 4:2");
VASK_DATA_AT_CODE(shopListLayout, fn_8002BCE8, "data", 0);
