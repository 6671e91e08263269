// The battle-mode screens' chain of menus: a stack of eight menu ids with the cursor each
// had, the menu on top opened and waited for, pops back to the previous or a named menu;
// and the common heap blocks those screens share.
#pragma once

#include "menu/win_sprite.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct MenuStackEntry {
  s32 id;
  u32 cursor;  // the menu's cursor when it was last left
} MenuStackEntry;

typedef struct MenuStack {
  MenuStackEntry entries[8];
  u32 depth;  // index of the top entry; 0 = only the root
} MenuStack;

extern MenuStack menuStack;

void menuBZ_InitMenu(s32 rootId);
// Pushes a menu with cursor 0; a ninth entry stops the program.
void _menuPush(s32 menuId);
s32 menuBZ_CurrentMenuID(void);
// Opens the top menu at its cursor, waits for its result and keeps the cursor.
s32 fn_80071344(void);
// Closes the top menu when it is active and the helper window 190, then pops: the new top,
// or -1 with only the root left. The second pops down to a target (the root at least).
s32 _menuPop(void);
s32 _menuPop_80071398(s32 targetId);
// The controller id of the first registered player with a controller and a home place
// whose handheld link is not connected and idle, 0 when none.
s32 fn_80071160(void);
// That controller's newly pressed buttons in the console pad layout (A 0x100, B 0x200,
// START 0x1000, up 0x8, down 0x4, left 0x1, right 0x2, R 0x20, L 0x40); with none, the
// keys of the controller's handheld when it is linked and answers.
u32 fn_80071208(s32 controller);
// A locked, 32-byte aligned block of at least `size` bytes (rounded up to 32); an empty
// heap stops the program, as does freeing a block the heap does not know.
void* menuCommonAlloc(s32 size);
void menuCommonFree(void* block);
// Gives the sprite the picture of a menu sprite record (its crop size, texture and crop).
void fn_80071318(WinSprite* sprite, const u8* record);
// Asks for the move to room 901 (entry 0) and answers 0.
s32 fn_8007169C(void);

#ifdef __cplusplus
}  // extern "C"
#endif
