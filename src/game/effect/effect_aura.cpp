// The aura, the distortion lens and the billboard. The aura and the distortion draw into
// screen-sized textures and lay them over the frame; the billboard only places its model.
// Divisions by values of the effect files give their limit where the value is 0: an aura
// without a frequency stays steady, a distortion peaking at its end shrinks to nothing.
#include "effect/effect_aura.h"

#include "effect/effect_blocks.h"
#include "effect/kx_effect.h"
#include "effect/tracefx.h"
#include "effect_support.h"
#include "kx/data_decl.h"
#include "kx/kx_camera.h"
#include "kx/kx_gfx.h"
#include "kx/kx_log.h"
#include "kx/kx_model.h"
#include "kx/kx_particle.h"
#include "kx/kx_res.h"
#include "kx/kx_texture.h"
#include "kpl/jobj.h"
#include "kpl/state.h"
#include "kpl/types.h"
#include "pelorin/gx.h"

namespace {

using fx::at;

// Each effect is a block of data whose create function registers callbacks: set-up gets the
// resources, start resets the timer, update derives size and strength from it, and render draws
// with those values. The aura draws its model in shrinking layers into a texture of its own and
// lays that over the picture in one colour. The distortion draws the scene into a copy that all
// distortions share and count, then bends it inside a quad facing the camera. The billboard has no
// render callback; its update fits the model to the view.
constexpr f32 kPi = 3.1415927f;
constexpr s32 kScreenW = 640, kScreenH = 480;

// Two opposite corners, (0, 0) and (640, 480), span the whole picture, with the texture running
// from 0 to 1 across it. The caller sets the blend mode and the texture beforehand.
void screen_quad(const u8 c[4]) {
  fn_800D9ED8(1);
  gfxSetOrtho(0, 0, f32(kScreenW), f32(kScreenH));
  gfxSetZMode(0, 1, 1);
  gfxSetPrimitive(7);
  gfxBegin(2);
  gfxVtxPos(0, 0, 0);
  gfxVtxColor4u8(0, c[0], c[1], c[2], c[3]);
  gfxVtxTexCoord(0, 0, 0);
  gfxVtxPos(f32(kScreenW), f32(kScreenH), 0);
  gfxVtxColor4u8(0, c[0], c[1], c[2], c[3]);
  gfxVtxTexCoord(0, 1, 1);
  gfxEnd();
  fn_800D9ED8(0);
}

// The distortions' shared screen copy, counted by the effects set up.
KXtextureHandle* g_screen = nullptr;
// Raised once the copy exists, lowered by a failed set-up or by _distortionDestroy. Whoever brings
// it to 0 frees g_screen and clears the pointer, so the next set-up creates it anew.
u32 g_screenUsers = 0;

// The model's position is the fallback: a joint below 0, or one without a part, leaves it in
// place, while a part that is found overwrites it with its own.
bool target_of(void* model, s32 joint, f32 out[3]) {
  KXvec p{};
  KXmodelGetPosition(model, &p);
  if (joint >= 0) {
    if (void* part = KXmodelGetPart(model, joint)) {
      KXpartGetTransform(part, &p, nullptr, nullptr);
      KXpartFree(part);
    }
  }
  out[0] = p.x, out[1] = p.y, out[2] = p.z;
  return true;
}

// The model's root joint scaled about the middle of the model's bound, so that the aura's
// enlarged copies grow around the body rather than out of its feet: the point the root
// places the middle at stays where it is. A root that keeps a matrix of its own is left as
// it is.
class RootScaling {
 public:
  explicit RootScaling(KXmodel* m) : root_(m->renderJObj) {
    if (root_ == nullptr || (root_->flags & JOBJ_MTX_INDEP_SRT) != 0) {
      root_ = nullptr;
      return;
    }
    // scale() works from these kept values and not from the root's current ones, so calls do not
    // pile up: scale(1.4) and then scale(1.3) gives 1.3 times the original size.
    keep_scale_ = root_->scale;
    keep_translate_ = root_->translate;
    const KXbound* b = KXmodelGetBound(m);
    Vec mid{0, 0, 0};
    if (b != nullptr && b->empty == 0) {
      mid = Vec{(b->centerStart.x + b->centerEnd.x) * 0.5f, (b->centerStart.y + b->centerEnd.y) * 0.5f,
                (b->centerStart.z + b->centerEnd.z) * 0.5f};
    }
    // The root's turn and scale carry the middle this far from the root's own position.
    KPL_JObjSetupMatrix(root_);
    const Mtx& r = root_->mtx;
    offset_ =
        Vec{r[0][0] * mid.x + r[0][1] * mid.y + r[0][2] * mid.z, r[1][0] * mid.x + r[1][1] * mid.y + r[1][2] * mid.z,
            r[2][0] * mid.x + r[2][1] * mid.y + r[2][2] * mid.z};
  }
  void scale(f32 s) {
    if (root_ == nullptr) return;
    root_->scale = Vec{keep_scale_.x * s, keep_scale_.y * s, keep_scale_.z * s};
    // The middle sits at translate + offset and would move to translate + s * offset, so (1 - s) *
    // offset is added to cancel that. With the root at height 0, an offset of 10 and s = 1.2, the
    // root goes to -2 and the middle stays at -2 + 12 = 10.
    const f32 k = 1.0f - s;
    root_->translate =
        Vec{keep_translate_.x + offset_.x * k, keep_translate_.y + offset_.y * k, keep_translate_.z + offset_.z * k};
    fn_8019D620(root_);
  }
  // No destructor does this, so whoever called scale() must call restore() before the model is
  // drawn at its own size again.
  void restore() {
    if (root_ == nullptr) return;
    root_->scale = keep_scale_;
    root_->translate = keep_translate_;
    fn_8019D620(root_);
  }

