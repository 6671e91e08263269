// The small panels that the bag, the shop's selling and the item actions open over the bag:
// the quantity menus (91-94, a count chosen digit by digit between a minimum and a
// maximum), the item action menu (90, up to five rows, some greyed), and the calls that
// open and close the party menu around an item use. The menu core calls the handlers here.
#pragma once

#include "menu/win_sprite.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// Parameter 0 of a quantity menu; the count lives in lbl_8047A2FC (menu/bag_screen.h),
// which the caller sets before opening and reads afterwards.
typedef struct MenuVexlornQuantityArgs {
  u8 color[3];
  u8 pad;
  s32 menuId;  // 91-94
  s32 maximum;
  s32 minimum;
  s32 price;  // per piece; 0 shows no total
} MenuVexlornQuantityArgs;

// Parameter 0 of the action menu: the page's colour and the rows (SummaryMenuItem of
// menu/bag_screen.h; bit 0 of a row's flags greys it out).
typedef struct MenuActionArgs {
  u8 color[3];
  u8 pad;
  u32 items;
  s32 count;  // at most 5
} MenuActionArgs;

// One digit of a quantity menu (game data): the item showing it and the two items that
// mark it while it is selected.
typedef struct MenuQuantityDigit {
  s32 item;
  s32 markers[2];
} MenuQuantityDigit;

// Where a quantity menu's digits are, leftmost first (menus 91-94).
typedef struct MenuQuantityLayout {
  s32 menuId;
  u32 digits;  // console address of `count` MenuQuantityDigit
  s32 count;
} MenuQuantityLayout;

// One movable item of the action panel (game data): it drops by a row per missing
// action, and the flagged ones shrink by as much. Its resting y and height are taken from
// the item record on the bag's first run.
typedef struct MenuVexlornPosEntry {
  s32 itemId;
  s32 y;
  s32 height;
  s32 shrinks;
} MenuVexlornPosEntry;

// Parameter 0 of the level-up panel: six stats in the game's order, as gains when the
// flag is set.
typedef struct MenuLevelUpStats {
  u8 gains;
  u8 pad;
  s16 stats[6];
} MenuLevelUpStats;

extern MenuQuantityLayout menuQuantityLayouts[4];
// The layout row of a quantity menu: the first row holding its menu id, wherever the
// disc's order puts it; null when no row does or the row's count is no count of digits
// (none, or more than a 32-bit count has).
const MenuQuantityLayout* menuQuantityLayoutFind(s32 menuId);
// The action panel's five row slots (top first): glow, highlight and label items.
extern s32 menuActionGlowItems[5];
extern s32 menuActionHighlightItems[5];
extern s32 menuActionLabelItems[5];
extern MenuVexlornPosEntry menuActionLayout[8];
extern s32 menuActionLayoutPending;  // set at start: the layout is read on the bag's first run

extern f32 lbl_8047A2C0;  // the action menu's glow phase
extern s32 lbl_8047A2F4;  // the battle trainer of an item use in battle
extern s32 lbl_8047A2EC;  // the party slot of the current item use

// The quantity menus' cursor and tick.
void fn_80014574(WindowWork* window);
void menuPocket2NumCtrl(WindowWork* window);
// The action menu's cursor and tick.
void fn_80014E50(WindowWork* window);
void fn_80014F48(WindowWork* window);

// The quantity menus' items: the digits, the selected digit's markers, the total price
// and the parts tinted in the page's colour.
void menuPocket2PrintNumMenu(WindowWork* window, WinSprite* sprite);
void fn_80014234(WindowWork* window, WinSprite* sprite);
void menuPocket2PrintPrice(WindowWork* window, WinSprite* sprite);
void fn_80014550(WindowWork* window, WinSprite* sprite);
// The action menu's items: the cursor row's glow and highlight, the row labels (greyed
// ones grey) and the layout that shrinks the panel to the number of actions.
void fn_80014AE4(WindowWork* window, WinSprite* sprite);
void fn_80014BA0(WindowWork* window, WinSprite* sprite);
void fn_80014C38(WindowWork* window, WinSprite* sprite);
void fn_80014D1C(WindowWork* window, WinSprite* sprite);
// The level-up stat panel (menus 81 and 263): its tick and its items 146-152.
void menuPanelCtrlLvUp(WindowWork* window);
void fn_8001329C(WindowWork* window, WinSprite* sprite);

// Closes the bag and opens the party menu for an item: the slot chosen, -1 without `choose`.
s32 itemUseOpenPartyMenu(u16 item, u8 choose);
// Notes the slot and closes the party menu unless the port keeps it (its nonzero answer).
s32 itemUseClosePartyMenu(s32 slot);
void fn_800140FC(u32* hero, s32* trainer);
s32 fn_80014110(void);
s32 fn_80013744(void);

#ifdef __cplusplus
}  // extern "C"
#endif
