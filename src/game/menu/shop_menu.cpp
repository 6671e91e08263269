// A shop visit by its kind: the money shop's buy and sell, the counter, and the coupon
// counters with their purchases kept for a closing save or a handheld transfer. Money and
// coupons pay only for what the bag or the box actually took.
#include "menu/shop_menu.h"
#include "kx/data_decl.h"

#include <stdarg.h>
#include <string.h>

#include "field/floor.h"
#include "game/debug_tools.h"
#include "kx/kx_gfx.h"
#include "kx/kx_mem.h"
#include "msg/kx_msg_engine.h"
#include "kx/kx_sound.h"
#include "kx/kx_thread.h"
#include "link/link.h"
#include "menu/bag_menu.h"
#include "menu/bag_panels.h"
#include "menu/bag_screen.h"
#include "menu/menu.h"
#include "menu/menu_sub.h"
#include "menu/win_msg.h"
#include "menu/window.h"
#include "menu_internal.h"
#include "records/card_task.h"
#include "records/flags.h"
#include "records/item_data.h"
#include "records/mail_memo.h"
#include "records/pcbox.h"
#include "records/savedata.h"

extern "C" {

u32 shop_map_data = 0;
u32 shop_item_list = 0;
u32 shop_money_messages = 0;
u32 shop_coupon_messages = 0;
u32 shop_colors = 0;
u8 shopMapTable[4 * SHOP_MAP_ROWS];
u8 shopItemListTable[2 * SHOP_ITEM_LIST_ROWS];
u8 shopMoneyMessageTable[60 * SHOP_MONEY_MESSAGE_ROWS];
u8 shopCouponMessageTable[76 * SHOP_COUPON_MESSAGE_ROWS];
u32 shop_map_rows = 0, shop_item_list_rows = 0, shop_money_message_rows = 0, shop_coupon_message_rows = 0;
ShopTravelState shopTravelState;

}  // extern "C"

