// The field and game branches of the debug menu: the handheld link's debug requests (read
// by the code that unpacks a handheld's coupon block and by the shop's coupon counter), the
// link mode of the battle-mode menu, item creation, money and coupons, movie capture and
// the VTR tool's modes. The link request variables are game/debug_tools.h.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct WindowWork WindowWork;

// The link mode the battle-mode menu reads (1: menu 228 in place of 182).
extern u8 dbgToolLinkMode;
void dbgToolLinkModeStore(u8 mode);

// Link requests: each adds to or clears its request; 0.
s32 dbgMenuTBXClearCouponFlag(s32 index, s32 row);
s32 dbgMenuTBXSetClearFlag(s32 index, s32 row);
s32 dbgMenuTBXResetCoupon(s32 index, s32 row);
// Asks for a number; 0 or more is added to the pending amount.
s32 dbgMenuTBXAddCoupon(s32 index, s32 row);
// Row 0 gives mode 0, any other row 1.
s32 dbgToolBattleDebugSetHLXConnectionMode(s32 index, s32 row);

// Item creation (menu 203): item and count, a yes/no, the item into the bag.
extern s32 ItemID;
extern s32 Num;
s32 menuDbgItemCreate(void);
void menuDbgItemCreateCursor(WindowWork* window);
s32 dbgMenuHeroCreateItem(s32 index, s32 row);
s32 dbgMenuHeroIncMoney(s32 index, s32 row);
s32 dbgMenuHeroIncCoupon(s32 index, s32 row);

// The story-flag list (menu 221): the shown page (first list index) and cursor row.
typedef struct DbgFlagMenuScroll {
  s16 page;
  s16 row;
} DbgFlagMenuScroll;
extern DbgFlagMenuScroll dbgFlagMenuScroll;
// The number of listed flags and the definition index of list entry n (-1 past the chain).
s32 dbgFlagMenuCount(void);
s32 dbgFlagMenuFlagAt(s32 n);
// Menu 221's cursor routine: rows one at a time, left and right by a page, scrolling and
// wrapping; Y held clears the flag under the cursor, X held sets it; the window value is
// that flag's id.
void dbgFlagMenuCursor(WindowWork* window);
// The story points: the listed flags whose event byte names a jump scene with byte 20 set,
// in list order; their number, the definition of point n (-1 past them), and menu 11's
// cursor, which moves like the flag list's over them (a page being its shown rows - 1),
// without the flag keys, its value the definition under the cursor.
extern DbgFlagMenuScroll dbgStoryPointScroll;
s32 dbgStoryPointCount(void);
s32 dbgStoryPointAt(s32 n);
void dbgMenuStoryPointCursor(WindowWork* window);
// Menu 221's drawing: the panel of the shown rows, a triangle above while earlier flags are
// hidden and below while later ones are, each row's line (the flag-line format with the list
// index and the flag id) and value, the cursor row in red.
void dbgFlagMenuDraw(WindowWork* window);
// The flag-line format of the game data (two numbers: the list index and the flag id).
extern const char* dbgFlagLineFormat;
// With R held: flags chosen from the list are typed in and written until the list is
// cancelled (-1). Without R: the story point chosen from menu 11 puts the story there (0;
// cancelled -1).
s32 dbgMenuStoryFlagEdit(s32 index, s32 row);

// Every shadow creature of the purification list purified (14), caught (12) or met (16),
// the strategy memo's flags set or the memo filled with every species; 1.
s32 dbgMenuDarkVexlornSetAllFlag14(s32 index, s32 row);
s32 dbgMenuDarkVexlornSetAllFlag12(s32 index, s32 row);
s32 dbgMenuDarkVexlornSetAllFlag16(s32 index, s32 row);
s32 dbgMenuSetMemoFlag(s32 index, s32 row);
s32 dbgMenuMemoInitDebug(s32 index, s32 row);
// The story's key-code check with the species 153, 156 and 159; 0.
s32 dbgMenuCheckDnaKeyCode(s32 index, s32 row);

// Story flag 1008 cleared; 1.
s32 dbgMenuFlag1008Clear(s32 index, s32 row);
// Window toggles: an open window closes, a closed one opens with its cursor loop at its
// place (9, 207 and 120 at (12, 10), 8 at (380, 32), 12 at (400, 40)); 0.
s32 dbgMenuWindow9Toggle(s32 index, s32 row);
s32 dbgMenuWindow207Toggle(s32 index, s32 row);
s32 dbgMenuWindow120Toggle(s32 index, s32 row);
s32 dbgMenuWindow8Toggle(s32 index, s32 row);
s32 dbgMenuWindow12Toggle(s32 index, s32 row);
// Card tasks 2 (then message 6055), 11 and 12 with argument 2; 0.
s32 dbgMenuMemcardTask2(s32 index, s32 row);
s32 dbgMenuMemcardTask11(s32 index, s32 row);
s32 dbgMenuMemcardTask12(s32 index, s32 row);
s32 dbgMenuMemcardNone(s32 index, s32 row);

// Master volumes: entry 211 sound effects at 127, 212 at 0; entry 209 music at 127, 210
// at 0 (at once); 0.
s32 dbgMenuSoundVolume(s32 index, s32 row);
s32 dbgMenuMusicVolume(s32 index, s32 row);

// Movie capture: armed by the menu, started and stopped by Z on controller 1.
extern u8 _vtrWantCapture;
extern u8 vtrCaptureKind;
s32 dbgMenuMovieCaptureToggle(s32 index, s32 row);
s32 dbgMenuMovieCaptureToggle0(s32 index, s32 row);
s32 dbgMenuVtrMode1(s32 index, s32 row);
s32 dbgMenuVtrMode2(s32 index, s32 row);
s32 dbgMenuVtrMode3(s32 index, s32 row);
s32 dbgMenuVtrMode4(s32 index, s32 row);
s32 dbgMenuKXvtrChangeDisp(s32 index, s32 row);
s32 dbgMenuKXvtrChangeActive(s32 index, s32 row);

#ifdef __cplusplus
}  // extern "C"
#endif
