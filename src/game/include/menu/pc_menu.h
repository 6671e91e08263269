// The PC menu that a field script opens at a PC: the wheel's rows lead to the creature
// storage, the item storage and the save step. The save step checks the card's save before
// writing; the check borrows the live save body for the card's save and always puts the
// player's body back before anything is written. Also the item storage pieces that belong
// to the PC menu: the top menu's slide-in, the list's keys and the transfers out of the box.
// The PC room's module finds the closing, frame-factor and angle routines by their names.
#pragma once

#include "menu/menu_model.h"
#include "menu/pc_terminal.h"
#include "menu/win_sprite.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct WindowWork WindowWork;

// The PC screen's help line (7002 normally, 7009 in the item storage, 15361 while the save
// window is up, 7008 during the overwrite question) and the row taken from the wheel (255
// while the choice is open); the screen's drawing reads both.
extern u32 pcHelpMessage;
extern s8 pcChosenRow;
// Game data: the rows' slide records as the screen starts them and the wheel's start angle.
extern PcRowAnim pcRowAnimsInitial[2][4];
extern f32 pcWheelStartAngle;
// The hero's model that the save step sets up for the save window, which draws it in item
// 876's box while the step runs.
extern MenuModel pcMenuModel;

// The top menu's slide table: the item, its start and end place, and whether its colour
// follows the cursor.
typedef struct PdaMenuRecord {
  s32 eventId;
  s32 startX, startY, endX, endY;
  u8 enabled;
} PdaMenuRecord;
extern const PdaMenuRecord pcStorageMenuRecords[8];

// Script native 24: runs the PC menu until the player leaves, then ends the PC's room.
void std024_dialogDisplayPCBoxMenu(void);
// The save step: the question, the card check with the overwrite question and the write.
s32 pcMenuSave(void);
// Closes the PC screen's eleven windows (all at once when the port asks).
void fn_800388C4(void);
// The frame-factor thread's body: never returns.
void fn_80038990(void);
// Puts the wheel's current angle at 0.
void fn_80038A00(void);
// Back to the screen's start: help line, row slides, wheel rows and angles.
void pcMenuResetScreen(void);

// The item list (menu 37) until the player leaves it: mode 0 takes items out into the bag,
// mode 1 throws them away.
void itemStorageTransfer(s32 mode);
// Menu 37's cursor callback, menu 36's tick and the top menu's item drawing.
void itemStorageListKey(WindowWork* window);
void fn_80039128(WindowWork* window);
void itemStorageMenuCB(WindowWork* window, WinSprite* sprite);

#ifdef __cplusplus
}  // extern "C"
#endif
