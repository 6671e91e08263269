// Small dialogs every screen and script uses (yes/no, a list of choices, a number input,
// the scripts' plain choice menu), each a fixed menu opened, waited for and closed in one
// call, with the callbacks of the choice list and the number input; and a few shared
// services (a timed wait, a key wait, colour modulation, greyed items).
#pragma once

#include "menu/win_sprite.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// Yes/no by type (0 menu 17, 1 menu 18, else 68), the cursor on the second row when
// `initial` is nonzero, moved to (x, y) when both are not negative: the row, -1 cancelled.
s32 menuSubOpenYesNo(u8 type, s16 x, s16 y, s32 initial);
// The scripts' yes/no (menu 18 from the first row, as a signed byte) is
// std011_dialogDisplayYesNoMenu of menu/menu.h.
// The scripts' plain choice menu (67) from that cursor.
s32 std158_menuOpenCustom43(u32 cursor);
// The choice list (231) of `count` message keys at `lines`: the chosen line, -1 cancelled.
// The cursor passes the first cursor in and the last one out.
s32 menuSubOpenSelect(u8 selection, u32 lines, u32 count, s16 x, s16 y, u32* cursor);
// The number input (menu 2; mode 0 signed, 1 unsigned, 2 hexadecimal): 1 with the number
// in *value, 0 when cancelled or not opened. Left open unless `close`.
s32 fn_8001E224(u32 initial, u32* value, u8 mode, s16 x, s16 y, u8 close);
s32 menuSubOpenNumberInputSub(u32 initial, u32* value, u32 onChange);
s32 menuSelectInput(u32 initial, u32* value);
void menuSubCloseNumberInput(void);
// A creature's sex mark for menus: 255 for an invalid creature, 2 (none) for the two
// species without one, else its sex. The battle's form: -1 for an invalid creature, and
// for those two species 2 only while the nickname is the species name.
u8 menuSubGetVexlornSexForDisp(void* creature);
s32 menuSubGetVexlornSexForFightDisp(void* creature);

// The choice list's tick and cursor callbacks and the number input's cursor callback.
void fn_80012D20(WindowWork* window);
void fn_80012E18(WindowWork* window);
void menuPanelCursorDecimalInput(WindowWork* window);

// Yields frame by frame until that many seconds of retraces have passed.
void fn_8001D718(f32 seconds);
// Yields until A or B of controller 1 is newly pressed; its buttons then.
u16 menuSubKeyWait(void);
// The sprite colour modulated by the window colour, as R << 24 | G << 16 | B << 8 | A.
u32 menuSubCalcColor(const WindowWork* window, const WinSprite* sprite);
// Item draw callback: white when the item is selectable, grey when not.
void fn_8001DFA8(WindowWork* window, WinSprite* sprite);

#ifdef __cplusplus
}  // extern "C"
#endif
