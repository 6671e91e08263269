// Handles to one joint of a model, by the joint's place in the depth-first walk of the drawn
// tree: where the joint is in the world, its materials, and the rotation overrides the
// animation applies to it. Handles come from a pool of eight and are given back at once.
#include <string.h>
#include "kx/data_decl.h"

#include "kx/kx_gfx_tables.h"
#include "kx/kx_log.h"
#include "kx/kx_material.h"
#include "kx/kx_mem.h"
#include "kx/kx_model.h"
#include "kx/kx_uses.h"
#include "kpl/jobj.h"
#include "kpl/mtx.h"
#include "kpl/types.h"

namespace {

constexpr u32 kBlending = 1u << 7;
// The tree has one extra joint at its top that callers' indices do not count.
constexpr u32 kRootNullAdded = 1u << 17;

// Walk state of the index searches (they do not nest).
u32 s_visit = 0;
u32 s_target = 0;
KPL_JObj* s_found = nullptr;
KPL_JObj* _partToFindJObj = nullptr;
u32 _partFindCurIdx = 0;
u32 _partFoundIndex = 0;
bool _partFound = false;

void find_by_index(KPL_JObj* j, void*, u32) {
  if (s_visit == s_target && s_found == nullptr) s_found = j;
  ++s_visit;
}

// Stops counting at the first match, while the walk itself may go on through the rest of the tree.
void find_index(KPL_JObj* j, void*, u32) {
  if (_partFound) return;
  if (j == _partToFindJObj) {
    _partFoundIndex = _partFindCurIdx;
    _partFound = true;
  }
  ++_partFindCurIdx;
}

void count(KPL_JObj*, void* arg, u32) { ++*static_cast<u32*>(arg); }

// While the model blends, the alternate tree is the one in use, so handles taken then point into
// that tree.
KPL_JObj* drawn_root(const KXmodel* m) { return (m->flags & kBlending) ? m->renderJObjAlt : m->renderJObj; }

// The joint's u is a union: with either flag set it does not hold a DObj list, and u.dobj must not
// be read.
bool no_dobjs(const KPL_JObj* j) { return (j->flags & (JOBJ_PTCL | JOBJ_SPLINE)) != 0; }

}  // namespace