namespace {

constexpr u32 kPcStorageSize = 29080;
constexpr u32 kList = 96, kQuantity = 97;

void* hero() { return savedataBiosGetHeroPtr(savedataBiosGetNowSavedataPtr()); }

// The disc gives no count of shops, of list entries or of message records: the build reads
// each table up to the next object it places, and an id past those rows is none.
const ShopMapEntry* entry(s32 shop) {
  const ShopMapEntry* t = kx_ptr<const ShopMapEntry>(shop_map_data);
  return t != nullptr && shop >= 0 && u32(shop) < shop_map_rows ? &t[shop] : nullptr;
}

const u8* list_of(s32 shop) {
  const ShopMapEntry* e = entry(shop);
  const u8* base = kx_ptr<const u8>(shop_item_list);
  if (e == nullptr || base == nullptr || doredo::load_be16(&e->itemList) >= shop_item_list_rows) return nullptr;
  return base + 2u * doredo::load_be16(&e->itemList);
}

// A list runs to its zero entry, and no further than the rows the disc holds.
s32 list_count(const u8* list) {
  if (list == nullptr) return 0;
  const u8* base = kx_ptr<const u8>(shop_item_list);
  const u32 room = base != nullptr && list >= base ? shop_item_list_rows - u32(list - base) / 2 : 0;
  s32 n = 0;
  while (u32(n) < room && n < 1000 && doredo::load_be16(list + 2 * n) != 0) ++n;
  return n;
}

// The message id of a kind of the shop's money (coupon = false) or coupon record, and its
// talk sound.
u32 shop_message(s32 shop, bool coupon, u32 kind, u8* talk) {
  const ShopMapEntry* e = entry(shop);
  const u32 table = coupon ? shop_coupon_messages : shop_money_messages;
  const u32 size = coupon ? 76 : 60, kinds = coupon ? 18 : 14;
  const u32 rows = coupon ? shop_coupon_message_rows : shop_money_message_rows;
  if (e == nullptr || table == 0 || kind >= kinds || e->name >= rows) return 0;
  const u8* r = kx_ptr<const u8>(table) + size * e->name;
  if (talk != nullptr) *talk = r[0];
  return doredo::load_be32(r + 4 + 4 * kind);
}

// The value slots of a shop message: the first value goes to `slot`, then the arguments
// alternate slot, value; a negative argument ends the list.
void shop_msg_values(s32 slot, va_list args) {
  while (slot >= 0) {
    const s32 value = va_arg(args, s32);
    if (value < 0) return;
    msgctrlSetValue(u32(slot), u32(value));
    slot = va_arg(args, s32);
  }
}

// A message of a shop's money or coupon record with its value slots set first.
u32 shop_message_with(s32 shop, bool coupon, s32 kind, u8* talk, s32 slot, va_list args) {
  shop_msg_values(slot, args);
  return shop_message(shop, coupon, u32(kind), talk);
}

// The same shown in a type-2 window with the talk sound, waited for and closed.
void shop_say(s32 shop, bool coupon, s32 kind, s32 slot, va_list args) {
  u8 talk = 0;
  const u32 key = shop_message_with(shop, coupon, kind, &talk, slot, args);
  winMsgOpenWithSE(2, key, 1, 0, talk);
  winMsgClose(1);
}

// Shows a shop message in its window with the talk sound and waits; it stays open. The
// sound is read through a pointer so that it is taken after the message id was looked up.
void show(u32 key, const u8* talk) { winMsgOpenWithSE(2, key, 1, 0, *talk); }

// A shop question with the yes/no menu, closed afterwards: true for yes.
bool ask(u32 key, const u8* talk) {
  show(key, talk);
  const s32 answer = menuSubOpenYesNo(0, -1, -1, 0);
  winMsgClose(1);
  return answer == 0;
}

ShopListMenu g_list;

s32 open_list(s32 shop, u8 mode, u8 flag, ShopInventory* inventory) {
  const u8* list = list_of(shop);
  g_list = ShopListMenu{};
  g_list.selection = menu::addr(&shopSelection);
  g_list.list = list != nullptr ? menu::addr(list) : 0;
  g_list.count = list_count(list);
  g_list.scroll = menu::addr(&shopScroll);
  g_list.marquee = menu::addr(&shopMarqueePhase);
  g_list.scrollFlag = menu::addr(&shopScrollFlag);
  g_list.blink = menu::addr(&shopBlinkPhase);
  g_list.mode = mode;
  g_list.flag = flag;
  g_list.work = inventory != nullptr ? menu::addr(inventory) : 0;
  shopSelection = 0;
  const s32 r = s32(menuOpenCustom(kList, u32(winSysWork.activeID), nullptr, 0, 1, 1, menu::addr(&g_list)));
  return r < 0 ? -1 : s32(shopSelection);
}

void close_list() { menuCloseCustom(kList, 0, 1); }

s32 g_quantity = 0;
ShopQuantityArgs g_quantityArgs;

// The shop's quantity window: the count chosen, negative when cancelled.
s32 ask_quantity(u8 mode, s32 maximum, s32 price, bool coupons) {
  const u8* colors = kx_ptr<const u8>(shop_colors);
  g_quantityArgs = ShopQuantityArgs{};
  g_quantityArgs.minimum = 1;
  g_quantityArgs.maximum = maximum;
  g_quantityArgs.price = price;
  g_quantityArgs.quantity = menu::addr(&g_quantity);
  if (colors != nullptr) memcpy(g_quantityArgs.color, colors + 3 * mode, 3);
  g_quantityArgs.coupons = coupons ? 1 : 0;
  g_quantity = 1;
  u32 cursor = 1;
  const s32 r = s32(menuOpenCustom(kQuantity, u32(winSysWork.activeID), &cursor, 0, 1, 1, menu::addr(&g_quantityArgs)));
  menuCloseCustom(kQuantity, 0, 1);
  return r == -1 ? -1 : g_quantity;
}

void play(u32 sound) { soundStart(sound, 0, 255, 0); }

s32 cap99(s32 have, u16 price) {
  if (price == 0) return 99;
  const s32 n = have / price;
  return n > 99 ? 99 : n;
}

// The visit's purchases for coupon kinds 2 and 3, and the PC storage as it was before them.
ShopInventory g_inventory;
void* g_backup = nullptr;

void visit(u32 shop) {
  const ShopMapEntry* e = entry(s32(shop));
  if (e == nullptr) return;
  const u8 kind = e->type;
  u8 talk = 0;
  if (kind == 0) {
    s32 m = 0;
    for (;;) {
      if (m == 0) {
        show(fn_8002A0B8(&talk, s32(shop), 0, 75, heroBiosGetVexldoru(hero()), -1), &talk);
      } else {
        show(fn_8002A0B8(&talk, s32(shop), m, -1), &talk);
      }
      const s32 c = s32(menuOpenCustom(98, u32(winSysWork.activeID), nullptr, 0, 1, 0));
      menuCloseCustom(98, 0, 1);
      if (c == -1 || c == 2) break;
      winMsgClose(1);
      if (c == 1) {
        fn_80018F54(3, shop, 0);
      } else if (c == 0) {
        shopBuyMain(s32(shop), 0);
      }
      m = 1;
    }
    fn_8002A2CC(s32(shop), 2, -1);
    return;
  }
  if (kind == 1) {
    fn_8002CE6C(s32(shop), 1);
    return;
  }
  const u16 handle = _toolentryAlloc(kPcStorageSize);
  void* backup = handle != 0 ? KXmemLock(handle) : nullptr;
  if (backup == nullptr) {
    // Without room for the backup a closing save could not be undone: the counter stays shut.
    if (handle != 0) KXmemFree(handle);
    fn_8002A1C4(s32(shop), 2, -1);
    return;
  }
  for (s32 n = 0;; n = 1) {
    show(fn_80029FAC(&talk, s32(shop), n, -1), &talk);
    const s32 c = s32(menuOpenCustom(131, u32(winSysWork.activeID), nullptr, 0, 1, 0));
    menuCloseCustom(131, 0, 1);
    if (c == 1) {
      winMsgClose(1);
      fn_8002C284(shop, kind);
    } else if (c == 2) {
      winMsgClose(1);
      fn_8002A1C4(s32(shop), 11, -1);
    } else if (c == 0) {
      winMsgClose(1);
      g_backup = backup;
      fn_8002C408(s32(shop), kind);
      g_backup = nullptr;
    } else {
      if (kind == 2 || kind == 3) {
        winMsgClose(1);
      } else {
        fn_8002A1C4(s32(shop), 2, -1);
      }
      break;
    }
  }
  fn_800E24B0(handle);
  KXmemFree(handle);
}

}  // namespace

