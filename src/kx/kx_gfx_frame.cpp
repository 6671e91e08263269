// The frame on the graphics side: a frame opens on the screen or on a texture, draws the
// scene in two layers (the scene, then the overlay above a depth reset), replays the
// recorded drawing calls inside the passes, and at its end waits for the GPU and advances
// cameras, lights, models and particles by the frame step.
#include <stdio.h>
#include "kx/data_decl.h"
#include <stdlib.h>
#include <string.h>

#include "kx/kx_camera.h"
#include "kx/kx_gfx.h"
#include "kx/kx_light.h"
#include "kx/kx_model.h"
#include "kx/kx_movie.h"
#include "kx/kx_particle.h"
#include "kx/kx_texture.h"
#include "kpl/dobj.h"
#include "kpl/state.h"
#include "kpl/video.h"
#include "pelorin/gx.h"
#include "pelorin/os.h"
#include "pelorin/os_stubs.h"
#include "pelorin/os_thread.h"
#include "pelorin/os_time.h"
#include "pelorin/vi.h"
#include "vask/bridge/video.h"

extern "C" {
// Opens, draws and closes one frame at a time, with frameTarget as the state: KXGFX_NO_FRAME means
// none is open, null means the screen, and another value is a texture. KXgfxRenderLayer opens the
// frame, KXgfxDrawScene fills it, and KXgfxRenderEnd waits for the GPU and closes it. A drawn
// screen image is not handed out at once: frameBegun is 0 while it waits, and KXgfxSwapBuffers or
// the next KXgfxRenderLayer passes it on. lbl_8047AA90 carries the update choice from opening to
// closing, so both halves of the animation step run or are skipped together.
u8 lbl_8047AA90 = 0;
}

namespace {

// 4 seconds of the console's 40.5 MHz time base.
constexpr u32 kDrawDoneTicks = 161999999u;

bool texture_target(const void* target) { return target != nullptr && target != KXGFX_NO_FRAME; }

void hand_out_screen_frame() {
  KXgfxBackFBDoFrame();
  fn_801BF8A0(0);
  fn_801E16F0();
  KPL_VIFinishDrawXFB();
  kxgfxState->frameBegun = 1;
}

void copy_into_target() {
  KXtextureConvertFromHW(static_cast<KXtextureHandle*>(kxgfxState->frameTarget), 1);
  kxgfxState->frameBegun = 1;
}

// The variable is parsed once: s_read is 0 before that, 1 for a valid range and -1 otherwise.
// "100-200" logs frames 100 to 200 inclusive, while "100" alone logs nothing.
bool shadow_log_range(u32* first, u32* last) {
  static int s_read = 0;
  static unsigned s_first = 0, s_last = 0;
  if (s_read == 0) {
    const char* v = getenv("VASK_SHADOW_LOG");
    s_read = (v != nullptr && sscanf(v, "%u-%u", &s_first, &s_last) == 2) ? 1 : -1;
  }
  *first = s_first;
  *last = s_last;
  return s_read == 1;
}

bool particle_logic_log() {
  static int s_on = -1;
  if (s_on < 0) {
    const char* v = getenv("VASK_PARTICLE_STEP_LOG");
    s_on = (v != nullptr && v[0] != '\0' && v[0] != '0') ? 1 : 0;
  }
  return s_on == 1;
}

// The quad that resets depth between the layers.
void depth_reset() {
  KXgfxState* st = kxgfxState;
  const u32 savedMask = st->drawMask;
  const u8 savedLayer = st->layerCur;
  // The draw test looks at group and layer, so both are set to match for this quad; otherwise it
  // could be dropped and the scene's depth could cover the overlay.
  st->drawMask = 0xFFFFFFFFu;
  st->layerCur = st->layerDraw;
  gfxSetUpdates(st->overlayColorUpdate, 0, 1);
  gfxSetZMode(1, 7, 2);
  gfxSetAlphaCompare(0, 0, 0, 0, 0, 0);
  gfxSetFlags(1);
  gfxClearFlags(6);
  gfxSetOrtho(0.0f, 0.0f, 640.0f, 480.0f);
  gfxSetClipMode(0);
  gfxSetCullMode(0);
  gfxSetVtxDesc(&lbl_803147C8);
  gfxSetPrimitive(4);
  gfxBegin(4);
  const u16 corners[4][2] = {{0, 0}, {640, 0}, {0, 480}, {640, 480}};
  for (const auto& c : corners) {
    gfxVtxPos3u16(c[0], c[1], 29999);
    gfxVtxColor4u8(0, 0, 0, 0, 196);
  }
  gfxEnd();
  gfxSetVtxDesc(nullptr);
  st = kxgfxState;
  st->layerCur = savedLayer;
  st->drawMask = savedMask;
  gfxSetUpdates(1, 1, 1);
  gfxSetZMode(1, 7, 2);
  gfxSetClipMode(1);
}

}  // namespace

