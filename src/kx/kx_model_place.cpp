// Where models are and whether they show: placement of the root joint, visibility and the
// bound's screen test, following another model's joint, a null joint added above the loaded
// root, saved states and particle links.
#include <string.h>

#include "kx/kx_math.h"
#include "kx/kx_model.h"
#include "kpl/bound.h"
#include "kpl/jobj.h"
#include "kpl/types.h"
#include "kx/kx_particle.h"

// kpl_bound casts the model's KXbound straight to KPL_ModelBound. This checks the size only, so a
// change to the order or types of the fields in either one has to be matched by hand.
static_assert(sizeof(KXbound) == sizeof(KPL_ModelBound), "the scene graph reads the model's bound");

namespace {

constexpr u32 kActive = 1u << 0;
constexpr u32 kVisible = 1u << 1;
constexpr u32 kAnimating = 1u << 5;
constexpr u32 kTexAnimating = 1u << 6;
constexpr u32 kBlending = 1u << 7;
constexpr u32 kStage = 1u << 9;
constexpr u32 kParticleLinked = 1u << 10;
constexpr u32 kAttachUpdated = 1u << 16;
constexpr u32 kRootNullAdded = 1u << 17;
constexpr u32 kAttachOnce = 1u << 18;
constexpr u32 kAttachPending = 1u << 19;
constexpr u32 kBoundCheck = 1u << 20;
constexpr u32 kShowBound = 1u << 21;
constexpr u32 kInView = 1u << 22;
// The bits that KXmodelPushState saves and KXmodelPopState puts back. They include kVisible,
// kAnimating, kTexAnimating, kStage, kRootNullAdded, kBoundCheck and kShowBound. kActive,
// kBlending, kInView and the attach bits are outside the mask, so a pop keeps the model's present
// values for them.
constexpr u32 kStateMask = 0x322b62u;

KXmodel* as_model(void* p) { return static_cast<KXmodel*>(p); }

// With a null added, renderJObj is the null and the loaded root is its child. Code that wants the
// model's own root must come through here, while code that places the whole model uses renderJObj.
KPL_JObj* loaded_root(const KXmodel* m) {
  KPL_JObj* r = m->renderJObj;
  if (r != nullptr && (m->flags & kRootNullAdded)) r = r->child;
  return r;
}

void mark_dirty(KPL_JObj* j) {
  // A joint whose matrix does not depend on its scale, rotation and translation gains nothing from
  // being marked, and one already dirty needs no second pass over its tree.
  if ((j->flags & JOBJ_MTX_INDEP_SRT) == 0 && (j->flags & JOBJ_MTX_DIRTY) == 0) fn_8019D620(j);
}

void set_flag(KXmodel* m, u32 bit, u8 on) { m->flags = on ? (m->flags | bit) : (m->flags & ~bit); }

bool attached(const KXmodel* m) { return m->u.attach.transformOverride != 0; }

KPL_ModelBound* kpl_bound(KXmodel* m) { return reinterpret_cast<KPL_ModelBound*>(&m->bound); }

}  // namespace