extern "C" {

void menuShopOpen(u32 shopId) {
  mailMainReceiveTerminate();
  const f32 seconds = 20.0f / f32(fn_800D37CC() != 0 ? fn_800D37CC() : 60);
  menuCreateOffScreen(seconds);
  shopTravelState.location = shopId;
  shopTravelState.active = 1;
  _flagSet(1, 2);
  std098_mapWarpToMenuRoom(911);
  floorSetFadeScript(0, 0);
  _threadSwitch();
  menuReleaseOffScreen(seconds);
}

void std026_unkMenuSequence26(void) {
  visit(shopTravelState.location);
  if (shopTravelState.active != 0) {
    floorBattleEndTerminateScripts();
    floorSetFadeScript(0, 0);
  }
}

void fn_8002D91C(u32 shopId) {
  shopTravelState.location = shopId;
  shopTravelState.active = 0;
  visit(shopId);
}

void shopBuyMain(s32 shop, u8 mode) {
  u8 talk = 0;
  for (;;) {
    const s32 chosen = open_list(shop, mode, 0, nullptr);
    if (chosen <= 0) break;
    const u16 item = u16(chosen);
    const void* r = itemDataBiosGetPtr(item);
    if (itemDataBiosGetKind(r) == 6 && heroItemCheckHaveItemDataId(hero(), 542) == 0) {
      fn_8002A2CC(shop, 8, -1);
      continue;
    }
    const u16 price = itemDataBiosGetPrice(r);
    const s32 n = cap99(heroBiosGetVexldoru(hero()), price);
    if (n < 1) {
      fn_8002A2CC(shop, 5, -1);
      continue;
    }
    msgctrlSetValue(45, item);
    const s32 count = ask_quantity(mode, n, price, false);
    if (count < 0) continue;
    if (!ask(fn_8002A0B8(&talk, shop, 3, 45, s32(item), 47, count, 75, s32(price) * count, -1), &talk)) continue;
    if (heroItemCheckAddItemDataId(hero(), item) < count) {
      fn_8002A2CC(shop, 6, -1);
      continue;
    }
    play(971);
    const s32 left = heroItemAddItemDataId(hero(), item, u16(count), -1);
    const s32 added = left < 0 ? 0 : count - left;
    heroDecVexldoru(hero(), s32(price) * added);
    fn_8002A2CC(shop, 4, 45, s32(item), -1);
    if (added >= 10 && item == 4 && heroItemCheckAddItemDataId(hero(), 12) > 0) {
      fn_8002A2CC(shop, 7, -1);
      heroItemAddItemDataId(hero(), 12, 1, -1);
    }
  }
  close_list();
}

void fn_8002CE6C(s32 shop, u8 mode) {
  for (;;) {
    close_list();
    fn_8002A2CC(shop, 0, 75, heroBiosGetVexldoru(hero()), -1);
    for (u32 waited = 0; waited <= 29;) {
      waited += KXgetFrameStep();
      _threadSwitch();
    }
    const s32 chosen = open_list(shop, mode, 0, nullptr);
    if (chosen <= 0) {
      fn_8002A2CC(shop, 2, -1);
      break;
    }
    const u16 item = u16(chosen);
    const u16 price = itemDataBiosGetPrice(itemDataBiosGetPtr(item));
    if (price != 0 && heroBiosGetVexldoru(hero()) / price < 1) {
      fn_8002A2CC(shop, 5, -1);
      break;
    }
    if (heroItemCheckAddItemDataId(hero(), item) < 1) {
      fn_8002A2CC(shop, 6, -1);
      break;
    }
    play(971);
    if (heroItemAddItemDataId(hero(), item, 1, -1) == 0) heroDecVexldoru(hero(), price);
    fn_8002A2CC(shop, 4, 45, s32(item), -1);
  }
  close_list();
}

void fn_8002C284(u32 shop, u8 kind) {
  if (kind != 2 && kind != 3) fn_8002A1C4(s32(shop), 10, -1);
  open_list(s32(shop), kind, 1, kind == 2 || kind == 3 ? &g_inventory : nullptr);
  close_list();
}

void fn_8002C408(s32 shop, u8 kind) {
  u8 talk = 0;
  ShopInventory* inv = &g_inventory;
  s32 keptCoupons = 0;
  if (kind == 2) {
    // Purchases go straight into the box; without a backup a failed save could not undo them.
    if (g_backup == nullptr) {
      fn_8002A1C4(shop, 2, -1);
      return;
    }
    memset(inv, 0, sizeof *inv);
    memcpy(g_backup, savedataBiosGetPcboxPtr(savedataBiosGetNowSavedataPtr()), kPcStorageSize);
    keptCoupons = heroBiosGetVexlcoupon(hero());
  } else if (kind == 3) {
    if (fn_80029CC0(inv) == 0) return;
  } else if (kind == 4) {
    const u8* list = list_of(shop);
    u32 cheapest = 9999999;
    for (s32 i = 0; i < list_count(list); ++i) {
      const u16 c = itemDataBiosGetCoupon(itemDataBiosGetPtr(doredo::load_be16(list + 2 * i)));
      if (c < cheapest) cheapest = c;
    }
    if (u32(heroBiosGetVexlcoupon(hero())) < cheapest) {
      fn_8002A1C4(shop, 4, -1);
      return;
    }
  }
  for (;;) {
    const s32 chosen = open_list(shop, kind, 0, kind == 2 || kind == 3 ? inv : nullptr);
    if (chosen <= 0) {
      if (kind != 2 && kind != 3) break;
      if (inv->modified == 0) {
        if (!ask(fn_80029FAC(&talk, shop, 13, -1), &talk)) continue;
        if (kind == 3) fn_8002A1C4(shop, 14, -1);
        break;
      }
      if (!ask(fn_80029FAC(&talk, shop, 15, -1), &talk)) continue;
      if (kind == 2) {
        if (memcardExecTask(4, 2, 0) != 4 && g_backup != nullptr) {
          memcpy(savedataBiosGetPcboxPtr(savedataBiosGetNowSavedataPtr()), g_backup, kPcStorageSize);
          heroBiosSetVexlcoupon(hero(), keptCoupons);
        }
      } else {
        WorldMapBuf out{};
        out.coupons = u32(inv->currency);
        out.secondCounter = u32(inv->secondCounter);
        out.extra = inv->extra;
        out.zero = 0;
        out.entries = inv->count;
        for (u32 i = 0; i < 48 && inv->primary[i].item != 0; ++i) out.items[i] = inv->primary[i];
        u8 sound = 0;
        fn_80029FAC(&sound, shop, 0, -1);
        winMsgOpenWithSE(2, 15747, 0, 0, sound);
        fn_80093574(1);
        tbxCommStartSendVexlorn(1, &out, 0);
        fn_80093574(1);
        const s32 status = fn_80093610(1);
        tbxCommEnd(1);
        winMsgOpenWithSE(2, status == 12 ? 15748 : 15749, 1, 0, sound);
        winMsgClose(1);
        fn_8002A1C4(shop, 14, -1);
      }
      break;
    }
    const u16 item = u16(chosen);
    const u16 c = itemDataBiosGetCoupon(itemDataBiosGetPtr(item));
    s32 available = heroBiosGetVexlcoupon(hero());
    if (kind == 3) {
      shopApplyDebugCoupons(inv);
      available = inv->currency;
    }
    const s32 n = cap99(available, c);
    if (n < 1) {
      fn_8002A1C4(shop, 8, -1);
      continue;
    }
    msgctrlSetValue(45, item);
    const s32 count = ask_quantity(kind, n, c, true);
    if (count < 0) continue;
    if (!ask(fn_80029FAC(&talk, shop, 5, 45, s32(item), 47, count, 75, s32(c) * count, -1), &talk)) continue;
    bool room = false;
    if (kind == 2) {
      room = pcboxGetItemCapacity(savedataBiosGetPcboxPtr(savedataBiosGetNowSavedataPtr()), item) >= count;
    } else if (kind == 3) {
      room = inv->count > 0 && s32(bagFindItemSlot(inv->primary, inv->count, item, 999)) >= count;
    } else {
      room = heroItemCheckAddItemDataId(hero(), item) >= count;
    }
    if (!room) {
      fn_8002A1C4(shop, 9, -1);
      continue;
    }
    fn_8002A1C4(shop, 6, -1);
    shopCouponBuyItem(u32(c) * u32(count), item, count, kind, inv);
    play(972);
    if (kind == 4) {
      if (ask(fn_80029FAC(&talk, shop, 7, -1), &talk)) continue;
      break;
    }
  }
  close_list();
}

u32 fn_8002A0B8(u8* talk, s32 shop, s32 kind, s32 slot, ...) {
  va_list args;
  va_start(args, slot);
  const u32 key = shop_message_with(shop, false, kind, talk, slot, args);
  va_end(args);
  return key;
}

u32 fn_80029FAC(u8* talk, s32 shop, s32 kind, s32 slot, ...) {
  va_list args;
  va_start(args, slot);
  const u32 key = shop_message_with(shop, true, kind, talk, slot, args);
  va_end(args);
  return key;
}

void fn_8002A2CC(s32 shop, s32 kind, s32 slot, ...) {
  va_list args;
  va_start(args, slot);
  shop_say(shop, false, kind, slot, args);
  va_end(args);
}

void fn_8002A1C4(s32 shop, s32 kind, s32 slot, ...) {
  va_list args;
  va_start(args, slot);
  shop_say(shop, true, kind, slot, args);
  va_end(args);
}

void shopCouponBuyItem(u32 total, s32 item, s32 count, u8 kind, ShopInventory* inventory) {
  if (count <= 0) return;
  const u32 unit = total / u32(count);
  if (kind == 2) {
    const s32 left = pcboxDelItem(savedataBiosGetPcboxPtr(savedataBiosGetNowSavedataPtr()), u16(item), u16(count));
    const s32 taken = left < 0 ? 0 : count - left;
    heroDecVexlcoupon(hero(), s32(unit) * taken);
    if (inventory != nullptr && taken > 0) inventory->modified = 1;
  } else if (kind == 3) {
    fn_80029AC8(s32(total), item, count, inventory);
  } else {
    const s32 left = heroItemAddItemDataId(hero(), u16(item), u16(count), -1);
    const s32 taken = left < 0 ? 0 : count - left;
    heroDecVexlcoupon(hero(), s32(unit) * taken);
  }
}

void shopApplyDebugCoupons(ShopInventory* inv) {
  if (inv == nullptr) return;
  if (s32(dbgMenuTBXAddCoupon_value) > 0) {
    inv->currency += s32(dbgMenuTBXAddCoupon_value);
    inv->secondCounter += s32(dbgMenuTBXAddCoupon_value);
    dbgMenuTBXAddCoupon_value = 0;
  }
  if (s32(dbgMenuTBXResetCoupon_on) > 0) {
    inv->currency = inv->secondCounter = 0;
    dbgMenuTBXResetCoupon_on = 0;
  }
}

void fn_80029AC8(s32 total, s32 item, s32 count, ShopInventory* inventory) {
  if (inventory == nullptr || count <= 0) return;
  const s32 left = bagPocketAddItem(inventory->primary, s16(inventory->count), item, s16(count), -1, 999);
  const s32 taken = left < 0 ? 0 : count - left;
  bagPocketAddItem(inventory->secondary, s16(inventory->count), item, s16(taken), -1, 999);
  inventory->currency -= total / count * taken;
  inventory->modified = 1;
}

s32 fn_80029CC0(ShopInventory* inventory) {
  if (inventory == nullptr) return 0;
  memset(inventory->primary, 0, sizeof inventory->primary);
  memset(inventory->secondary, 0, sizeof inventory->secondary);
  inventory->currency = inventory->secondCounter = 0;
  // The counted block arrives in a record of its own size; the inventory reads its head
  // and the pairs it holds.
  static TbxLinkRecord received;
  memset(&received, 0, sizeof received);
  if (fn_800849B4(0, 64, nullptr, &received) < 0) return 0;
  WorldMapBuf in{};
  static_assert(sizeof in <= sizeof received, "the inventory's record within the block");
  memcpy(&in, &received, sizeof in);
  // The handheld's count is outside input: at most the record's 48 entries are read.
  const u16 entries = in.entries > 48 ? 48 : in.entries;
  for (u16 i = 0; i < entries; ++i) {
    ShopSlot& s = inventory->primary[i];
    if (s.item != 0 && s.item != in.items[i].item) continue;
    s.item = in.items[i].item;
    const u32 q = u32(s.quantity) + in.items[i].quantity;
    s.quantity = u16(q > 999 ? 999 : q);
  }
  inventory->currency = s32(in.coupons);
  inventory->secondCounter = s32(in.secondCounter);
  inventory->modified = 0;
  inventory->count = entries;
  return 1;
}

u32 bagFindItemSlot(ShopSlot* slots, u16 count, u16 item, u16 maximum) {
  u32 room = 0;
  for (u16 i = 0; slots != nullptr && i < count; ++i) {
    if (slots[i].item == item) {
      room += slots[i].quantity < maximum ? u32(maximum - slots[i].quantity) : 0;
    } else if (slots[i].item == 0) {
      room += maximum;
    }
  }
  return room;
}

s32 bagPocketAddItem(ShopSlot* slots, s16 count, s32 item, s16 quantity, s16 index, s16 maximum) {
  if (slots == nullptr || quantity <= 0) return quantity < 0 ? 0 : quantity;
  if (index < -1 || index >= count) return quantity;
  s32 left = quantity;
  const auto fill = [&](ShopSlot& s) {
    if (s.item != 0 && s.item != u16(item)) return;
    s.item = u16(item);
    const s32 room = maximum - s.quantity;
    const s32 n = room < left ? (room < 0 ? 0 : room) : left;
    s.quantity = u16(s.quantity + n);
    left -= n;
  };
  if (index >= 0) {
    fill(slots[index]);
  } else {
    for (s16 i = 0; i < count && left > 0; ++i) fill(slots[i]);
  }
  return left;
}

s32 fn_800181C4(s32 page, u16 item, s32 row) {
  const s32 shop = lbl_8047A2BC;
  const u16 price = itemDataBiosGetPrice(itemDataBiosGetPtr(item));
  if (price == 0) {
    fn_8002A2CC(shop, 11, 45, s32(item), -1);
    return 0;
  }
  u8 talk = 0;
  lbl_8047A2DC = s32(fn_8002A0B8(&talk, shop, 13, 45, s32(item), -1));
  u16 cap = 0;
  bagPageSlots(page, nullptr, &cap);
  const bool three = cap > 100;
  const ItemBiosData* s = bagPageSlotAt(page, row);
  const s32 have = s != nullptr ? itemBiosGetNum(s) : 0;
  if (have == 0) return 0;
  const s32 unit = price / 2;
  const SummaryPageEntry& p = lbl_80266918[page < 0 || page > 5 ? 0 : page];
  MenuVexlornQuantityArgs args{{p.displayColor[0], p.displayColor[1], p.displayColor[2]},
                               0,
                               91 + 2 * (price > 1 ? 1 : 0) + (three ? 1 : 0),
                               have,
                               1,
                               unit};
  lbl_8047A2FC = 1;
  u32 cursor = three ? 2 : 1;
  const s32 r = s32(menuOpenCustom(u32(args.menuId), u32(winSysWork.activeID), &cursor, 0, 1, 1, menu::addr(&args)));
  menuCloseCustom(u32(args.menuId), 0, 1);
  if (r == -1 || lbl_8047A2FC < 0) return 0;
  const s32 count = lbl_8047A2FC;
  if (!ask(fn_8002A0B8(&talk, shop, 9, 75, unit * count, -1), &talk)) return 0;
  void* owner = kx_ptr<void>(lbl_8047A2F8);
  const s32 left = p.dataSource == -1 ? fn_8012959C(owner, item, u16(count), s16(row))
                                      : heroItemDecItemDataId(owner, item, u16(count), s16(row));
  // The offer was for `count`; the money follows what actually left the bag.
  const s32 removed = left < 0 ? 0 : count - left;
  play(971);
  heroAddVexldoru(hero(), unit * removed);
  // The confirmation goes without the talk sound.
  winMsgOpenWithSE(2, fn_8002A0B8(&talk, shop, 10, 45, s32(item), 75, unit * removed, -1), 1, 0, 0);
  winMsgClose(1);
  return 1;
}

}  // extern "C"