 private:
  KPL_JObj* root_;
  Vec keep_scale_{1, 1, 1}, keep_translate_{0, 0, 0}, offset_{0, 0, 0};
};

}  // namespace

extern "C" {

// Where a billboard stands, and its size, without a camera to face: two vectors of the
// game data (native floats).
f32 billboardDefaultPosition[3];
f32 billboardDefaultScale[3];

// ---- Aura

u16 auraEffectCreate(const void* initial) {
  const u16 id = KXeffectCreate(initial, sizeof(EffectAura));
  if (id == 0) return 0;
  KXeffectSetCallbacks(id, _auraInit, _auraDestroy, auraEffectStart, nullptr, nullptr, _auraUpdate, _auraRender);
  KXeffectSetup(id, 0);
  return id;
}

BOOL _auraInit(void* data, u32) {
  auto* a = static_cast<EffectAura*>(data);
  if (a->layers > 30) a->layers = 30;
  KXtextureHandle* t = KXtextureCreate(kScreenW, kScreenH, 160, 0, 1);
  if (t == nullptr) return FALSE;
  if (void* image = KXtextureLockImage(t, 0)) {
    memset(image, 0, size_t(kScreenW) * kScreenH);
    KXtextureUnlockImage(t);
  }
  a->texture = FX_ADDR(t);
  return TRUE;
}

BOOL auraEffectStart(void* data, u32) {
  auto* a = static_cast<EffectAura*>(data);
  if (a->model == 0 || a->layers == 0 || a->texture == 0) {
    KXlogWrite("auraEffectStart: no model, layers or texture\n");
    return FALSE;
  }
  a->timer = 0;
  return TRUE;
}

BOOL _auraUpdate(void* data, u32 step) {
  auto* a = static_cast<EffectAura*>(data);
  // The test comes before the timer moves: with a duration of 60 and steps of 1, the updates at
  // timer 0 to 59 return TRUE and the next one returns FALSE.
  if (a->timer >= a->duration) return FALSE;
  if ((a->flags & 1) != 0) {
    a->scale = 1.0f + a->base + a->range;
    a->colourFactor = 1.0f;
  } else {
    f32 phase = 0.0f;  // without a frequency the pulse never moves
    if (a->frequency != 0.0f) {
      // One pulse lasts p ticks, 30 for a frequency of 2. Without flag 2 the phase makes a full
      // turn in that time, so the size swells and falls back; with it the phase runs from 0 to pi
      // and then jumps back to 0. At timer 15 the first gives pi, the second pi / 2.
      const f32 p = 60.0f / a->frequency;
      phase = (a->flags & 2) != 0 ? fmodf(fmodf(f32(a->timer), 2.0f * p) * kPi / p, kPi)
                                  : fmodf(f32(a->timer), p) * 2.0f * kPi / p;
    }
    const f32 c = cosf(phase);
    // Phase 0 gives 1 + base - range and phase pi gives 1 + base + range. The colour factor falls
    // from 1 to 0 over the same half turn, so the aura fades as it grows unless flag 8 holds the
    // colour.
    a->scale = a->base - a->range * c + 1.0f;
    a->colourFactor = (a->flags & 8) != 0 ? 1.0f : (c + 1.0f) * 0.5f;
  }
  a->timer = u16(a->timer + step);
  return TRUE;
}

void _auraRender(void* data) {
  auto* a = static_cast<EffectAura*>(data);
  auto* model = at<KXmodel>(a->model);
  auto* texture = at<KXtextureHandle>(a->texture);
  if (model == nullptr || texture == nullptr || a->layers == 0) return;
  RootScaling root(model);
  static KPL_PEDesc layerPE = {0, 0, 0, 0, 1, 4, 5, 0, 1, 7, 0, 7};
  static KPL_PEDesc solidPE = {0, 0, 0, 0, 2, 5, 0, 0, 1, 7, 0, 7};
  KXgfxRenderLayer(texture, 1);
  KXmodelInitMaterialAlpha(model);
  // Sizes shrink towards the body while the alpha rises. With 4 layers and a scale of 1.4 the
  // sizes are 1.4, 1.3, 1.2 and 1.1 and the alphas 0, 0.25, 0.5 and 0.75; size 1 at alpha 1 is
  // left to the solid draw after the loop.
  for (u32 i = 1; i <= a->layers; ++i) {
    root.scale(a->scale + (1.0f - a->scale) * f32(i - 1) / f32(a->layers));
    KXmodelSetPEdescr(model, &layerPE);
    KXmodelSetMaterialAlpha(model, f32(i - 1) / f32(a->layers));
    KXmodelDrawModel(model, 0);
  }
  // The root must be back before the solid draw, or the body would come out at the last layer's
  // size and the model would keep that size afterwards.
  root.restore();
  KXmodelSetMaterialAlpha(model, 1.0f);
  KXmodelSetPEdescr(model, &solidPE);
  KXmodelDrawModel(model, 0);
  KXmodelResetPEdescr(model);
  KXmodelResetMaterialAlpha(model);
  KXgfxRenderLayer(nullptr, 1);
  u8 c[4] = {a->colour[0], a->colour[1], a->colour[2], u8(f32(a->colour[3]) * a->colourFactor)};
  gfxSetBlendMode(1, 6, (a->flags & 4) != 0 ? 7 : 1);
  gfxLoadTexture(0, texture);
  screen_quad(c);
}

void _auraDestroy(void* data) {
  auto* a = static_cast<EffectAura*>(data);
  // A texture of 0 means that set-up got none or that it is already freed. The wait comes before
  // the free because draws already sent may still read the texture.
  if (a->texture == 0) return;
  fx::gpu_wait();
  KXtextureFree(at<KXtextureHandle>(a->texture));
  a->texture = 0;
}

// ---- Distortion

u16 distortionEffectCreate(const void* initial) {
  const u16 id = KXeffectCreate(initial, sizeof(EffectDistortion));
  if (id == 0) return 0;
  KXeffectSetCallbacks(id, _distortionInit, _distortionDestroy, distortionEffectStart, nullptr, nullptr,
                       _distortionUpdate, _distortionRender);
  KXeffectSetup(id, 0);
  return id;
}

BOOL _distortionInit(void* data, u32) {
  auto* d = static_cast<EffectDistortion*>(data);
  if (g_screen == nullptr) g_screen = KXtextureCreate(kScreenW, kScreenH, 69, 0, 1);
  if (g_screen == nullptr) return FALSE;
  ++g_screenUsers;
  KXVtxDesc* desc = gfxVtxDescAlloc();
  if (desc == nullptr) {
    // The count is taken back here because _distortionDestroy, finding no descriptor, does not
    // lower it.
    if (--g_screenUsers == 0) {
      KXtextureFree(g_screen);
      g_screen = nullptr;
    }
    return FALSE;
  }
  d->vtxDesc = FX_ADDR(desc);
  return TRUE;
}

BOOL distortionEffectStart(void* data, u32) {
  auto* d = static_cast<EffectDistortion*>(data);
  if (d->texture == 0 || g_screen == nullptr || d->model == 0) return FALSE;
  // The target is read once here; _distortionUpdate reads it again only when followJoint is set,
  // otherwise the lens stays where the target was at the start.
  target_of(at<void>(d->model), d->joint, d->target);
  d->timer = 0;
  d->size = 0.0f;
  return TRUE;
}

BOOL _distortionUpdate(void* data, u32 step) {
  auto* d = static_cast<EffectDistortion*>(data);
  if (d->texture == 0 || g_screen == nullptr || d->timer >= d->duration) return FALSE;
  if (d->followJoint != 0 && d->model != 0) target_of(at<void>(d->model), d->joint, d->target);
  // The return above leaves only a timer below the duration, so the duration is at least 1 here
  // and the progress stays below 1.
  const f32 progress = f32(d->timer) / f32(d->duration);
  const f32 reach = f32(d->duration) * d->speed;
  // The size climbs to reach at the peak, then falls towards 0. With a duration of 40, a speed of
  // 0.5 and a peak of 0.25, reach is 20: timer 5 gives 10, timer 10 gives 20 and timer 25 gives 20
  // * 0.375 / 0.75 = 10. A peak of 0 skips the climb and starts at full reach.
  if (progress <= d->peak && d->peak != 0.0f) d->size = reach * progress / d->peak;
  else d->size = d->peak < 1.0f ? reach * (1.0f - progress) / (1.0f - d->peak) : 0.0f;
  d->strength = (1.0f - progress) * d->initialStrength;
  d->timer = u16(d->timer + step);
  return TRUE;
}

void _distortionRender(void* data) {
  auto* d = static_cast<EffectDistortion*>(data);
  MtxPtr view = gfxGetCameraMatrix(0);
  if (d->texture == 0 || g_screen == nullptr || view == nullptr) return;
  // The scene is drawn into the shared copy afresh at each render, so no distortion relies on what
  // another one left there.
  KXgfxRenderLayer(g_screen, 1);
  KXmodelDrawAll(0, 0);
  if (d->particles != 0) {
    kxParticleDraw(8192, 0);
    kxParticleDraw(8192, 1);
  }
  KXgfxRenderLayer(nullptr, 1);
  // The quad faces the camera: the view's rotation transposed, scaled, at the target.
  Mtx& q = d->quad;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) q[r][c] = view[c][r] * d->size;
  q[0][3] = d->target[0], q[1][3] = d->target[1], q[2][3] = d->target[2];
  // The quad's first two columns are the camera's right and up axes at half the quad's side, so
  // the target minus both and plus both are opposite corners.
  const KXvec corners[2] = {{q[0][3] - q[0][0] - q[0][1], q[1][3] - q[1][0] - q[1][1], q[2][3] - q[2][0] - q[2][1]},
                            {q[0][3] + q[0][0] + q[0][1], q[1][3] + q[1][0] + q[1][1], q[2][3] + q[2][0] + q[2][1]}};
  KXvec screen[2] = {};
  gfxProjectPoint(corners, screen, 2);
  const f32 u0 = screen[0].x / kScreenW, v0 = screen[0].y / kScreenH;
  const f32 u1 = screen[1].x / kScreenW, v1 = screen[1].y / kScreenH;
  const f32 k = (d->strength - 1.0f) * 0.5f;
  d->indirect[0][0] = 0.5f, d->indirect[0][1] = 0.0f, d->indirect[0][2] = k;
  d->indirect[1][0] = 0.0f, d->indirect[1][1] = 0.5f, d->indirect[1][2] = k;
  const f32 shiftU = 128.0f * d->strength / f32(KXtextureGetXsize(g_screen));
  const f32 shiftV = 128.0f * d->strength / f32(KXtextureGetYsize(g_screen));
  // The lookup maps the quad's 0 to 1 onto the rectangle between the projected corners, plus the
  // shift. Only four entries are written, so the others must come from the identity.
  PSMTXIdentity(d->lookup);
  d->lookup[0][0] = u1 - u0, d->lookup[0][3] = u0 + shiftU;
  d->lookup[1][1] = v1 - v0, d->lookup[1][3] = v0 + shiftV;
  fn_800D9ED8(1);
  gfxPushLoadMatrix(view);
  gfxMultMatrix(q);
  gfxSetZMode(0, 1, 1);
  gfxSetFlags(0x80000003u);
  gfxClearFlags(4);
  gfxSetBlendMode(0, 4, 5);
  gfxSetVtxDesc(at<KXVtxDesc>(d->vtxDesc));
  gfxLoadTexture(0, g_screen);
  gfxLoadTexture(1, at<KXtextureHandle>(d->texture));
  gfxLoadTexMatrix(0, 0, 0, d->lookup);
  // The lens texture (coordinate 1, map 1) read through indirect stage 0 and matrix 0
  // offsets the screen copy's lookup (coordinate 0, map 0) of the one colour stage.
  fn_800DBA54(1);
  fn_800DB9F0(0, 1, 1);
  fn_800DB988(0, GX_ITS_1, GX_ITS_1);
  fn_800DB900(GX_ITM_0, d->indirect, 0);
  fn_800DBCE4(0, 0, 0, 0, GX_ITM_0);
  fn_800DC1D4(1);
  gfxSetTevStage(0, 0, 0, 0, 0);
  fn_800DC0D4(0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXC);
  fn_800DC14C(0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, 1, GX_TEVPREV);
  fn_800DBFD4(0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_TEXA);
  fn_800DC04C(0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, 1, GX_TEVPREV);
  gfxSetPrimitive(6);
  gfxBegin(4);
  const f32 xy[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  for (int c = 0; c < 4; ++c) {
    gfxVtxPos(xy[c][0], xy[c][1], 0.0f);
    gfxVtxColor4u8(0, 255, 255, 255, 255);
    gfxVtxTexCoord(0, (xy[c][0] + 1.0f) * 0.5f, (1.0f - xy[c][1]) * 0.5f);
    gfxVtxTexCoord(1, (xy[c][0] + 1.0f) * 0.5f, (1.0f - xy[c][1]) * 0.5f);
  }
  gfxEnd();
  fn_800DBE5C(0);
  fn_800DBA54(0);
  gfxClearFlags(0x80000000u);
  gfxPopMatrix();
  fn_800D9ED8(0);
}

void _distortionDestroy(void* data) {
  auto* d = static_cast<EffectDistortion*>(data);
  fx::gpu_wait();
  KXtextureFree(at<KXtextureHandle>(d->texture));
  d->texture = 0;
  // Only a set-up that succeeded holds a descriptor and counts as a user.
  if (d->vtxDesc == 0) return;
  gfxVtxDescFree(at<KXVtxDesc>(d->vtxDesc));
  d->vtxDesc = 0;
  if (g_screenUsers > 0 && --g_screenUsers == 0 && g_screen != nullptr) {
    KXtextureFree(g_screen);
    g_screen = nullptr;
  }
}

// ---- Billboard

u16 billboardEffectCreate(const void* initial) {
  const u16 id = KXeffectCreate(initial, sizeof(EffectBillboard));
  if (id == 0) return 0;
  KXeffectSetCallbacks(id, _billboardInit, _billboardDestroy, billboardEffectStart, _billboardStop, nullptr,
                       _billboardUpdate, nullptr);
  KXeffectSetup(id, 0);
  return id;
}

BOOL _billboardInit(void* data, u32) {
  auto* b = static_cast<EffectBillboard*>(data);
  // Without both ids the model field keeps what the creation data held. Set-up succeeds either
  // way; billboardEffectStart is what refuses a missing model.
  if (b->archiveId != 0 && b->modelId != 0) b->model = FX_ADDR(KXresGetResource(b->group, b->modelId));
  return TRUE;
}

BOOL billboardEffectStart(void* data, u32) {
  auto* b = static_cast<EffectBillboard*>(data);
  if (b == nullptr || b->model == 0) return FALSE;
  void* m = at<void>(b->model);
  KXmodelSetVisibility(m, 1);
  fn_800E3CC8(m, 1);
  if (KXmodelCanAnimate(m)) {
    KXmodelSetAnimIndex(m, b->animIndex);
    KXmodelSetAnimType(m, u32(b->animType));
    KXmodelSetAnimRate(m, 0.5f);
    KXmodelSetAnimFrame(m, 0.0f);
    KXmodelStartAnimation(m);
  }
  if (KXmodelCanTexAnimate(m)) {
    KXmodelSetTexAnimIndex(m, b->animIndex);
    KXmodelSetTexAnimType(m, u32(b->animType));
    KXmodelSetTexAnimRate(m, 0.5f);
    KXmodelSetTexAnimFrame(m, 0.0f);
    KXmodelStartTexAnimation(m);
  }
  b->timer = 0;
  return TRUE;
}

BOOL _billboardUpdate(void* data, u32 step) {
  auto* b = static_cast<EffectBillboard*>(data);
  void* m = at<void>(b->model);
  if (m == nullptr) return FALSE;
  // The effect lasts as long as either animation runs. The timer is counted but does not end it,
  // and a model with neither animation ends at its first update.
  const bool joints = KXmodelCanAnimate(m) && KXmodelIsAnimating(m) && !KXmodelHasAnimationEnded(m);
  const bool textures = KXmodelCanTexAnimate(m) && !KXmodelHasTexAnimationEnded(m);
  if (!joints && !textures) return FALSE;
  if (KXRenderCamera* cam = KXcameraGetActiveCamera()) {
    KXvec eye{}, up{}, interest{};
    KXcameraGetPosition(cam, &eye);
    KXcameraGetLookAt(cam, &up, &interest);
    f32 dir[3] = {interest.x - eye.x, interest.y - eye.y, interest.z - eye.z};
    fx::norm3(dir);
    f32 fov = 0, aspect = 0, n = 0, f = 0;
    KXcameraGetPerspective(cam, &fov, &aspect, &n, &f);
    // The model stands a tenth beyond the near distance, where the view is 2 * at_ * tan(fov / 2)
    // high; 0.017453 turns degrees into radians. With n = 1 and a field of view of 60 that is 2 *
    // 1.1 * 0.577 = 1.27.
    const f32 at_ = 1.1f * n;
    const KXvec pos{eye.x + dir[0] * at_, eye.y + dir[1] * at_, eye.z + dir[2] * at_};
    KXmodelSetPosition(m, &pos);
    const f32 height = 2.0f * at_ * tanf(fov * 0.017453f / 2.0f);
    const f32 width = height * aspect;
    if (const KXbound* bound = KXmodelGetBound(static_cast<KXmodel*>(m))) {
      // Dividing by the bound's size stretches the model to fill the view; a side of size 0 gets
      // scale 0 instead of being divided by. The depth scale of 0 flattens the model.
      const KXvec scale{bound->size.x != 0 ? width / bound->size.x : 0.0f,
                        bound->size.y != 0 ? height / bound->size.y : 0.0f, 0.0f};
      KXmodelSetScale(m, &scale);
    }
  } else {
    const KXvec pos{billboardDefaultPosition[0], billboardDefaultPosition[1], billboardDefaultPosition[2]};
    const KXvec scale{billboardDefaultScale[0], billboardDefaultScale[1], billboardDefaultScale[2]};
    KXmodelSetPosition(m, &pos);
    KXmodelSetScale(m, &scale);
  }
  b->timer += step;
  return TRUE;
}

void _billboardStop(void* data) {
  auto* b = static_cast<EffectBillboard*>(data);
  void* m = at<void>(b->model);
  if (m == nullptr) return;
  KXmodelStopAnimation(m);
  KXmodelStopTexAnimation(m);
  // Stopping the animations is not enough: this effect does not draw the model itself, so only
  // hiding it takes it off the picture.
  KXmodelSetVisibility(m, 0);
}

void _billboardDestroy(void* data) {
  auto* b = static_cast<EffectBillboard*>(data);
  // The release needs the ids, so they are cleared after it. Clearing the model as well makes a
  // later start or update return FALSE instead of using it.
  wazaEffectReleaseArchivePC(b->archiveId, b->modelId);
  b->archiveId = b->modelId = b->model = 0;
}

}  // extern "C"

// The billboard's update forms the position's address, then the size's; the update is the
// fifth function its creator hands the effect pool (after the set-up, destroy, trigger and
// stop).
VASK_DATA_SWAPPED(billboardDefaultPosition, 0, 12, 4);
VASK_DATA_AT_CODE(billboardDefaultPosition, _billboardUpdate, "address", 1);
VASK_DATA_SWAPPED(billboardDefaultScale, 0, 12, 4);
VASK_DATA_AT_CODE(billboardDefaultScale, _billboardUpdate, "address", 2);
// The 5 counts functions, not argument places: the null between stop and update is left out.
// Giving that place a function would make the update the sixth.
VASK_DATA_FORMED(_billboardUpdate, billboardEffectCreate, 5);
