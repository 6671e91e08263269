// What the engine calls of its neighbours: the console host, the scene graph, the disc
// wrappers, the engine's graphics, input, script, message, movie and sound layers, and
// the game's field, battle, save and menu code. Whatever of this is not built yet has a
// placeholder in kx_placeholders.cpp under the same name and signature.
#pragma once

#include "game/kx_dvd.h"
#include "game/kx_input.h"
#include "game/kx_math.h"
#include "game/kx_movie.h"
#include "game/kx_msg.h"
#include "game/kx_sound.h"
#include "game/kx_vm.h"
#include "pelorin/mtx.h"
#include "pelorin/types.h"
#include "pelorin/vi.h"
#include "kaisyn/kaisyn.h"

#ifdef __cplusplus
extern "C" {
#endif

// ---- Console host -----------------------------------------------------------------------
void pc_crash_print_stack(const char* title);

// ---- Scene graph ------------------------------------------------------------------------
extern u32 lbl_80478C90;   // the random generator's own state word
extern u32* lbl_80478C94;  // where the generator's state lives
u32 KPL_Rand(void);
f32 KPL_Randf(void);
int pc_rng_trace_active(void);
void EulerToQuat(const Vec* euler, Quaternion* out);
void fn_80191484(u32 count);
void kxParticleInit(u32 generators, u32 particles);
void fadeInit(void);
void KXeffectInit(u32 count);

// ---- Graphics layer -------------------------------------------------------------------------
void KXgfxInit(u32 requestBufferSize, u32 mtxStackCount, u32 vtxDescCount, u32 dlCaptureCount, s32 videoMode,
               u32 efbHeight);
s32 fn_800D37D4(s32 standard, s32 lines, s32 interlace, s32 filter, s32 progressive, s32 retraces);
u32 fn_800D3074(u32 retraces);
void fn_800D30A0(void (*callback)(u32 retraceCount));
void KXgfxWaitRetrace(u8 lockFrameRate);
void KXgfxSwapBuffers(u32 flags);
void KXgfxCaptureUpdate(void);
u32 KXgetFrameStep(void);
u32 fn_800D37CC(void);  // retraces a second: 60 or 50
void KXtextureInit(u32 count);
void KXmodelInit(u32 count);
void KXpartInit(u32 count);
void KXmaterialInit(u32 count);
void fn_800D2AD4(u32 count);
void KXlightInit(u32 count);
void fn_80168638(u8 capacity);

// ---- Handheld link ----------------------------------------------------------------------------
s32 fn_8008ABA0(s32 channel);
void fn_8008AC34(s32 channel);

// ---- Script machine ----------------------------------------------------------------------------
extern u8 lbl_802E1CF0[];  // the natives table

// ---- Messages, windows and menus ---------------------------------------------------------------
void KXmsgInit(u32 tasks, u32 fonts);
void KXmsgFontOpen(void* font);
void KXmsgDaemon(void);
void menuInit(u32 windows);
void menuDaemon(void);
s32 fn_8000DAA8(void);
extern MessageControl msgctrlcode[];
extern u8 lbl_8027A500[];
extern u8 lbl_802BD260[];
extern u8 lbl_802C0CB0[];
extern MessageGroup lbl_802CF810;

// ---- Console movie player -----------------------------------------------------------------
typedef struct THPVideoInfo {
  u32 xSize;
  u32 ySize;
  u32 videoType;
} THPVideoInfo;

typedef struct THPAudioInfo {
  u32 sndChannels;
  u32 sndFrequency;
  u32 sndNumSamples;
  u32 sndNumTracks;
} THPAudioInfo;

BOOL THPPlayerInit(void);
BOOL THPPlayerOpen(const char* fileName, BOOL onMemory);
BOOL THPPlayerClose(void);
void THPPlayerStop(void);
BOOL THPPlayerPlay(void);
BOOL THPPlayerPrepare(s32 frame, u8 flag, s32 audioTrack);
BOOL THPPlayerSetBuffer(u8* buffer);
u32 THPPlayerCalcNeedMemory(void);
BOOL THPPlayerGetVideoInfo(THPVideoInfo* info);
BOOL THPPlayerGetAudioInfo(THPAudioInfo* info);
s32 THPPlayerGetState(void);  // 3 finished, 5 error
s32 THPPlayerGetFrame(void);
void THPPlayerDrawDone(void);
s32 THPPlayerDrawCurrentFrame(const GXRenderModeObj* rmode, u32 x, u32 y, u32 polygonW, u32 polygonH);
// The sound-engine streams that play the movie's audio; 0xFFFFFFFF when absent.
void movieGetStreamIds(SND_STREAMID* left, SND_STREAMID* right);
void movieBootStart(void);

// The scene graph's video record (KPL_VIInfo). It opens with the current display
// settings, which open with the current render mode.
extern u8 lbl_80466BC0[];

// ---- GX draw sync and performance counters ---------------------------------------------
typedef void (*GXDrawSyncCallback)(u16 token);
void GXSetDrawSync(u16 token);
GXDrawSyncCallback GXSetDrawSyncCallback(GXDrawSyncCallback callback);
void GXSetGPMetric(u32 perf0, u32 perf1);
void GXClearGPMetric(void);
u32 GXReadGP0Metric(void);

// ---- Engine frame and immediate-mode drawing --------------------------------------------
void KXgfxRenderLayer(void* target, u8 updates);
void KXgfxDrawScene(u32 flags, u8 setupCamera, u8 resetQueue);
void KXgfxRenderEnd(void);
void gfxSetFlags(u32 bits);
void gfxClearFlags(u32 bits);
void gfxSetOrtho(f32 left, f32 top, f32 right, f32 bottom);
void gfxSetBlendMode(u8 type, u8 source, u8 destination);
void gfxSetUpdates(u8 colour, u8 alpha, u8 depth);
void gfxSetZMode(u8 test, u8 function, u8 compareLocation);
void gfxSetCullMode(u8 mode);
void fn_800D9ED8(u8 layer);  // 1 = the 2D overlay layer, 0 = the scene
void gfxSetPrimitive(u8 kind);  // 1 lines, 4 triangle strip, 7 rectangle by two corners
void gfxLoadTexture(u32 slot, void* texture);
void gfxBegin(u16 vertexCount);
void gfxVtxPos(f32 x, f32 y, f32 z);
void gfxVtxColor4u8(u8 channel, u8 r, u8 g, u8 b, u8 a);
void gfxVtxTexCoord(u8 slot, f32 s, f32 t);
void gfxEnd(void);
void KXmsgPrintf(s32 x, s32 y, u32 colour, const char* format, ...);

// ---- Field and world -----------------------------------------------------------------------------
void fn_800FF828(u32 contexts, u32 base, u32 ext1, u32 ext2);
void fn_8010D170(void);
void fn_800FF81C(void* entries, u32 count);
void cameraInit(void);
void fn_8013024C(void);
void peopleSystemInit(u32 count);
void sodateyaHeroCallBackInit(void);
void fn_801128A0(void);
void peopleMain(u32 taskId, void* param);

// ---- Battle ---------------------------------------------------------------------------------------
void flareCreateTask(void);
void fn_801EF5C0(void);

// ---- Saves and table resources ---------------------------------------------------------------------
void memcardInit(void* attach, void* detach);

// ---- Debug tools ------------------------------------------------------------------------------------
void fn_80132C6C(u32 count, u32 perSlot, u32 flag, u32 size);
void dbgMovieCaptureUpdate(void);

// ---- The game's data that the start-up reads ---------------------------------------------------------
// The range table that the low-memory clearing task clears: 16 pairs of start and
// inclusive end.
extern u32 kx_gamedata_clear_ranges[32];
// The room table.
extern void* kx_gamedata_room_entries;
extern u32 kx_gamedata_room_count;
// Where the sound listener stands.
extern KXvec kx_gamedata_listener_position;
// The colour-bar debug switch read by the draw task.
extern u8 lbl_80478820;

#ifdef __cplusplus
}  // extern "C"
#endif
