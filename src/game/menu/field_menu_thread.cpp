// The pause menu's two small services that the engine's main task and the menu thread
// use: whether the pause menu runs, and the menu thread's body.
#include "kx/kx_thread.h"
#include "menu/field_menu.h"
#include "menu/menu.h"

extern "C" {

s32 fn_8000DAA8(void) { return lbl_8047A2A0; }

s32 fn_8000DAB0(void) {
  lbl_8047A2B0 = menuOpen(u32(lbl_8047A2A4), 1);
  KXthreadUnblockGroup(lbl_8047A2A8);
  return lbl_8047A2B0;
}

}  // extern "C"
