// The debug editors' window, yes/no and number inputs through the menu system.
#include "debug/debug_edit.h"
#include "kx/data_decl.h"
#include "menu/menu_data.h"

#include "kx/kx_log.h"
#include "kx/kx_uses.h"
#include "menu/menu.h"
#include "menu/menu_sub.h"
#include "menu/window.h"
#include "records/waza_data.h"

extern "C" {

s32 dbgEditWindow(u32 menuId, u32 param) {
  // A window that takes no input answers no item at once: its editor loop would open it
  // again without a frame, so it is left as with B.
  if (!menuTakesInput(menuId)) {
    KXlogWrite("[debug] the editor's window %d takes no input (its menu record has no action): left as with B\n",
               s32(menuId));
    return -1;
  }
  return s32(menuOpenCustom(menuId, u32(winSysWork.activeID), nullptr, 0, 1, 1, param));
}

void dbgEditClose(u32 menuId) { menuCloseCustom(menuId, 0, 1); }

s32 dbgEditAskKeep(void) { return menuSubOpenYesNo(2, -1, -1, 0) == 0 ? 1 : 0; }

s32 dbgEditYesNoField(s32* value) {
  if (value == nullptr) return 0;
  const s32 answer = menuSubOpenYesNo(2, -1, -1, *value != 0 ? 0 : 1);
  if (answer < 0) return 0;
  *value = answer == 0 ? 1 : 0;
  return 1;
}

s32 dbgEditNumber(u32 initial, u32* value, u8 mode, s16 x, s16 y) {
  u32 typed = initial;
  if (fn_8001E224(initial, &typed, mode, x, y, 1) != 1) return 0;
  if (value != nullptr) *value = typed;
  return 1;
}

s32 dbgEditChoose(u32 initial, u32* value, DbgEditNameRoutine name) {
  u32 typed = initial;
  // The panel takes its change routine as a console word, like every window parameter.
  const u32 routine = name != nullptr ? kx_addr32(reinterpret_cast<const void*>(name), __FILE__, __LINE__) : 0;
  if (menuSubOpenNumberInputSub(initial, &typed, routine) != 1) return 0;
  if (value != nullptr) *value = typed;
  return 1;
}

u32 dbgEditClampBelow(u32 value, u32 count) {
  if (count == 0) return 0;
  return value >= count ? count - 1 : value;
}

u32 dbgEditElementCount(void) { return zokusei_data_number; }

void menuFightButtonNormal(WindowWork* window) {
  if (window == nullptr) return;
  const u16 pressed = windowGetPortKeyInfo(0x01)->pressedKeys;
  if (pressed & MENU_KEY_DECIDE) {
    window->value = u32(menuGetCursorItemID(u32(window->id)));
    window->close = 1;
  } else if (pressed & 0x0800) {
    window->value = u32(-2);
    window->close = 1;
  } else if (pressed & MENU_KEY_CANCEL) {
    window->value = u32(-1);
    window->close = 1;
    window->back = 1;
  }
}

}  // extern "C"

// The battle editors' windows take their decisions through one button routine.
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 16, "14 134-142 205", menuFightButtonNormal);
