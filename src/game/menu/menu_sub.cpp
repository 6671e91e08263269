// The small dialogs (yes/no, choice list, number input, plain choice) and the shared
// services of the windows.
#include "menu/menu_sub.h"
#include "kx/data_decl.h"
#include "menu/menu_data.h"

#include <stdlib.h>
#include <string.h>

#include "kx/kx_gfx.h"
#include "kx/kx_input.h"
#include "kx/kx_log.h"
#include "kx/kx_thread.h"
#include "menu/menu.h"
#include "pelorin/os_stubs.h"
#include "menu_internal.h"

using namespace menu;

namespace {

constexpr u32 kChoiceMenu = 231;
constexpr u32 kNumberMenu = 2;

// Opens a dialog over the active window, places it, waits for it and closes it.
s32 run_dialog(u32 id, u32 cursor, s16 x, s16 y, u32 argCount, u32 a0 = 0, u32 a1 = 0, u32 a2 = 0) {
  const u32 parent = u32(winSysWork.activeID);
  u32 c = cursor;
  menuOpenCustom(id, parent, &c, 0, 0, argCount, a0, a1, a2);
  // A negative x or y skips the placing, so callers pass -1, -1 to leave the dialog where it
  // opened.
  if (x >= 0 && y >= 0) menuSetPosition(id, x, y);
  windowCheckCursor(s32(id), 1);
  // The answer is read while the window still exists, before the close.
  const s32 result = windowGetValue(s32(id));
  menuCloseCustom(id, 0, 1);
  return result;
}

bool menu_log_on() {
  // The environment is read once, on the first call. Unset, empty or "0" means off, and later
  // changes have no effect.
  static const int on = [] {
    const char* v = getenv("VASK_MENU_LOG");
    return (v != nullptr && v[0] != 0 && strcmp(v, "0") != 0) ? 1 : 0;
  }();
  return on != 0;
}

}  // namespace

