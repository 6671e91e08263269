// PLACEHOLDERS. Every definition here stands in for a neighbour of the engine that is
// not built yet: the scene graph, the disc wrappers, the engine's graphics, input,
// script, message and movie layers, the game's field, battle, save and menu code,
// the debug tools and the game's data. Each gives the "nothing there" answer (one that
// owns a task registers an empty task at that task's priority, so that the task order
// is the program's) and is weak, so that the real one replaces it; delete each here
// when its owner lands.
#include <stdio.h>
#include <stdlib.h>

#include "game/kx_gapp.h"
#include "game/kx_input.h"
#include "kaisyn/kaisyn.h"
#include "game/kx_math.h"
#include "game/kx_mem.h"
#include "game/kx_neighbours.h"
#include "game/kx_res.h"
#include "game/main.h"

#define KX_PLACEHOLDER __attribute__((weak))

extern "C" {

// Placeholder: the port's hook variables.
KX_PLACEHOLDER void (*VaskHook_AfterGappUpdate)(void) = nullptr;
KX_PLACEHOLDER void* (*VaskHook_ResourceMissing)(u32) = nullptr;
KX_PLACEHOLDER u32 VaskHook_FixedRngSeed = 0;
KX_PLACEHOLDER int VaskHook_FixedRngSeedSet = 0;

// Placeholder: the scene graph's random generator, without the replay's posted state.
KX_PLACEHOLDER u32 lbl_80478C90 = 1;
KX_PLACEHOLDER u32* lbl_80478C94 = &lbl_80478C90;
KX_PLACEHOLDER u32 KPL_Rand(void) {
  *lbl_80478C94 = *lbl_80478C94 * 214013u + 2531011u;
  return *lbl_80478C94 >> 16;
}
KX_PLACEHOLDER f32 KPL_Randf(void) { return f32(KPL_Rand()) / 65536.0f; }
KX_PLACEHOLDER int pc_rng_trace_active(void) { return 0; }
KX_PLACEHOLDER void EulerToQuat(const Vec*, Quaternion* out) { *out = Quaternion{0.0f, 0.0f, 0.0f, 1.0f}; }
KX_PLACEHOLDER void fn_80191484(u32) {}
KX_PLACEHOLDER void kxParticleInit(u32, u32) {}
KX_PLACEHOLDER void fadeInit(void) {}
// The effect system's update and draw tasks stand in the task list, empty.
static void kx_placeholder_task(u32, void*) {}
KX_PLACEHOLDER void KXeffectInit(u32) {
  KXgappCreate(KXGAPP_FRAME, 127, nullptr, kx_placeholder_task);
  KXgappCreate(KXGAPP_FRAME, 128, nullptr, kx_placeholder_task);
}

// Placeholder: the graphics layer. One retrace a frame at 60 Hz.
KX_PLACEHOLDER void KXgfxInit(u32, u32, u32, u32, s32, u32) {}
KX_PLACEHOLDER s32 fn_800D37D4(s32, s32, s32, s32, s32, s32) { return 0; }
KX_PLACEHOLDER u32 fn_800D3074(u32) { return 1; }
KX_PLACEHOLDER void fn_800D30A0(void (*)(u32)) {}
KX_PLACEHOLDER void KXgfxWaitRetrace(u8) {}
KX_PLACEHOLDER void KXgfxSwapBuffers(u32) {}
KX_PLACEHOLDER void KXgfxCaptureUpdate(void) {}
KX_PLACEHOLDER u32 KXgetFrameStep(void) { return 1; }
KX_PLACEHOLDER u32 fn_800D37CC(void) { return 60; }
KX_PLACEHOLDER void KXtextureInit(u32) {}
KX_PLACEHOLDER void KXmodelInit(u32) {}
KX_PLACEHOLDER void KXpartInit(u32) {}
KX_PLACEHOLDER void KXmaterialInit(u32) {}
KX_PLACEHOLDER void fn_800D2AD4(u32) {}
KX_PLACEHOLDER void KXlightInit(u32) {}
KX_PLACEHOLDER void fn_80168638(u8) { KXgappCreate(KXGAPP_FRAME, 252, nullptr, kx_placeholder_task); }

// Placeholder: the handheld link, never connected.
KX_PLACEHOLDER s32 fn_8008ABA0(s32) { return 0; }
KX_PLACEHOLDER void fn_8008AC34(s32) {}

// Placeholder: the script machine.
KX_PLACEHOLDER u8 lbl_802E1CF0[4];

// Placeholder: messages, windows and menus.
KX_PLACEHOLDER void KXmsgInit(u32, u32) {}
KX_PLACEHOLDER void KXmsgSetCtrlFunc(MessageControl*) {}
KX_PLACEHOLDER void KXmsgFontOpen(void*) {}
KX_PLACEHOLDER s32 KXmsgOpen(MessageGroup*) { return 0; }
KX_PLACEHOLDER void KXmsgDaemon(void) {}
KX_PLACEHOLDER void menuInit(u32) {}
KX_PLACEHOLDER void menuDaemon(void) {}
KX_PLACEHOLDER s32 fn_8000DAA8(void) { return 0; }
KX_PLACEHOLDER MessageControl msgctrlcode[1];
KX_PLACEHOLDER u8 lbl_8027A500[4];
KX_PLACEHOLDER u8 lbl_802BD260[4];
KX_PLACEHOLDER u8 lbl_802C0CB0[4];
KX_PLACEHOLDER MessageGroup lbl_802CF810;

// Placeholder: the console movie player, with nothing to play. Its boot sequence with the
// logo movies ends at once.
KX_PLACEHOLDER BOOL THPPlayerInit(void) { return TRUE; }
KX_PLACEHOLDER BOOL THPPlayerOpen(const char*, BOOL) { return FALSE; }
KX_PLACEHOLDER BOOL THPPlayerClose(void) { return FALSE; }
KX_PLACEHOLDER void THPPlayerStop(void) {}
KX_PLACEHOLDER BOOL THPPlayerPlay(void) { return FALSE; }
KX_PLACEHOLDER BOOL THPPlayerPrepare(s32, u8, s32) { return FALSE; }
KX_PLACEHOLDER BOOL THPPlayerSetBuffer(u8*) { return FALSE; }
KX_PLACEHOLDER u32 THPPlayerCalcNeedMemory(void) { return 0; }
KX_PLACEHOLDER BOOL THPPlayerGetVideoInfo(THPVideoInfo*) { return FALSE; }
KX_PLACEHOLDER BOOL THPPlayerGetAudioInfo(THPAudioInfo*) { return FALSE; }
KX_PLACEHOLDER s32 THPPlayerGetState(void) { return 0; }
KX_PLACEHOLDER s32 THPPlayerGetFrame(void) { return -1; }
KX_PLACEHOLDER void THPPlayerDrawDone(void) {}
KX_PLACEHOLDER s32 THPPlayerDrawCurrentFrame(const GXRenderModeObj*, u32, u32, u32, u32) { return -1; }
KX_PLACEHOLDER void movieGetStreamIds(SND_STREAMID* left, SND_STREAMID* right) {
  *left = 0xFFFFFFFFu;
  *right = 0xFFFFFFFFu;
}
KX_PLACEHOLDER void movieBootStart(void) {}
KX_PLACEHOLDER int VaskHook_SkipMovies = 0;

// Placeholder: the scene graph's video record; its first bytes are the current render
// mode, zero until the scene graph is there.
alignas(8) KX_PLACEHOLDER u8 lbl_80466BC0[128];

// Placeholder: the engine's frame and immediate-mode drawing, drawing nothing.
KX_PLACEHOLDER void KXgfxRenderLayer(void*, u8) {}
KX_PLACEHOLDER void KXgfxDrawScene(u32, u8, u8) {}
KX_PLACEHOLDER void KXgfxRenderEnd(void) {}
KX_PLACEHOLDER void gfxSetFlags(u32) {}
KX_PLACEHOLDER void gfxClearFlags(u32) {}
KX_PLACEHOLDER void gfxSetOrtho(f32, f32, f32, f32) {}
KX_PLACEHOLDER void gfxSetBlendMode(u8, u8, u8) {}
KX_PLACEHOLDER void gfxSetUpdates(u8, u8, u8) {}
KX_PLACEHOLDER void gfxSetZMode(u8, u8, u8) {}
KX_PLACEHOLDER void gfxSetCullMode(u8) {}
KX_PLACEHOLDER void fn_800D9ED8(u8) {}
KX_PLACEHOLDER void gfxSetPrimitive(u8) {}
KX_PLACEHOLDER void gfxLoadTexture(u32, void*) {}
KX_PLACEHOLDER void gfxBegin(u16) {}
KX_PLACEHOLDER void gfxVtxPos(f32, f32, f32) {}
KX_PLACEHOLDER void gfxVtxColor4u8(u8, u8, u8, u8, u8) {}
KX_PLACEHOLDER void gfxVtxTexCoord(u8, f32, f32) {}
KX_PLACEHOLDER void gfxEnd(void) {}
KX_PLACEHOLDER void KXmsgPrintf(s32, s32, u32, const char*, ...) {}

// Placeholder: field and world.
KX_PLACEHOLDER void fn_800FF828(u32, u32, u32, u32) {}
KX_PLACEHOLDER void fn_8010D170(void) {}
KX_PLACEHOLDER void fn_800FF81C(void*, u32) {}
KX_PLACEHOLDER void cameraInit(void) {}
KX_PLACEHOLDER void fn_8013024C(void) {}
KX_PLACEHOLDER void peopleSystemInit(u32) {}
KX_PLACEHOLDER void sodateyaHeroCallBackInit(void) {}
KX_PLACEHOLDER void fn_801128A0(void) {}
KX_PLACEHOLDER void peopleMain(u32, void*) {}

// Placeholder: the battle engine.
KX_PLACEHOLDER void flareCreateTask(void) { KXgappCreate(KXGAPP_FRAME, 240, reinterpret_cast<void*>(10), kx_placeholder_task); }
KX_PLACEHOLDER void fn_801EF5C0(void) {}

// Placeholder: saves and table resources. There is no current save.
KX_PLACEHOLDER void memcardInit(void*, void*) {}

// Placeholder: the debug tools. The heap checks and reports stay off.
KX_PLACEHOLDER void fn_80132C6C(u32, u32, u32, u32) {}
KX_PLACEHOLDER void dbgMovieCaptureUpdate(void) {}
KX_PLACEHOLDER int pc_heap_kxmem_check_on(const char*) { return 0; }
KX_PLACEHOLDER void pc_heap_kxmem_check_fail(const char*, const void*, u32, const void*, u32) {}
KX_PLACEHOLDER int pc_heap_kxmem_due(void) { return 0; }
KX_PLACEHOLDER void pc_heap_kxmem_report(u32, u32, u32, u32, u32, u32) {}
KX_PLACEHOLDER void pc_heap_kxmem_watch(const void*, u32, int) {}
KX_PLACEHOLDER void pc_heap_kxmem_bad(const void*, u32) {}
KX_PLACEHOLDER void pc_heap_kxmem_chain(u32, const void*, u32, const void*) {}

// Placeholder: the game's data that the start-up reads (filled from the disc later).
KX_PLACEHOLDER u32 kx_gamedata_clear_ranges[32];
KX_PLACEHOLDER void* kx_gamedata_room_entries = nullptr;
KX_PLACEHOLDER u32 kx_gamedata_room_count = 0;
KX_PLACEHOLDER KXvec kx_gamedata_listener_position = {0.0f, 0.0f, 0.0f};
KX_PLACEHOLDER u8 lbl_80478820 = 0;

// Placeholder: the menus' custom windows and the error message window, never opened.
KX_PLACEHOLDER u32 menuIsCheck(u32) { return 0; }
KX_PLACEHOLDER u32 menuOpenCustom(u32, u32, u32*, u32, u32, u32, ...) { return 0; }
KX_PLACEHOLDER void winMsgOpenError(u32, u32, u32) {}
KX_PLACEHOLDER void winMsgCloseError(u32) {}

// Placeholder: the scene graph's assertion stop.
[[noreturn]] KX_PLACEHOLDER void __assert(const char* file, int line, const char* expression) {
  fprintf(stderr, "assertion \"%s\" failed (%s, line 0x%X)\n", expression, file, unsigned(line));
  abort();
}

// Placeholder (kxvm): what the script machine, input and sound layer call of neighbours
// not built yet: the room manager, the retrace count and the archive loader.
KX_PLACEHOLDER u32 floorGetCurrentContext(void) { return 0; }
KX_PLACEHOLDER u32 fn_800D3094(void) { return 0; }
KX_PLACEHOLDER BOOL fn_8017AF6C(u32, u32) { return FALSE; }
KX_PLACEHOLDER void fn_8017B370(u32) {}
KX_PLACEHOLDER s32 fn_8017B2CC(u32) { return 0; }

}  // extern "C"
