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

extern f32 lbl_8047A2C0;  // the action menu's glow phase
extern s32 lbl_8047A2F4;  // the battle trainer of an item use in battle
extern s32 lbl_8047A2EC;  // the party slot of the current item use

// The quantity menus' cursor and tick.
void fn_80014574(WindowWork* window);
void menuPocket2NumCtrl(WindowWork* window);
// The action menu's cursor and tick.
void fn_80014E50(WindowWork* window);
void fn_80014F48(WindowWork* window);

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
