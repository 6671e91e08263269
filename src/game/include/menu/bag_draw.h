// The bag window's drawing callbacks (menu 89's items) and the pocket list drawers that the
// pocket table names: the bag screen's flow lives in menu/bag_screen.h, its drawing here so
// that the menu data can bind every callback by name.
#pragma once

#include "menu/win_sprite.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// List drawers of a pocket: (x of the list, pocket index, saved cursor with the top row in
// bits 16-23 and the cursor row in bits 24-31). Pocket 0 numbers its lines, 1 shows names,
// 2 berries with their numbers, 3 machines with the moves they teach, 4 and 5 names and
// counts.
void fn_800150E4(s32 x, s32 page, u32 cursor);
void menuPocketDrawNameList(s32 x, s32 page, u32 cursor);
void fn_800155B0(s32 x, s32 page, u32 cursor);
void bagDrawTMList(s32 x, s32 page, u32 cursor);
void menuPocketDrawItemList(s32 x, s32 page, u32 cursor);
// The pockets' description: the current description message.
void fn_8001501C(WindowWork* window, WinSprite* sprite, u32 cursor);

// Item callbacks of the bag window.
void fn_800161B0(WindowWork* window, WinSprite* sprite);  // list area, with the sliding neighbour
void fn_80016F14(WindowWork* window, WinSprite* sprite);  // cursor bar
void menuPocketDrawMarqueeFrame(WindowWork* window, WinSprite* sprite);
// One running light at a position 0..1 along the bar's outline.
void menuPocketDrawMarqueeDot(WindowWork* window, WinSprite* sprite, f32 phase, u16 spriteId, u8 alpha);
void fn_800166BC(WindowWork* window, WinSprite* sprite);  // rolling ball
void fn_800164D0(WindowWork* window, WinSprite* sprite);  // arrow: more below
void fn_80016618(WindowWork* window, WinSprite* sprite);  // arrow: more above
void fn_8001793C(WindowWork* window, WinSprite* sprite);  // the shown pocket's colour
void fn_80017790(WindowWork* window, WinSprite* sprite);  // pocket tabs
void fn_80017990(WindowWork* window, WinSprite* sprite);  // the shown pocket's marker
void fn_80016348(WindowWork* window, WinSprite* sprite);  // pocket title
void fn_800178EC(WindowWork* window, WinSprite* sprite);  // money frame (selling)
void fn_80017914(WindowWork* window, WinSprite* sprite);
void menuPocket2PrintMoney(WindowWork* window, WinSprite* sprite);
void fn_80015050(WindowWork* window, WinSprite* sprite);  // description box

#ifdef __cplusplus
}  // extern "C"
#endif
