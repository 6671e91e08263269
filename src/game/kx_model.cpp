// The engine's model pool: creation from a model resource of loaded data (a joint tree with
// its animations), the pool lookups, the centre null effects follow, and destruction.
#include "game/kx_model.h"

#include <string.h>

#include "doredo/byte_order.hpp"
#include "game/kx_mem.h"
#include "game/kx_uses.h"
#include "kpl/jobj.h"
#include "kpl/kpl.h"
#include "kpl/types.h"

namespace {

// A record whose flags have this bit clear is a free slot, so clearing the flags word is enough to
// release it.
constexpr u32 kActive = 1u << 0;
constexpr u32 kHasAnims = 1u << 2;
constexpr u32 kHasTexAnims = 1u << 3;
constexpr u32 kHasShapeAnims = 1u << 4;
constexpr u32 kBlending = 1u << 7;
constexpr u32 kRootNullAdded = 1u << 17;
// Bit 0 (kActive) together with bit 13, so storing this value is what claims the slot.
constexpr u32 kNewFlags = 0x2001;

// The resource's lists: joint description, joint, material and shape animations.
u32 resource_word(const KXmodelResource* r, u32 index) {
  // Words are big-endian and counted from 0: index 3 reads bytes 12 to 15.
  return doredo::load_be32(reinterpret_cast<const u8*>(r) + index * 4);
}

// Entries of a zero-ended list of big-endian addresses; -1 for no list.
s32 list_count(u32 address) {
  // Callers test for >= 0, so a list that exists but is empty (0) still sets the model's "has"
  // flag, while a missing one (-1) does not.
  if (address == 0) return -1;
  const u8* list = kx_ptr<const u8>(address);
  s32 n = 0;
  while (doredo::load_be32(list + n * 4) != 0) ++n;
  return n;
}

// The loaded root: below an added null, its child.
KPL_JObj* loaded_root(const KXmodel* m) {
  KPL_JObj* root = m->renderJObj;
  // Without this step the centre null would be hung beside the loaded root instead of among its
  // children.
  if (root != nullptr && (m->flags & kRootNullAdded)) root = root->child;
  return root;
}

// Takes the centre from part 1, lowered by boundYOffset. While blending, or without that part, the
// model's position is used and the offset is not applied.
void update_bound_centre(KXmodel* m) {
  void* part = (m->flags & kBlending) ? nullptr : KXmodelGetPart(m, 1);
  if (part == nullptr) {
    m->boundCenter = m->position;
    return;
  }
  KXpartGetTransform(part, &m->boundCenter, nullptr, nullptr);
  KXpartFree(part);
  m->boundCenter.y -= m->boundYOffset;
}

KXmodel* model_load(const KXmodelResource* resource, const void* jointDesc) {
  KXmodel* m = nullptr;
  for (u32 i = 0; i < lbl_8047AB78 && m == nullptr; ++i)
    if ((lbl_8047AB74[i].flags & kActive) == 0) m = &lbl_8047AB74[i];
  if (m == nullptr) return nullptr;
  // Clearing before the joint tree is loaded keeps the slot free if the load fails, since its
  // flags stay 0.
  memset(m, 0, sizeof *m);
  KPL_JObj* root = KPL_JObjLoadJoint(static_cast<const KPL_Joint*>(jointDesc));
  if (root == nullptr) return nullptr;  // a description the scene graph refused
  m->flags = kNewFlags;
  m->kxParticleLinkAttachMode = 1;
  m->resource = resource;
  m->renderJObj = root;
  m->position.set(root->translate.x, root->translate.y, root->translate.z);
  m->boundCenter = m->position;
  m->rotation.set(root->rotate.x, root->rotate.y, root->rotate.z);
  m->scale.set(root->scale.x, root->scale.y, root->scale.z);
  for (KXmodelPartAnimMix& mix : m->partAnimMix) mix.type = 0, mix.partIndex = -1;
  if (list_count(resource_word(resource, 3)) >= 0) m->flags |= kHasShapeAnims;
  const s32 anims = list_count(resource_word(resource, 1));
  if (anims >= 0) {
    m->flags |= kHasAnims;
    // Starts at -1 because the cleared record's 0 would already equal the index set below.
    m->animIndex = u32(-1);
    m->animCount = u32(anims);
    KXmodelSetAnimIndex(m, 0);
    KXmodelSetAnimRate(m, 0.5f);
    KXmodelSetAnimType(m, 1);
  }
  const s32 texAnims = list_count(resource_word(resource, 2));
  if (texAnims >= 0) {
    m->flags |= kHasTexAnims;
    m->texAnimIndex = u32(-1);
    m->texAnimCount = u32(texAnims);
    KXmodelSetTexAnimIndex(m, 0);
    KXmodelSetTexAnimRate(m, 0.5f);
    KXmodelSetTexAnimType(m, 1);
  }
  // The bound points into this same record, so it follows later changes to these fields, and a
  // record must not be copied or moved while in use.
  m->bound.position = &m->boundCenter;
  m->bound.rotation = &m->rotation;
  m->bound.scale = &m->scale;
  KXmodelRecalculateBound(m);
  // Two passes: the first, with offset 0, gives the part's plain height, which becomes the offset
  // for the second. A part at height 12 gives offset 12 and a centre height of 0.
  m->boundYOffset = 0.0f;
  update_bound_centre(m);
  m->boundYOffset = m->boundCenter.y;
  update_bound_centre(m);
  u32 vertices = 0, polygons = 0;
  fn_8019F1C4(m->renderJObj, &vertices, &polygons);
  m->vertexCount = s32(vertices);
  m->polygonCount = s32(polygons);
  return m;
}

}  // namespace

