// World objects: positions that cameras and lights use for their eye, interest and light
// points, optionally following a path track.
#include "kpl/archive.h"
#include "kpl/jobj.h"
#include "kpl/mtx.h"
#include "kpl_internal.h"

namespace {

constexpr const char* kWObjFile = "src/kpl/kpl_wobj";
constexpr u32 kWObjDescBytes = 20;

// Null means that wobj_class() hands out the built-in kplWObj record.
KPL_ClassInfo* s_default_wobj_class = nullptr;

KPL_ClassInfo* wobj_class() { return s_default_wobj_class != nullptr ? s_default_wobj_class : &kplWObj.parent; }

// An object made from a derived class carries that class's record here, so load and update called
// through it reach the derived versions.
KPL_WObjInfo* info_of(KPL_WObj* w) { return reinterpret_cast<KPL_WObjInfo*>(w->parent.parent.class_info); }

// The path joint is whatever the animation object points at, accepted only if its class descends
// from the joint class; with no animation or another kind of object the result is null.
KPL_JObj* target_joint(KPL_WObj* w) {
  if (w->aobj == nullptr || w->aobj->kpl_obj == nullptr) return nullptr;
  KPL_Class* c = &w->aobj->kpl_obj->parent;
  return kplIsDescendantOf(c->class_info, &kplJObj.parent) ? reinterpret_cast<KPL_JObj*>(c) : nullptr;
}

// While WOBJ_PATH_PENDING is set, pos is a point in the path joint's own space. This carries it
// through the joint's matrix in place and drops the flag, so a second call cannot transform it
// twice. Without a joint, pos stays as it is and the flag still goes.
void resolve_path(KPL_WObj* w) {
  if (w->flags & WOBJ_PATH_PENDING) {
    if (KPL_JObj* j = target_joint(w)) {
      KPL_JObjSetupMatrix(j);
      C_MTXMultVec(j->mtx, &w->pos, &w->pos);
    }
  }
  w->flags &= ~WOBJ_PATH_PENDING;
}

void wobj_release(KPL_Class* obj) {
  auto* w = reinterpret_cast<KPL_WObj*>(obj);
  fn_801AE50C(w->robj);
  // Cleared before KPL_WObjRemoveAnim, which passes w->robj on again and must not see the released
  // pointer.
  w->robj = nullptr;
  KPL_WObjRemoveAnim(w);
  kplObj.release(obj);
}

void wobj_amnesia(KPL_ClassInfo* info) {
  // Forgetting the default class makes wobj_class() fall back to kplWObj.
  if (info == s_default_wobj_class) s_default_wobj_class = nullptr;
  kplObj.amnesia(info);
}

// Reads big-endian floats at bytes 4, 8 and 12 as the position and the word at 16 as the reference
// description's address. It also serves objects already in use, so the old references are let go
// before new ones are stored.
s32 wobj_load(KPL_WObj* w, const KPL_WObjDesc* desc) {
  const u8* d = kpl::desc_ptr(desc, kWObjDescBytes, "world-object description");
  if (d == nullptr) return 0;
  const Vec pos{kpl::bef(d + 4), kpl::bef(d + 8), kpl::bef(d + 12)};
  KPL_WObjSetPosition(w, &pos);
  fn_801AE50C(w->robj);
  const auto* rdesc = reinterpret_cast<const KPL_RObjDesc*>(kpl::desc(kpl::be32(d + 16), 12, "reference description"));
  w->robj = KPL_RObjLoadDesc(rdesc);
  fn_801AEBE4(w->robj, rdesc);
  return 0;
}

void wobj_update(void* obj, u32 track, KPL_ObjData* value) {
  auto* w = static_cast<KPL_WObj*>(obj);
  if (w == nullptr) return;
  switch (track) {
    case 4: {
      // Path progress is clamped in the caller's value too: 1.25 becomes 1.0.
      value->fv = value->fv < 0.0f ? 0.0f : value->fv > 1.0f ? 1.0f : value->fv;
      KPL_ASSERT_LINE(kWObjFile, __LINE__, w->aobj != nullptr, "wobj->aobj");
      KPL_JObj* jp = target_joint(w);
      KPL_ASSERT_LINE(kWObjFile, __LINE__, jp != nullptr, "jp");
      KPL_ASSERT_LINE(kWObjFile, __LINE__, (jp->flags & JOBJ_SPLINE) && jp->u.spline != nullptr, "jp->u.spline");
      Vec p = w->pos;
      splArcLengthPoint(&p, reinterpret_cast<const KPL_Spline*>(jp->u.spline), value->fv);
      KPL_WObjSetPosition(w, &p);
      // Must follow KPL_WObjSetPosition, which clears this flag. The matrix is applied later, when
      // the position is read or a single coordinate is set.
      w->flags |= WOBJ_PATH_PENDING;
      break;
    }
    case 5:
    case 6:
    case 7:
      // A pending path point is resolved first; otherwise the coordinate written next would later
      // be put through the joint's matrix as well. Track 6 gives index 1, the y coordinate.
      resolve_path(w);
      (&w->pos.x)[track - 5] = value->fv;
      w->flags |= WOBJ_CHANGED;
      break;
    default: break;
  }
}

void wobj_info_init() {
  kplInitClassInfo(&kplWObj.parent, &kplObj, KPL_CLASS_LIBRARY_NAME, "kpl_wobj", sizeof(KPL_WObjInfo),
                   sizeof(KPL_WObj));
  // Both replacements end by calling kplObj's own version, so the base class's work is still done.
  kplWObj.parent.release = wobj_release;
  kplWObj.parent.amnesia = wobj_amnesia;
  kplWObj.load = wobj_load;
  kplWObj.update = wobj_update;
}

}  // namespace

