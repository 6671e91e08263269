// The PC terminal's screens: the wheel of four icons beside the rows of the PC menu (menus
// 26, 27 and 29) and the item storage (menus 36 to 39). The PC menu's runner owns the flow
// between them; this header holds the state both sides read, kept in game globals because
// the runner resets it between visits, and the callbacks that the menu data names.
#pragma once

#include "menu/win_sprite.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct WindowWork WindowWork;
typedef struct ItemBiosData ItemBiosData;

// ---- The wheel ----------------------------------------------------------------------

// One row piece's slide-in: while `offset` is below 0 the piece slides toward its place.
typedef struct PcRowAnim {
  f32 acceleration;
  f32 velocity;
  f32 offset;
  f32 baseX;
  f32 baseY;
  f32 spare;
} PcRowAnim;

// The wheel: the selected and last row, the current and target angle (radians in
// [0, 2*pi)), the last signed step, and the spinner's angle.
extern s8 pcWheelSelectedRow;
extern s8 pcWheelLastRow;
extern f32 pcWheelAngle;
extern f32 pcWheelTargetAngle;
extern f32 pcWheelLastStep;
extern f32 pcSpinAngle;
// Seconds of the current frame (frame step over the refresh rate), kept by the PC menu.
extern f32 pcFrameFactor;
// Game data: the target angle of rows 0 to 3, the base angle of each icon and the cursor
// place of rows 0 to 3.
extern f32 pcWheelRowTargets[4];
extern f32 pcWheelIconAngles[4];
extern f32 pcCursorPlaces[4][2];
// The menu items of the rows' two pieces, by row: the buttons that slide in and their labels.
extern const s16 pcRowItemIds[2][4];
// The rows' slide records: [0] the moving pieces, [1] the labels (initial values come
// from the game data and are copied in by the PC menu when it resets the screen).
extern PcRowAnim pcRowAnims[2][4];

// Places one icon on the wheel and turns the wheel one step toward its target; the icon
// that refreshes the target also asks the row's target each frame.
void pdaUpdateOrbitSprite(WinSprite* sprite, f32 baseAngle, s32 refreshTarget);
// Menu 26's icon items (icons 0 to 3; the fourth refreshes the target).
void pcMenuWheelIcon0(WindowWork* window, WinSprite* sprite);
void pcMenuWheelIcon1(WindowWork* window, WinSprite* sprite);
void pcMenuWheelIcon2(WindowWork* window, WinSprite* sprite);
void pcMenuWheelIcon3(WindowWork* window, WinSprite* sprite);
// Menu 29: the cursor item (records the selected row and places the cursor), the rows'
// pieces (by item id) and the cursor callback.
void pcMenuCursorPlaceCB(WindowWork* window, WinSprite* sprite);
void pcMenuRowCB(WindowWork* window, WinSprite* sprite);
void pcMenuCursorCB(WindowWork* window);
// Menus 26 and 27: the open and close slides.
void pcMenuWheelTick(WindowWork* window);
void pcMenuRowsTick(WindowWork* window);
// Item 876 and its companions: the save window's counts of purified shadow creatures.
// `pcSaveShownPlayTime` is the play time to show (0: the clock's); the save step keeps it
// while the overwrite question shows the card's save.
extern u32 pcSaveShownPlayTime;
void pcMenuDrawPurifiedCount(WindowWork* window, WinSprite* sprite);
// Decorations: the title line (by the PC menu's chosen row, menu/pc_menu.h), the help line
// (the PC menu's help message), the gradient bar and the spinner with its counter-turning
// piece.
void pcMenuStatusLineCB(WindowWork* window, WinSprite* sprite);
void pcMenuTitleCB(WindowWork* window, WinSprite* sprite);
void pcMenuBarCB(WindowWork* window, WinSprite* sprite);
void pcMenuSpinnerCB(WindowWork* window, WinSprite* sprite);
void pcMenuSpinnerCounterCB(WindowWork* window, WinSprite* sprite);

// ---- The item storage ---------------------------------------------------------------

// The list (menu 37): mode 0 take out, 1 throw away; the cursor's row 0-7 and the first
// position shown; the picked item's position (-1 none); the help line's message; the row
// animation in pixels and whether the last move scrolled the page; the quantity entry's
// quantity and range and the digit under its cursor (0 units to 2 hundreds).
extern s32 storageMode;
extern s32 storageCursor;
extern s32 storageTop;
extern s32 storagePicked;
extern s32 storageDocId;
extern f32 storageScroll;
extern s32 storageScrollShift;
extern s32 storageQuantity;
extern s32 storageQuantityMin;
extern s32 storageQuantityMax;
extern s32 storageDigit;
// The top menu's pieces: (x, y, alpha) per row piece, moved by the top menu's slide.
extern f32 storageSlide[8][3];

// The number of valid item slots of the PC item box, the valid slot at a list position (in
// slot order; null on or past the exit row) and its item id (0 there).
s32 itemStorageCount(void);
ItemBiosData* itemStorageSlotAt(s32 position);
u16 itemStorageItemAt(s32 position);
// The help line's message for a list position: its item's description, 7016 on the exit row.
u32 itemStorageDocAt(s32 position);

// The run loop that the PC menu calls for its item storage row.
void itemStorageRun(void);
// Menu 36: its choice (0 to 3; 4 for a cancel) with the cursor on `previous`, and its
// cursor callback (down and up stop at both ends).
s32 itemStorageTopMenu(s32 previous);
void itemStorageTopCursorCB(WindowWork* window);
// The quantity entry (menu 38) over the active window: the quantity chosen, -1 cancelled.
s32 fn_8003ACE8(s32 initial, s32 minimum, s32 maximum);
// The yes/no question (menu 39): 1 when the first answer was taken.
s32 fn_8003AE84(void);
// Menu 37's callbacks and items.
void itemStorageListButtonCB(WindowWork* window);
void itemStorageListSeq(WindowWork* window);
void itemStorageListDrawCB(WindowWork* window, WinSprite* sprite);
void itemStorageCursorCB(WindowWork* window, WinSprite* sprite);
void itemStoragePickedCB(WindowWork* window, WinSprite* sprite);
void itemStorageArrowDownCB(WindowWork* window, WinSprite* sprite);
void itemStorageArrowUpCB(WindowWork* window, WinSprite* sprite);
void itemStorageTitleCB(WindowWork* window, WinSprite* sprite);
void itemStorageHelpCB(WindowWork* window, WinSprite* sprite);
// Item 881 (the top menu's cursor piece) and the yes/no pieces 922 to 925.
void itemStorageTopCursorPieceCB(WindowWork* window, WinSprite* sprite);
void itemStorageAnswerPieceCB(WindowWork* window, WinSprite* sprite);
// Menu 38: its digits (items 917, 918, 919), cursor callback and tick.
void itemStorageDigitCB(WindowWork* window, WinSprite* sprite);
void itemStorageQuantityCursorCB(WindowWork* window);
void itemStorageQuantityTick(WindowWork* window);

#ifdef __cplusplus
}  // extern "C"
#endif
