// The move viewer's log pointers, read by the scene graph's polygon drawing and the
// particle system's joint effects. They live below both so that neither links the game;
// the game's move viewer fills them only while its log runs.
#include "vask/bridge/debug.h"

extern "C" {

void (*pc_waza_viewer_ptclhook_log)(void*, u32, u32, u32, void*, void*) = nullptr;
void (*pc_waza_viewer_drawmtx_log)(u32, const void*, s32, const void*, const float*, const float*, const float*,
                                   const float*) = nullptr;
void (*pc_waza_viewer_texlog_log)(const void*, const void*, u32) = nullptr;

}  // extern "C"