namespace kpl {

const KPL_WObjDesc* wobj_desc(u32 address) {
  return reinterpret_cast<const KPL_WObjDesc*>(desc(address, 20, "world-object description"));
}

}  // namespace kpl

extern "C" {

// Only the initialiser is set statically; load and update stay null until wobj_info_init has run.
KPL_WObjInfo kplWObj = {{{wobj_info_init, 0, nullptr, nullptr, 0, 0, nullptr, nullptr, nullptr, 0, 0},
                         nullptr,
                         nullptr,
                         nullptr,
                         nullptr,
                         nullptr},
                        nullptr,
                        nullptr};

KPL_WObj* KPL_WObjAlloc(void) {
  auto* w = static_cast<KPL_WObj*>(kplNew(wobj_class()));
  KPL_ASSERT_LINE(kWObjFile, __LINE__, w != nullptr, "wobj");
  return w;
}

KPL_WObj* KPL_WObjLoadDesc(const KPL_WObjDesc* desc) {
  const u8* d = kpl::desc_ptr(desc, kWObjDescBytes, "world-object description");
  if (d == nullptr) return nullptr;
  // A class found by this search takes precedence over the default one.
  KPL_ClassInfo* info = kplSearchClassInfo(nullptr);
  auto* w = static_cast<KPL_WObj*>(kplNew(info != nullptr ? info : wobj_class()));
  KPL_ASSERT_LINE(kWObjFile, __LINE__, w != nullptr, "wobj");
  info_of(w)->load(w, desc);
  return w;
}

void KPL_WObjInit(KPL_WObj* wobj, const KPL_WObjDesc* desc) {
  if (wobj == nullptr || desc == nullptr) return;
  info_of(wobj)->load(wobj, desc);
}

// Not a pure read: a pending path point is resolved and stored back in the object first.
void KPL_WObjGetPosition(KPL_WObj* wobj, Vec* pos) {
  if (wobj == nullptr || pos == nullptr) return;
  resolve_path(wobj);
  *pos = wobj->pos;
}

// The given point is taken as final, so any pending path transform is cancelled.
void KPL_WObjSetPosition(KPL_WObj* wobj, const Vec* pos) {
  if (wobj == nullptr || pos == nullptr) return;
  wobj->pos = *pos;
  wobj->flags &= ~WOBJ_PATH_PENDING;
  wobj->flags |= WOBJ_CHANGED;
}

void KPL_WObjAddAnim(KPL_WObj* wobj, const KPL_WObjAnim* anim) {
  // Two big-endian addresses: the object's own animation, then the animation of its references. A
  // null description returns before the current animation is removed.
  const u8* a = kpl::desc_ptr(anim, 8, "world-object animation");
  if (wobj == nullptr || a == nullptr) return;
  KPL_AObjRemove(wobj->aobj);
  wobj->aobj =
      KPL_AObjLoadDesc(reinterpret_cast<const KPL_AObjDesc*>(kpl::desc(kpl::be32(a), 16, "animation description")));
  KPL_RObjAddAnimAll(wobj->robj,
                     reinterpret_cast<const KPL_RObjAnimJoint*>(kpl::desc(kpl::be32(a + 4), 8, "reference animation")));
}

void KPL_WObjReqAnim(KPL_WObj* wobj, f32 frame) {
  if (wobj == nullptr) return;
  KPL_AObjReqAnim(wobj->aobj, frame);
  KPL_RObjReqAnimAll(wobj->robj, frame);
}

void KPL_WObjInterpretAnim(KPL_WObj* wobj) {
  if (wobj == nullptr) return;
  // Track values come back through the class's update slot, with the world object as its target.
  KPL_AObjInterpretAnim(wobj->aobj, wobj, info_of(wobj)->update);
  fn_801B0040(wobj->robj);
}

void KPL_WObjRemoveAnim(KPL_WObj* wobj) {
  if (wobj == nullptr) return;
  KPL_AObjRemove(wobj->aobj);
  // From here target_joint() finds no joint, so a path point still pending keeps its untransformed
  // coordinates.
  wobj->aobj = nullptr;
  fn_801AFFE0(wobj->robj);
}

void KPL_WObjUnref(KPL_WObj* wobj) { KPL_ObjUnref(wobj); }

}  // extern "C"
