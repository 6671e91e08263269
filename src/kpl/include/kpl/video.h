// The scene graph's video and render layer: its start-up parameters, the video interface it
// drives for the engine (black output, render mode, the retrace and draw-done callbacks it
// forwards), the frame's render pass, erasing, fog, and handing finished frames to the
// display. The engine's graphics layer (game/kx_gfx.h) sits on it.
#pragma once

#include <stdint.h>

#include "kpl/cobj.h"
#include "kpl/init.h"
#include "pelorin/gx.h"
#include "pelorin/vi.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// Start-up parameters, set before KPL_InitComponent.
#define KPL_INIT_XFB_COUNT 1
#define KPL_INIT_RENDER_MODE 2
void KPL_SetInitParameter(u32 parameter, uintptr_t value);
void KPL_InitComponent(void);

void KPL_VISetBlack(u8 black);
void KPL_VISetConfigure(const GXRenderModeObj* mode);
void KPL_VISetUserPostRetraceCallback(void (*callback)(u32 retraceCount));
void KPL_VISetUserGXDrawDoneCallback(void (*callback)(void));
// The viewport loader used when a camera becomes current is fn_80196C3C (kpl/cobj.h).
// Pixel format: 0 colour 8 bits with 24-bit depth, 1 RGBA6 with 24-bit depth.
void fn_8019C690(s32 mode, s32 unused);
void fn_8019C6FC(void);
void fn_801BF8A0(s32 pass);
void KPL_VIFinishDrawXFB(void);
// Index of the last external frame buffer whose drawing finished; its image word is
// KPL_VIXFBImage.
s32 KPL_VIGetXFBLastDrawDone(void);
void* KPL_VIXFBImage(s32 index);

// Joints drawn since the count was last cleared.
extern u32 pc_jobj_disp_count;

// A pass's render start is KPL_StartRender (kpl/init.h); its camera is made current with
// KPL_CObjSetCurrent and ended with KPL_CObjEndCurrent (kpl/cobj.h).

#ifdef __cplusplus
}  // extern "C"
#endif
