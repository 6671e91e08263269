// The debug menu's move viewer entries over the viewer's own state.
#include "debug/debug_waza_viewer_menu.h"

#include "field/floor.h"
#include "kx/kx_thread.h"
#include "menu/menu.h"
#include "sequence/waza_viewer.h"

namespace {

constexpr u32 kViewerMenu = 19;

s32 flip(u8 bit) {
  wazaViewerState.ctrl = u8(wazaViewerState.ctrl ^ bit);
  return 0;
}

}  // namespace

extern "C" {

// The switches carry the port's names of the control byte's bits 0 to 3, in order: advance,
// paused, overlay, bounds; the game's viewer reads the same bits as its attach points, camera,
// play state and backdrop.
s32 dbgMenuWazaViewerAdvanceToggle(s32, s32) { return flip(WAZA_VIEWER_SHOW_ATTACH); }
s32 dbgMenuWazaViewerPauseToggle(s32, s32) { return flip(WAZA_VIEWER_CAMERA); }
s32 dbgMenuWazaViewerOverlayToggle(s32, s32) { return flip(WAZA_VIEWER_SHOW_STATE); }
s32 dbgMenuWazaViewerBoundsToggle(s32, s32) { return flip(WAZA_VIEWER_BACKDROP); }

s32 dbgMenuWazaViewerIsActive(void) { return wazaViewerState.thread != 0 ? 1 : 0; }

s32 dbgMenuWazaDebugStart(s32, s32) {
  if (menuIsCheck(kViewerMenu)) menuClose(kViewerMenu);
  if (dbgMenuWazaViewerIsActive()) return 0;
  std098_mapWarpToMenuRoom(DBG_WAZA_VIEWER_ROOM);
  // Outside an engine thread there is no frame to give up.
  if (KXthreadGetCurrentThread() != 0) _threadSwitch();
  return 0;
}

s32 dbgMenuWazaDebugStop(s32, s32) {
  if (dbgMenuWazaViewerIsActive()) floorBattleEndTerminateScripts();
  return 0;
}

}  // extern "C"
