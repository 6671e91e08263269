// The game's window system and menu core: the menu task, the custom windows and the
// error message window. They are not built yet; their stand-ins
// (src/game/standins/menu.cpp) never open a window.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

void menuInit(u32 windows);
void menuDaemon(void);
s32 fn_8000DAA8(void);

// Whether a menu is open, and the opening of a custom window.
u32 menuIsCheck(u32 menuId);
u32 menuOpenCustom(u32 menuId, u32 parentId, u32* cursor, u32 closeFlags, u32 checkCursor, u32 param, ...);

// The error message window (the disc errors).
void winMsgOpenError(u32 messageId, u32 wait, u32 pause);
void winMsgCloseError(u32 unused);

// Closes a menu; places a menu on the screen.
void menuClose(u32 menuId);
void menuSetPosition(u32 menuId, s32 x, s32 y);

// Closes the menus of the room that is left.
void menuCloseFloor(void);
// Clears the value slots that the message control codes print.
void msgctrlInitValue(void);

#ifdef __cplusplus
}  // extern "C"
#endif
