// The shops: a money shop (buy, sell, leave), a one-at-a-time counter and three coupon
// counters (delivering into the PC item box and committed by saving, trading with the
// handheld, and the plain exchange). A visit runs in the menu room or on the caller's
// thread; buying shows the list (menu 96) and the quantity window (menu 97), selling goes
// through the bag in sell mode. Every text is one of the shop's own message records.
#pragma once

#include "menu/win_sprite.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// Game data published at start-up (console addresses): the shops by id (ShopMapEntry), the
// big-endian item lists, the money and coupon message records and the colours by list mode.
extern u32 shop_map_data;
extern u32 shop_item_list;
extern u32 shop_money_messages;
extern u32 shop_coupon_messages;
extern u32 shop_colors;
// The four tables as the disc holds them, which those four words point to, and how many
// rows of each the disc holds: a shop id, an item list's start or a message record past
// them reads nothing.
#define SHOP_MAP_ROWS 256
#define SHOP_ITEM_LIST_ROWS 4096
#define SHOP_MONEY_MESSAGE_ROWS 64
#define SHOP_COUPON_MESSAGE_ROWS 32
extern u8 shopMapTable[4 * SHOP_MAP_ROWS];
extern u8 shopItemListTable[2 * SHOP_ITEM_LIST_ROWS];
extern u8 shopMoneyMessageTable[60 * SHOP_MONEY_MESSAGE_ROWS];
extern u8 shopCouponMessageTable[76 * SHOP_COUPON_MESSAGE_ROWS];
extern u32 shop_map_rows, shop_item_list_rows, shop_money_message_rows, shop_coupon_message_rows;
// The colours by list mode as the disc holds them (R, G, B for each of the five visit
// kinds), which shop_colors points to.
#define SHOP_LIST_MODES 5
extern u8 shopModeColors[3 * SHOP_LIST_MODES];

typedef struct ShopMapEntry {
  u8 name;  // the message record
  u8 type;  // the visit kind
  u16 itemList;  // big-endian: the first entry in shop_item_list
} ShopMapEntry;

typedef struct ShopTravelState {
  u32 location;
  u32 active;
} ShopTravelState;
extern ShopTravelState shopTravelState;

typedef struct ShopSlot {
  u16 item;
  u16 quantity;
} ShopSlot;

// The purchases of a coupon visit (kinds 2 and 3).
typedef struct ShopInventory {
  ShopSlot primary[235];
  ShopSlot secondary[235];
  s32 currency;
  s32 secondCounter;
  u8 modified;
  u8 pad[3];
  u32 extra;
  u16 count;
  u16 pad2;
} ShopInventory;

// The list window's parameter.
typedef struct ShopListMenu {
  u32 selection;  // console address of the chosen item (u16)
  u32 list;  // the big-endian item list
  s32 count;
  u32 scroll, marquee, scrollFlag, blink;
  u8 mode;
  u8 flag;  // 1: only looked at
  u8 pad[2];
  u32 work;  // the visit's ShopInventory, or 0
} ShopListMenu;

// The quantity window's parameter (menu 97).
typedef struct ShopQuantityArgs {
  s32 minimum;
  s32 maximum;
  s32 price;
  u32 quantity;  // console address of the count (s32)
  u8 color[3];
  u8 pad;
  s32 coupons;
} ShopQuantityArgs;

// The record exchanged with the handheld.
typedef struct WorldMapBuf {
  u32 coupons;
  u32 secondCounter;
  u32 extra;
  u16 zero;
  u16 entries;
  ShopSlot items[48];
} WorldMapBuf;

// The list's globals.
extern u16 shopSelection;
extern f32 shopScroll;
extern f32 shopMarqueePhase;
extern s32 shopScrollFlag;
extern f32 shopBlinkPhase;
extern u32 shopDocId;

