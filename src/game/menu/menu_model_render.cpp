// Menu models as screens use them each frame: whether the model still loads, a room
// object's motion, freeing the shown model, and rendering it into the record's texture
// with the record's camera and lights, leaving the frame's camera, scissor and viewport
// as they were.
#include <stdlib.h>

#include "pelorin/vi.h"
#include "kx/kx_camera.h"
#include "kx/kx_gfx.h"
#include "kx/kx_light.h"
#include "kx/kx_log.h"
#include "kx/kx_model.h"
#include "kx/kx_thread.h"
#include "kx/kx_uses.h"
#include "kpl/state.h"
#include "menu/menu_model.h"
#include "moves/move_scripts.h"
#include "pelorin/os_stubs.h"
#include "sequence/waza_sequence.h"
#include "vask/bridge/video.h"

#include "menu_model_internal.h"

namespace {

// A screen's wait for its model gives up after this many frames.
constexpr u32 kCheckWait = 600;
constexpr u32 kSizeLogs = 40;
constexpr u32 kAnimLogs = 3000;
// The models draw opaque into the texture, depth-tested, writing colour and alpha.
KPL_PEDesc s_menuPE = {PE_COLOR_UPDATE | PE_ALPHA_UPDATE | PE_Z_COMP | PE_Z_UPDATE, 0, 0, 0, 0, 1, 0, 0, 3, 7, 0, 7};

u32 s_sizeLogs = 0, s_animLogs = 0;
// Shared by all records, not kept per model: two models of different sizes drawn in turn log on
// each render until the limit of 40 is used up. Starting at 0 lets the first render log.
u16 s_loggedW = 0, s_loggedH = 0;

// A light that menuModelInit could not create has handle 0 and is skipped. The lights are on only
// while menuModelRender draws, so they do not light the rest of the frame.
void set_lights(const MenuModel* m, u8 on) {
  for (u32 l : m->lights) {
    if (l != 0) KXlightSetActive(kx_ptr<KXlight>(l), on);
  }
}

}  // namespace

