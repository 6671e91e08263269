// The frame's work on all models: the animation advance by time, the application of the
// advanced state with the screen test before drawing, and the drawing of one layer's passes
// under the active camera and its lights.
#include "kx/kx_camera.h"
#include "kx/kx_gfx.h"
#include "kx/kx_light.h"
#include "kx/kx_model.h"
#include "kpl/bound.h"
#include "kpl/cobj.h"
#include "kpl/dobj.h"
#include "kpl/jobj.h"
#include "kpl/state.h"
#include "kpl/types.h"

namespace {

// Takes every model in the pool through a frame: KXmodelAdvanceAll moves animation time,
// KXmodelApplyAll decides what is in view and applies the poses, and KXmodelDrawAll draws one
// layer. The kInView flag links the last two, so applying has to come before drawing. Both drawing
// entries share begin_camera and draw_passes.
constexpr u32 kActive = 1u << 0;
constexpr u32 kVisible = 1u << 1;
constexpr u32 kBlending = 1u << 7;
constexpr u32 kStage = 1u << 9;
constexpr u32 kParticleLinked = 1u << 10;
constexpr u32 k60fps = 1u << 11;
constexpr u32 kBoundCheck = 1u << 20;
constexpr u32 kShowBound = 1u << 21;
constexpr u32 kInView = 1u << 22;

KPL_JObj* drawn_root(const KXmodel* m) { return (m->flags & kBlending) ? m->renderJObjAlt : m->renderJObj; }
KXmodel* as_model(void* p) { return static_cast<KXmodel*>(p); }
void set_flag(KXmodel* m, u32 bit, u8 on) { m->flags = on ? (m->flags | bit) : (m->flags & ~bit); }
bool attached(const KXmodel* m) { return m->u.attach.transformOverride != 0; }
// The cast relies on KXbound and KPL_ModelBound having the same layout, so the fields of one
// cannot be changed alone.
KPL_ModelBound* kpl_bound(KXmodel* m) { return reinterpret_cast<KPL_ModelBound*>(&m->bound); }
bool on_screen(KXmodel* m) { return fn_80191118(kpl_bound(m)) != 0; }

void draw_passes(KXmodel* m, u32 layerFlags) {
  modelShadowPrepare(m, 1);
  KPL_JObj* root = drawn_root(m);
  // Counted with the opaque pass only, so a model drawn over several layer calls is not counted
  // again: 0x3000 draws texture edges and translucent parts and adds nothing.
  if (layerFlags & 0x10) {
    KPL_JObjDispAll(root, nullptr, KPL_TRSP_OPA, 0);
    KXmodelDrawnVertices += u32(m->vertexCount);
    KXmodelDrawnPolygons += u32(m->polygonCount);
  }
  if (layerFlags & 0x1000) KPL_JObjDispAll(root, nullptr, KPL_TRSP_TEXEDGE, 0);
  if (layerFlags & 0x2000) KPL_JObjDispAll(root, nullptr, KPL_TRSP_XLU, 0);
  modelShadowPrepare(m, 0);
}

// The active camera made current, with its lights; null when there is none to draw with.
KXcamera* begin_camera() {
  // Each non-null return must be matched by KPL_CObjEndCurrent, as both callers do; after null
  // there is no camera to end.
  KPL_StateInvalidate(KPL_STATE_ALL);
  KXcamera* c = KXcameraGetActiveCamera();
  if (c == nullptr || c->cobj == nullptr || !KPL_CObjSetCurrent(c->cobj)) return nullptr;
  KXlightSetupLights(c->cobj);
  return c;
}

}  // namespace

extern "C" {

u32 KXmodelDrawnVertices = 0;
u32 KXmodelDrawnPolygons = 0;

void KXmodelAdvanceAll(u32 frames, u8 phase) {
  for (u32 i = 0; i < lbl_8047AB78; ++i) {
    KXmodel* m = &lbl_8047AB74[i];
    if ((m->flags & kActive) == 0) continue;
    // Puts each model in exactly one phase: 1 for 60 fps models and those attached to another
    // model, 0 for the rest. Calling with both phases advances each active model once.
    const u8 test = (m->flags & k60fps) ? 1 : (attached(m) && m->u.attach.attachmentModel != nullptr) ? 1 : 0;
    if (test == phase) KXmodelAdvanceAnimation(m, f32(frames));
  }
}

void KXmodelApplyAll(void) {
  for (u32 i = 0; i < lbl_8047AB78; ++i) {
    KXmodel* m = &lbl_8047AB74[i];
    if ((m->flags & kActive) == 0) continue;
    // Without the bound check, being visible counts as being in view.
    if ((m->flags & kVisible) == 0 || (m->flags & kBoundCheck) == 0) {
      set_flag(m, kInView, (m->flags & kVisible) ? 1 : 0);
    } else {
      set_flag(m, kInView, on_screen(m) ? 1 : 0);
    }
  }
  // Poses are applied over the whole pool before any attachment is updated, so the order of the
  // records does not matter between the two steps.
  for (u32 i = 0; i < lbl_8047AB78; ++i) {
    KXmodel* m = &lbl_8047AB74[i];
    // Models linked to particles are posed even out of view, and KXmodelDrawAll lets them through
    // as well.
    if ((m->flags & kActive) && (m->flags & (kParticleLinked | kInView))) modelApplyAnimation(m);
  }
  for (u32 i = 0; i < lbl_8047AB78; ++i) {
    KXmodel* m = &lbl_8047AB74[i];
    if ((m->flags & kActive) == 0) continue;
    modelUpdateAttachments(m);
    modelUpdateBoundCenter(m);
    if ((m->flags & kShowBound) && (m->flags & kInView)) fn_80190E60(kpl_bound(m));
  }
}

void KXmodelDrawAll(s32 layerFlags, u8 stage) {
  if (begin_camera() != nullptr) {
    for (u32 i = 0; i < lbl_8047AB78; ++i) {
      KXmodel* m = &lbl_8047AB74[i];
      const u32 f = m->flags;
      if ((f & kActive) == 0 || (f & kVisible) == 0 || (f & (kParticleLinked | kInView)) == 0) continue;
      if (((f & kStage) ? 1 : 0) != (stage ? 1 : 0)) continue;
      draw_passes(m, u32(layerFlags));
    }
    KPL_CObjEndCurrent();
  }
  // Runs even when there was no camera and nothing was drawn.
  _gfxSetFlagsImm(0xFFFFFFFFu);
}

void KXmodelDrawModel(void* model, u32 layerFlags) {
  KXmodel* m = as_model(model);
  // Visibility and view flags are not asked here, so a hidden model is drawn too. The camera is
  // touched only once the model is known to be active.
  if (m != nullptr && (m->flags & kActive) && begin_camera() != nullptr) {
    draw_passes(m, layerFlags);
    if (m->flags & kShowBound) fn_80190E60(kpl_bound(m));
    KPL_CObjEndCurrent();
  }
  _gfxSetFlagsImm(0xFFFFFFFFu);
}

}  // extern "C"
