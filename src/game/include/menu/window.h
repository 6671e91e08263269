// The window slots: every box the game shows is a window in one of a fixed number of
// slots, kept in one list ordered by priority, with the active window (the one that gets
// the keys), per-window arguments, scratch bytes and an optional heap block. Slots live in
// engine-heap memory the game sees, so the links between them are console addresses.
#pragma once

#include "menu/win_sprite.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// The key state of one port, or the merged state of the active window's ports.
typedef struct MenuKeyInfo {
  u16 keys;
  u16 previousKeys;
  u16 pressedKeys;
  u16 repeatKeys;
  u16 heldKeys;
  s8 repeatTimer[16];
} MenuKeyInfo;

typedef struct WindowCursor {
  s8 base;
  s8 offset;
} WindowCursor;

#define WINDOW_PARAM_COUNT 8

typedef struct WindowWork {
  u8 state;  // 0x01 in use, 0x02 visible, 0x04 animated; 0 is a free slot
  s8 phase;  // 0 opening, 1 sliding in, 2 ready, 3 closing, 4 closed, 5 being freed
  u8 phaseFrame;
  s32 id;  // the menu id; 0 in a free slot
  s8 priority;
  u8 closeFlag;
  u8 keyPort;
  u32 parent;
  u32 next;
  u32 prev;
  u8 unfocused;
  u8 itemCount;
  u8 cursorMode;
  u8 openFlags;
  u32 itemSprites;
  u32 cursorSprites;
  WinSeqState menuSequence;
  u32 params[WINDOW_PARAM_COUNT];
  u32 value;
  s16 x, y;
  u8 color[4];
  f32 scaleX, scaleY;
  WindowCursor cursor;
  WindowCursor previousCursor;
  u8 close;
  u8 back;
  u8 freeWork[16];
  u16 memoryHandle;
  u32 memory;
} WindowWork;

typedef struct WindowSystemWork {
  u16 count;
  u16 tableHandle;
  s32 activeID;
  u32 works;
  u32 windows;
  MenuKeyInfo keyInfo;
  MenuKeyInfo portKeyInfo[4];
  u8 enablePort;
  s32 lastError;
  s32 lastID;
} WindowSystemWork;

extern WindowSystemWork winSysWork;

// Allocates and zeroes `count` slots and the sprite pool; without a heap block it logs and
// leaves no slots, so every later open fails.
void windowInit(u16 count);
// The open window with that id, or null (ids at or below 0 give null).
WindowWork* windowSearchID(s32 id);
// The id of the active window (0 when none).
u32 windowGetActiveID(void);
// The window's own heap block: the old block is freed, then `size` bytes (size > 0) are
// allocated and kept locked; null for a null window, size <= 0 or no block (logged).
void* windowAllocMemory(WindowWork* window, s32 size);
void* windowGetAllocPtr(WindowWork* window);
void* windowGetFreeWork(WindowWork* window);
// Entry `index` of the window's open arguments; indexes past the eight are ignored (set)
// and read as 0 (get), as is a null window.
void windowSetParam(WindowWork* window, u32 index, u32 value);
u32 windowGetParam(WindowWork* window, u32 index);

// Opens menu `id` as a window (flags: 0x01 close once its result is read, 0x02 topmost,
// 0x04 do not make it active, 0x08 cannot be cancelled, 0x10 a lost link does not end
// it), with up to eight arguments (the low 32 bits of each). An id already open reuses its
// window, straight into the ready phase. Null when no slot is free (logged).
WindowWork* windowOpen(u32* cursor, s32 id, s32 parentId, u8 flags, s32 argCount, const u64* args);
// Asks a window (null: every window) and its descendants to close. Mode 0x01 spares the
// window itself, 0x02 closes only the window and gives its children its parent, 0x04
// spares the menus that stay open when a room's menus close. Then chooses the active window.
void windowClose(WindowWork* window, u32 mode);
// Frees a closed window: unlinks it and releases its sprites and block.
void windowCloseMain(WindowWork* window);
// The window's cursor as offset << 8 | base (the saved-cursor form); 0 when not open.
u16 windowGetCursor(s32 id);
// Copies a cursor in that form into the window: 1, or 0 when not open.
s32 fn_801044D0(s32 id, const u16* cursor);
// The item record of the selectable item under the cursor, or null.
u8* windowGetCursorToItem(WindowWork* window);
// 0 once the window's input has finished or the window is gone; 1 while it runs. With
// `wait` it yields each frame until then (outside an engine thread: logged, 1).
s32 windowCheckCursor(s32 id, u8 wait);
// The result by the menu's result kind; -1 when not open or cancelled.
s32 windowGetValue(s32 id);
// The window's item sprite carrying that item id, or null.
WinSprite* windowSearchItemID(WindowWork* window, s16 itemId);

#ifdef __cplusplus
}  // extern "C"
#endif
