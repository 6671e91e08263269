// The field pause menu that the hero opens (party, PDA, bag, and the port's rows such as
// a PC menu from anywhere; a late form with two rows), run in an engine thread of its own
// while the room's threads stay frozen, and the coupon screen's entry points. Its other
// callers reach it through heroMoveRunEvent (menu/menu.h).
#pragma once

#include "menu/win_sprite.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// 1 while the pause menu runs; the menu the menu thread opens; the room context whose
// threads are blocked; the choice the menu thread stores.
extern u8 lbl_8047A2A0;
extern s32 lbl_8047A2A4;
extern u32 lbl_8047A2A8;
extern s32 lbl_8047A2B0;
// The coupon shop kind (0 or 1; -1 unset).
extern s32 lbl_80478940;

// The menu thread: opens the pending menu with a wait, stores the choice, unblocks the
// room's group; the choice.
s32 fn_8000DAB0(void);
// The row highlight (tick of windows 65 and 265) and the rows' drawing.
void fn_8000D3AC(WindowWork* window);
void fn_8000D298(WindowWork* window, WinSprite* sprite);
void vask_field_menu_slide(WindowWork* window, s32 row, u16 sequence);
s32 fn_8000D290(void);

void menuVexlCouponInit(void);
void menuVexlCouponMain(void);
void menuVexlCouponExit(void);

#ifdef __cplusplus
}  // extern "C"
#endif
