// The bag screen (menu 89): six pockets, each a list of the hero's item slots with its own
// saved cursor, reordering inside a pocket, the option list offered for a chosen item, and
// the move of an item into the PC item box. The bag run (menu/bag_menu.h) opens it and acts
// on the result; the menu core calls the handlers here every frame. The screen's state is
// in console-address globals because the item actions and the panels read it too.
#pragma once

#include "menu/win_sprite.h"
#include "pelorin/types.h"
#include "records/item_pocket.h"

#ifdef __cplusplus
extern "C" {
#endif

// One entry of an option list: the label's message, the action (a native function's
// console address) and the offer flags (0x1 never, 0x2 only with a battle use, 0x4 greyed
// without one, 0x8 never for item 537); in a built list flags are 1 for a greyed entry.
typedef struct SummaryMenuItem {
  u32 id;
  u32 arg;
  u16 flags;
  u16 pad;
} SummaryMenuItem;

typedef struct SummaryMenuList {
  u32 items;  // console address of `count` SummaryMenuItem
  s32 count;
} SummaryMenuList;

// One pocket of the bag (game data, native order).
typedef struct SummaryPageEntry {
  u8 displayColor[3];
  u8 unused;
  s32 dataSource;  // the pocket kind; -1 the partner's list
  s32 reorder;  // items may be reordered
  s32 colorMatchId;
  s32 gaugeMatchId;
  u32 drawPage;  // (x, page, saved cursor)
  u32 drawHandler;  // (window, sprite, saved cursor)
  u32 messageId;  // low 16 bits: the saved cursor's slot
  u32 titleId;
  SummaryMenuList menus[5];  // one option list per bag mode
} SummaryPageEntry;

extern SummaryPageEntry lbl_80266918[6];
// The fallback description per bag mode (game data).
extern u32 lbl_80266B88[5];

extern u32 lbl_8047A2F8;  // the hero record shown (console address; 0 the current one)
extern s32 lbl_8047A2E0;  // bag mode: 0 field, 1 battle, 2 give, 3 sell, 4 store
extern s32 lbl_8047A2D8;  // the page chosen last; -1 while choosing
extern s32 lbl_8047A2E8;  // reorder source (cursor index), -1 none
extern s32 lbl_8047A2DC;  // the description line's message
extern f32 lbl_8047A2D4;  // page slide
extern f32 lbl_8047A2D0;  // list scroll offset
extern s32 lbl_8047A2C8;  // 1 when the last move scrolled the list
extern f32 lbl_8047A2C4;  // arrow blink phase
extern f32 lbl_8047A2CC;  // running-light phase
extern s32 lbl_8047A2FC;  // the count chosen in a quantity menu

// The slots a pocket shows (null when none), their count and stack limit.
ItemBiosData* bagPageSlots(s32 page, u16* count, u16* max);
// The number of valid slots of a page, and the slot at a cursor index over valid slots only
// (null past the last).
s32 bagPageValidCount(s32 page);
ItemBiosData* bagPageSlotAt(s32 page, s32 index);
// The saved cursor of a page as (top, row).
void bagPageGetCursor(s32 page, s8* top, s8* row);
void bagPageSetCursor(s32 page, s8 top, s8 row);

// Menu 89's cursor, button and tick callbacks.
void fn_80017028(WindowWork* window);
void fn_80017764(WindowWork* window);
void fn_80017A0C(WindowWork* window);

// The option list of the item at a cursor index of a page, at most `max` entries: its length.
s32 fn_80017CB8(SummaryMenuItem* out, s32 max, s32 page, s32 index);
// Moves the item at a cursor index of a page into the PC item box: 1 when something moved.
s32 bagItemStore(s32 page, u16 item, s32 index);

#ifdef __cplusplus
}  // extern "C"
#endif
