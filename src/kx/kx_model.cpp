// The engine's model pool: the records, the pool lookups and the centre null effects follow.
// Creation and destruction are in kx_model_create.cpp.
#include "kx/kx_model.h"
#include "kx/data_decl.h"

#include <string.h>

#include "doredo/byte_order.hpp"
#include "kx/kx_mem.h"
#include "kx/kx_uses.h"
#include "kpl/jobj.h"
#include "kpl/types.h"
#include "vask/bridge/video.h"

namespace {

constexpr u32 kActive = 1u << 0;
constexpr u32 kBlending = 1u << 7;
constexpr u32 kRootNullAdded = 1u << 17;

// The loaded root: below an added null, its child.
KPL_JObj* loaded_root(const KXmodel* m) {
  KPL_JObj* root = m->renderJObj;
  if (root != nullptr && (m->flags & kRootNullAdded)) root = root->child;
  return root;
}

}  // namespace

extern "C" {

u16 lbl_8047AB70 = 0;
KXmodel* lbl_8047AB74 = nullptr;
u32 lbl_8047AB78 = 0;

void KXmodelInit(u32 count) {
  const u16 handle = _toolentryAlloc(count * sizeof(KXmodel));
  if (handle == 0) return;
  lbl_8047AB70 = handle;
  lbl_8047AB74 = static_cast<KXmodel*>(KXmemLock(handle));
  lbl_8047AB78 = count;
  for (u32 i = 0; i < count; ++i) lbl_8047AB74[i].flags = 0;
  modelShadowInit();
  pc_vi_mapobj_tick = pc_mapobj_tick;
}

KXmodel* fn_800E3B08(u32 index) {
  if (index >= lbl_8047AB78 || lbl_8047AB74 == nullptr) return nullptr;
  KXmodel* m = &lbl_8047AB74[index];
  return (m->flags & kActive) ? m : nullptr;
}

u32 fn_800E3B3C(void) { return lbl_8047AB78; }

KXmodel* KXmodelSearchModelList(void* jobj) {
  for (u32 i = 0; i < lbl_8047AB78; ++i) {
    KXmodel* m = &lbl_8047AB74[i];
    if ((m->flags & kActive) == 0) continue;
    if (((m->flags & kBlending) ? m->renderJObjAlt : m->renderJObj) == jobj) return m;
  }
  return nullptr;
}

KXbound* KXmodelGetBound(KXmodel* m) { return m != nullptr ? &m->bound : nullptr; }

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
    KPL_JObjAddNext(last, null);
    null->flags = last->flags;
    KXvec mid;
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

}  // extern "C"

// Zero-initialised on the console: room modules may import these.
VASK_DATA_ZERO(lbl_8047AB70, 0x8047AB70);
VASK_DATA_ZERO(lbl_8047AB78, 0x8047AB78);
