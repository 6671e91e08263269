// Stand-ins of the engine's frame layers and immediate-mode drawing (game/kx_gfx.h):
// nothing is drawn.
#include "doredo/standin.h"
#include "game/kx_gfx.h"

extern "C" {

// Every call returns at once and records nothing, so neither the order of layer, state and vertex
// calls nor a missing gfxEnd changes what later calls do.
VASK_STANDIN void KXgfxRenderLayer(void*, u8) {}
VASK_STANDIN void KXgfxDrawScene(u32, u8, u8) {}
VASK_STANDIN void KXgfxRenderEnd(void) {}

VASK_STANDIN void gfxSetFlags(u32) {}
VASK_STANDIN void gfxClearFlags(u32) {}
VASK_STANDIN void gfxSetOrtho(f32, f32, f32, f32) {}
VASK_STANDIN void gfxSetBlendMode(u8, u8, u8) {}
VASK_STANDIN void gfxSetUpdates(u8, u8, u8) {}
VASK_STANDIN void gfxSetZMode(u8, u8, u8) {}
VASK_STANDIN void gfxSetCullMode(u8) {}
VASK_STANDIN void fn_800D9ED8(u8) {}
VASK_STANDIN void gfxSetPrimitive(u8) {}
// The pointer is never read, so null is accepted and the caller's texture stays untouched.
VASK_STANDIN void gfxLoadTexture(u32, void*) {}
// The count is not kept, so it is not compared with the number of gfxVtxPos calls that follow.
VASK_STANDIN void gfxBegin(u16) {}
VASK_STANDIN void gfxVtxPos(f32, f32, f32) {}
VASK_STANDIN void gfxVtxColor4u8(u8, u8, u8, u8, u8) {}
VASK_STANDIN void gfxVtxTexCoord(u8, f32, f32) {}
VASK_STANDIN void gfxEnd(void) {}

}  // extern "C"
