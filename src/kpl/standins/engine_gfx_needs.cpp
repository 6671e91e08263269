// Stand-ins of the scene graph's video layer (kpl/video.h), which the scene-graph work
// builds: the callbacks reach the console video interface and the draw-done token directly,
// the render mode goes to the video interface, and no frame is handed out (the video
// interface presents the picture at each retrace).
#include "doredo/standin.h"
#include "kpl/video.h"
#include "pelorin/gx.h"
#include "pelorin/vi.h"

namespace {
void (*g_post_retrace)(u32) = nullptr;
void forward_retrace(u32 count) {
  if (g_post_retrace != nullptr) g_post_retrace(count);
}
}  // namespace

extern "C" {

VASK_STANDIN void KPL_SetInitParameter(u32, uintptr_t) {}
VASK_STANDIN void KPL_InitComponent(void) {}
VASK_STANDIN void KPL_VISetBlack(u8 black) { VISetBlack(black != 0 ? TRUE : FALSE); }
VASK_STANDIN void KPL_VISetConfigure(const GXRenderModeObj* mode) { VIConfigure(mode); }
VASK_STANDIN void KPL_VISetUserPostRetraceCallback(void (*callback)(u32)) {
  g_post_retrace = callback;
  VISetPostRetraceCallback(callback != nullptr ? forward_retrace : nullptr);
}
VASK_STANDIN void KPL_VISetUserGXDrawDoneCallback(void (*callback)(void)) { GXSetDrawDoneCallback(callback); }
VASK_STANDIN void fn_8019C690(s32, s32) {}
VASK_STANDIN void fn_8019C6FC(void) {}
VASK_STANDIN void fn_801BF8A0(s32) {}
VASK_STANDIN void KPL_VIFinishDrawXFB(void) {}
VASK_STANDIN s32 KPL_VIGetXFBLastDrawDone(void) { return 0; }
VASK_STANDIN void* KPL_VIXFBImage(s32) { return nullptr; }
VASK_STANDIN u32 pc_jobj_disp_count = 0;

}  // extern "C"