extern "C" {

KXpart* _partStructList = nullptr;
u32 _partStructCount = 0;
u16 lbl_8047ABB8 = 0;

// The count is set only once the memory is there. If the allocation or the lock fails it stays 0,
// and KXpartCreate then finds no slot and returns null.
void KXpartInit(u32 count) {
  _partStructList = nullptr;
  _partStructCount = 0;
  const u16 handle = _toolentryAlloc(count * sizeof(KXpart));
  lbl_8047ABB8 = handle;
  if (handle == 0) return;
  _partStructList = static_cast<KXpart*>(KXmemLock(handle));
  if (_partStructList == nullptr) return;
  _partStructCount = count;
  for (u32 i = 0; i < count; ++i) _partStructList[i].inUse = 0;
}

KXpart* KXpartCreate(void) {
  for (u32 i = 0; i < _partStructCount; ++i) {
    if (_partStructList[i].inUse == 0) {
      _partStructList[i].inUse = 1;
      return &_partStructList[i];
    }
  }
  return nullptr;
}

// Only marks the slot free. The pointer must not be used afterwards, since the next KXpartCreate
// may hand out the same slot.
void KXpartFree(void* part) {
  if (part != nullptr) static_cast<KXpart*>(part)->inUse = 0;
}

void* KXmodelGetPart(void* model, s32 index) {
  KXmodel* m = static_cast<KXmodel*>(model);
  if (m == nullptr) return nullptr;
  KPL_JObj* root = drawn_root(m);
  if (root == nullptr) return nullptr;
  // With the extra root, index 0 becomes 1, the second joint visited. Without it, index 0 is the
  // root itself and needs no walk.
  const u32 t = u32(index) + ((m->flags & kRootNullAdded) ? 1u : 0u);
  KPL_JObj* j = root;
  if (t != 0) {
    s_visit = 0;
    s_target = t;
    s_found = nullptr;
    KPL_JObjWalkTree(root, find_by_index, nullptr);
    j = s_found;
    if (j == nullptr) return nullptr;
  }
  // Taken only after the joint is found, so a bad index uses up no slot.
  KXpart* p = KXpartCreate();
  if (p == nullptr) return nullptr;
  p->model = m;
  p->jobj = j;
  // The caller's index, without the shift for an extra root; the rotation overrides are matched by
  // this number.
  p->index = u16(index);
  return p;
}

u32 KXmodelWalkJObjs(KXmodel* m) {
  if (m == nullptr) return 0;
  u32 n = 0;
  KPL_JObjWalkTree(drawn_root(m), count, &n);
  // The extra root is not counted; the zero test keeps the unsigned count from wrapping.
  if ((m->flags & kRootNullAdded) && n != 0) --n;
  return n;
}

// Gives the plain place in the walk, 0xFFFFFFFF if the joint is not in the tree. An extra root is
// counted here, so for such a tree the result is one higher than the index KXmodelGetPart takes.
u32 KXpartGetJObjIndex(KPL_JObj* root, KPL_JObj* jobj) {
  if (jobj == root) return 0;
  _partToFindJObj = jobj;
  _partFindCurIdx = 0;
  _partFoundIndex = 0;
  _partFound = false;
  KPL_JObjWalkTree(root, find_index, nullptr);
  return _partFound ? _partFoundIndex : 0xFFFFFFFFu;
}

// Position is read from the joint alone, while rotation and scale are gathered from its parents
// too. Any of the three outputs may be null.
void KXpartGetTransform(void* part, KXvec* position, KXvec* rotation, KXvec* scale) {
  KXpart* p = static_cast<KXpart*>(part);
  if (p == nullptr || p->jobj == nullptr) return;
  // Brings the animated transforms up to date before anything is read from the joint.
  KXmodelForceAnimTransformUpdate(p->model);
  KPL_JObj* j = p->jobj;
  KXvec pos;
  if ((p->model->flags & kBlending) && (j->flags & (JOBJ_JOINT1 | JOBJ_JOINT2))) {
    pos.set(j->translate.x, j->translate.y, j->translate.z);
  } else {
    KPL_JObjSetupMatrix(j);
    pos.set(j->mtx[0][3], j->mtx[1][3], j->mtx[2][3]);
  }
  if (rotation != nullptr || scale != nullptr) {
    // Room for the joint and 15 ancestors. In a longer chain those nearer the root are left out of
    // the sums, and this is logged.
    KPL_JObj* chain[16];
    u32 n = 0;
    for (KPL_JObj* c = j; c != nullptr; c = c->parent) {
      if (n == 16) {
        KXlogWrite(KXlogGameText(kx_gamedata_model_texts.partChainLong, "KXpart: joint chain too long\n"));
        break;
      }
      chain[n++] = c;
    }
    KXvec r, s;
    r.clear();
    s.set(1.0f, 1.0f, 1.0f);
    for (u32 i = n; i-- > 0;) {
      // Angles are added axis by axis and scales multiplied, not composed as matrices: scales of 2
      // and 0.5 along the chain give 1.
      r.x += chain[i]->rotate.x, r.y += chain[i]->rotate.y, r.z += chain[i]->rotate.z;
      s.x *= chain[i]->scale.x, s.y *= chain[i]->scale.y, s.z *= chain[i]->scale.z;
    }
    if (rotation != nullptr) *rotation = r;
    if (scale != nullptr) *scale = s;
  }
  if (position != nullptr) *position = pos;
}

u32 KXpartGetMaterialCount(KXpart* p) {
  if (p == nullptr || p->jobj == nullptr || no_dobjs(p->jobj)) return 0;
  u32 n = 0;
  for (KPL_DObj* d = p->jobj->u.dobj; d != nullptr; d = d->next) ++n;
  return n;
}

// The material handle is created only after a material object is found, so the earlier null
// returns leave nothing to give back.
KXmaterial* KXpartGetMaterial(KXpart* p, u32 index) {
  if (p == nullptr || p->jobj == nullptr || no_dobjs(p->jobj)) return nullptr;
  KPL_DObj* d = p->jobj->u.dobj;
  for (u32 i = 0; d != nullptr && i < index; ++i) d = d->next;
  if (d == nullptr || d->mobj == nullptr) return nullptr;
  KXmaterial* mat = KXmaterialCreate();
  if (mat == nullptr) {
    KXlogWrite(
        KXlogGameText(kx_gamedata_model_texts.materialPoolFull, "KXmaterial: pool %08X full (material object %08X)\n"),
        kx_addr32(lbl_8047AB1C, __FILE__, __LINE__), kx_addr32(d->mobj, __FILE__, __LINE__));
    return nullptr;
  }
  mat->mobj = d->mobj;
  return mat;
}

u8 fn_800EE7E0(KXpart* p) {
  if (p == nullptr || p->jobj == nullptr) return 1;
  if (no_dobjs(p->jobj)) return 1;
  KPL_DObj* d = p->jobj->u.dobj;
  return (d == nullptr || d->pobj == nullptr) ? 1 : 0;
}

// The values are kept by pointer, not copied, so they must outlive the override. Type 0 marks a
// free entry and is therefore refused as an argument.
void KXpartRegisterRotation(KXpart* p, f32* values, s32 type) {
  if (p == nullptr || type == 0) return;
  KXmodelPartAnimMix* mix = p->model->partAnimMix;
  // All four entries are searched for this part before a free one is taken, so a part cannot get
  // two overrides.
  for (u32 i = 0; i < 4; ++i) {
    if (mix[i].partIndex == s32(p->index)) {
      KXlogWrite(KXlogGameText(kx_gamedata_model_texts.partTwice, "KXpart: part %d already overridden\n"),
                 s32(p->index));
      return;
    }
  }
  for (u32 i = 0; i < 4; ++i) {
    if (mix[i].type == 0) {
      mix[i].type = type;
      mix[i].partIndex = s32(p->index);
      mix[i].value = values;
      return;
    }
  }
  KXlogWrite(KXlogGameText(kx_gamedata_model_texts.partFull, "KXpart: no override left for part %d\n"), s32(p->index));
}

void fn_800EE288(KXpart* p) {
  if (p == nullptr) return;
  KXmodelPartAnimMix& first = p->model->partAnimMix[0];
  if (first.partIndex == s32(p->index)) {
    first.type = 0;
    // No part matches -1, as a part's index is unsigned. An old index left here would make
    // KXpartRegisterRotation refuse the part as already overridden.
    first.partIndex = -1;
  }
}

}  // extern "C"

// Zero-initialised on the console: room modules may import these.
VASK_DATA_ZERO(lbl_8047ABB8, 0x8047ABB8);