extern "C" {

s32 menuSubOpenYesNo(u8 type, s16 x, s16 y, s32 initial) {
  const u32 id = type == 0 ? 17 : (type == 1 ? 18 : 68);
  return run_dialog(id, initial != 0 ? 1 : 0, x, y, 0);
}

// The answer is narrowed to a signed byte, so 255 would come back as -1.
s32 std011_dialogDisplayYesNoMenu(void) { return s8(run_dialog(18, 0, -1, -1, 0)); }

s32 std158_menuOpenCustom43(u32 cursor) {
  u32 c = cursor;
  return s32(menuOpenCustom(67, u32(winSysWork.activeID), &c, 0, 1, 0));
}

// The three extra arguments become the window's params: fn_80012D20 reads params[1] as the address
// of the lines and params[2] as their count. The cursor is both input and output, and is read back
// before the window closes.
s32 menuSubOpenSelect(u8 selection, u32 lines, u32 count, s16 x, s16 y, u32* cursor) {
  u32 c = cursor != nullptr ? *cursor : 0;
  menuOpenCustom(kChoiceMenu, u32(winSysWork.activeID), &c, 0, 0, 3, u32(selection), lines, count);
  menuSetPosition(kChoiceMenu, x, y);
  windowCheckCursor(s32(kChoiceMenu), 1);
  const s32 result = windowGetValue(s32(kChoiceMenu));
  if (cursor != nullptr) *cursor = u32(menuGetCursor(kChoiceMenu));
  menuCloseCustom(kChoiceMenu, 0, 1);
  return result;
}

s32 fn_8001E224(u32 initial, u32* value, u8 mode, s16 x, s16 y, u8 close) {
  u32 c = 0;
  menuOpenCustom(kNumberMenu, u32(winSysWork.activeID), &c, 0, 0, 3, initial, u32(mode), 0u);
  // If the window did not open, 0 is returned, the same as when the player backs out, and *value
  // stays untouched.
  if (windowSearchID(s32(kNumberMenu)) == nullptr) return 0;
  menuSetPosition(kNumberMenu, x, y);
  windowCheckCursor(s32(kNumberMenu), 1);
  // The window is looked up again after the wait, and a window that has gone counts as not
  // entered.
  const WindowWork* w = windowSearchID(s32(kNumberMenu));
  const bool entered = w != nullptr && w->back == 0;
  if (entered && value != nullptr) *value = w->value;
  // With close at 0 the number window stays up, and menuSubCloseNumberInput can close it later.
  if (close) menuCloseCustom(kNumberMenu, 0, 1);
  return entered ? 1 : 0;
}

s32 menuSubOpenNumberInputSub(u32 initial, u32* value, u32 onChange) {
  u32 c = 0;
  // Mode 1 makes menuPanelCursorDecimalInput treat the number as unsigned decimal; onChange
  // travels as params[2].
  menuOpenCustom(kNumberMenu, u32(winSysWork.activeID), &c, 0, 0, 3, initial, 1u, onChange);
  if (windowSearchID(s32(kNumberMenu)) == nullptr) return 0;
  menuSetPosition(kNumberMenu, 50, 60);
  windowCheckCursor(s32(kNumberMenu), 1);
  const WindowWork* w = windowSearchID(s32(kNumberMenu));
  const bool entered = w != nullptr && w->back == 0;
  if (entered && value != nullptr) *value = w->value;
  menuCloseCustom(kNumberMenu, 0, 1);
  return entered ? 1 : 0;
}

s32 menuSelectInput(u32 initial, u32* value) { return menuSubOpenNumberInputSub(initial, value, 0); }

void menuSubCloseNumberInput(void) { menuClose(kNumberMenu); }

void fn_80012D20(WindowWork* window) {
  if (window == nullptr) return;
  // Setting phaseFrame to 1 makes this step run once. The lines are copied into memory taken from
  // the window.
  if (window->phase == 0 && window->phaseFrame == 0) {
    window->phaseFrame = 1;
    const u32 count = window->params[2];
    if (u32* keys = static_cast<u32*>(windowAllocMemory(window, s32(count * 4)))) {
      const u32* from = kx_ptr<const u32>(window->params[1]);
      for (u32 i = 0; i < count && from != nullptr; ++i) keys[i] = from[i];
      if (menu_log_on()) {
        // One line: the pieces go out as they are, with no line end of their own.
        OSReport("[choice] window 0x%X: %d lines:", unsigned(window->id), s32(count));
        // The log stops after 16 entries, although the line gives the full count.
        for (u32 i = 0; i < count && i < 16; ++i) OSReport(" 0x%X", unsigned(keys[i]));
        OSReport("\n");
      }
    }
    winSeqSetMenu(window->id, 38);
  } else if (window->phase == 3 && window->phaseFrame == 0) {
    window->phaseFrame = 1;
    winSeqSetMenu(window->id, 42);
  }
}

void fn_80012E18(WindowWork* window) {
  if (window == nullptr) return;
  const s32 count = s32(window->params[2]);
  const s32 type = menuDataBiosGetType(window->id);
  // The visible rows are the smaller of the entry count and the menu's own row number. With none,
  // the cursor and value are left alone.
  const s32 rows = count < type ? count : type;
  if (rows <= 0) return;
  s32 base = window->cursor.base, row = window->cursor.offset;
  const u16 keys = winSysWork.keyInfo.repeatKeys;
  if (keys & 0x0001) {
    row -= 1;
  } else if (keys & 0x0002) {
    row += 1;
  }
  if (row < 0) {
    base -= 1;
    row = 0;
    if (base < 0) {
      base = 0;
      row = rows - 1;
    }
  } else if (row >= rows) {
    // Moving past the last visible row scrolls the list. With 10 entries and 4 rows, base 6 and
    // row 3 is entry 9; one more step makes base 7, and 7 + 4 > 10 wraps to the first entry.
    base += 1;
    row = rows - 1;
    if (base + rows > count) {
      base = 0;
      row = 0;
    }
  }
  window->cursor.base = s8(base);
  window->cursor.offset = s8(row);
  // The value is the index in the whole list, refreshed even when no key is down: base 2, row 3
  // gives 5.
  window->value = u32(base + row);
}

void menuPanelCursorDecimalInput(WindowWork* window) {
  if (window == nullptr) return;
  // Mode 0 is signed decimal, mode 2 is hexadecimal with 8 digits, and other modes are unsigned
  // decimal with 10 digits. The digit position lives in freeWork and the running number in
  // params[0] between calls.
  const u32 mode = window->params[1];
  const s64 radix = mode == 2 ? 16 : 10;
  const s32 digits = mode == 2 ? 8 : 10;
  s32 digit;
  memcpy(&digit, window->freeWork, sizeof digit);
  // The sum is done in 64 bits, so the largest step, 10^9 or 16^7, can pass the 32-bit limits and
  // be clamped afterwards instead of wrapping.
  s64 number = mode == 0 ? s64(s32(window->params[0])) : s64(window->params[0]);
  const u16 keys = winSysWork.keyInfo.repeatKeys;
  if (keys & 0x0008) {
    digit -= 1;
  } else if (keys & 0x0004) {
    digit += 1;
  }
  // Stepping below the units digit clears the number to 0.
  if (digit < 0) {
    digit = 0;
    number = 0;
  } else if (digit >= digits) {
    digit = digits - 1;
  }
  // The step is the radix to the power of the digit position: position 2 changes the number by 100
  // in decimal, or by 256 in hexadecimal.
  s64 step = 1;
  for (s32 i = 0; i < digit; ++i) step *= radix;
  if (keys & 0x0001) {
    number += step;
  } else if (keys & 0x0002) {
    number -= step;
  }
  const s64 lo = mode == 0 ? -2147483648LL : 0;
  const s64 hi = mode == 0 ? 2147483647LL : 0xFFFFFFFFLL;
  // Out-of-range results stop at the limit: in mode 1, 5 minus a step of 10 gives 0, not a huge
  // unsigned value.
  if (number < lo) number = lo;
  if (number > hi) number = hi;
  memcpy(window->freeWork, &digit, sizeof digit);
  window->value = u32(number);
  window->params[0] = u32(number);
}

void fn_8001D718(f32 seconds) {
  if (seconds <= 0.0f) return;
  f32 passed = 0.0f;
  while (passed < seconds) {
    // Without a current thread there is nothing to yield from, so the wait ends early.
    if (KXthreadGetCurrentThread() == 0) return;
    _threadSwitch();
    // Time is counted in frame steps over the frame rate: at rate 60 and step 1, half a second
    // takes about 30 switches.
    passed += f32(KXgetFrameStep()) / f32(fn_800D37CC());
  }
}

u16 menuSubKeyWait(void) {
  for (;;) {
    const u16 buttons = fn_800F7BC4(1);
    // The button must be both held and newly changed, so one already down on entry does not count.
    // The whole button word is returned, not just the masked bits.
    if (KXinputButtonsChanged(1) & buttons & 0x0300) return buttons;
    if (KXthreadGetCurrentThread() == 0) return 0;
    _threadSwitch();
  }
}

u32 menuSubCalcColor(const WindowWork* window, const WinSprite* sprite) {
  if (window == nullptr || sprite == nullptr) return 0;
  u32 out = 0;
  // The four components are packed with the first in the top byte. Each is scaled by the window's:
  // 128 * 128 / 255 gives 64, while a window value of 255 leaves the sprite's unchanged.
  for (int i = 0; i < 4; ++i) out = (out << 8) | (u32(sprite->color[i]) * window->color[i] / 255);
  return out;
}

void fn_8001DFA8(WindowWork*, WinSprite* sprite) {
  if (sprite == nullptr) return;
  // Items that cannot be selected get half brightness. The fourth component is not touched, so
  // transparency stays as it was.
  const u8 v = menuItemBiosGetSelectFlag(sprite->itemId) ? 255 : 128;
  sprite->color[0] = sprite->color[1] = sprite->color[2] = v;
}

}  // extern "C"

// The number input takes its digits through its cursor function.
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 12, "2", menuPanelCursorDecimalInput);

// The choice list (menu 231) names its tick and its cursor.
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 20, "231", fn_80012D20);
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 12, "231", fn_80012E18);

// The items that grey out while they cannot be chosen name the greying as their drawing.
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "725-727 929-937", fn_8001DFA8);
