// The game's own debug tools as the engine's start-up and frame call them. They are not
// built yet; their stand-ins (src/game/standins/debug_tools.cpp) do nothing and report
// every switch off.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

void fn_80132C6C(u32 count, u32 perSlot, u32 flag, u32 size);
void dbgMovieCaptureUpdate(void);
// The battle debug switch that fixes the effect value of two held-item effects at 99.
u8 dbgMenuFightGetSoubikoukaFlag(void);
// Switches of the handheld debug menu, each consumed (reset to 0) when a handheld block is
// unpacked.
extern u32 dbgMenuTBXResetCoupon_on;
extern volatile u32 dbgMenuTBXAddCoupon_value;
extern u32 dbgMenuTBXClearCouponFlag_on;
extern u32 dbgMenuTBXSetClearFlag_on;

// The window debug menu and the battle's debug switches (all off without the tools; the
// stand-ins are src/game/standins/debug_menus.cpp).
u8 dbgMenuGetEnable(void);
void dbgMenuSetEnable(u8 on);
void dbgMenuClose(void);
void dbgMenuMain(u32 frame);
u8 dbgMenuFightGetFightDebugMenuOpenFlag(void);
// The battle debug menu's trainer AI flow display and creature status menu switches.
u8 dbgMenuFightGetFightTrainerAiFlowDispFlag(void);
u8 dbgMenuFightGetFightVexlStMenuOpenFlag(void);
u8 dbgMenuFightGetAllFightTrainerOperateFlag(void);
// The battle debug switch that makes every added effect take place.
u8 dbgMenuFightGetTuikakoukaFlag(void);
// The move the battle debug menu forces for the random-move opcode, 0 for none.
u16 dbgMenuFightGetYubiwohuruWazaDataId(void);
u32 dbgMenuFightGetMsgSpeedToFrame(u32 frames);

// 1 while the window debug menu is open.
u32 dbgMenuIsOpen(void);

#ifdef __cplusplus
}  // extern "C"
#endif
