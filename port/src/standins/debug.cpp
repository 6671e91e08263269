// Stand-ins of the debug and automation tools that have no file of their own here (the
// move-viewer hooks; vask/bridge/debug.h):
// nothing is logged, recorded or checked.
#include "doredo/standin.h"
#include "pc_debug.h"
#include "vask/bridge/debug.h"

extern "C" {

VASK_STANDIN void (*pc_waza_viewer_ptclhook_log)(void*, u32, u32, u32, void*, void*) = nullptr;
VASK_STANDIN void (*pc_waza_viewer_drawmtx_log)(u32, const void*, s32, const void*, const float*, const float*,
                                              const float*, const float*) = nullptr;
VASK_STANDIN void (*pc_waza_viewer_texlog_log)(const void*, const void*, u32) = nullptr;

}  // extern "C"
