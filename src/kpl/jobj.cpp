// Joints: the class, loading from descriptions, the tree operations with their
// transparency summaries, flags, references, and animation.
#include <stdio.h>
#include <string.h>

#include "kpl/dobj.h"
#include "kpl/jobj.h"
#include "kpl/mtx.h"
#include "kpl/robj.h"
#include "kpl_internal.h"
#include "vask/bridge/host.h"
#include "pelorin/os_stubs.h"

namespace {

constexpr const char* kJObjFile = "src/kpl/jobj";
constexpr const char* kJObjHeader = "include/syspelorin/baselib/jobj";
// Big-endian layout as read below: flags at 4, child at 8, next sibling at 12, contents at 16,
// rotation at 20, scale at 32, translation at 44, inverse bind matrix at 56, references at 60.
constexpr u32 kJointBytes = 64;

// Null stands for kplJObj; default_class() makes that choice.
KPL_ClassInfo* s_default_class = nullptr;
// Holds a counted reference, taken and dropped in KPL_JObjSetCurrent.
KPL_JObj* s_current = nullptr;
KPL_SList* s_user_callbacks = nullptr;
KPL_JObjPtclCallback s_dptcl_callback = nullptr;
KPL_JObjTargetCallback s_ptcltgt_callback = nullptr;
KPL_JObjSoundCallback s_jsound_callback = nullptr;
// Number of jobj_load calls whose children are being loaded at the moment; it bounds the recursion
// through the class's load method.
u32 s_load_depth = 0;

KPL_ClassInfo* default_class() { return s_default_class != nullptr ? s_default_class : &kplJObj.parent; }
// Valid for joints of kplJObj or a class derived from it, whose info begins with the same members.
KPL_JObjInfo* info_of(KPL_JObj* j) { return reinterpret_cast<KPL_JObjInfo*>(j->object.parent.class_info); }
// A joint with a user-defined matrix doesn't count as out of date, even with its dirty bit set, so
// the library won't recompute that matrix.
bool out_of_date(const KPL_JObj* j) { return (j->flags & (JOBJ_USER_DEF_MTX | JOBJ_MTX_DIRTY)) == JOBJ_MTX_DIRTY; }
// The union `u` holds display objects unless one of these flags says it holds particles or a
// spline. Test this before touching u.dobj.
bool holds_dobj(const KPL_JObj* j) { return (j->flags & (JOBJ_PTCL | JOBJ_SPLINE)) == 0; }
// Gives what a joint contributes to its parent's summary: its own drawing bits moved up by ten
// places, joined with the summary it already has of its descendants.
u32 trsp_bits(u32 flags) { return (flags | (flags << 10)) & JOBJ_ROOT_MASK; }

const u8* joint_desc(const void* p) { return kpl::desc_ptr(p, kJointBytes, "joint description"); }
const u8* joint_desc_at(u32 address) { return kpl::desc(address, kJointBytes, "joint description"); }

// The parent's summary of what its descendants draw, after a child joined.
void add_trsp(KPL_JObj* parent, u32 bits) {
  for (KPL_JObj* p = parent; p != nullptr; p = p->parent) {
    if ((p->flags & bits) == bits) break;
    p->flags |= bits;
  }
}

// Puts `child` after `last` among `jobj`'s children (first when `last` is null).
void link_child(KPL_JObj* jobj, KPL_JObj* last, KPL_JObj* child) {
  if (last != nullptr) {
    last->next = child;
  } else {
    jobj->child = child;
  }
  child->parent = jobj;
  add_trsp(jobj, trsp_bits(child->flags));
}

// The summary of a joint whose children changed, recomputed up the tree while it changes.
void recalc_trsp(KPL_JObj* parent) {
  for (KPL_JObj* p = parent; p != nullptr; p = p->parent) {
    u32 bits = 0;
    for (KPL_JObj* c = p->child; c != nullptr; c = c->next) bits |= trsp_bits(c->flags);
    const u32 updated = (p->flags & ~JOBJ_ROOT_MASK) | bits;
    if (updated == p->flags) break;
    const bool cleared = (p->flags & JOBJ_ROOT_MASK & ~bits) != 0;
    p->flags = updated;
    if (!cleared) break;
  }
}

// A joint already out of date is left alone, since its subtree was marked along with it.
// JOBJ_MTX_INDEP_SRT means that scale, rotation and translation have no part in the matrix.
void mark_dirty_unless_fixed(KPL_JObj* j) {
  if ((j->flags & JOBJ_MTX_INDEP_SRT) == 0 && !out_of_date(j)) fn_8019D620(j);
}

// Run before a joint is animated. Effectors and joints with references are marked every time,
// because their matrices depend on more than their own values and their parent.
void follow_parent_dirty(KPL_JObj* j) {
  if (out_of_date(j)) return;
  if (j->flags & JOBJ_USER_DEF_MTX) {
    if ((j->flags & JOBJ_MTX_INDEP_PARENT) == 0 && j->parent != nullptr && out_of_date(j->parent)) {
      // With a user-defined matrix just the bit is set, without passing it to the children, and
      // out_of_date() still reports false.
      j->flags |= JOBJ_MTX_DIRTY;
    }
    return;
  }
  if ((j->parent != nullptr && (j->parent->flags & JOBJ_MTX_DIRTY)) || (j->flags & JOBJ_EFFECTOR_MASK) ||
      j->robj != nullptr) {
    fn_8019D620(j);
  }
}

// The object an animation points at, if it is a joint; null when there is no animation, no object
// or an object of another class. Track 4 finds its spline through it.
KPL_JObj* path_target(KPL_JObj* j) {
  if (j->aobj == nullptr || j->aobj->kpl_obj == nullptr) return nullptr;
  KPL_Class* c = &j->aobj->kpl_obj->parent;
  return kplIsDescendantOf(c->class_info, &kplJObj.parent) ? reinterpret_cast<KPL_JObj*>(c) : nullptr;
}

void reset_one(KPL_JObj* j, const u8* d) {
  j->rotate.x = kpl::bef(d + 20);
  j->rotate.y = kpl::bef(d + 24);
  j->rotate.z = kpl::bef(d + 28);
  j->scale = Vec{kpl::bef(d + 32), kpl::bef(d + 36), kpl::bef(d + 40)};
  j->translate = Vec{kpl::bef(d + 44), kpl::bef(d + 48), kpl::bef(d + 52)};
}

// Walks joints and descriptions in step, so the tree must still have the shape it was loaded with;
// it ends when either side runs out. An instance's child belongs elsewhere and is not entered.
void reset_tree(KPL_JObj* j, const u8* d, u32 depth) {
  for (u32 n = 0; j != nullptr && d != nullptr && n < kpl::kMaxChain; ++n) {
    reset_one(j, d);
    mark_dirty_unless_fixed(j);
    if ((j->flags & JOBJ_INSTANCE) == 0 && depth < kpl::kMaxDepth) {
      reset_tree(j->child, joint_desc_at(kpl::be32(d + 8)), depth + 1);
    }
    j = j->next;
    d = joint_desc_at(kpl::be32(d + 12));
  }
}

// A joint is animated before its children, so they see its dirty bit in follow_parent_dirty during
// the same pass.
void anim_tree(KPL_JObj* j, u32 depth) {
  for (; j != nullptr; j = j->next) {
    KPL_JObjAnim(j);
    if ((j->flags & JOBJ_INSTANCE) == 0 && depth < kpl::kMaxDepth) anim_tree(j->child, depth + 1);
  }
}

void req_tree(KPL_JObj* j, u32 flags, f32 frame, u32 depth) {
  for (; j != nullptr; j = j->next) {
    KPL_JObjReqAnimByFlags(j, flags, frame);
    if ((j->flags & JOBJ_INSTANCE) == 0 && depth < kpl::kMaxDepth) req_tree(j->child, flags, frame, depth + 1);
  }
}

void flags_tree(KPL_JObj* j, u32 flags, bool set, u32 depth) {
  for (; j != nullptr; j = j->next) {
    if (set) {
      KPL_JObjSetFlags(j, flags);
    } else {
      KPL_JObjClearFlags(j, flags);
    }
    if ((j->flags & JOBJ_INSTANCE) == 0 && depth < kpl::kMaxDepth) flags_tree(j->child, flags, set, depth + 1);
  }
}

// `kind` is 1 for a first child and 2 for its later siblings; the root gets 0 from
// KPL_JObjWalkTree. The child and next links are read after func returns, so func must not free or
// unlink the joint it is given.
void walk(KPL_JObj* j, void (*func)(KPL_JObj*, void*, u32), void* arg, u32 depth) {
  u32 kind = 1;
  for (; j != nullptr; j = j->next, kind = 2) {
    KPL_ASSERT_LINE(kJObjFile, __LINE__, j->parent != nullptr, "jobj->parent");
    func(j, arg, kind);
    if ((j->flags & JOBJ_INSTANCE) == 0 && depth < kpl::kMaxDepth) walk(j->child, func, arg, depth + 1);
  }
}

// An instance adds the subtree it shares and nothing of its own, so a model of 100 vertices
// instanced twice counts as 200.
void count_tree(const KPL_JObj* j, u32* v, u32* t, u32 depth) {
  for (; j != nullptr && depth < kpl::kMaxDepth; j = j->next) {
    if (j->flags & JOBJ_INSTANCE) {
      count_tree(j->child, v, t, depth + 1);
      continue;
    }
    if (holds_dobj(j)) {
      u32 dv = 0;
      u32 dt = 0;
      KPL_DObjCountVertices(j->u.dobj, &dv, &dt);
      *v += dv;
      *t += dt;
    }
    count_tree(j->child, v, t, depth + 1);
  }
}

// Follows the joint tree and up to three animation trees in step. Each description has its child
// at 0 and its next sibling at 4. One that ends early just becomes null for the remaining joints,
// and the walk lasts as long as there are joints.
void add_anim_tree(KPL_JObj* j, const u8* an, const u8* mn, const u8* sn, u32 depth) {
  for (u32 n = 0; j != nullptr && n < kpl::kMaxChain; ++n) {
    KPL_JObjAddAnim(j, reinterpret_cast<const KPL_AnimJoint*>(an), reinterpret_cast<const KPL_MatAnimJoint*>(mn),
                    reinterpret_cast<const KPL_ShapeAnimJoint*>(sn));
    if ((j->flags & JOBJ_INSTANCE) == 0 && depth < kpl::kMaxDepth) {
      add_anim_tree(j->child, an != nullptr ? kpl::desc(kpl::be32(an), 20, "joint animation") : nullptr,
                    mn != nullptr ? kpl::desc(kpl::be32(mn), 12, "material animation joint") : nullptr,
                    sn != nullptr ? kpl::desc(kpl::be32(sn), 12, "shape animation joint") : nullptr, depth + 1);
    }
    j = j->next;
    an = an != nullptr ? kpl::desc(kpl::be32(an + 4), 20, "joint animation") : nullptr;
    mn = mn != nullptr ? kpl::desc(kpl::be32(mn + 4), 12, "material animation joint") : nullptr;
    sn = sn != nullptr ? kpl::desc(kpl::be32(sn + 4), 12, "shape animation joint") : nullptr;
  }
}

s32 jobj_init(KPL_Class* obj) {
  if (kplObj.init(obj) < 0) return -1;
  auto* j = reinterpret_cast<KPL_JObj*>(obj);
  // Dirty from birth, so the first KPL_JObjSetupMatrix computes the matrix.
  j->flags = JOBJ_MTX_DIRTY;
  j->scale = Vec{1.0f, 1.0f, 1.0f};
  return 0;
}

// An instance merely drops its reference to the shared child, whereas an ordinary joint cuts off
// its whole list of children.
void jobj_release_child(KPL_JObj* j) {
  if (j->flags & JOBJ_INSTANCE) {
    KPL_JObj* child = j->child;
    j->child = nullptr;
    KPL_JObjUnref(child);
  } else {
    KPL_JObjRemoveAll(j->child);
  }
}

// Children go first, then the joint leaves its parent while its links are still intact, then its
// contents are freed, and the base class finishes. Each pointer is cleared once its object is
// gone.
void jobj_release(KPL_Class* obj) {
  auto* j = reinterpret_cast<KPL_JObj*>(obj);
  info_of(j)->release_child(j);
  if (j->parent != nullptr) (void)KPL_JObjReparent(j, nullptr);
  if (holds_dobj(j)) {
    KPL_DObjRemoveAll(j->u.dobj);
    j->u.dobj = nullptr;
  }
  fn_801AE50C(j->robj);
  j->robj = nullptr;
  KPL_AObjRemove(j->aobj);
  j->aobj = nullptr;
  // The id is the address of the description, and a description can be loaded more than once. The
  // entry is removed only if it still leads to this joint, so that another joint's entry survives.
  if (j->id != 0 && KPL_IDGetDataFromTable(nullptr, j->id, nullptr) == j) KPL_IDRemoveByIDFromTable(nullptr, j->id);
  KPL_VecFree(j->scl);
  j->scl = nullptr;
  KPL_MtxFree(j->envelopemtx);
  j->envelopemtx = nullptr;
  kplObj.release(obj);
}

// Forgets pointers without dropping references: s_current is cleared here without an unref.
void jobj_amnesia(KPL_ClassInfo* info) {
  if (info == s_default_class) s_default_class = nullptr;
  if (info == &kplJObj.parent) {
    s_user_callbacks = nullptr;
    s_current = nullptr;
  }
  kplObj.amnesia(info);
}

// Builds the joint and, by recursion, its children. Links to other joints are left to
// KPL_JObjResolveRefs, as their targets may not be loaded yet. A missing description returns −1
// with the joint unchanged. The parent argument is ignored; the caller links the joint afterwards.
s32 jobj_load(KPL_JObj* j, const KPL_Joint* desc, KPL_JObj*) {
  const u8* d = joint_desc(desc);
  if (d == nullptr) return -1;
  j->child = j->next = j->parent = nullptr;
  // ORed so that the dirty bit from jobj_init survives.
  j->flags = kpl::be32(d + 4) | j->flags;
  const u32 u = kpl::be32(d + 16);
  // The flags decide what the word at 16 points to. The spline flag is tested first and wins if
  // both are set.
  if (j->flags & JOBJ_SPLINE) {
    j->u.spline = kpl::desc(u, 24, "spline record");
  } else if (j->flags & JOBJ_PTCL) {
    u8* first = const_cast<u8*>(kpl::desc(u, 8, "particle list"));
    j->u.ptcl = first;
    u8* node = first;
    for (u32 n = 0; node != nullptr && n < kpl::kMaxChain; ++n) {
      // Sets the top bit in the description data itself, not in a copy. Loading the same data
      // again changes nothing more.
      kpl::put_be32(node + 4, kpl::be32(node + 4) | 0x80000000u);
      node = const_cast<u8*>(kpl::desc(kpl::be32(node), 8, "particle list"));
    }
  } else {
    j->u.dobj = KPL_DObjLoadDesc(reinterpret_cast<const KPL_DObjDesc*>(kpl::desc(u, 16, "display-object description")));
  }
  j->robj = KPL_RObjLoadDesc(
      reinterpret_cast<const KPL_RObjDesc*>(kpl::desc(kpl::be32(d + 60), 12, "reference description")));
  reset_one(j, d);
  C_MTXIdentity(j->mtx);
  j->scl = nullptr;
  if (const u8* m = kpl::desc(kpl::be32(d + 56), 48, "inverse bind matrix")) {
    j->envelopemtx = KPL_MtxAlloc();
    // Twelve floats row by row: i = 7 goes to row 1, column 3.
    for (int i = 0; i < 12; ++i) j->envelopemtx[i / 4][i % 4] = kpl::bef(m + 4 * i);
  }
  j->id = kpl::addr32(d, kJObjFile, __LINE__);
  // Entered under the address of the description, which is the value an instance's child field
  // holds; that is how KPL_JObjResolveRefs finds its target.
  KPL_IDInsertToTable(nullptr, j->id, j);
  // For an instance the child field names a joint loaded elsewhere, so nothing is loaded here.
  if (j->flags & JOBJ_INSTANCE) return 0;
  // Past the limit the joint is kept without children and the fault is reported.
  if (s_load_depth >= kpl::kMaxDepth) {
    kpl::fault("joint tree depth");
    return 0;
  }
  ++s_load_depth;
  const u8* c = joint_desc_at(kpl::be32(d + 8));
  // The children come in their order: each goes after the one loaded before it, so a long
  // chain of siblings is not walked again for every one of them.
  KPL_JObj* last = nullptr;
  for (u32 n = 0; c != nullptr; ++n) {
    if (n == kpl::kMaxChain) {
      kpl::fault("joint chain");
      break;
    }
    KPL_ClassInfo* info = kplSearchClassInfo(nullptr);
    auto* child = static_cast<KPL_JObj*>(kplNew(info != nullptr ? info : default_class()));
    KPL_ASSERT_LINE(kJObjFile, __LINE__, child != nullptr, "jobj");
    // The child's whole subtree is loaded before it is linked. Its flags then already hold the
    // summary of its descendants, which linking passes on upward.
    info_of(child)->load(child, reinterpret_cast<const KPL_Joint*>(c), j);
    // The first child goes through KPL_JObjAddChild and its checks; the later ones are appended
    // directly after `last`.
    if (last == nullptr) {
      KPL_JObjAddChild(j, child);
    } else {
      link_child(j, last, child);
    }
    last = child;
    c = joint_desc_at(kpl::be32(c + 12));
  }
  --s_load_depth;
  return 0;
}

// Fills the method table. Loading, releasing children and animation go through it by info_of, so a
// derived class can replace those steps.
void jobj_info_init() {
  kplInitClassInfo(&kplJObj.parent, &kplObj, KPL_CLASS_LIBRARY_NAME, "kpl_jobj", sizeof(KPL_JObjInfo),
                   sizeof(KPL_JObj));
  kplJObj.parent.init = jobj_init;
  kplJObj.parent.release = jobj_release;
  kplJObj.parent.amnesia = jobj_amnesia;
  kplJObj.load = jobj_load;
  kplJObj.make_mtx = KPL_JObjMakeMatrix;
  kplJObj.make_pmtx = KPL_JObjMakePositionMtx;
  kplJObj.disp = KPL_JObjDispDObj;
  kplJObj.release_child = jobj_release_child;
  kplJObj.update = KPL_JObjAnimCallback;
}

}  // namespace

