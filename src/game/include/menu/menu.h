// The game's menu core: the menu task, the custom windows and the error message window.
// The window slots are menu/window.h, sprites and slide sequences menu/win_sprite.h; the
// rest is not built yet, and its stand-ins (src/game/standins/menu.cpp) never open a window.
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

// Closing a custom window and a pad's menu key state (stand-ins:
// src/game/standins/battle_menus.cpp). The message value slots that the control codes
// print are the message system's (game/kx_msg.h).
void menuCloseCustom(u32 menuId, u32 closeMode, u32 wait);
void menuGetKeyInfo(u32* keys, u32 port);

// The field message window (a talk sound 0 to 7 with the speaker's voice), its closing
// (1 field, 0 any), the check that answers -1 once it has closed, and the field menu that
// X, Y or START open (mode 0).
void winMsgOpenField(u32 messageId, u32 wait, u32 zero);
void winMsgOpenFieldWithSE(u32 messageId, u32 wait, u32 zero, u32 talkSound);
void winMsgCloseField(u32 mode);
void winMsgClose(u32 window);
s32 winMsgCheckField(void);
u32 heroMoveRunEvent(u32 mode);

// The battle's message window and its countdown and total-timer windows.
void winMsgOpenFight(u32 messageId, u32 a, u32 b);
void winMsgOpenFightNoWait(u32 messageId, u32 a, u32 b);
void winMsgCloseFight(u32 mode);
void menuFightOpenCountDown(void);
void menuFightCloseCountDown(void);
u8 menuFightCloseCheckCountDown(void);
void menuFightOpenTotalTimer(void);
void menuFightCloseTotalTimer(void);
u8 menuFightCloseCheckTotalTimer(void);

// The battle's command menus: the top menu (0 fight, 1 bag, 2 party, 3 run, negative
// back), the move menu (a slot or negative) and the target menu (a choice or negative).
s32 fn_80011A1C(void* record, s32* cursor, u32 mode);
void menuFightCloseTop(u32 wait);
s32 menuFightOpenWaza(void* record, u32 cursor, u32 mode);
void menuFightCloseWaza(u32 wait);
s32 menuFightOpenTarget(void* record, u32 a, u32 b);
void menuFightCloseTarget(u32 wait);
void menuFightStatusSetActive(u32 windowId, u32 active);
// The battle's covering screens: the yes/no dialogue (0 the first choice), the level-up
// status window and the forget-a-move screen (a move slot, or 4 for none forgotten).
s32 std011_dialogDisplayYesNoMenu(void);
void winMsgOpenLevelUpStatus(void* record, u32 mode);
void winMsgCloseLevelUpStatus(u32 mode);
s32 menuVexlornStatusOpenWazaForget(void* record, u16 moveId);
// The battle's party screen: a party slot, or negative when cancelled.
s32 menuFightOpenVexlorn(void* trainer, void* creature, u32 fightType, u8 retry, u8 kind16);

// The error message window (the disc errors).
void winMsgOpenError(u32 messageId, u32 wait, u32 pause);
void winMsgCloseError(u32 unused);

// Closes a menu; places a menu on the screen.
void menuClose(u32 menuId);
void menuSetPosition(u32 menuId, s32 x, s32 y);

// Draws one menu sprite record at its own crop size in white (nothing for sprite 0); flip
// bit 0x01 mirrors horizontally, 0x02 vertically.
void windowDrawSprite(s32 x, s32 y, void* window, u16 spriteId, u32 flip);

// Closes the menus of the room that is left.
void menuCloseFloor(void);

#ifdef __cplusplus
}  // extern "C"
#endif
