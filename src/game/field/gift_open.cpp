// The gift scene's opener, apart from the scene: callers that only open it (the battle
// modes' result screens) do not take the move-sequence system in with it.
#include "field/floor.h"
#include "field/gift.h"
#include "kx/kx_thread.h"

extern "C" {

void d2presentOpen(s32 mode) {
  d2presentMode = mode;
  std098_mapWarpToMenuRoom(143);
  floorSetFadeScript(0x5960009, 0);
  _threadSwitch();
}

}  // extern "C"
