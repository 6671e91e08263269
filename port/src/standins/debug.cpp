// Stand-ins of the debug and automation tools that have no file of their own here (the
// event log and the battle-camera and move-viewer hooks; pc_debug.h, vask/bridge/debug.h):
// nothing is logged, recorded or checked.
#include <stdlib.h>

#include "doredo/standin.h"
#include "pc_debug.h"
#include "vask/bridge/debug.h"

extern "C" {

// The battle log follows VASK_BATTLE_LOG, read once; the event log is not built yet.
VASK_STANDIN int pc_battle_log_on(void) {
  static const int on = getenv("VASK_BATTLE_LOG") != nullptr ? 1 : 0;
  return on;
}
VASK_STANDIN const char* pc_event_log_move_name(uint32_t) { return "?"; }
VASK_STANDIN void (*pc_bcam_hook)(int32_t, void*, void*, uint32_t, const float*) = nullptr;
VASK_STANDIN void (*pc_waza_viewer_ptclhook_log)(void*, u32, u32, u32, void*, void*) = nullptr;
VASK_STANDIN void (*pc_waza_viewer_drawmtx_log)(u32, const void*, s32, const void*, const float*, const float*,
                                              const float*, const float*) = nullptr;
VASK_STANDIN void (*pc_waza_viewer_texlog_log)(const void*, const void*, u32) = nullptr;

VASK_STANDIN void pc_event_log_install(void) {}

VASK_STANDIN void pc_event_log_room(uint32_t) {}

}  // extern "C"
