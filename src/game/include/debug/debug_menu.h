// The debug menu tree: a table of entries that a debug data provider installs at run time
// (an entry count, an entry lookup and a cursor memory), shown one level per window by the
// menu system, with the cursor routine of those windows and the general-purpose actions an
// entry may name (video, heap, display and test switches). Without a provider the tree never
// opens. The enable and open state the rest of the game reads is game/debug_tools.h.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct WindowWork WindowWork;

// An entry's action: the entry's table index and the row it was chosen at (page plus row);
// 0 ends the whole menu, -1 shows the same level again, anything else descends.
typedef s32 (*EffectUtilEntryCallback)(s32 index, s32 row);

// One entry of the table, native layout built by the provider. Bit 7 of `flags` ends its
// menu; `link` is the table index of the first entry of its sub-menu (0 or out of range:
// none; 1: show this level again after the action); `value` the message id of its text.
typedef struct EffectUtilEntry {
  u8 flags;
  u8 pad_01;
  s16 link;
  u32 value;
  EffectUtilEntryCallback callback;
} EffectUtilEntry;

typedef s32 (*EffectUtilCountFunc)(void);
typedef const EffectUtilEntry* (*EffectUtilEntryFunc)(s32 index);

// The provider's functions as 32-bit code addresses (0: not installed) and the address of
// its cursor memory (one s32 per menu ordinal: the absolute row last shown in that menu).
extern u32 debugMenuDataGetNum;
extern u32 debugMenuDataGetPtr;
extern u32 dbgMenuCursorMemory;
// The enable flag (0 at start) and the flag dbgMenuMain was given.
extern u8 _dbgMenuEnable;
extern u8 dbgMenuStayOpen;

// The table index of the root menu's first entry.
s32 dbgMenuGetRootMenu(void);
// The entry count, 0 without a count function.
s32 debugMenuGetNum(void);
// The entry's raw link (0 without an entry) and the usable link of a valid index (else 0).
s32 dbgMenuGetLink(s32 index);
s32 _dbgMenuGetLink(s32 index);
// A window's depth (-1 when it is not a debug window) and the open window of a depth.
s32 _dbgMenuGetIndex(const WindowWork* window);
WindowWork* _dbgMenuGetWin(s32 depth);
// The table index of the entry at a row of the window's menu (0 when there is none).
s32 _dbgMenuGetItemNo(const WindowWork* window, s32 row);
// Whether the entry at that row ends its menu (true without an entry) and its message id.
u8 _dbgMenuCheckTerminate(const WindowWork* window, s32 row);
u32 _dbgMenuGetMsgID(const WindowWork* window, s32 row);
// The entries of the window's menu, the terminating one included.
s32 _dbgMenuGetMenuNum(const WindowWork* window);
// The ordinal of the menu shown below the window of that id (its cursor memory slot).
s32 _dbgMenuGetMenuNo(s32 parentId);
// The cursor routine of the debug windows: one row a key, scrolling by page, wrapping.
void dbgMenuCursor(WindowWork* window);
// One level of the tree: 1 when an action ran, -1 when the root was cancelled, 0 back up.
s32 _dbgMenuSub(s32 depth);

// The engine's tool-entry table, made once at start: `slots` slots of `perSlot` records
// from the engine heap (the two settings are only kept). Nothing reads it back but its own
// accessors, for the tests.
void dbgToolEntryTableInit(u32 slots, u32 perSlot, u32 setting0, u32 setting1);
u32 dbgToolEntryTableSlots(void);
const u8* dbgToolEntryTableRecord(u32 slot, u32 record);

// General-purpose actions (entry index, row); 0 unless said otherwise.
s32 dbgMenuVideoStandard3(s32 index, s32 row);
s32 dbgMenuVideoStandard2(s32 index, s32 row);
s32 dbgMenuKXmemOptimize(s32 index, s32 row);
s32 dbgMenuKXmemDispMap(s32 index, s32 row);
s32 dbgMenuKXmemCheck(s32 index, s32 row);
// Entry 184 flips the first collision display byte of engine resource (0, 2), 185 the second.
s32 dbgMenuColisionDisp(s32 index, s32 row);
s32 dbgMenuColorTriangleDraw(s32 index, s32 row);
// The colour-bar window (menu 5) through its cursor loop with the draw task's frame-drawing
// switch (lbl_80478820) at 0, so the frame draws only the draw flag 0x10's layers, not the
// scene; the switch is 1 afterwards; 0.
s32 debugMenuColorBarDisp(s32 index, s32 row);
s32 dbgMenuFrameRate20(s32 index, s32 row);
s32 dbgMenuFrameRate30(s32 index, s32 row);
s32 dbgMenuLogChangeDisp(s32 index, s32 row);
// Each flips its own flag and hands it on: the model shadows' debug view, the GPU
// performance meter's bar, the gfx layer's debug option (its overlay colour update).
s32 debugMenuShadowBorderDisp(s32 index, s32 row);
s32 dbgMenuPerfMeterToggle(s32 index, s32 row);
s32 dbgMenuGfxOptionToggle(s32 index, s32 row);
extern u8 dbgMenuShadowBorderFlag;
extern u8 dbgMenuPerfMeterFlag;
extern u8 dbgMenuGfxOptionFlag;
s32 debugMenuNodrawArea(s32 index, s32 row);
s32 debugMenuChangeMemInfo(s32 index, s32 row);
s32 dbgMenuWindow171Toggle(s32 index, s32 row);
// Row 0 only: member 1 of the hero's movement group leaves it when it belongs to it, else
// joins it; 0.
s32 dbgMenuPartnerToggle(s32 index, s32 row);
// The movie test's file names: the game data's name format filled with its name stem and
// the typed number. The format comes from the data, so it is used only when it holds one
// "%s" and then one decimal conversion ("%d", "%02d", ...) and nothing else to convert.
extern const char* dbgMenuMovieNameFormat;
extern const char* dbgMenuMovieNameStem;
// The movie's file name for `number` in `out`; 0 (with the refusal logged) when the format
// does not have that shape or the name does not fit.
s32 dbgMenuMovieName(char* out, u32 size, s32 number);
// Closes a running movie (waiting on a thread until none is active), asks for a number and
// opens the movie of that number; 0.
s32 dbgMenuMovieTest(s32 index, s32 row);
// Sends every mail whose send conditions hold.
s32 dbgMenuSendAllMail(s32 index, s32 row);
// Asks for mail numbers until cancelled; each one not yet received arrives in the mailbox
// with its arrival scene.
s32 dbgMenuSendMail(s32 index, s32 row);
// The corner positions of the colour triangle (game data: three x, y pairs as f32).
extern f32 dbgMenuColorTrianglePos[6];
// The debug-log window's draw routine (menu 187): Z cycles its four layouts.
void dbgMenuLogDraw(WindowWork* window);
// The colour of that window's frame (game data), as R << 24 | G << 16 | B << 8 | A.
extern u32 dbgMenuLogWindowColor;

#ifdef __cplusplus
}  // extern "C"
#endif
