// Message windows: the windows that show one message of the message engine in the field,
// in battle, as an error or beside a level-up. Each kind is one menu; one kind is current
// at a time, and opening another closes the current one (its children survive). The
// battle's and the error window's calls are in menu/menu.h.
#pragma once

#include "menu/win_sprite.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// What a message window keeps in its scratch bytes.
typedef struct WinMsgWork {
  u32 key;
  u8 mode;
  u8 talkSound;
  u8 pad[2];
  u32 keys;  // the keys pressed this frame
  s16 width, height;  // the measured message (menu 80)
} WinMsgWork;

// The current kind (255 when none) and whether the error window is open.
extern u8 winMsgKind;
extern u8 _winMsgOpenErrWin;

// The menu that shows a kind, 0 for none.
s32 winMsgMenuOfKind(u8 kind);
// Opens kind `kind` with the message mode (1 pause, 2 key waits pass by themselves) and
// talk sound; the result of menuOpenCustom (0 for kinds without a menu).
u32 winMsgOpenMode(u8 kind, u32 key, u8 wait, u8 mode, u8 talkSound);
u32 winMsgOpen(u8 kind, u32 key, u8 wait, u8 pause);
u32 winMsgOpenWithSE(u8 kind, u32 key, u8 wait, u8 pause, u8 talkSound);
u32 winMsgOpenField(u32 key, u8 wait, u8 pause);
u32 winMsgOpenFieldWithSE(u32 key, u8 wait, u8 pause, u8 talkSound);
void winMsgClose(u8 wait);
void winMsgCloseField(u8 wait);
// -1 when the current kind's window is not open, 1 while it shows its message, 0 once read.
s32 winMsgCheck(void);
s32 winMsgCheckField(void);
// 1 while the current kind's window still exists.
s32 winMsgCloseCheckFight(void);

// The message menus' callbacks.
void winMsgCtrl(WindowWork* window);
void winMsgButton(WindowWork* window);
void winMsgDraw(WindowWork* window, WinSprite* sprite);

#ifdef __cplusplus
}  // extern "C"
#endif