extern "C" {

// With `wait` 0 this only polls. Otherwise it yields to other threads until the state leaves
// MENU_MODEL_LOADING, and 0 then means the wait is over, not that a model is there: after a
// time-out the state is still loading.
u8 menuModelCheck(MenuModel* model, u8 wait) {
  if (model == nullptr) return 0;
  if (wait == 0) return model->state == MENU_MODEL_LOADING ? 1 : 0;
  for (u32 n = 0; model->state == MENU_MODEL_LOADING; ++n) {
    if (!menu::menu_model_loader_alive(model)) {
      // The loader is gone (ended with its room's threads): nothing will load.
      KXlogWrite("menuModel: the loader is gone, the model shows nothing\n");
      // Both fields must be cleared: while either is set the record counts as having a target, and
      // a new request for the same creature would be turned down as already met.
      model->useCur = 0;
      model->state = MENU_MODEL_NONE;
      break;
    }
    if (n == kCheckWait) {
      KXlogWrite("menuModel: still loading after %d frames, the screen goes on\n", s32(kCheckWait));
      break;
    }
    _threadSwitch();
  }
  return 0;
}

// A room object's motion travels in the key's `c`, which the loader uses as the animation index.
// For a creature `c` is part of its identity, so it is left alone and the call still returns 1.
s32 menuModelSetMotion(MenuModel* model, s32 motion) {
  if (model == nullptr) return 0;
  if (model->useCur != 0) {
    if (model->cur.type == 0) model->cur.c = u32(motion);
    return 1;
  }
  if (model->next.type != 0) return 1;
  // Stored even while no handle exists, because the loader reads `next.c` only after the object is
  // open.
  model->next.c = u32(motion);
  if (model->handle24 != 0) {
    void* shown = kx_ptr<void>(model->handle24);
    if (KXmodelCanAnimate(shown) != 0) {
      KXmodelSetAnimIndex(shown, motion);
      KXmodelSetAnimRate(shown, 0.5f);
      KXmodelStartAnimation(shown);
    }
  }
  return 1;
}

// Keeps the texture, camera, lights and the place in the model count, so the record can take
// another request; menuModelTerm releases those.
s32 menuModelFree(MenuModel* model) {
  if (model == nullptr) return 0;
  model->useCur = 0;
  menu::menu_model_free_shown(model);
  model->state = MENU_MODEL_NONE;
  return 1;
}

// The returned texture still belongs to the record. Null means there is nothing to show yet.
KXtextureHandle* menuModelRender(MenuModel* model) {
  if (model == nullptr || model->texture == 0 || model->state != MENU_MODEL_READY) return nullptr;
  auto* shown = static_cast<KXmodel*>(menu::menu_model_shown(model));
  if (shown == nullptr) return nullptr;
  KXtextureHandle* texture = kx_ptr<KXtextureHandle>(model->texture);
  const bool creature = model->next.type == 1;
  void* owner = creature ? kx_ptr<void>(model->handle24) : nullptr;
  if (creature) {
    pc_console_cadence_model = shown;
    pc_console_cadence_frame = pc_vi_heartbeat;
  }

  fn_800EC134(shown);
  KXmodelSetPEdescr(shown, &s_menuPE);
  set_lights(model, 1);
  // Read before the record's camera replaces it, as are the scissor and viewport below; all three
  // are put back after the layer ends.
  KXcamera* active = KXcameraGetActiveCamera();
  fn_800D4604(2);
  fn_800D377C(2);
  u16 scissor[4], viewport[4];
  fn_800D9B24(&scissor[0], &scissor[1], &scissor[2], &scissor[3]);
  fn_800D9AF0(&viewport[0], &viewport[1], &viewport[2], &viewport[3]);
  fn_800D258C(kx_ptr<KXcamera>(model->camera));

  const u16 w = KXtextureGetXsize(texture), h = KXtextureGetYsize(texture);
  if (getenv("VASK_PDA_MODEL_LOG") != nullptr && s_sizeLogs < kSizeLogs && (w != s_loggedW || h != s_loggedH)) {
    ++s_sizeLogs;
    s_loggedW = w;
    s_loggedH = h;
    OSReport("[menumodel] render texture %u x %u (viewport 0,0,%u,%u); view %u,%u,%u,%u scissor %u,%u,%u,%u\n",
             unsigned(w), unsigned(h), unsigned(w - 1), unsigned(h - 1), unsigned(viewport[0]), unsigned(viewport[1]),
             unsigned(viewport[2]), unsigned(viewport[3]), unsigned(scissor[0]), unsigned(scissor[1]),
             unsigned(scissor[2]), unsigned(scissor[3]));
  }
  if (creature && getenv("VASK_MENUMODEL_LOG") != nullptr) {
    if (s_animLogs < kAnimLogs) {
      ++s_animLogs;
      OSReport("[menumodel] anim render: game frame %u, retrace %u, step %u\n", unsigned(pc_vi_heartbeat),
               unsigned(VIGetRetraceCount()), unsigned(KXgetFrameStep()));
    }
    pc_menumodel_watch = shown;
  }

  // The last two values are the far corner, not a size: a 640 x 480 texture gives 639, 479.
  gfxSetScissor(0, 0, u16(w - 1), u16(h - 1));
  gfxSetViewport(0, 0, u16(w - 1), u16(h - 1));
  _cameraLoadCameraMatrix();
  KXgfxRenderLayer(texture, 0);
  if (creature) {
    // The loader leaves the owner hidden, so it is made visible just for this draw.
    wazaSequenceOwnerSetVisibility(owner, 1);
    wazaSequenceOwnerSetParticleVisibility(static_cast<WazaEffect*>(owner), 1);
    wazaSequenceSysUpdate();
    wazaSequenceOwnerDraw(owner);
    wazaSequenceOwnerSetVisibility(owner, 0);
    wazaSequenceOwnerSetParticleVisibility(static_cast<WazaEffect*>(owner), 0);
  } else {
    KXmodelDrawModel(shown, 0x3010);
  }
  KXgfxRenderEnd();

  fn_800D377C(1);
  fn_800D258C(active);
  gfxSetScissor(scissor[0], scissor[1], scissor[2], scissor[3]);
  gfxSetViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
  _cameraLoadCameraMatrix();
  fn_800D4604(1);
  set_lights(model, 0);
  KXmodelResetPEdescr(shown);
  return texture;
}

}  // extern "C"