extern "C" {

u16 lbl_8047AB70 = 0;
KXmodel* lbl_8047AB74 = nullptr;
u32 lbl_8047AB78 = 0;

// If the allocation fails the globals keep their values; at start that is a pool of 0 records, in
// which every load and lookup gives null.
void KXmodelInit(u32 count) {
  const u16 handle = _toolentryAlloc(count * sizeof(KXmodel));
  if (handle == 0) return;
  lbl_8047AB70 = handle;
  lbl_8047AB74 = static_cast<KXmodel*>(KXmemLock(handle));
  lbl_8047AB78 = count;
  for (u32 i = 0; i < count; ++i) lbl_8047AB74[i].flags = 0;
  modelShadowInit();
}

KXmodel* fn_800E3B08(u32 index) {
  if (index >= lbl_8047AB78 || lbl_8047AB74 == nullptr) return nullptr;
  KXmodel* m = &lbl_8047AB74[index];
  return (m->flags & kActive) ? m : nullptr;
}

// The pool's size, not the number of models in use: a caller walking the indices must expect null
// from fn_800E3B08 for free slots.
u32 fn_800E3B3C(void) { return lbl_8047AB78; }

KXmodel* KXmodelLoad(const KXmodelResource* resource) {
  if (resource == nullptr) return nullptr;
  return model_load(resource, kx_ptr<const void>(resource_word(resource, 0)));
}

// Matches only a model's top joint, which is the alternative tree's while blending; a joint
// further down finds nothing.
KXmodel* KXmodelSearchModelList(void* jobj) {
  for (u32 i = 0; i < lbl_8047AB78; ++i) {
    KXmodel* m = &lbl_8047AB74[i];
    if ((m->flags & kActive) == 0) continue;
    if (((m->flags & kBlending) ? m->renderJObjAlt : m->renderJObj) == jobj) return m;
  }
  return nullptr;
}

KXbound* KXmodelGetBound(KXmodel* m) { return m != nullptr ? &m->bound : nullptr; }

// Counted: the first call adds the null and later ones only raise the count, so each success needs
// one modelRemoveCenterNull.
u8 KXmodelCenterNull(KXmodel* m) {
  if (m == nullptr) return 0;
  if (m->centerNullState == 0) {
    KPL_JObj* root = loaded_root(m);
    // A root without children has nowhere to hang the null: refused, the model unchanged.
    if (root == nullptr || root->child == nullptr) return 0;
    KPL_JObj* last = root->child;
    while (last->next != nullptr) last = last->next;
    KPL_JObj* null = KPL_JObjAlloc();
    if (null == nullptr) return 0;
    // Must stay the last child, because modelRemoveCenterNull finds it by position and keeps no
    // pointer to it.
    KPL_JObjAddNext(last, null);
    null->flags = last->flags;
    KXvec mid;
    // Halfway between the two ends: (0, 0, 0) and (2, 4, 6) give (1, 2, 3).
    KXlerpGetLinearInterpolationVector(&mid, &m->bound.centerStart, &m->bound.centerEnd, 0.5f);
    null->translate = Vec{mid.x, mid.y, mid.z};
    fn_8019D620(null);
  }
  m->centerNullState += 1;
  return 1;
}

void modelRemoveCenterNull(KXmodel* m) {
  if (m == nullptr || m->centerNullState == 0) return;
  m->centerNullState -= 1;
  if (m->centerNullState != 0) return;
  KPL_JObj* root = loaded_root(m);
  if (root == nullptr || root->child == nullptr) return;
  KPL_JObj* last = root->child;
  while (last->next != nullptr) last = last->next;
  fn_801A02B0(last);
}

void KXmodelFree(KXmodel* m) {
  if (m == nullptr) return;
  modelShadowFreeModelList(m);
  if (m->centerNullState != 0) {
    // Forces the count to 1 so that a single call removes the null however many users remain. This
    // has to come before the joint tree is released, as the removal walks it.
    m->centerNullState = 1;
    modelRemoveCenterNull(m);
  }
  KPL_JObjUnref(m->renderJObj);
  if (m->renderJObjAlt != nullptr) {
    KPL_JObjUnref(m->renderJObjAlt);
    KPL_JObjUnref(m->blendJObjA);
    KPL_JObjUnref(m->blendJObjB);
  }
  if (m->linkedKXparticleBank != nullptr) kxParticleKill(m->linkedKXparticleBank, 1);
  // Also clears kActive, which returns the slot to the pool; the next model_load may reuse it, so
  // pointers to this model must be dropped.
  memset(m, 0, sizeof *m);
}

}  // extern "C"