// Opens shop `shopId` through the menu room and returns when it has been left.
void menuShopOpen(u32 shopId);
void std026_unkMenuSequence26(void);
void fn_8002D91C(u32 shopId);
void shopBuyMain(s32 shop, u8 mode);
void fn_8002CE6C(s32 shop, u8 mode);
void fn_8002C408(s32 shop, u8 kind);
void fn_8002C284(u32 shop, u8 kind);
// Sells from a bag row: 1 when sold.
s32 fn_800181C4(s32 page, u16 item, s32 row);
// A message of the shop's money-shop record (fn_8002A0B8) or coupon record (fn_80029FAC):
// its id, with the record's talk sound in *talk (when given). The value slots follow as
// slot, value, slot, value ... ended by -1; the first negative argument ends them, so no
// negative value can be passed. The other two show the message in a type-2 window with the
// talk sound, wait for it and close it.
u32 fn_8002A0B8(u8* talk, s32 shop, s32 kind, s32 slot, ...);
u32 fn_80029FAC(u8* talk, s32 shop, s32 kind, s32 slot, ...);
void fn_8002A2CC(s32 shop, s32 kind, s32 slot, ...);
void fn_8002A1C4(s32 shop, s32 kind, s32 slot, ...);
void shopCouponBuyItem(u32 total, s32 item, s32 count, u8 kind, ShopInventory* inventory);
// Adds the debug menu's coupon value to both counters of the handheld's inventory, then
// clears both when the debug reset switch is on (each is used up).
void shopApplyDebugCoupons(ShopInventory* inventory);
void fn_80029AC8(s32 total, s32 item, s32 count, ShopInventory* inventory);
s32 fn_80029CC0(ShopInventory* inventory);
// The room left for an item over slots, and an add capped per slot (the part that did not fit).
u32 bagFindItemSlot(ShopSlot* slots, u16 count, u16 item, u16 maximum);
s32 bagPocketAddItem(ShopSlot* slots, s16 count, s32 item, s16 quantity, s16 index, s16 maximum);

// The list's and quantity window's handlers.
void fn_8002BE08(WindowWork* window);
void fn_8002C014(WindowWork* window);
void menuShopCtrl(WindowWork* window);
void fn_8002A618(WindowWork* window);
void menuShopNumCtrl(WindowWork* window);

// The quantity window's digits (game data): tens, then ones; each a digit item and the two
// items that mark it while it is selected.
typedef struct ShopQuantityDigit {
  s32 item;
  s32 markers[2];
} ShopQuantityDigit;
extern ShopQuantityDigit shopQuantityDigits[2];

// Game data of the list window: the cursor-bound items with their resting heights (taken
// from the item records the first time, while the flag is set), and the coupon ranks (the
// thresholds in rising order and the four rank icons' items).
typedef struct ShopListLayoutEntry {
  s32 item;
  s16 y;
  s16 pad;
} ShopListLayoutEntry;
extern ShopListLayoutEntry shopListLayout[5];
extern s32 shopListLayoutPending;
typedef struct ShopRankTable {
  u32 count;
  u32 thresholds[8];
  s32 icons[4];
} ShopRankTable;
extern ShopRankTable shopRankTable;

// The list window's items: the cursor sprites and rotating icon, the running lights around
// the cursor row (one light: sprite, alpha, place 0..1 along the outline), the rows, the
// tinted parts, the arrows, the balance, the description, the owned count and its label
// and the coupon rank.
void fn_8002BCE8(WindowWork* window, WinSprite* sprite);
void menuShopDrawMarqueeFrame(WindowWork* window, WinSprite* sprite);
void menuShopDrawMarqueeDot(WindowWork* window, WinSprite* sprite, u32 spriteId, u8 alpha, f32 t);
void menuShopDrawListText(WindowWork* window, WinSprite* sprite);
void fn_8002AB00(WindowWork* window, WinSprite* sprite);
void fn_8002B0BC(WindowWork* window, WinSprite* sprite);
void fn_8002B134(WindowWork* window, WinSprite* sprite);
void fn_8002B40C(WindowWork* window, WinSprite* sprite);
void fn_8002AE44(WindowWork* window, WinSprite* sprite);
void menuShopDrawMoneyText(WindowWork* window, WinSprite* sprite);
void fn_8002B088(WindowWork* window, WinSprite* sprite);
void fn_8002AE68(WindowWork* window, WinSprite* sprite);
void fn_8002AE9C(WindowWork* window, WinSprite* sprite);
void fn_8002AEF8(WindowWork* window, WinSprite* sprite);
void fn_8002B03C(WindowWork* window, WinSprite* sprite);
void fn_8002AB40(WindowWork* window, WinSprite* sprite);

// The quantity window's items: its colour, the selected digit's marks, the total and the
// two digits.
void fn_8002A3D4(WindowWork* window, WinSprite* sprite);
void fn_8002A5B0(WindowWork* window, WinSprite* sprite);
void menuShopNumDrawPriceText(WindowWork* window, WinSprite* sprite);
void menuShopNumDrawBuyNum(WindowWork* window, WinSprite* sprite);

#ifdef __cplusplus
}  // extern "C"
#endif
