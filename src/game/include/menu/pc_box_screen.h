// The storage box screen: one visit from the PC menu in which the player moves creatures
// between the party and the three boxes. The visit runs on the caller's engine thread; the
// grid, the box windows, the hand that carries a creature and the party panel keep their
// state in the records below, which the window callbacks step once per frame and the
// screen's drawing reads. The party side of the screen lives in menu/pc_box.h.
#pragma once

#include "menu/menu_model.h"
#include "menu/win_sprite.h"
#include "pelorin/types.h"
#include "records/vexlorn.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct WindowWork WindowWork;

// ---- Game data ----------------------------------------------------------------------------

// One cursor position of the grid (menu 147): kind 0 a box slot, 1 the box header, 2 the
// party button. Positions 0-29 are the box slots 0-29; the cursor lands on position 30 when
// it enters the party button.
typedef struct MenuBZSlotInfo {
  s32 itemId;
  s32 kind;
  s32 slot;
} MenuBZSlotInfo;
extern MenuBZSlotInfo lbl_80267398[32];

// One item of the party panel that slides with it, and its resting height.
typedef struct MenuBZLayoutEntry {
  s32 itemId;
  s16 y;
} MenuBZLayoutEntry;
extern MenuBZLayoutEntry lbl_802E61E8[17];

// The three box windows' menu ids (negative: none).
extern s32 lbl_8026768C[3];
// The hand window's look item per state (column 1 in quick mode; the low 16 bits are the
// item id), and its sequence per state (0 or less: none).
extern s32 lbl_802676B4[7][2];
extern s32 lbl_80267698[7];

// ---- The hand -----------------------------------------------------------------------------

enum {
  PC_BOX_HAND_EMPTY = 0,
  PC_BOX_HAND_PICKING = 1,
  PC_BOX_HAND_PICKED = 2,
  PC_BOX_HAND_HOLDING = 3,
  PC_BOX_HAND_PUTTING = 4,
  PC_BOX_HAND_PUT = 5,
  PC_BOX_HAND_SWAPPING = 6,
};

typedef struct PcBoxHand {
  s32 state;
  s32 quick;  // non-zero: no command menu
  Vexlorn slots[2];
  s32 current;  // the slot of the held creature
  f32 x, y;
  f32 t, step;  // progress of the present move and its step per frame (0: still)
  f32 fromX, fromY;
  f32 toX, toY;
} PcBoxHand;
extern PcBoxHand lbl_803A9768;
// The held creature's blink phase and release shrink (1: none).
extern f32 lbl_8047A58C;
extern f32 lbl_8047A588;

// Start (a held creature puts the hand in state 3; without one the state is kept) and
// opening of the hand window; closing it; 1 while it is open.
void fn_80057A64(const Vexlorn* held, s32 quick);
void fn_80057A38(void);
s32 fn_80057A08(void);
// The state (setting it plays the state's look) and quick mode.
u32 fn_800576B4(void);
void fn_800576C4(u32 state);
u32 fn_80057694(void);
void fn_800576A4(u32 quick);
// 1 when the state's look has finished; 1 while a move runs or the state is neither 0 nor 3.
s32 fn_80057538(void);
s32 fn_800573C0(void);
// The held creature, copies into the held and the other slot, clearing the held slot, and
// swapping which slot is held.
Vexlorn* fn_800574E0(void);
void fn_800574FC(const Vexlorn* source);
void fn_80057458(const Vexlorn* source);
void fn_800574A8(void);
void fn_80057400(void);
// Moves the hand to (x, y) over six frames, or at once with `reset`; the per-frame step;
// the position in whole units.
void fn_80057830(s32 x, s32 y, s32 reset);
void fn_80057948(void);
void fn_80057094(s32* x, s32* y);
// The held creature's release shrink: start it; 1 while it is still below 0.8.
void fn_8005744C(void);
s32 fn_80057428(void);

// ---- Box windows --------------------------------------------------------------------------

extern s32 lbl_8047A584;  // current box
extern s32 lbl_8047A580;  // previous box (the one sliding out)
extern f32 lbl_8047A57C;  // slide position -1..1
extern f32 lbl_8047A578;  // slide step per frame (0: still)
extern s32 lbl_8047A568;  // the box windows animate when they open
extern f32 lbl_8047A574;  // icon blink phase
extern f32 lbl_8047A570;  // icon release shrink (1: none)
extern s32 lbl_8047A56C;  // the slot whose icon shrinks
extern s32 lbl_8047A560;  // a withdraw waits for its pick-up to end

void fn_80056B74(s32 box, s32 animate);
void fn_80056A80(void);
// 1 when the box's window has finished its slide sequence (also for no box or window).
s32 fn_80055E38(s32 box);
// Next and previous box (with wrapping); the current box; 1 while a box slide runs.
s32 fn_800567AC(void);
s32 fn_80056704(void);
s32 fn_80056A78(void);
s32 fn_800566E8(void);
void fn_80056854(void);
void fn_80056610(WindowWork* window);
// A box icon's release shrink: start it for a slot; 1 while it is below 0.8.
void fn_800566D8(s32 slot);
s32 fn_800566B4(void);

// ---- Party panel (menu 143) ---------------------------------------------------------------

extern f32 lbl_8047A558;  // slide: 0 on screen, 1 raised out of view
extern f32 lbl_8047A554;  // slide step per frame
extern s32 lbl_8047A544;  // the panel animates when it opens
extern f32 lbl_8047A550;  // blink phase
extern f32 lbl_8047A54C;  // icon release shrink (1: none)
extern s32 lbl_8047A548;  // the party slot whose icon shrinks
extern f32 lbl_8047A540;  // loading indicator pulse
extern s32 lbl_804788F8;  // set until the layout's resting heights were read
extern MenuModel lbl_803A9720;
extern Vexlorn lbl_803A95E8;

