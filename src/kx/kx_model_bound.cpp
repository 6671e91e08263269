// The walk over a model's polygons as drawing would meet them, with the matrices drawing
// would load, and the model's bound: the box of its vertices in the pose of frame 0.
#include <math.h>
#include <string.h>

#include "doredo/byte_order.hpp"
#include "kx/kx_gfx.h"
#include "kx/kx_model.h"
#include "kx/kx_uses.h"
#include "kpl/archive.h"
#include "kpl/bound.h"
#include "kpl/class.h"
#include "kpl/dobj.h"
#include "kpl/jobj.h"
#include "kpl/mtx.h"
#include "kpl/pobj.h"
#include "kpl/types.h"
#include "pelorin/os_stubs.h"

namespace {

// Descends from a model's root joint through display objects to polygon objects and hands each one
// to a callback, with matrices made on the way. The bound is one user of this walk: it parses each
// polygon object's display list and grows the model's box vertex by vertex. The identity matrix
// and the skin matrix table are shared by all walks and overwritten as they go, so a callback must
// finish with them before it returns and must not start another walk.
constexpr u32 kHasAnims = 1u << 2;
constexpr u32 kBlending = 1u << 7;
constexpr u32 kMaxEnvelopes = 10;
constexpr const char* kParse = "parse";

Mtx s_identity;  // the object matrix when the caller gives none
Mtx lbl_804016D0[kMaxEnvelopes];  // skin matrices of the current polygon object

struct Walk {
  u8 visible;
  KXModelPObjDisp callback;
  void* arg;
};

f32 be_f32(const u8* p) {
  const u32 w = doredo::load_be32(p);
  f32 f;
  memcpy(&f, &w, 4);
  return f;
}

// Both the object and the mark value 1 have to agree. A hit means the slot still holds the matrix
// for `obj`, so walk_pobjs can skip computing it again for the next polygon object.
bool marked(s32 slot, const void* obj) {
  void* o;
  u32 mark;
  KPL_PObjGetMtxMark(slot, &o, &mark);
  return o == obj && mark == 1;
}

void envelope_matrices(KPL_PObj* p, const Mtx vmtx) {
  // The loop below overwrites the table from slot 0 up, so marks left by earlier polygon objects
  // must stop matching. Otherwise a later POBJ_SKIN object would take an envelope matrix for its
  // own.
  KPL_PObjClearMtxMark(nullptr, 2);
  Mtx node;
  MtxPtr nodeMtx = _KPL_mkEnvelopeModelNodeMtx(KPL_JObjGetCurrent(), node);
  u32 n = 0;
  // Each list entry fills one table slot, in list order, and is itself a chain of weighted joints.
  // Entries past the tenth are dropped, as the table has no room for them.
  for (KPL_SList* l = p->u.envelope_list; l != nullptr && n < kMaxEnvelopes; l = l->next, ++n) {
    auto* env = static_cast<KPL_Envelope*>(l->data);
    KPL_ASSERT_LINE(kParse, __LINE__, env != nullptr, "envelope");
    Mtx m;
    // A full weight on the first link means a single joint moves the vertices, so the rest of the
    // chain is not read. Without a node matrix the joint's matrix is used as it is and envelopemtx
    // is not needed.
    if (env->weight >= 1.0f) {
      KPL_ASSERT_LINE(kParse, __LINE__, env->jobj != nullptr, "envelope->jobj");
      KPL_JObjSetupMatrix(env->jobj);
      if (nodeMtx != nullptr) {
        KPL_ASSERT_LINE(kParse, __LINE__, env->jobj->envelopemtx != nullptr, "jp->envelopemtx");
        C_MTXConcat(env->jobj->mtx, env->jobj->envelopemtx, m);
        C_MTXConcat(m, nodeMtx, m);
      } else {
        memcpy(m, env->jobj->mtx, sizeof(Mtx));
      }
    } else {
      // The blend is a sum over the chain, so it has to start from zero. Weights are used as
      // given, not normalised: x translations of 4 and 8 with weights 0.75 and 0.25 give 3 + 2 =
      // 5.
      memset(m, 0, sizeof(Mtx));
      for (KPL_Envelope* e = env; e != nullptr; e = e->next) {
        KPL_ASSERT_LINE(kParse, __LINE__, e->jobj != nullptr, "envelope->jobj");
        KPL_JObjSetupMatrix(e->jobj);
        KPL_ASSERT_LINE(kParse, __LINE__, e->jobj->envelopemtx != nullptr, "jp->envelopemtx");
        Mtx t;
        C_MTXConcat(e->jobj->mtx, e->jobj->envelopemtx, t);
        for (u32 r = 0; r < 3; ++r)
          for (u32 c = 0; c < 4; ++c) m[r][c] += t[r][c] * e->weight;
      }
      if (nodeMtx != nullptr) C_MTXConcat(m, nodeMtx, m);
    }
    C_MTXConcat(vmtx, m, lbl_804016D0[n]);
  }
}

void walk_pobjs(const Walk& w, KPL_PObj* p, KPL_JObj* j, const Mtx vmtx, const Mtx pmtx) {
  for (; p != nullptr; p = p->next) {
    if (p->flags & POBJ_HIDDEN) continue;
    const u32 kind = p->flags & POBJ_TYPE_MASK;
    if (w.visible) {
      // These kinds need only slot 0, the position matrix of the joint that owns them.
      if (kind == POBJ_SHAPEANIM || (kind == POBJ_SKIN && p->u.jobj == nullptr)) {
        if (!marked(0, j)) {
          KPL_PObjSetMtxMark(0, j, 1);
          memcpy(lbl_804016D0[0], pmtx, sizeof(Mtx));
        }
      } else if (kind == POBJ_SKIN) {
        if (!marked(0, j)) {
          KPL_PObjSetMtxMark(0, j, 1);
          memcpy(lbl_804016D0[0], pmtx, sizeof(Mtx));
        }
        // Slot 1 follows the joint the polygon object is bound to, while slot 0 stays with the
        // owning joint. A vertex picks between the two by its matrix index.
        KPL_JObj* bound = p->u.jobj;
        if (!marked(1, bound)) {
          KPL_PObjSetMtxMark(1, bound, 1);
          KPL_JObjSetupMatrix(bound);
          C_MTXConcat(vmtx, bound->mtx, lbl_804016D0[1]);
        }
      } else if (kind == POBJ_ENVELOPE) {
        envelope_matrices(p, vmtx);
      }
    }
    // Shape-animated polygon objects get no skin table even when it was filled, so their callback
    // has to work from `pmtx`.
    if (kind == POBJ_SHAPEANIM) {
      if (w.callback != nullptr) w.callback(p, vmtx, pmtx, nullptr, w.arg);
    } else if (w.callback != nullptr) {
      // Without `visible` nothing was loaded for this polygon object and the table may hold
      // another one's matrices, so null is passed.
      w.callback(p, vmtx, pmtx, w.visible ? lbl_804016D0 : nullptr, w.arg);
    }
  }
}

void walk_dobjs(const Walk& w, KPL_JObj* j, const Mtx objMtx, u32 mask) {
  if (j->flags & JOBJ_HIDDEN) return;
  // Shifts the pass mask onto the joint's own pass flags: mask bit 0 meets flag bit 18. walk_joint
  // makes the same match by shifting the flags down.
  const u32 passes = (mask << 18) & j->flags;
  if (passes == 0) return;
  // A matrix set by the user is left alone even when marked dirty, since setting it up here could
  // replace it.
  if ((j->flags & JOBJ_MTX_DIRTY) && (j->flags & JOBJ_USER_DEF_MTX) == 0) KPL_JObjSetupMatrix(j);
  const MtxPtr vmtx = objMtx != nullptr ? const_cast<MtxPtr>(objMtx) : s_identity;
  Mtx pmtx;
  KPL_JObjMakePositionMtx(j, vmtx, pmtx);
  // Opaque, then texture edge, then translucent. The two arrays are parallel: entry i of each
  // names the same pass, once in joint flags and once in display object flags.
  static const u32 kOrder[3] = {JOBJ_OPA, JOBJ_TEXEDGE, JOBJ_XLU};
  static const u32 kDObjBit[3] = {1u << 1, 1u << 3, 1u << 2};
  for (u32 i = 0; i < 3; ++i) {
    if ((passes & kOrder[i]) == 0) continue;
    // envelope_matrices asks for the current joint, so it must be set before any polygon object is
    // visited.
    KPL_JObjSetCurrent(j);
    // Marks compare joint pointers only. The same joint can come again through an instance with
    // another object matrix, so its old slot 0 would be wrong.
    KPL_PObjClearMtxMark(nullptr, 0);
    for (KPL_DObj* d = j->u.dobj; d != nullptr; d = d->next) {
      if ((d->flags & DOBJ_HIDDEN) || (d->flags & kDObjBit[i]) == 0) continue;
      KPL_DObjSetCurrent(d);
      walk_pobjs(w, d->pobj, j, vmtx, pmtx);
    }
  }
  KPL_DObjSetCurrent(nullptr);
  KPL_JObjSetCurrent(nullptr);
}

void walk_joint(const Walk& w, KPL_JObj* j, const Mtx objMtx, u32 mask) {
  if (j == nullptr) return;
  // For an ordinary joint, JOBJ_HIDDEN stops only its own display objects, in walk_dobjs; its
  // children are still visited. A hidden instance joint stops everything below it.
  if ((j->flags & JOBJ_INSTANCE) == 0) {
    if ((mask & (j->flags >> 18)) && (j->flags & (JOBJ_PTCL | JOBJ_SPLINE)) == 0) walk_dobjs(w, j, objMtx, mask);
    if (mask & (j->flags >> 28))
      for (KPL_JObj* c = j->child; c != nullptr; c = c->next) walk_joint(w, c, objMtx, mask);
    return;
  }
  if (j->flags & JOBJ_HIDDEN) return;
  KPL_JObj* child = j->child;
  if (child == nullptr) return;
  // Joint matrices already include their parents, so the child's own placement has to be
  // cancelled: inst = joint * inverse(child). With the joint at x = 10 and the child at x = 3,
  // inst moves by 7, and the child's origin lands at 3 + 7 = 10. Both matrices must be up to date
  // first.
  KPL_JObjSetupMatrix(j);
  KPL_JObjSetupMatrix(child);
  Mtx inv, inst;
  // A child matrix with no inverse, such as one with scale 0, is not cancelled at all.
  if (!C_MTXInverse(child->mtx, inv)) C_MTXIdentity(inv);
  C_MTXConcat(j->mtx, inv, inst);
  if (objMtx != nullptr) C_MTXConcat(objMtx, inst, inst);
  walk_joint(w, child, inst, mask);
}

// State of one polygon object's parse. `flags` holds the attribute mask of the current primitive,
// and `skin` keeps the last matrix index read until another arrives. The matrices are borrowed
// from the walk.
struct BoundArgs {  // ModelBoundArgs
  KXmodel* model;
  const f32 (*matrix)[4];
  const Mtx* matrices;
  u32 flags;
  u32 skin;
  u8 frac;  // fraction bits of integer positions
};

void bound_begin(u32, u32, u32 attrMask, void* user) { static_cast<BoundArgs*>(user)->flags = attrMask; }

// One component of a position in the format its flags give: float, or an integer with
// `frac` fraction bits, as GX reads it.
f32 position_component(u32 flags, const u8* d, u8 frac) {
  if (flags & 0x100000u) return be_f32(d);
  f32 v;
  if (flags & 0x10000u) {
    v = f32(d[0]);
  } else if (flags & 0x20000u) {
    v = f32(s8(d[0]));
  } else if (flags & 0x40000u) {
    v = f32(doredo::load_be16(d));
  } else {
    v = f32(s16(doredo::load_be16(d)));
  }
  // Fixed point to float: a raw 384 with 8 fraction bits becomes 1.5. Floats returned earlier and
  // ignore `frac`.
  return ldexpf(v, -s32(frac & 31));
}

void bound_vertex(u32 flags, const void* data, void* user) {
  auto* a = static_cast<BoundArgs*>(user);
  const u8* d = static_cast<const u8*>(data);
  // GX numbers position matrices by rows, three to a matrix, so index 6 means table entry 2.
  if (flags & 1u) a->skin = d[0] / 3u;
  if ((flags & 2u) == 0) return;
  // The reader vouches for the bytes its flags describe, and no more.
  const u32 bytes = KXgfxParseValueBytes(flags);
  const u32 components = (flags & 0x40000000u) ? 3 : 2;
  // The size must split evenly over the components: 6 bytes over 3 components gives a step of 2.
  if (bytes == 0 || bytes % components != 0) return;
  const u32 step = bytes / components;
  Vec v{position_component(flags, d, a->frac), position_component(flags, d + step, a->frac), 0.0f};
  if (components == 3) v.z = position_component(flags, d + 2 * step, a->frac);
  Vec out;
  // An index beyond the table, or a polygon object without one, falls back to the plain position
  // matrix.
  if ((a->flags & 1u) && a->matrices != nullptr && a->skin < kMaxEnvelopes) {
    C_MTXMultVec(a->matrices[a->skin], &v, &out);
  } else {
    C_MTXMultVec(a->matrix, &v, &out);
  }
  KXbound& b = a->model->bound;
  // The first vertex opens the box at a single point, so no earlier corner values leak in. From
  // then on centerStart is the lowest corner and centerEnd the highest.
  if (b.empty) {
    b.empty = 0;
    b.centerStart.set(out.x, out.y, out.z);
    b.centerEnd = b.centerStart;
    b.size.clear();
    return;
  }
  if (out.x < b.centerStart.x) b.centerStart.x = out.x;
  if (out.y < b.centerStart.y) b.centerStart.y = out.y;
  if (out.z < b.centerStart.z) b.centerStart.z = out.z;
  if (out.x > b.centerEnd.x) b.centerEnd.x = out.x;
  if (out.y > b.centerEnd.y) b.centerEnd.y = out.y;
  if (out.z > b.centerEnd.z) b.centerEnd.z = out.z;
  b.size.set(b.centerEnd.x - b.centerStart.x, b.centerEnd.y - b.centerStart.y, b.centerEnd.z - b.centerStart.z);
}

// The fraction bits of the position in a polygon's vertex descriptions (big-endian
// records of 24 bytes, attribute 9 the position, the fraction at byte 16), read only
// inside the model's archive.
u8 position_frac(const u8* descs) {
  for (u32 i = 0; descs != nullptr && i < 32; ++i, descs += 24) {
    // Checked for every record, as a list without its 0xFF end could otherwise run out of the
    // archive.
    if (KPL_ArchiveExtentPC(descs) < 24) return 0;
    const u32 attr = doredo::load_be32(descs);
    if (attr == 0xFF) return 0;
    if (attr == 9) return descs[16];
  }
  return 0;
}

void bound_pobj(KPL_PObj* p, const Mtx, const Mtx pmtx, const Mtx* skin, void* arg) {
  BoundArgs a{static_cast<KXmodel*>(arg), pmtx, skin, 0, 0, position_frac(p->verts)};
  static const KXgfxParseCallbackList kCallbacks{bound_begin, nullptr, bound_vertex, nullptr, nullptr};
  // The list's length in 32-byte blocks is the disc's word; the walk stops where the
  // model's archive does, as drawing does.
  u32 length = u32(p->n_display) * 32;
  const u32 extent = KPL_ArchiveExtentPC(p->display);
  // For example, 4 blocks are 128 bytes; if only 96 remain, 96 are parsed. The report comes once
  // per run, not per model.
  if (length > extent) {
    static bool reported = false;
    if (!reported) {
      reported = true;
      OSReport("[kxmodel] bound: a display list of %u bytes runs past its archive after %u; read that far\n", length,
               extent);
    }
    length = extent;
  }
  KXgfxParseDisplayList(reinterpret_cast<const KXgfxVtxDescList*>(p->verts), p->display, length, &kCallbacks, &a);
}

// Marks the box empty before the walk so that the first vertex starts it afresh. The particle bank
// is unlinked while the pose changes and put back at the end. An animated model is left at frame
// 0, not at its earlier frame.
void recalc(KXmodel* m) {
  m->bound.empty = 1;
  void* bank = m->linkedKXparticleBank;
  m->linkedKXparticleBank = nullptr;
  if (m->flags & kHasAnims) {
    KXmodelSetAnimFrame(m, 0.0f);
    modelApplyAnimation(m);
    KPL_JObjSetupMatrix(m->renderJObj);
  }
  KXmodelParse(m, 1, bound_pobj, m);
  m->linkedKXparticleBank = bank;
}

}  // namespace

extern "C" {

void KXmodelParse(KXmodel* m, u8 visible, KXModelPObjDisp callback, void* arg) {
  if (m == nullptr) return;
  // Must come before the walk: a null object matrix makes walk_dobjs use this one.
  C_MTXIdentity(s_identity);
  const Walk w{visible, callback, arg};
  walk_joint(w, (m->flags & kBlending) ? m->renderJObjAlt : m->renderJObj, nullptr, KPL_TRSP_ALL);
}

void KXmodelRecalculateBound(KXmodel* m) {
  if (m != nullptr) recalc(m);
}

void fn_800EB268(KXmodel* m, u32 index) {
  if (m == nullptr) return;
  KXmodelSetAnimIndex(m, s32(index));
  recalc(m);
}

}  // extern "C"
