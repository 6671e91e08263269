// Stand-ins of the engine's graphics layer (game/kx_gfx.h), its start-up, pacing and pools:
// one retrace a frame at 60 Hz. The layer's camera task (fn_80168638) stands in the task
// list, empty, so that the task order is the program's. The frame step and the drawing
// calls sit in files of their own (kx_gfx_frame_step.cpp, kx_gfx_draw.cpp): the engine
// tests link recording fakes of exactly those, and an archive member is only taken for
// what the program still lacks.
#include "doredo/standin.h"
#include "game/kx_gapp.h"
#include "game/kx_gfx.h"

namespace {
void empty_task(u32, void*) {}
}  // namespace

extern "C" {

VASK_STANDIN void KXgfxInit(u32, u32, u32, u32, s32, u32) {}
VASK_STANDIN s32 fn_800D37D4(s32, s32, s32, s32, s32, s32) { return 0; }
VASK_STANDIN u32 fn_800D3074(u32) { return 1; }
VASK_STANDIN void fn_800D30A0(void (*)(u32)) {}
VASK_STANDIN void KXgfxWaitRetrace(u8) {}
VASK_STANDIN void KXgfxSwapBuffers(u32) {}
VASK_STANDIN void KXgfxCaptureUpdate(void) {}
VASK_STANDIN u32 fn_800D3094(void) { return 0; }
VASK_STANDIN u32 fn_800D37CC(void) { return 60; }

VASK_STANDIN void KXtextureInit(u32) {}
VASK_STANDIN void KXmodelInit(u32) {}
VASK_STANDIN void KXpartInit(u32) {}
VASK_STANDIN void KXmaterialInit(u32) {}
VASK_STANDIN void fn_800D2AD4(u32) {}
VASK_STANDIN void KXlightInit(u32) {}
VASK_STANDIN void fn_80168638(u8) { KXgappCreate(KXGAPP_FRAME, 252, nullptr, empty_task); }
VASK_STANDIN void gfxSetFog(const void*) {}
VASK_STANDIN void fn_800D36B4(f32, f32, f32, f32) {}
VASK_STANDIN void KXmodelSetShadowTextureSize(u32, u32) {}
VASK_STANDIN void KXmodelSetShadowBoundExpansion(s32, s32) {}
VASK_STANDIN void KXmaterialSetDistanceThreshold(f32) {}
VASK_STANDIN void KXmodelFreeAllShadowTextures(void) {}
VASK_STANDIN void KXgfxDLFree(void*) {}

}  // extern "C"