extern "C" {

u32 KXgfxDrawDoneTimeouts(void) { return kxgfxState->drawDoneTimeouts; }

// Components must lie within 0 to 1. The product is cut, not rounded, so 0.5 gives 127. Any
// non-zero converted byte enables erasing: {0, 0, 0, 1} turns it on, all zeros turn it off.
void fn_800D36B4(const f32 colour[4]) {
  KXgfxState* st = kxgfxState;
  u32 any = 0;
  for (u32 i = 0; i < 4; ++i) {
    st->eraseColor[i] = u8(colour[i] * 255.0f);
    any |= st->eraseColor[i];
  }
  st->eraseEnabled = any != 0 ? 1 : 0;
}

void KXgfxSwapBuffers(u32 flags) {
  KXgfxState* st = kxgfxState;
  if (st->frameTarget == KXGFX_NO_FRAME) return;
  if (st->frameBegun == 0) {
    hand_out_screen_frame();
  } else if (texture_target(st->frameTarget)) {
    copy_into_target();
    return;
  }
  st = kxgfxState;
  st->frameBegun = 1;
  if (flags != 0) {
    GXPixModeSync();
    if (texture_target(st->frameTarget)) GXInvalidateTexAll();
  }
}

void KXgfxRenderLayer(void* target, u8 updates) {
  u32 first, last;
  if (shadow_log_range(&first, &last) && pc_vi_heartbeat >= first && pc_vi_heartbeat <= last)
    OSReport("[layer] frame %u target %p updates %d open %d joints_drawn_since_last %u\n", unsigned(pc_vi_heartbeat),
             target, int(updates), kxgfxState->frameTarget != KXGFX_NO_FRAME ? 1 : 0, unsigned(pc_jobj_disp_count));
  pc_jobj_disp_count = 0;
  KXgfxState* st = kxgfxState;
  if (st->frameTarget != KXGFX_NO_FRAME) return;
  st->frameTarget = target;
  // A waiting screen image has to be handed out before the new frame draws over it.
  if (st->frameBegun == 0) hand_out_screen_frame();
  else if (target != nullptr) copy_into_target();
  kxgfxState->frameBegun = 1;
  lbl_8047AA90 = updates;
  if (updates != 0) {
    const u32 step = kxgfxState->frameRetraces;
    KXmodelApplyAll();
    if (getenv("VASK_PARTICLE_STEP_LOG") != nullptr)
      OSReport("[pstep] render retrace %u steps %u\n", unsigned(VIGetRetraceCount()), unsigned(step));
    kxParticleUpdate(step);
  }
  if (target != nullptr) {
    KPL_StartRender(3);
    return;
  }
  modelShadowRender();
  KPL_StartRender(0);
  st = kxgfxState;
  if (st->eraseEnabled == 1) {
    KPL_SetEraseColor(st->eraseColor[0], st->eraseColor[1], st->eraseColor[2], st->eraseColor[3]);
    KPL_EraseRect(0.0f, 480.0f, 0.0f, 640.0f, 0.0f, 1, 1, 0);
  }
  kxgfxState->frameBegun = 0;
}

void gfxRenderPass(u32 flags, u8 setupCamera, u8 pass) {
  kxgfxState->layerDraw = pass;
  if (pass == 0 && (flags & 1)) fn_801E17A8();
  if (pass == 1) flags &= ~0x101u;
  static const u32 kGroups[3] = {0x10, 0x1000, 0x2000};
  for (u32 group : kGroups) {
    if ((flags & group) == 0) continue;
    kxgfxState->drawMask = group;
    // Without a camera the group draws no models or particles, only its recorded calls.
    KXRenderCamera* camera = setupCamera != 0 ? KXcameraGetActiveCamera() : nullptr;
    if (camera != nullptr) {
      KPL_StateInvalidate(127);
      if (KPL_CObjSetCurrent(camera->cobj) != 0) {
        KXlightSetupLights(camera->cobj);
        KXmodelDrawAll(s32(group), pass);
        kxParticleDraw(group, pass);
        KPL_FogSet(lbl_8047AA8C);
        KPL_CObjEndCurrent();
      }
      // The scene graph has changed GX without this layer's knowledge, so its cached state,
      // texture bindings included, is dropped before the recorded calls play.
      _gfxSetFlagsImm(0xFFFFFFFFu);
    }
    if (group != 0x1000) gfxPlayAll();
  }
}

void KXgfxDrawScene(u32 flags, u8 setupCamera, u8 resetQueue) {
  KXgfxState* st = kxgfxState;
  const s32 savedMode = st->recordMode;
  const u32 savedMask = st->drawMask;
  // Mode 1 would record the gfx calls made below instead of carrying them out. The caller's mode
  // and mask return at the end, so a recording caller goes on recording.
  st->recordMode = 2;
  KPL_FogSet(lbl_8047AA8C);
  gfxRenderPass(flags, setupCamera, 0);
  depth_reset();
  gfxRenderPass(flags, setupCamera, 1);
  st = kxgfxState;
  st->layerDraw = 0;
  gfxSetUpdates(1, 1, 1);
  gfxSetZMode(1, 2, 2);
  st = kxgfxState;
  st->recordMode = savedMode;
  st->drawMask = savedMask;
  if (resetQueue != 0) gfxResetRequests();
}

void KXgfxRenderEnd(void) {
  KXgfxState* st = kxgfxState;
  if (st->frameTarget == KXGFX_NO_FRAME) return;
  // Cleared before the request: clearing it afterwards could wipe out a completion that had
  // already come, and the loop would then run until the timeout.
  lbl_8047AA91 = 0;
  GXFlush();
  GXSetDrawDone();
  const u32 start = OSGetTick();
  while (lbl_8047AA91 == 0) {
    OSYieldThread();
    // Unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFF00 to 0x100 gives
    // 0x200. The limit is one tick below 4 * 40,500,000, so with > the wait gives up from
    // 162,000,000 ticks on.
    if (lbl_8047AA91 == 0 && u32(OSGetTick() - start) > kDrawDoneTicks) {
      // The GPU never answered: the frame goes on, but the wait is counted and reported.
      kxgfxState->drawDoneTimeouts += 1;
      OSReport("[gfx] draw done did not come within 4 s (%u times so far); frame continues\n",
               unsigned(kxgfxState->drawDoneTimeouts));
      lbl_8047AA91 = 1;
    }
  }
  fn_8019C6FC();
  st = kxgfxState;
  if (texture_target(st->frameTarget)) {
    if (st->frameBegun == 1) {
      copy_into_target();
    } else {
      hand_out_screen_frame();
      GXPixModeSync();
      GXInvalidateTexAll();
    }
  }
  // Reset even when the updates below are skipped, since KXgfxRenderLayer refuses to open a frame
  // until this is done.
  kxgfxState->frameTarget = KXGFX_NO_FRAME;
  if (lbl_8047AA90 == 0) return;
  st = kxgfxState;
  const u32 step = st->frameRetraces;
  fn_800D1070(step);
  KXlightUpdate(step);
  KXmodelAdvanceAll(step, 0);
  if (particle_logic_log())
    OSReport("[pstep] logic retrace %u steps %u min %u wait %u\n", unsigned(VIGetRetraceCount()), unsigned(step),
             unsigned(st->minFrameRetraces), unsigned(st->waitRetrace));
  // With a step of 2, the models first advance once by 2 with second argument 0, then twice by 1
  // with second argument 1, each time followed by a particle step. A step of 0 skips this loop.
  for (u32 i = 0; i < step; ++i) {
    KXmodelAdvanceAll(1, 1);
    kxParticleUpdateAll(1);
  }
}

}  // extern "C"

// Zero-initialised on the console: room modules may import these.
VASK_DATA_ZERO(lbl_8047AA90, 0x8047AA90);
