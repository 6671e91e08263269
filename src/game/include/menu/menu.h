// The game's menu core: the menu task that reads the controllers into menu keys and
// advances, steers and draws every window each frame, and the calls through which screens
// open a menu by id, wait for its result and close it. Also the message windows and the
// battle's windows. Window slots are menu/window.h, sprites and slide sequences
// menu/win_sprite.h.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct MenuKeyInfo MenuKeyInfo;
typedef struct WindowWork WindowWork;
typedef struct KXtextureHandle KXtextureHandle;

// Menu key bits.
#define MENU_KEY_UP 0x0001
#define MENU_KEY_DOWN 0x0002
#define MENU_KEY_LEFT 0x0004
#define MENU_KEY_RIGHT 0x0008
#define MENU_KEY_DECIDE 0x0010
#define MENU_KEY_CANCEL 0x0020
#define MENU_KEY_LINK_LOST 0x8000

// The built-in menu textures (console addresses of game data, 0 when absent) that
// menuInit registers as resources 0x031A1200, 0x06221200 and 0x06F71200.
extern u32 menu_builtin_textures[3];

// Sets up the window slots, saved cursors, backdrop, faces, ports and menu textures.
void menuInit(u32 windows);
// Whether the menu system is capturing its off-screen picture, and the texture it
// captures into (the fade may capture into it while the menus do not; it never frees it).
u8 menuOffScreenIsDoing(void);
KXtextureHandle* menuOffScreenGetPtr(void);
// The darkened backdrop of the pause menu and the shops: captured and darkened over the
// seconds given (waiting for the picture), brightened and released, or released at once.
void menuCreateOffScreen(f32 seconds);
void menuReleaseOffScreen(f32 seconds);
void menuOffScreenRelease(void);
// The per-frame step: keys, window phases, input, cursors, sequences, freeing, drawing.
void menuDaemon(void);
s32 fn_8000DAA8(void);

// Whether a menu is open, and the opening of a custom window: the menu's result when
// waiting (-1 when cancelled or when it could not open), else 0. Each argument after the
// count must be passed as a 32-bit word (u32 or s32; an address as its 32-bit console
// address, never a pointer or a 64-bit value): it is read as one, and at most 8 are kept.
u32 menuIsCheck(u32 menuId);
u32 menuOpenCustom(u32 menuId, u32 parentId, u32* cursor, u32 flags, u32 wait, u32 argCount, ...);
s32 menuOpen(u32 menuId, u8 wait);
// 1 while the window exists (without wait); with wait yields until it has gone, then 0.
s32 menuCloseSync(u32 menuId, u8 wait);
// 1 when the menu's record gives its windows an action kind (decide and cancel keys or a
// button routine); a window without one answers as soon as it is up, so a loop that opens
// it again and again for a choice would never let a frame pass.
u32 menuTakesInput(u32 menuId);
// Closes every window but those that stay open when a room's menus close.
void fn_801024E8(void);

// Closing a custom window (its own file, menu_close.cpp) and a port's key state copied
// into a MenuKeyInfo (at least 26 bytes; port 1-4, any other zeros). The message value
// slots that the control codes print are the message system's (msg/kx_msg_engine.h).
void menuCloseCustom(u32 menuId, u32 closeMode, u32 wait);
void menuGetKeyInfo(u32* keys, u32 port);

// Cursors: the index (-1 when not open), setting it, the item id under it, the index of an
// item id (-1 not selectable, -2 not in the chain) and the number of selectable items.
s32 menuGetCursor(u32 menuId);
s32 menuSetCursor(u32 menuId, s32 cursor);
s32 menuGetCursorItemID(u32 menuId);
s32 menuGetCursorFromItemID(u32 menuId, s16 itemId);
s32 menuGetSelectItemNum(u32 menuId);
void menuSetDisp(u32 menuId, u8 on);
void fn_801021F8(u32 menuId, u8 on);
s32 menuGetLastError(void);

// Keys: the active window's merged state, the OR of some ports' states (one shared record,
// overwritten by the next call), and the ports new windows take.
MenuKeyInfo* windowGetKeyInfo(void);
MenuKeyInfo* windowGetPortKeyInfo(u8 portMask);
u8 menuGetEnablePort(void);
u8 menuSetEnablePort(u8 mask);
// Reads the four ports into their key states (key repeat counted in retraces: 15, then
// every 5) and merges the active window's.
void menuReadKeys(void);
// Every port back to "nothing connected".
void menuResetPortKinds(void);

// The standard handlers a menu record may name, and the menu's sound of an event (1 cursor,
// 2 decided, 3 cancelled, 4 opened, 5 closing).
void menuButtonNormal(WindowWork* window);
void menuCursorNormal(WindowWork* window);
void menuPlaySe(s32 menuId, s32 event);

// The field menu that X, Y or START open (mode 0); its result.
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
// The level-up stat panel over a stats record (a gains flag, a spare byte, six s16 stats):
// in battle, in the field, and its close (menu/win_msg_level_up.cpp).
void winMsgOpenLevelUpStatus(void* record, u32 wait);
void winMsgOpenLevelUpFiledStatus(void* record, u32 wait);
void winMsgCloseLevelUpStatus(u32 wait);
s32 menuVexlornStatusOpenWazaForget(void* record, u16 moveId);
// The battle's party screen for a switch (the party menu, or the secret layout's party
// choice): a party slot, or negative when cancelled.
s32 menuFightOpenVexlorn(void* trainer, void* creature, u32 fightType, u8 cancelAllowed, u8 secret);
// A handheld-linked player's command menu and switch menu: the link's reply for the
// trainer's creature in field slot `slot` (link/link.h tells how to read it).
u32 menuFightOpenTBXMain(u32 channel, void* trainer, u32 slot);
u32 menuFightOpenTBXIrekae(u32 channel, void* trainer, u32 slot);
// 1 when the creature of the party slot may be switched in for the one on the field;
// otherwise shows why and gives 0.
u8 menuVexlornCheckVexlornChange(u32 fieldCreature, u32 trainer, s32 slot);

// The move choice on a creature's status screen (a move slot, negative when cancelled). The
// party screen and the name entry are menu/party_menu.h and menu/name_entry.h.
s32 fn_80097BBC(u32 slot);

// The error message window (the disc errors).
void winMsgOpenError(u32 messageId, u32 wait, u32 pause);
void winMsgCloseError(u32 unused);

// Closes a menu (0: the active window); places a menu on the screen (the window, or null).
void menuClose(u32 menuId);
WindowWork* menuSetPosition(u32 menuId, s32 x, s32 y);


// Closes the menus of the room that is left.
void menuCloseFloor(void);

#ifdef __cplusplus
}  // extern "C"
#endif
