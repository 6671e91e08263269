// The storage box screen's own state as its helpers (menu/pc_box.h) use it: the hand that
// carries a creature with its two carried-creature buffers and its mode, the box windows,
// the party panel, the command menu and the box list. Until the box screen lands these are
// stand-ins (src/game/standins/pc_box_screen.cpp) that keep the hand's state and buffers
// and open nothing.
#pragma once

#include "pelorin/types.h"
#include "records/vexlorn.h"

#ifdef __cplusplus
extern "C" {
#endif

// The hand: its state (0 idle, 1 picking up, 2 and 3 carrying, 4 putting down, 5 finished,
// 6 swapping) and mode (1 quick: no command menu).
u32 fn_800576B4(void);
void fn_800576C4(u32 state);
u32 fn_80057694(void);
void fn_800576A4(u32 quick);
// The carried-creature buffers: the current one, copies into the current and the other,
// clearing the current, and switching which is current.
Vexlorn* fn_800574E0(void);
void fn_800574FC(const Vexlorn* source);
void fn_80057458(const Vexlorn* source);
void fn_800574A8(void);
void fn_80057400(void);
// 1 when the hand state's look has finished; 1 while a move runs or the hand is neither
// idle nor carrying; 1 while a box slide runs.
s32 fn_80057538(void);
s32 fn_800573C0(void);
s32 fn_800566E8(void);
// Moves the hand to (x, y), jumping with `reset`.
void fn_80057830(s32 x, s32 y, s32 reset);
// The carried creature's release shrink: start it; 1 while it is still small. The same for
// a party icon.
void fn_8005744C(void);
s32 fn_80057428(void);
void fn_80054670(s32 slot);
s32 fn_8005464C(void);
// The command menu (context 0 empty hand, 1 drop, 2 swap; side 0 box, 1 party): 0 pick up,
// 1 put down, 2 swap, 3 summary, 4 withdraw, 5 deposit, 6 mark, 7 release, 8 nothing.
s32 fn_80054B1C(s32 context, s32 side);
// The box list (menu 163): the chosen box, negative when cancelled; closing it.
s32 fn_80055E10(void);
void fn_80055DE0(void);
// The windows around the status screen: the party panel (close, open), the current box,
// the box windows (close, open at a box), the hand window (close, start with a creature).
void fn_8005471C(void);
void fn_80054760(s32 lowered, s32 animate);
s32 fn_80056A78(void);
void fn_80056A80(void);
void fn_80056B74(s32 box, s32 animate);
void fn_80057A38(void);
void fn_80057A64(const Vexlorn* held, s32 quick);

// The whole storage visit that the PC menu's first row starts.
void pcBoxStorageMain(void);

#ifdef __cplusplus
}  // extern "C"
#endif
