// Opening the PDA from the field, apart from its screens: the field's menu reaches only
// this, so a program that has the field menu but draws nothing of the PDA links none of it.
#include "field/floor.h"
#include "kx/kx_thread.h"
#include "pda/pda.h"

extern "C" {

void menuPdaOpen(void) {
  std098_mapWarpToMenuRoom(914);
  floorSetFadeScript(0, 0);
  _threadSwitch();
}

}  // extern "C"