// The list and the quantity window take their colours through it.
VASK_DATA_HOLDER(shop_colors, shopModeColors);

// The shop tables lie where the words their readers load point, the location table first
// (its record names the others' rows): the money message function reads the location and
// then the money record, the coupon message function the location and then the coupon
// record, the counter's buy loop the location and then the item lists. Their extents are
// read from the data: each runs up to the next object the build places. Kept as stored:
// the shop code reads the ids and message ids big-endian.
VASK_DATA_PLAIN_COUNTED(shopMapTable, 0, 4, 0, 256);
VASK_DATA_AT_CODE(shopMapTable, fn_8002A0B8, "pointer", 1);
VASK_DATA_EXTENT_NEXT(shopMapTable);
VASK_DATA_PLAIN_COUNTED(shopMoneyMessageTable, 0, 60, 0, 64);
VASK_DATA_AT_CODE(shopMoneyMessageTable, fn_8002A0B8, "pointer", 2);
VASK_DATA_EXTENT_NEXT(shopMoneyMessageTable);
VASK_DATA_PLAIN_COUNTED(shopCouponMessageTable, 0, 76, 0, 32);
VASK_DATA_AT_CODE(shopCouponMessageTable, fn_80029FAC, "pointer", 2);
VASK_DATA_EXTENT_NEXT(shopCouponMessageTable);
VASK_DATA_PLAIN_COUNTED(shopItemListTable, 0, 2, 0, 4096);
VASK_DATA_AT_CODE(shopItemListTable, fn_8002CE6C, "pointer", 2);
VASK_DATA_EXTENT_NEXT(shopItemListTable);
VASK_DATA_HOLDER(shop_map_data, shopMapTable);
VASK_DATA_HOLDER(shop_money_messages, shopMoneyMessageTable);
VASK_DATA_HOLDER(shop_coupon_messages, shopCouponMessageTable);
VASK_DATA_HOLDER(shop_item_list, shopItemListTable);
VASK_DATA_COUNT(shop_map_rows, shopMapTable);
VASK_DATA_COUNT(shop_money_message_rows, shopMoneyMessageTable);
VASK_DATA_COUNT(shop_coupon_message_rows, shopCouponMessageTable);
VASK_DATA_COUNT(shop_item_list_rows, shopItemListTable);
VASK_DATA_OPTIONAL(shopMapTable, "a shop of no location is no shop: a visit shows and sells nothing");
VASK_DATA_OPTIONAL(shopMoneyMessageTable, "a shop without its message record says nothing");
VASK_DATA_OPTIONAL(shopCouponMessageTable, "a coupon counter without its message record says nothing");
VASK_DATA_OPTIONAL(shopItemListTable, "a shop without its item list sells nothing");