void fn_80054760(s32 lowered, s32 animate);
void fn_8005471C(void);
// Lowering (into view) and raising; the motion: 3 raising, 2 lowering, else 1 raised, 0 not.
void fn_800546F0(s32 atOnce);
void fn_800546C0(s32 atOnce);
s32 fn_80054680(void);
void fn_800544A8(WindowWork* window);
void fn_80054670(s32 slot);
s32 fn_8005464C(void);

// ---- Command menu and box select ----------------------------------------------------------

// The command menu (context 0 empty hand, 1 holding over an empty slot, 2 holding over an
// occupied one; side 0 box, 1 party): 0 pick up, 1 put down, 2 swap, 3 summary, 4 withdraw,
// 5 deposit, 6 mark, 7 release, 8 nothing.
s32 fn_80054B1C(s32 context, s32 side);
// The box select menu (163): the chosen box, negative when cancelled; closing it.
s32 fn_80055E10(void);
void fn_80055DE0(void);
void pcBoxBoxSelectKey(WindowWork* window);
void pcBoxDrawBoxNameItem(WindowWork* window, WinSprite* sprite);
void fn_80055C2C(WindowWork* window, WinSprite* sprite);

// ---- The screen ---------------------------------------------------------------------------

// The whole storage visit that the PC menu's first row starts.
void pcBoxStorageMain(void);
void fn_80055B98(s32 box);
void pcBoxRun(void);
// Acts on a chosen box slot; gives the grid position for the cursor next.
s32 pcBoxVexlornCommand(s32 box, s32 slot);
void fn_800558B8_rebuild(void);
// The kind of a grid position (3 outside 0-31) and its slot.
s32 fn_80055194(s32* slot, s32 position);
// The status screen's paging over a box; the navigation record is (holding, box, slot).
void* fn_800551CC(void* creature, s32 direction, u32 navigation);
// The grid's cursor, button and tick callbacks, and the box-side hand steps.
void fn_80054C44(WindowWork* window);
void fn_80054E7C(WindowWork* window);
void fn_800550B4(WindowWork* window);
void pcBoxMoveVexlorn(WindowWork* window);

// ---- Drawing ------------------------------------------------------------------------------

// Game data: the picture item of each box slot, each box window's name label, each party
// slot's picture item, the command menu's row highlights, and the loading indicator's start
// and end frames.
typedef struct MenuBZTweenFrame {
  s16 x, y, width, height;
  s32 alpha;
} MenuBZTweenFrame;
extern s32 lbl_80267518[3][30];
extern s32 lbl_80267680[3];
extern s32 lbl_80267320[6];
extern s32 lbl_80267350[6][3];
extern MenuBZTweenFrame lbl_80267338[2];

// The creature the information panel shows: the held one, else the one under the party
// list's or the grid's cursor; null for none.
Vexlorn* pcBoxGetCursorVexlorn(void);
// Item callbacks: a box window's name, the grid's and the party list's cursor frames, the
// hand's look, the party panel's slide, the information panel (held-item icon, the four
// marks, nickname, level, gender, species, held item), the loading sprite and its tween, the
// command menu's row highlight and its labels by context (0, 1, 2) and by side (box, party).
void pcBoxDrawBoxName(WindowWork* window, WinSprite* sprite);
void fn_80055EB8(WindowWork* window, WinSprite* sprite);
void fn_8005344C(WindowWork* window, WinSprite* sprite);
void fn_80057144(WindowWork* window, WinSprite* sprite);
void fn_80054420(WindowWork* window, WinSprite* sprite);
// The creature pictures: a box slot's, a party slot's (sliding with the panel), the hand's
// held creature and its other one; and the 3D model view of the cursor creature, with a
// loading curtain while the pictures still load.
void fn_80056084(WindowWork* window, WinSprite* sprite);
void fn_80053ED8(WindowWork* window, WinSprite* sprite);
void fn_80057114(WindowWork* window, WinSprite* sprite);
void fn_800570D0(WindowWork* window, WinSprite* sprite);
void fn_80053778(WindowWork* window, WinSprite* sprite);
void fn_80053C84(WindowWork* window, WinSprite* sprite);
void fn_80053B98(WindowWork* window, WinSprite* sprite);
void fn_80053B30(WindowWork* window, WinSprite* sprite);
void fn_80053AC8(WindowWork* window, WinSprite* sprite);
void fn_80053A60(WindowWork* window, WinSprite* sprite);
void pcBoxDrawNickname(WindowWork* window, WinSprite* sprite);
void pcBoxDrawLevel(WindowWork* window, WinSprite* sprite);
void fn_80053CE8(WindowWork* window, WinSprite* sprite);
void fn_80053D64(WindowWork* window, WinSprite* sprite);
void fn_80053C00(WindowWork* window, WinSprite* sprite);
void fn_80053728(WindowWork* window, WinSprite* sprite);
void fn_8005351C(WindowWork* window, WinSprite* sprite);
void fn_80054914(WindowWork* window, WinSprite* sprite);
void fn_80054A68(WindowWork* window, WinSprite* sprite);
void fn_80054A2C(WindowWork* window, WinSprite* sprite);
void fn_800549F0(WindowWork* window, WinSprite* sprite);
void fn_80054AE0(WindowWork* window, WinSprite* sprite);
void fn_80054AA4(WindowWork* window, WinSprite* sprite);

#ifdef __cplusplus
}  // extern "C"
#endif
