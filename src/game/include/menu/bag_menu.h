// The bag run: one loop opens the bag screen (menu/bag_screen.h) in one of five modes (use
// in the field, use in battle, pick an item to hold, sell, store in the PC), finds the
// chosen item, hands it to the mode's action and reopens the bag or returns the item; in
// the use modes the action is the item's action menu. Also the scent list (menu 95) with
// its handlers, and the small queue of (item, event) pairs that item actions leave for the
// field.
#pragma once

#include "menu/win_sprite.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

extern s32 lbl_8047A2BC;  // the caller's id (the shop in mode 3)
extern s32 lbl_8047A2E4;  // 1 when the run goes through the menu room
extern u16 lbl_8047A2F0;  // the item the last menu-room run returned
extern s32 lbl_8047A2B8;  // the bag row of the last item taken by an action

// Runs the bag in a mode (0 field, 1 battle, 4 store) through the menu room: the item
// chosen (the slot in *slot), or 0.
u16 fn_80018F88(s32 mode, s32* slot, u32 value);
// The event of the first queued entry with that item (-1 when none); empties the queue.
s32 fn_80019070(u16 item);
// 1 when the queue holds an entry with that item; the queue stays as it is.
u8 menuQueueHasItem(u16 item);
// Runs the bag on the caller's thread (2 give, 3 sell with the shop's id, 4 store): the item
// picked (0 none); fn_80019064 is its row.
u16 fn_80018F54(s32 mode, u32 caller, u32 hero);
s32 fn_80019064(void);
// The menu room's run (script native 16).
void std016_menuUnk_80018a68(void);
// Appends (item, event) to the queue unless it holds eight (script native 17).
void std017_menuQueueAdd(u32 item, u32 event);

u16 bagMenuRun(void);
// The mode's action: 0 reopen, 1 leave with the item, 2 reopen keeping the row, 3 reopen
// on pocket 0.
s32 bagGiveItemCheck(s32 mode, s32 page, u16 item, s32 row, u16* replacement);
// The action menu of the use modes: 0 used, 1 nothing done, 2 reopen keeping the row, 3
// reopen on pocket 0, 4 used and leave.
s32 bagUseItemOnVexlorn(s32 page, u16 item, s32 row, u16* replacement);
// The scent list: the chosen scent or 0.
u16 fn_80019754(u32 color);

// Parameter 0 of the scent list: the page colour (R, G, B, A), up to three scents ended by
// 0, and the rows (the scents and the cancel row).
typedef struct MenuScentListArgs {
  u32 color;
  u16 items[4];
  s32 rows;
} MenuScentListArgs;

// One movable item of the scent list's frame (game data): its resting y in `x` and its
// height in `y`, taken from the item record on the list's first opening; `shift` also
// shrinks the item.
typedef struct MenuVexlornSlotPos {
  s32 id;
  s16 x;
  s16 y;
  s32 shift;
} MenuVexlornSlotPos;
extern MenuVexlornSlotPos menuScentLayout[6];
extern s32 menuScentLayoutPending;  // set at start: the layout is read on the first opening
extern f32 menuScentBlink;  // the cursor row's blink, 0..1

// Menu 95's per-frame and cursor handlers, and its items: the frame's layout (620,
// 624-628), the tinted parts (621-623), the row texts (629-632), the cursor frames (633,
// 635, 637, 639) and the blinking highlights (634, 636, 638, 640). The bottom item of each
// column shows the last row, the cancel row.
void fn_80019680(WindowWork* window);
void fn_800195E0(WindowWork* window);
void fn_800194E4(WindowWork* window, WinSprite* sprite);
void fn_800194D0(WindowWork* window, WinSprite* sprite);
void fn_800192A8(WindowWork* window, WinSprite* sprite);
void fn_80019204(WindowWork* window, WinSprite* sprite);
void fn_80019118(WindowWork* window, WinSprite* sprite);

#ifdef __cplusplus
}  // extern "C"
#endif