extern "C" {

void modelUpdateBoundCenter(KXmodel* m) {
  // The centre normally follows part 1, lowered by boundYOffset: a part at height 12 with an
  // offset of 5 gives 7. While blending, or when there is no such part, the model's position is
  // used without the offset.
  void* part = (m->flags & kBlending) ? nullptr : KXmodelGetPart(m, 1);
  if (part == nullptr) {
    m->boundCenter = m->position;
    return;
  }
  KXpartGetTransform(part, &m->boundCenter, nullptr, nullptr);
  KXpartFree(part);
  m->boundCenter.y -= m->boundYOffset;
}

void modelSetPos(KXmodel* m, const KXvec* p) {
  // The model's copy is written first, so a model without a joint still remembers its placement.
  // modelSetRot and modelSetScl work the same way.
  m->position = *p;
  KPL_JObj* j = m->renderJObj;
  if (j == nullptr) return;
  j->translate = Vec{p->x, p->y, p->z};
  mark_dirty(j);
}

void modelSetRot(KXmodel* m, const KXvec* r) {
  // A joint that uses a quaternion keeps its rotation; only the model's stored angles change.
  m->rotation = *r;
  KPL_JObj* j = m->renderJObj;
  if (j == nullptr || (j->flags & JOBJ_USE_QUATERNION)) return;  // Euler angles only
  j->rotate.x = r->x, j->rotate.y = r->y, j->rotate.z = r->z;
  mark_dirty(j);
}

void modelSetScl(KXmodel* m, const KXvec* s) {
  m->scale = *s;
  KPL_JObj* j = m->renderJObj;
  if (j == nullptr) return;
  j->scale = Vec{s->x, s->y, s->z};
  mark_dirty(j);
}

void KXmodelSetPosition(void* model, const KXvec* p) {
  KXmodel* m = as_model(model);
  if (m == nullptr || p == nullptr) return;
  // While attached, the caller's value is an offset from the part. Written straight to m->position
  // it would be lost, because modelUpdateAttachments overwrites that from the override. Rotation
  // and scale are redirected in the same way.
  if (attached(m)) {
    m->u.attach.overridePosition = *p;
  } else {
    modelSetPos(m, p);
  }
  modelUpdateBoundCenter(m);
}

void KXmodelSetRotation(void* model, const KXvec* r) {
  KXmodel* m = as_model(model);
  if (m == nullptr || r == nullptr) return;
  if (attached(m)) {
    m->u.attach.overrideRotation = *r;
  } else {
    modelSetRot(m, r);
  }
}

void KXmodelSetScale(void* model, const KXvec* s) {
  KXmodel* m = as_model(model);
  if (m == nullptr || s == nullptr) return;
  if (attached(m)) {
    m->u.attach.overrideScale = *s;
  } else {
    modelSetScl(m, s);
  }
}

void KXmodelGetPosition(void* model, KXvec* out) {
  // While attached, this is the placement last written by modelUpdateAttachments, or zero just
  // after the attach, and not the override stored by KXmodelSetPosition. A null model leaves out
  // untouched.
  if (KXmodel* m = as_model(model)) *out = m->position;
}
void KXmodelGetRotation(void* model, KXvec* out) {
  if (KXmodel* m = as_model(model)) *out = m->rotation;
}
void KXmodelGetScale(void* model, KXvec* out) {
  if (KXmodel* m = as_model(model)) *out = m->scale;
}
// A write through one of these pointers changes the model's stored vector but does not reach the
// joint; the setters also copy the value there and mark it dirty.
KXvec* KXmodelGetPositionPtr(void* model) { return as_model(model) != nullptr ? &as_model(model)->position : nullptr; }
KXvec* KXmodelGetRotationPtr(void* model) { return as_model(model) != nullptr ? &as_model(model)->rotation : nullptr; }
KXvec* KXmodelGetScalePtr(void* model) { return as_model(model) != nullptr ? &as_model(model)->scale : nullptr; }
void fn_800E3D14(void* model, KXvec* out) {
  if (KXmodel* m = as_model(model)) *out = m->boundCenter;
}

void fn_800E3DC4(void* model, const KXvec* d) {
  KXmodel* m = as_model(model);
  if (m == nullptr || d == nullptr) return;
  // The turn starts from the same vector that KXmodelSetRotation will write. Starting from
  // m->rotation while attached could add the part's own rotation into the override at each call.
  // Angles are summed per axis and not wrapped.
  KXvec r = attached(m) ? m->u.attach.overrideRotation : m->rotation;
  r.x += d->x, r.y += d->y, r.z += d->z;
  KXmodelSetRotation(m, &r);
}

MtxPtr KXmodelGetMatrixPtr(void* model) {
  KXmodel* m = as_model(model);
  if (m == nullptr || m->renderJObj == nullptr) return nullptr;
  // The matrix is brought up to date before its address is handed out. The caller gets the joint's
  // own matrix, not a copy.
  KPL_JObjSetupMatrix(m->renderJObj);
  return m->renderJObj->mtx;
}

void KXmodelSetMatrix(void* model, const Mtx mtx) {
  KXmodel* m = as_model(model);
  if (m == nullptr || m->renderJObj == nullptr) return;
  KPL_JObj* j = m->renderJObj;
  memcpy(j->mtx, mtx, sizeof(Mtx));
  // These flags make the joint keep the copied matrix instead of building it from its parent or
  // its own scale, rotation and translation. mark_dirty then passes over this joint, so its
  // children are marked here for the new matrix to reach them.
  j->flags |= JOBJ_USER_DEF_MTX | JOBJ_MTX_INDEP_PARENT | JOBJ_MTX_INDEP_SRT;
  for (KPL_JObj* c = j->child; c != nullptr; c = c->next) fn_8019D620(c);
}

void KXmodelGetRootPosition(void* model, KXvec* out) {
  KXmodel* m = as_model(model);
  if (m == nullptr || out == nullptr) return;
  // Only a loaded root under an added null has an offset to report; other models give zero. This
  // is the position passed to KXmodelAddNull, not the model's placement.
  if ((m->flags & kRootNullAdded) == 0 || loaded_root(m) == nullptr) {
    out->clear();
    return;
  }
  const Vec& t = loaded_root(m)->translate;
  out->set(t.x, t.y, t.z);
}

void KXmodelSetVisibility(void* model, u8 shown) {
  KXmodel* m = as_model(model);
  if (m == nullptr) return;
  set_flag(m, kVisible, shown);
  if (m->linkedKXparticleBank != nullptr) KXmodelSetParticleVisibility(m->linkedKXparticleBank, shown);
}

u8 KXmodelGetVisibility(void* model) {
  return (as_model(model) != nullptr && (as_model(model)->flags & kVisible)) ? 1 : 0;
}
void fn_800E3CC8(void* model, u8 on) {
  if (KXmodel* m = as_model(model)) set_flag(m, kStage, on);
}
u8 fn_800E3CBC(void* model) { return (as_model(model) != nullptr && (as_model(model)->flags & kStage)) ? 1 : 0; }
void fn_800E3B44(void* model, u8 on) {
  if (KXmodel* m = as_model(model)) set_flag(m, kParticleLinked, on);
}
void KXmodelSetBoundCheck(void* model, u8 on) {
  if (KXmodel* m = as_model(model)) set_flag(m, kBoundCheck, on);
}
u8 fn_800E3C64(void* model) {
  return (as_model(model) != nullptr && fn_80191118(kpl_bound(as_model(model))) != 0) ? 1 : 0;
}

void KXmodelLinkToKXparticleBank(void* model, void* bank) {
  KXmodel* m = as_model(model);
  // Linking the same bank again changes nothing, so the animation is not applied a second time. A
  // null bank only drops the link.
  if (m == nullptr || m->linkedKXparticleBank == bank) return;
  m->linkedKXparticleBank = bank;
  if (bank != nullptr) {
    // The current frame is set and applied again with the new bank already in place.
    KXmodelSetAnimFrame(m, m->animFrame);
    modelApplyAnimation(m);
  }
}
void* KXmodelGetLinkedKXparticleBank(void* model) {
  return as_model(model) != nullptr ? as_model(model)->linkedKXparticleBank : nullptr;
}
u32 KXmodelGetKXparticleLinkAttachMode(void* model) {
  return as_model(model) != nullptr ? as_model(model)->kxParticleLinkAttachMode : 0;
}
void KXmodelSetKXparticleLinkAttachMode(void* model, u32 mode) {
  if (KXmodel* m = as_model(model)) m->kxParticleLinkAttachMode = mode;
}
void KXmodelDestroyLinkedParticles(void* model) {
  KXmodel* m = as_model(model);
  if (m != nullptr && m->linkedKXparticleBank != nullptr) kxParticleKill(m->linkedKXparticleBank, 1);
}

void KXmodelAttachToKXpart(void* model, void* part, s32 type, s32 updateOnce, u8 resetTransform) {
  KXmodel* m = as_model(model);
  KXpart* p = static_cast<KXpart*>(part);
  // An attached model must be detached before it can be attached elsewhere. Type 0 is refused
  // because a zero transformOverride is what marks a model as not attached.
  if (m == nullptr || p == nullptr || attached(m) || type == 0) return;
  auto& a = m->u.attach;
  // The model and index are kept rather than the part, which is fetched anew at each update. The
  // caller's KXpart is therefore not needed after this call, but the attachment model is.
  a.attachmentModel = p->model;
  a.attachmentPartIndex = s32(p->index);
  // Only the value 1 starts the model exactly on the part. Any other value turns its present
  // placement into the offset, so it has to be copied before the fields are cleared below.
  if (resetTransform == 1) {
    a.overridePosition.clear();
    a.overrideRotation.clear();
    a.overrideScale.set(1.0f, 1.0f, 1.0f);
  } else {
    a.overridePosition = m->position;
    a.overrideRotation = m->rotation;
    a.overrideScale = m->scale;
  }
  m->position.clear();
  m->rotation.clear();
  m->scale.set(1.0f, 1.0f, 1.0f);
  a.transformOverride = type;
  m->flags |= updateOnce != 0 ? (kAttachOnce | kAttachPending) : kAttachPending;
}

void KXmodelDetachFromKXpart(void* model, u8 applyTransform) {
  KXmodel* m = as_model(model);
  if (m == nullptr || !attached(m)) return;
  auto& a = m->u.attach;
  a.attachmentModel = nullptr;
  a.attachmentPartIndex = 0;
  // The type is cleared before the setters below run; while it is non-zero they would write the
  // overrides again instead of the model.
  a.transformOverride = 0;
  m->flags &= ~(kAttachOnce | kAttachPending);
  // With applyTransform the offsets become the model's own placement. Without it the model stays
  // where the last update put it.
  if (applyTransform != 0) {
    const KXvec p = a.overridePosition, r = a.overrideRotation, s = a.overrideScale;
    KXmodelSetPosition(m, &p);
    KXmodelSetRotation(m, &r);
    KXmodelSetScale(m, &s);
  }
}

void modelUpdateAttachments(KXmodel* m) {
  auto& a = m->u.attach;
  if (attached(m) && (m->flags & kAttachPending) && a.attachmentModel != nullptr) {
    KXvec P, R, S;
    // The identity placement stands in for a missing part; the combined result is then the
    // override itself.
    P.clear(), R.clear(), S.set(1.0f, 1.0f, 1.0f);
    if (void* part = KXmodelGetPart(a.attachmentModel, a.attachmentPartIndex)) {
      KXpartGetTransform(part, &P, &R, &S);
      KXpartFree(part);
    }
    KXquat q;
    KXquatFromEuler(&q, &R);
    KXvec off;
    // The offset is turned by the part's rotation before it is added, so it swings round with the
    // part. With the part at (10, 0, 0) and half a turn about y, an offset of (2, 0, 0) becomes
    // (-2, 0, 0) and P ends at (8, 0, 0). The part's scale does not stretch the offset.
    KXvecTransformQuat(&off, &q, &a.overridePosition);
    P.x += off.x, P.y += off.y, P.z += off.z;
    R.x += a.overrideRotation.x, R.y += a.overrideRotation.y, R.z += a.overrideRotation.z;
    S.x *= a.overrideScale.x, S.y *= a.overrideScale.y, S.z *= a.overrideScale.z;
    // All three overrides are applied first, then the components chosen by the type are replaced
    // with the combined values: 1 position, 2 rotation, 3 scale, 4 position and rotation, 5
    // rotation and scale, 6 position and scale, 7 everything. A component not chosen ignores the
    // part.
    modelSetPos(m, &a.overridePosition);
    modelSetRot(m, &a.overrideRotation);
    modelSetScl(m, &a.overrideScale);
    const s32 t = a.transformOverride;
    if (t == 1 || t == 4 || t == 6 || t == 7) modelSetPos(m, &P);
    if (t == 2 || t == 4 || t == 5 || t == 7) modelSetRot(m, &R);
    if (t == 3 || t == 5 || t == 6 || t == 7) modelSetScl(m, &S);
    // A one-time attachment is applied once; with the pending bit gone, later updates skip the
    // block. The model still counts as attached until it is detached.
    if (m->flags & kAttachOnce) {
      m->flags &= ~kAttachPending;
    } else {
      m->flags |= kAttachPending;
    }
  }
  m->flags |= kAttachUpdated;
}

void KXmodelAddNull(void* model, const KXvec* position, const KXvec* rotation, const KXvec* scale) {
  KXmodel* m = as_model(model);
  if (m == nullptr || (m->flags & kBlending) || m->renderJObj == nullptr) return;
  // A missing vector means no offset: zero position and rotation, and a scale of 1.
  const Vec p = position != nullptr ? Vec{position->x, position->y, position->z} : Vec{0, 0, 0};
  const Vec r = rotation != nullptr ? Vec{rotation->x, rotation->y, rotation->z} : Vec{0, 0, 0};
  const Vec s = scale != nullptr ? Vec{scale->x, scale->y, scale->z} : Vec{1, 1, 1};
  // The null is already there, so only the loaded root's offset beneath it is replaced.
  if (m->flags & kRootNullAdded) {
    KPL_JObj* root = loaded_root(m);
    root->translate = p;
    root->rotate = Quaternion{r.x, r.y, r.z, 0.0f};
    root->scale = s;
  } else {
    KPL_JObj* null = KPL_JObjAlloc();
    // Nothing has been changed yet, so a failed allocation leaves the model as it was.
    if (null == nullptr) return;
    KPL_JObj* root = m->renderJObj;
    // The null inherits the root's old placement and the root gets the requested offset. The
    // model's setters act on renderJObj, so they go on moving the whole model, now through the
    // null.
    const Vec kt = root->translate, ks = root->scale;
    const Quaternion kr = root->rotate;
    root->translate = p;
    root->rotate = Quaternion{r.x, r.y, r.z, 0.0f};
    root->scale = s;
    KPL_JObjAddChild(null, root);
    m->flags |= kRootNullAdded;
    m->renderJObj = null;
    // The null takes the root's flags, so tests made on renderJObj, such as the quaternion test in
    // modelSetRot, answer as before.
    null->flags = root->flags;
    null->translate = kt;
    null->rotate = kr;
    null->scale = ks;
  }
  fn_8019D620(m->renderJObj);
  KPL_JObjSetupMatrix(m->renderJObj);
  // The current animation is selected again for the changed tree and started, whether or not it
  // was running.
  KXmodelSetAnimIndex(m, s32(m->animIndex));
  KXmodelSetAnimType(m, m->animType);
  KXmodelStartAnimation(m);
}

void KXmodelRemoveNull(void* model) {
  KXmodel* m = as_model(model);
  if (m == nullptr || (m->flags & kRootNullAdded) == 0) return;
  KPL_JObj* null = m->renderJObj;
  KPL_JObj* root = null->child;
  // The root takes back the model's placement from the null, and the offset given to
  // KXmodelAddNull is dropped. The copy comes before fn_801A02B0, which takes the null and returns
  // the root to use from then on.
  root->translate = null->translate;
  root->rotate = null->rotate;
  root->scale = null->scale;
  root = fn_801A02B0(null);
  fn_8019D620(root);
  KPL_JObjSetupMatrix(root);
  m->flags &= ~kRootNullAdded;
  m->renderJObj = root;
}

u8 KXmodelIsRootNullAdded(void* model) {
  return (as_model(model) != nullptr && (as_model(model)->flags & kRootNullAdded)) ? 1 : 0;
}

void KXmodelPushState(void* model, void* state) {
  KXmodel* m = as_model(model);
  auto* s = static_cast<KXmodelState*>(state);
  if (m == nullptr || s == nullptr) return;
  s->flags = m->flags & kStateMask;
  s->position = m->position;
  s->rotation = m->rotation;
  s->scale = m->scale;
  s->animIndex = m->animIndex;
  s->texAnimIndex = m->texAnimIndex;
  s->animFrame = m->animFrame;
  s->animRate = m->animRate;
  s->texAnimFrame = m->texAnimFrame;
  s->texAnimRate = m->texAnimRate;
  s->animType = m->animType;
  s->texAnimType = m->texAnimType;
  // The attached fields are written only with a null in place. KXmodelPopState reads them only
  // when the saved flags hold the same bit, so otherwise they may stay unset.
  if (m->flags & kRootNullAdded) {
    KPL_JObj* root = loaded_root(m);
    s->attachedPosition.set(root->translate.x, root->translate.y, root->translate.z);
    s->attachedRotation.set(root->rotate.x, root->rotate.y, root->rotate.z);
    s->attachedScale.set(root->scale.x, root->scale.y, root->scale.z);
  }
}

void KXmodelPopState(void* model, const void* state) {
  KXmodel* m = as_model(model);
  const auto* s = static_cast<const KXmodelState*>(state);
  if (m == nullptr || s == nullptr) return;
  m->flags = (m->flags & ~kStateMask) | (s->flags & kStateMask);
  KXmodelSetPosition(m, &s->position);
  KXmodelSetRotation(m, &s->rotation);
  KXmodelSetScale(m, &s->scale);
  if (s->flags & kRootNullAdded) {
    // The restored flags already claim a null, so the bit is switched off to send KXmodelAddNull
    // down the path that makes one and sets the bit again. If that call returns early, the bit
    // stays off.
    m->flags ^= kRootNullAdded;
    KXmodelAddNull(m, &s->attachedPosition, &s->attachedRotation, &s->attachedScale);
  }
  // Both indices are cleared first, so the selections below start from no current animation rather
  // than from the one the model has now.
  m->animIndex = u32(-1);
  m->texAnimIndex = u32(-1);
  KXmodelSetAnimIndex(m, s32(s->animIndex));
  KXmodelSetAnimFrame(m, s->animFrame);
  KXmodelSetAnimRate(m, s->animRate);
  KXmodelSetAnimType(m, s->animType);
  KXmodelSetTexAnimIndex(m, s32(s->texAnimIndex));
  KXmodelSetTexAnimFrame(m, s->texAnimFrame);
  KXmodelSetTexAnimRate(m, s->texAnimRate);
  KXmodelSetTexAnimType(m, s->texAnimType);
  if (s->flags & kAnimating) KXmodelStartAnimation(m);
  if (s->flags & kTexAnimating) KXmodelStartTexAnimation(m);
  modelApplyAnimation(m);
}

}  // extern "C"
