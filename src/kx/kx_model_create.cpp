// Creating engine models from model resources of loaded data (a joint tree with its
// animation lists) and destroying them. A file apart from the pool, so that tests of the
// rooms can fake exactly these.
#include <string.h>

#include "doredo/byte_order.hpp"
#include "kx/kx_model.h"
#include "kx/kx_particle.h"
#include "kx/kx_uses.h"
#include "kpl/class.h"
#include "kpl/jobj.h"
#include "kpl/types.h"

namespace {

constexpr u32 kActive = 1u << 0;
constexpr u32 kHasAnims = 1u << 2;
constexpr u32 kHasTexAnims = 1u << 3;
constexpr u32 kHasShapeAnims = 1u << 4;
constexpr u32 kRootNullAdded = 1u << 17;
constexpr u32 kNewFlags = 0x2001;

// The resource's lists: joint description, joint, material and shape animations.
u32 resource_word(const KXmodelResource* r, u32 index) {
  return doredo::load_be32(reinterpret_cast<const u8*>(r) + index * 4);
}

// Entries of a zero-ended list of big-endian addresses; -1 for no list.
s32 list_count(u32 address) {
  if (address == 0) return -1;
  const u8* list = kx_ptr<const u8>(address);
  s32 n = 0;
  while (doredo::load_be32(list + n * 4) != 0) ++n;
  return n;
}

KXmodel* free_record() {
  for (u32 i = 0; i < lbl_8047AB78; ++i)
    if ((lbl_8047AB74[i].flags & kActive) == 0) return &lbl_8047AB74[i];
  return nullptr;
}

// A model in record `m` over the joint tree `root`.
KXmodel* model_load(KXmodel* m, const KXmodelResource* resource, KPL_JObj* root) {
  memset(m, 0, sizeof *m);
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
  m->bound.position = &m->boundCenter;
  m->bound.rotation = &m->rotation;
  m->bound.scale = &m->scale;
  KXmodelRecalculateBound(m);
  m->boundYOffset = 0.0f;
  modelUpdateBoundCenter(m);
  m->boundYOffset = m->boundCenter.y;
  modelUpdateBoundCenter(m);
  u32 vertices = 0, polygons = 0;
  fn_8019F1C4(m->renderJObj, &vertices, &polygons);
  m->vertexCount = s32(vertices);
  m->polygonCount = s32(polygons);
  return m;
}

}  // namespace

extern "C" {

void* KXmodelLoad(const void* desc) {
  if (desc == nullptr) return nullptr;
  const auto* resource = static_cast<const KXmodelResource*>(desc);
  KXmodel* m = free_record();
  if (m == nullptr) return nullptr;
  KPL_JObj* root = KPL_JObjLoadJoint(kx_ptr<const KPL_Joint>(resource_word(resource, 0)));
  if (root == nullptr) return nullptr;  // a description the scene graph refused
  return model_load(m, resource, root);
}

void* KXmodelClone(void* source) {
  const KXmodel* src = static_cast<const KXmodel*>(source);
  if (src == nullptr || src->resource == nullptr || src->renderJObj == nullptr) return nullptr;
  KXmodel* m = free_record();
  if (m == nullptr) return nullptr;
  // An instance joint over the tree loaded from the source's root description: no display
  // object, no turn, scale 1, at the origin.
  const u32 rootDesc = resource_word(src->resource, 0);
  auto* shared = static_cast<KPL_JObj*>(KPL_IDGetDataFromTable(nullptr, rootDesc, nullptr));
  if (shared == nullptr) shared = (src->flags & kRootNullAdded) ? src->renderJObj->child : src->renderJObj;
  KPL_JObj* instance = KPL_JObjAlloc();
  if (instance == nullptr) return nullptr;
  instance->flags |= doredo::load_be32(kx_ptr<const u8>(rootDesc) + 4) | JOBJ_INSTANCE;
  instance->child = shared;
  KPL_JObjRef(shared);
  return model_load(m, src->resource, instance);
}

void KXmodelFree(void* model) {
  KXmodel* m = static_cast<KXmodel*>(model);
  if (m == nullptr) return;
  modelShadowFreeModelList(m);
  fn_800E85E8(m);
  KXmodelRemoveNull(m);
  if (m->centerNullState != 0) {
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
  memset(m, 0, sizeof *m);
}

}  // extern "C"
