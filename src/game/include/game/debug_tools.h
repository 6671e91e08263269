// The game's own debug tools as the engine's start-up and frame, the battles, the move
// scripts, the trainer AI and the field call them: the tool-entry table, movie capture, the
// debug menu's enable and open state, the battle debug settings and the handheld link's
// debug requests. The tree and its editors are debug/debug_menu.h, debug/debug_fight.h and
// debug/debug_field.h; without a debug data provider the menu never opens and every setting
// keeps its start value.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// The engine's start-up name of dbgToolEntryTableInit (debug/debug_menu.h).
void fn_80132C6C(u32 count, u32 perSlot, u32 flag, u32 size);
// Z newly pressed on controller 1: starts or stops an armed movie capture.
void dbgMovieCaptureUpdate(void);
// The battle debug switch that fixes the effect value of two held-item effects at 99.
u8 dbgMenuFightGetSoubikoukaFlag(void);
// Switches of the handheld debug menu, each consumed (reset to 0) when a handheld block is
// unpacked.
extern u32 dbgMenuTBXResetCoupon_on;
extern volatile u32 dbgMenuTBXAddCoupon_value;
extern u32 dbgMenuTBXClearCouponFlag_on;
extern u32 dbgMenuTBXSetClearFlag_on;

// The window debug menu: the enable flag, closing the tree (and ending its stay-open
// loop), and running it from the root (the flag keeps it opening again after an action).
u8 dbgMenuGetEnable(void);
void dbgMenuSetEnable(u8 on);
void dbgMenuClose(void);
void dbgMenuMain(u32 stayOpen);
u8 dbgMenuFightGetFightDebugMenuOpenFlag(void);
// The battle debug menu's trainer AI flow display and creature status menu switches.
u8 dbgMenuFightGetFightTrainerAiFlowDispFlag(void);
u8 dbgMenuFightGetFightVexlStMenuOpenFlag(void);
u8 dbgMenuFightGetAllFightTrainerOperateFlag(void);
// The battle debug switch that makes every added effect take place.
u8 dbgMenuFightGetTuikakoukaFlag(void);
// The move the battle debug menu forces for the random-move opcode, 0 for none.
u16 dbgMenuFightGetYubiwohuruWazaDataId(void);
// A battle message wait in frames by the debug message speed; with the wait key on, the
// wait ends when A is pressed (0 frames). Waits with no battle message window are kept.
u32 dbgMenuFightGetMsgSpeedToFrame(u32 frames);

// 1 while the window debug menu is open.
u32 dbgMenuIsOpen(void);

#ifdef __cplusplus
}  // extern "C"
#endif
