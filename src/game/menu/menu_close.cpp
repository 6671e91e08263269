// Closing a menu by id (its own file: the battle tests give their own).
#include "menu/menu.h"
#include "menu/window.h"

extern "C" {

void menuCloseCustom(u32 menuId, u32 closeMode, u32 wait) {
  WindowWork* w = windowSearchID(s32(menuId));
  if (w == nullptr) return;
  windowClose(w, closeMode);
  menuCloseSync(menuId, u8(wait));
}

}  // extern "C"