extern "C" {

// Only the init function is given statically; jobj_info_init fills in the rest.
KPL_JObjInfo kplJObj = {{{jobj_info_init, 0, nullptr, nullptr, 0, 0, nullptr, nullptr, nullptr, 0, 0},
                         nullptr,
                         nullptr,
                         nullptr,
                         nullptr,
                         nullptr},
                        nullptr,
                        nullptr,
                        nullptr,
                        nullptr,
                        nullptr,
                        nullptr};

KPL_JObj* KPL_JObjAlloc(void) {
  auto* j = static_cast<KPL_JObj*>(kplNew(default_class()));
  KPL_ASSERT_LINE(kJObjFile, __LINE__, j != nullptr, "jobj");
  return j;
}

// Null brings back kplJObj. Any other class must descend from it, because info_of casts its info
// to KPL_JObjInfo.
void KPL_JObjSetDefaultClass(KPL_ClassInfo* info) {
  if (info != nullptr) {
    KPL_ASSERT_LINE(kJObjFile, __LINE__, kplIsDescendantOf(info, &kplJObj.parent), "kplIsDescendantOf(info, &kplJObj)");
  }
  s_default_class = info;
}

// Works in two passes: the load method builds the whole tree and enters every joint in the id
// table, then the references are resolved. An instance may therefore point at a joint that comes
// later in the tree.
KPL_JObj* KPL_JObjLoadJoint(const KPL_Joint* desc) {
  const u8* d = joint_desc(desc);
  if (d == nullptr) return nullptr;
  KPL_ClassInfo* info = kplSearchClassInfo(nullptr);
  auto* j = static_cast<KPL_JObj*>(kplNew(info != nullptr ? info : default_class()));
  KPL_ASSERT_LINE(kJObjFile, __LINE__, j != nullptr, "jobj");
  info_of(j)->load(j, desc, nullptr);
  KPL_JObjResolveRefsAll(j, desc);
  pc_kpl_scan_arrays(j);
  return j;
}

void KPL_JObjResolveRefs(KPL_JObj* j, const KPL_Joint* desc) {
  const u8* d = joint_desc(desc);
  if (j == nullptr || d == nullptr) return;
  fn_801AEBE4(j->robj,
              reinterpret_cast<const KPL_RObjDesc*>(kpl::desc(kpl::be32(d + 60), 12, "reference description")));
  if (j->flags & JOBJ_INSTANCE) {
    // Cleared before the unref, so a repeated call gives back the earlier reference and the joint
    // doesn't point at a child it no longer holds.
    KPL_JObj* old = j->child;
    j->child = nullptr;
    KPL_JObjUnref(old);
    // The target must have been loaded and still be in the table; otherwise the assertion below
    // fires.
    j->child = static_cast<KPL_JObj*>(KPL_IDGetDataFromTable(nullptr, kpl::be32(d + 8), nullptr));
    KPL_ASSERT_LINE(kJObjFile, __LINE__, j->child != nullptr, "jobj->child");
    // Pairs with the unref in jobj_release_child.
    KPL_JObjRef(j->child);
  }
  if (holds_dobj(j)) {
    KPL_DObjResolveRefsAll(j->u.dobj, reinterpret_cast<const KPL_DObjDesc*>(
                                          kpl::desc(kpl::be32(d + 16), 16, "display-object description")));
  }
}

void KPL_JObjResolveRefsAll(KPL_JObj* j, const KPL_Joint* desc) {
  // The depth is static because the recursion goes through the public signature. Each entry that
  // raises it lowers it again at the end.
  static u32 depth = 0;
  const u8* d = joint_desc(desc);
  if (depth >= kpl::kMaxDepth) return;
  ++depth;
  for (u32 n = 0; j != nullptr && d != nullptr && n < kpl::kMaxChain; ++n) {
    KPL_JObjResolveRefs(j, reinterpret_cast<const KPL_Joint*>(d));
    if ((j->flags & JOBJ_INSTANCE) == 0) {
      KPL_JObjResolveRefsAll(j->child, reinterpret_cast<const KPL_Joint*>(joint_desc_at(kpl::be32(d + 8))));
    }
    j = j->next;
    d = joint_desc_at(kpl::be32(d + 12));
  }
  --depth;
}

// Puts back the described pose for the joint and its subtree. Siblings of the joint itself are not
// touched.
void KPL_JObjResetRST(KPL_JObj* j, const KPL_Joint* desc) {
  const u8* d = joint_desc(desc);
  if (j == nullptr || d == nullptr) return;
  reset_one(j, d);
  mark_dirty_unless_fixed(j);
  if ((j->flags & JOBJ_INSTANCE) == 0) reset_tree(j->child, joint_desc_at(kpl::be32(d + 8)), 1);
}

// ---- Tree ----------------------------------------------------------------------------------

void KPL_JObjAddChild(KPL_JObj* jobj, KPL_JObj* child) {
  // A null parent does nothing, which KPL_JObjReparent relies on to detach a joint without
  // attaching it anywhere.
  if (jobj == nullptr || child == nullptr) return;
  if (child->parent != nullptr) {
    OSReport("child should be a orphan.\n");
    KPL_ASSERT_LINE(kJObjFile, __LINE__, false, "child->parent == NULL");
  }
  if (child->next != nullptr) {
    OSReport("child should not have siblings");
    KPL_ASSERT_LINE(kJObjFile, __LINE__, false, "child->next == NULL");
  }
  if (jobj->child != nullptr) {
    // The child of an instance belongs to another tree; adding a sibling to it would change that
    // tree as well.
    KPL_ASSERT_LINE(kJObjFile, __LINE__, (jobj->flags & JOBJ_INSTANCE) == 0, "!(jobj->flags & JOBJ_INSTANCE)");
    KPL_JObj* last = jobj->child;
    for (;;) {
      // Adding a joint that is already in the list would close it into a loop.
      KPL_ASSERT_LINE(kJObjFile, __LINE__, last != child, "last != child");
      if (last->next == nullptr) break;
      last = last->next;
    }
    link_child(jobj, last, child);
  } else {
    link_child(jobj, nullptr, child);
  }
}

void KPL_JObjAddNext(KPL_JObj* jobj, KPL_JObj* next) {
  if (jobj == nullptr || next == nullptr) return;
  (void)KPL_JObjReparent(next, nullptr);
  // `next` was detached just before, so its old siblings don't come along. With A, C as children,
  // adding B after A gives A, B, C.
  next->next = jobj->next;
  jobj->next = next;
  next->parent = jobj->parent;
  if (jobj->parent != nullptr) add_trsp(jobj->parent, trsp_bits(next->flags));
}

// Unlinks the joint, refreshes the old parent's summary and appends it to the new parent; a null
// parent leaves it an orphan. Returns the former next sibling, so that a caller can move a list
// one joint at a time.
KPL_JObj* KPL_JObjReparent(KPL_JObj* jobj, KPL_JObj* parent) {
  if (jobj == nullptr) return nullptr;
  KPL_JObj* former_next = jobj->next;
  KPL_JObj* former_parent = jobj->parent;
  if (former_parent != nullptr) {
    if (former_parent->child == jobj) {
      former_parent->child = jobj->next;
    } else {
      KPL_JObj* prev = former_parent->child;
      while (prev != nullptr && prev->next != jobj) prev = prev->next;
      KPL_ASSERT_LINE(kJObjFile, __LINE__, prev != nullptr, "prev");
      prev->next = jobj->next;
    }
    jobj->parent = nullptr;
    // Must follow the unlinking, or the joint would still count in the summary.
    recalc_trsp(former_parent);
  }
  // KPL_JObjAddChild asserts that a child has no siblings.
  jobj->next = nullptr;
  KPL_JObjAddChild(parent, jobj);
  return former_next;
}

// Null means no parent or first child. The list is singly linked, so it is searched from the
// start; a joint missing from its parent's list is a panic.
KPL_JObj* KPL_JObjGetPrev(KPL_JObj* jobj) {
  if (jobj == nullptr || jobj->parent == nullptr) return nullptr;
  KPL_JObj* c = jobj->parent->child;
  if (c == jobj) return nullptr;
  for (; c != nullptr; c = c->next) {
    if (c->next == jobj) return c;
  }
  OSReport("can not find specified jobj. maybe jobj tree is broken.\n");
  KPL_Panic(kJObjFile, __LINE__, "can not find specified jobj. maybe jobj tree is broken.\n");
}

// Takes one joint out and puts its single child in its place, or closes the gap if it has none.
// From A, J, B where J has child C, the list becomes A, C, B. Returns the child, or null.
KPL_JObj* fn_801A02B0(KPL_JObj* jobj) {
  KPL_JObj* child = jobj->child;
  if (child != nullptr) KPL_ASSERT_LINE(kJObjFile, __LINE__, child->next == nullptr, "child->next == NULL");
  KPL_JObj* replacement = child != nullptr ? child : jobj->next;
  if (jobj->parent != nullptr) {
    if (jobj->parent->child == jobj) {
      jobj->parent->child = replacement;
    } else {
      // Needs the old links, so it runs before they are cleared.
      KPL_JObj* prev = KPL_JObjGetPrev(jobj);
      if (prev != nullptr) prev->next = replacement;
    }
  }
  if (child != nullptr) {
    child->next = jobj->next;
    child->parent = jobj->parent;
  }
  // Cleared before the unref; otherwise releasing the joint would release the child that has just
  // taken its place.
  jobj->child = nullptr;
  jobj->next = nullptr;
  jobj->parent = nullptr;
  KPL_JObjUnref(jobj);
  return child;
}

// Cuts off the joint together with all siblings after it and drops one reference on each. For
// children A, B, C, calling it on B leaves A. Joints referenced elsewhere live on as orphans.
void KPL_JObjRemoveAll(KPL_JObj* jobj) {
  if (jobj == nullptr) return;
  if (KPL_JObj* parent = jobj->parent) {
    if (parent->child == jobj) {
      parent->child = nullptr;
    } else {
      KPL_JObj* prev = KPL_JObjGetPrev(jobj);
      if (prev != nullptr) prev->next = nullptr;
    }
    recalc_trsp(parent);
  }
  for (KPL_JObj* j = jobj; j != nullptr;) {
    // Saved first, since the unref may free the joint.
    KPL_JObj* next = j->next;
    // With no parent, jobj_release has nothing to unlink.
    j->parent = nullptr;
    j->next = nullptr;
    KPL_JObjUnref(j);
    j = next;
  }
}

KPL_DObj* KPL_JObjGetDObjList(KPL_JObj* jobj) { return jobj != nullptr && holds_dobj(jobj) ? jobj->u.dobj : nullptr; }

// Puts one object in front of the list. Its `next` is overwritten, so anything chained behind it
// is lost from the list.
void KPL_JObjAddDObj(KPL_JObj* jobj, KPL_DObj* dobj) {
  if (jobj == nullptr || dobj == nullptr || !holds_dobj(jobj)) return;
  dobj->next = jobj->u.dobj;
  jobj->u.dobj = dobj;
}

void KPL_JObjPrependRObj(KPL_JObj* jobj, KPL_RObj* robj) {
  if (jobj == nullptr || robj == nullptr) return;
  robj->next = jobj->robj;
  jobj->robj = robj;
}

// Only unlinks the reference; freeing it remains with the caller. Following the address of each
// link lets the head be handled like the rest.
void KPL_JObjDeleteRObj(KPL_JObj* jobj, KPL_RObj* robj) {
  if (jobj == nullptr || robj == nullptr) return;
  for (KPL_RObj** link = &jobj->robj; *link != nullptr; link = &(*link)->next) {
    if (*link == robj) {
      *link = robj->next;
      robj->next = nullptr;
      return;
    }
  }
}

void KPL_JObjWalkTree(KPL_JObj* jobj, void (*func)(KPL_JObj*, void*, u32), void* arg) {
  if (jobj == nullptr || func == nullptr) return;
  func(jobj, arg, 0);
  if ((jobj->flags & JOBJ_INSTANCE) == 0) walk(jobj->child, func, arg, 1);
}

// Counts the joint and its subtree, not its siblings. Either result pointer may be null, and a
// null joint counts as zero.
void fn_8019F1C4(KPL_JObj* jobj, u32* vertices, u32* triangles) {
  u32 v = 0;
  u32 t = 0;
  if (jobj != nullptr) {
    if (jobj->flags & JOBJ_INSTANCE) {
      count_tree(jobj->child, &v, &t, 1);
    } else {
      if (holds_dobj(jobj)) KPL_DObjCountVertices(jobj->u.dobj, &v, &t);
      count_tree(jobj->child, &v, &t, 1);
    }
  }
  if (vertices != nullptr) *vertices = v;
  if (triangles != nullptr) *triangles = t;
}

// ---- Flags and references ----------------------------------------------------------------

u32 KPL_JObjGetFlags(const KPL_JObj* jobj) { return jobj != nullptr ? jobj->flags : 0; }

void KPL_JObjSetFlags(KPL_JObj* jobj, u32 flags) {
  if (jobj == nullptr) return;
  // The scaling mode enters into the matrix, so a real change of this flag marks the subtree
  // first; setting it again costs nothing.
  if ((flags & JOBJ_CLASSICAL_SCALE) && !(jobj->flags & JOBJ_CLASSICAL_SCALE) && !out_of_date(jobj)) fn_8019D620(jobj);
  jobj->flags |= flags;
}

void KPL_JObjClearFlags(KPL_JObj* jobj, u32 flags) {
  if (jobj == nullptr) return;
  if ((flags & JOBJ_CLASSICAL_SCALE) && (jobj->flags & JOBJ_CLASSICAL_SCALE) && !out_of_date(jobj)) fn_8019D620(jobj);
  jobj->flags &= ~flags;
}

void KPL_JObjSetFlagsAll(KPL_JObj* jobj, u32 flags) {
  if (jobj == nullptr) return;
  KPL_JObjSetFlags(jobj, flags);
  if ((jobj->flags & JOBJ_INSTANCE) == 0) flags_tree(jobj->child, flags, true, 1);
}

void KPL_JObjClearFlagsAll(KPL_JObj* jobj, u32 flags) {
  if (jobj == nullptr) return;
  KPL_JObjClearFlags(jobj, flags);
  if ((jobj->flags & JOBJ_INSTANCE) == 0) flags_tree(jobj->child, flags, false, 1);
}

void KPL_JObjSetCurrent(KPL_JObj* jobj) {
  // The new joint is referenced before the old one is dropped, so setting the current joint again
  // can't free it in between.
  KPL_JObjRef(jobj);
  KPL_JObjUnref(s_current);
  s_current = jobj;
}

KPL_JObj* KPL_JObjGetCurrent(void) { return s_current; }

void KPL_JObjRef(KPL_JObj* jobj) {
  if (jobj == nullptr) return;
  // Counting starts at zero for the first reference. The assertion catches a count that has run
  // into the reserved value.
  jobj->object.ref_count = static_cast<u16>(jobj->object.ref_count + 1);
  KPL_ASSERT_LINE("include/syspelorin/baselib/object", 62, jobj->object.ref_count != KPL_OBJ_NOREF,
                  "KPL_OBJ(o)->ref_count != KPL_OBJ_NOREF");
}

// A stored count of 0 still stands for one reference: from 1 the first call leaves 0 and returns,
// and the second goes on to release. A joint with no counted reference goes on at once.
void KPL_JObjUnref(KPL_JObj* jobj) {
  if (jobj == nullptr) return;
  KPL_Obj* o = &jobj->object;
  if (o->ref_count != KPL_OBJ_NOREF) {
    const u16 was = o->ref_count;
    o->ref_count = static_cast<u16>(was - 1);
    if (was != 0) return;
  }
  KPL_ClassInfo* info = o->parent.class_info;
  // Individual references keep the joint itself but not its children. The count is raised while
  // the children go, so that dropping an individual reference meanwhile can't free the joint; it
  // is released here only if none remain afterwards.
  if (o->ref_count_individual != 0) {
    o->ref_count_individual = static_cast<u16>(o->ref_count_individual + 1);
    KPL_ASSERT_LINE(kJObjHeader, 564, o->ref_count_individual != 0, "KPL_OBJ(o)->ref_count_individual != 0");
    info_of(jobj)->release_child(jobj);
    o->ref_count_individual = static_cast<u16>(o->ref_count_individual - 1);
    if (o->ref_count_individual != 0) return;
  }
  info->release(&o->parent);
  info->destroy(&o->parent);
}

void KPL_JObjRefThis(KPL_JObj* jobj) {
  if (jobj != nullptr) KPL_ObjRefThis(jobj);
}

void KPL_JObjUnrefThis(KPL_JObj* jobj) { KPL_ObjUnrefThis(jobj); }

// ---- Animation -----------------------------------------------------------------------------

void KPL_JObjAddAnim(KPL_JObj* jobj, const KPL_AnimJoint* an, const KPL_MatAnimJoint* mn,
                     const KPL_ShapeAnimJoint* sn) {
  if (jobj == nullptr) return;
  // Without a joint animation the present one stays. With one, it is replaced, even if the new
  // description holds no curves.
  if (const u8* a = kpl::desc_ptr(an, 20, "joint animation")) {
    KPL_AObjRemove(jobj->aobj);
    jobj->aobj = KPL_AObjLoadDesc(
        reinterpret_cast<const KPL_AObjDesc*>(kpl::desc(kpl::be32(a + 8), 16, "animation description")));
    if (jobj->aobj != nullptr) {
      // The visibility of the subtree (track 12) goes first, before the curves it hides.
      KPL_FObj** link = &jobj->aobj->fobj;
      while (*link != nullptr && (*link)->obj_type != 12) link = &(*link)->next;
      // Nothing to do if track 12 is absent or already first. Curves for tracks 5, 6, 12 end up as
      // 12, 5, 6.
      if (*link != nullptr && link != &jobj->aobj->fobj) {
        KPL_FObj* f = *link;
        *link = f->next;
        f->next = jobj->aobj->fobj;
        jobj->aobj->fobj = f;
      }
    }
    KPL_RObjAddAnimAll(
        jobj->robj, reinterpret_cast<const KPL_RObjAnimJoint*>(kpl::desc(kpl::be32(a + 12), 8, "reference animation")));
    // Goes through the flag functions so that a change of the scaling mode marks the matrix.
    if (kpl::be32(a + 16) & 1u) {
      KPL_JObjSetFlags(jobj, JOBJ_CLASSICAL_SCALE);
    } else {
      KPL_JObjClearFlags(jobj, JOBJ_CLASSICAL_SCALE);
    }
  }
  if (holds_dobj(jobj)) {
    const u8* m = kpl::desc_ptr(mn, 12, "material animation joint");
    const u8* s = kpl::desc_ptr(sn, 12, "shape animation joint");
    KPL_DObjAddAnimAll(jobj->u.dobj, m != nullptr ? kpl::desc(kpl::be32(m + 8), 16, "material animation") : nullptr,
                       s != nullptr ? kpl::desc(kpl::be32(s + 8), 8, "shape animation") : nullptr);
  }
}

// Adds animations to the joint and its subtree, but not to its siblings. An instance's shared
// child is left alone.
void fn_801A2B5C(KPL_JObj* jobj, const KPL_AnimJoint* an, const KPL_MatAnimJoint* mn, const KPL_ShapeAnimJoint* sn) {
  if (jobj == nullptr) return;
  KPL_JObjAddAnim(jobj, an, mn, sn);
  if (jobj->flags & JOBJ_INSTANCE) return;
  const u8* a = kpl::desc_ptr(an, 20, "joint animation");
  const u8* m = kpl::desc_ptr(mn, 12, "material animation joint");
  const u8* s = kpl::desc_ptr(sn, 12, "shape animation joint");
  add_anim_tree(jobj->child, a != nullptr ? kpl::desc(kpl::be32(a), 20, "joint animation") : nullptr,
                m != nullptr ? kpl::desc(kpl::be32(m), 12, "material animation joint") : nullptr,
                s != nullptr ? kpl::desc(kpl::be32(s), 12, "shape animation joint") : nullptr, 1);
}

void KPL_JObjReqAnimByFlags(KPL_JObj* jobj, u32 flags, f32 frame) {
  if (jobj == nullptr) return;
  // Bit 0 selects the joint's own curves; display objects and references get the flags and judge
  // them for themselves.
  if (flags & 1u) KPL_AObjReqAnim(jobj->aobj, frame);
  if (holds_dobj(jobj)) KPL_DObjReqAnimAllByFlags(jobj->u.dobj, frame, flags);
  KPL_RObjReqAnimAllByFlags(jobj->robj, frame, flags);
}

void KPL_JObjReqAnimAllByFlags(KPL_JObj* jobj, u32 flags, f32 frame) {
  if (jobj == nullptr) return;
  KPL_JObjReqAnimByFlags(jobj, flags, frame);
  if ((jobj->flags & JOBJ_INSTANCE) == 0) req_tree(jobj->child, flags, frame, 1);
}

// 255 sets the low eight bits, bit 0 for the joint's own curves among them.
void KPL_JObjReqAnim(KPL_JObj* jobj, f32 frame) { KPL_JObjReqAnimByFlags(jobj, 255, frame); }
void KPL_JObjReqAnimAll(KPL_JObj* jobj, f32 frame) { KPL_JObjReqAnimAllByFlags(jobj, 255, frame); }

void KPL_JObjAnim(KPL_JObj* jobj) {
  if (jobj == nullptr) return;
  // First, so that a change of the parent in this pass is taken over before the joint's own curves
  // are applied through the class's update method.
  follow_parent_dirty(jobj);
  KPL_AObjInterpretAnim(jobj->aobj, jobj, info_of(jobj)->update);
  fn_801B0040(jobj->robj);
  if (holds_dobj(jobj)) KPL_DObjAnimAll(jobj->u.dobj);
}

// The whole tree is stepped between the two animation-callback calls. KPL_JObjAnim makes neither
// of them, so stepping a single joint leaves out the end callbacks.
void KPL_JObjAnimAll(KPL_JObj* jobj) {
  if (jobj == nullptr) return;
  KPL_AObjInitEndCallBack();
  KPL_JObjAnim(jobj);
  if ((jobj->flags & JOBJ_INSTANCE) == 0) anim_tree(jobj->child, 1);
  KPL_AObjInvokeCallBacks();
}

// Receives each curve's value and writes it where the track number says. Tracks 1 to 10 change the
// joint's rotation, path position, translation or scale and mark the matrix at the end; the others
// act directly.
void KPL_JObjAnimCallback(void* obj, u32 track, KPL_ObjData* value) {
  auto* j = static_cast<KPL_JObj*>(obj);
  if (j == nullptr) return;
  bool dirty = false;
  const f32 v = value->fv;
  switch (track) {
    case 1:
    case 2:
    case 3:
      KPL_ASSERT_LINE(kJObjFile, __LINE__, (j->flags & JOBJ_USE_QUATERNION) == 0,
                      "!(jobj->flags & JOBJ_USE_QUATERNION)");
      (&j->rotate.x)[track - 1] = v;
      // The first joint of an IK chain also hands its x rotation to its hint, if it has one.
      if (track == 1 && (j->flags & JOBJ_EFFECTOR_MASK) == JOBJ_JOINT1) {
        if (KPL_RObj* hint = KPL_RObjGetByType(j->robj, REFTYPE_IKHINT, 0)) hint->u.ik_hint.rotate_x = v;
      }
      dirty = true;
      break;
    case 4: {
      // The position on the path is held between 0 and 1, and the clamped value is written back
      // for the caller: 1.2 becomes 1.
      value->fv = v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v;
      KPL_ASSERT_LINE(kJObjFile, __LINE__, j->aobj != nullptr, "jobj->aobj");
      KPL_JObj* jp = path_target(j);
      KPL_ASSERT_LINE(kJObjFile, __LINE__, jp != nullptr, "jp");
      KPL_ASSERT_LINE(kJObjFile, __LINE__, (jp->flags & JOBJ_SPLINE) && jp->u.spline != nullptr, "jp->u.spline");
      splArcLengthPoint(&j->translate, reinterpret_cast<const KPL_Spline*>(jp->u.spline), value->fv);
      dirty = true;
      break;
    }
    case 5:
    case 6:
    case 7:
      (&j->translate.x)[track - 5] = v;
      dirty = true;
      break;
    case 8:
    case 9:
    case 10:
      (&j->scale.x)[track - 8] = v;
      dirty = true;
      break;
    case 11:
      // Exactly 0.5 hides the joint. Track 11 concerns this joint alone, track 12 its subtree as
      // well.
      if (v > 0.5f) {
        j->flags &= ~JOBJ_HIDDEN;
      } else {
        j->flags |= JOBJ_HIDDEN;
      }
      break;
    case 12:
      if (v > 0.5f) {
        KPL_JObjClearFlagsAll(j, JOBJ_HIDDEN);
      } else {
        // Children are animated after their parent, so a child's own track 11 can still override
        // this in the same pass.
        KPL_JObjSetFlagsAll(j, JOBJ_HIDDEN);
      }
      break;
    case 40:
      if (s_dptcl_callback != nullptr) {
        const s32 i = kpl::f2i(v);
        // Two numbers packed into one value, the lower six bits and the 24 above them: 197 gives 5
        // and 3.
        s_dptcl_callback(0, i & 0x3F, (i >> 6) & 0xFFFFFF, j);
      }
      break;
    case 41:
      if (s_jsound_callback != nullptr) s_jsound_callback(kpl::f2i(v));
      break;
    case 42:
      if (s_ptcltgt_callback != nullptr) s_ptcltgt_callback(j, kpl::f2i(v));
      break;
    case 50:
    case 51:
    case 52: {
      const int c = int(track - 50);
      // Tracks 50 to 52 write the matrix columns and 53 the translation column. The joint is not
      // marked, since a recomputation from its scale, rotation and translation would overwrite
      // them.
      j->mtx[0][c] = value->p.x;
      j->mtx[1][c] = value->p.y;
      j->mtx[2][c] = value->p.z;
      break;
    }
    case 53:
      j->mtx[0][3] = value->p.x;
      j->mtx[1][3] = value->p.y;
      j->mtx[2][3] = value->p.z;
      break;
    case 54:
    case 55:
    case 56:
    case 57: {
      Mtx local;
      // The reverse direction: takes values back out of the matrix as it stands, so tracks 50 to
      // 53 must have run before. Track 54 sets all three, 55 the rotation, 56 the translation, 57
      // the scale. If the parent's matrix can't be taken out, the values stay as they were.
      if (j->parent != nullptr) {
        if (!fn_801A9DF0(j->parent->mtx, j->mtx, local)) break;
      } else {
        C_MTXCopy(j->mtx, local);
      }
      if (track == 54 || track == 56) KPL_MtxGetTranslate(local, &j->translate);
      if (track == 54 || track == 55) {
        Vec r;
        KPL_MtxGetRotation(local, &r);
        j->rotate.x = r.x;
        j->rotate.y = r.y;
        j->rotate.z = r.z;
      }
      if (track == 54 || track == 57) KPL_MtxGetScale(local, &j->scale);
      break;
    }
    default:
      if (track >= 20 && track <= 39) {
        // Tracks 20 to 29 are passed on as whole numbers, 30 to 39 unchanged.
        const f32 arg = track <= 29 ? f32(kpl::f2i(v)) : v;
        for (KPL_SList* n = s_user_callbacks; n != nullptr; n = n->next) {
          reinterpret_cast<KPL_JObjUserCallback>(n->data)(j, track, arg);
        }
      }
      break;
  }
  if (dirty) mark_dirty_unless_fixed(j);
}

// Handler of track 40; null turns it off.
void KPL_JObjSetPtclCallback(KPL_JObjPtclCallback callback) { s_dptcl_callback = callback; }
// Handler of track 42; null turns it off.
void KPL_JObjSetDPtclCallback(KPL_JObjTargetCallback callback) { s_ptcltgt_callback = callback; }

// Marks the joint and those descendants whose matrices depend on it. A child already out of date
// is skipped on the rule that its subtree was marked with it, so the dirty bit should be set
// through here when children must follow. A child with a user-defined matrix is passed through, as
// its own children still depend on it.
void fn_8019D620(KPL_JObj* jobj) {
  jobj->flags |= JOBJ_MTX_DIRTY;
  if (jobj->flags & JOBJ_INSTANCE) return;
  for (KPL_JObj* c = jobj->child; c != nullptr; c = c->next) {
    if ((c->flags & JOBJ_MTX_INDEP_PARENT) || out_of_date(c)) continue;
    fn_8019D620(c);
  }
}

}  // extern "C"

// The joint's matrix in date, for the library's readers of world matrices.
extern "C" void KPL_JObjSetupMatrix(KPL_JObj* jobj) {
  // Call before reading jobj->mtx. Nothing happens for null, for a matrix in date or for a
  // user-defined one.
  if (jobj != nullptr && out_of_date(jobj)) KPL_JObjSetupMatrixSub(jobj);
}
