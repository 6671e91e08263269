// Animation objects: frame, rate, looping and stopping over a list of curves, and the
// end-of-animation callbacks of a tree.
#include <math.h>
#include <string.h>

#include "kpl/aobj.h"
#include "kpl/jobj.h"
#include "kpl_internal.h"

namespace {

// Keeps the playback clock of an animation object and drives its curves from it. A new object
// starts stopped; KPL_AObjReqAnim gives it a frame and releases it, after which
// KPL_AObjInterpretAnim moves the frame, wraps or stops at the end frame and tells the curves how
// far to advance. Interpretation also counts objects as running or stopped in two file-wide
// counters. For the end callbacks to work, KPL_AObjInitEndCallBack must zero the counters before a
// pass of interpretation and KPL_AObjInvokeCallBacks must read them after it.
constexpr const char* kAObjFile = "src/kpl/aobj";
// The only flag bits that descriptions and callers can change; the stopped, first-play and rewound
// bits belong to the playback code.
constexpr u32 kSettable = AOBJ_LOOP | AOBJ_NO_UPDATE;

KPL_ObjAllocData s_aobj_alloc;
// Both counters sort interpreted objects by the state they were left in. An object already stopped
// on entry returns early and counts in neither.
s32 s_nb_activeanim = 0;
s32 s_nb_deadanim = 0;
KPL_SList* s_endcallback_list = nullptr;

}  // namespace

extern "C" {

void KPL_AObjInitAllocData(void) { KPL_ObjAllocInit(&s_aobj_alloc, sizeof(KPL_AObj), 4); }
KPL_ObjAllocData* KPL_AObjGetAllocData(void) { return &s_aobj_alloc; }

KPL_AObj* KPL_AObjAlloc(void) {
  auto* a = static_cast<KPL_AObj*>(KPL_ObjAlloc(&s_aobj_alloc));
  KPL_ASSERT_LINE(kAObjFile, 489, a != nullptr, "new");
  memset(a, 0, sizeof *a);
  a->flags = AOBJ_STOPPED;
  a->framerate = 1.0f;
  return a;
}

KPL_AObj* KPL_AObjLoadDesc(const KPL_AObjDesc* desc) {
  const u8* d = kpl::desc_ptr(desc, 16, "animation description");
  if (d == nullptr) return nullptr;
  KPL_AObj* a = KPL_AObjAlloc();
  // ORed in, so the stopped bit set by KPL_AObjAlloc survives loading.
  a->flags |= kpl::be32(d) & kSettable;
  a->rewind_frame = 0.0f;
  a->end_frame = kpl::bef(d + 4);
  KPL_AObjSetFObj(
      a, KPL_FObjLoadDesc(reinterpret_cast<const KPL_FObjDesc*>(kpl::desc(kpl::be32(d + 8), 20, "curve description"))));
  // This word serves twice: it is looked up as an id first, and if nothing is registered under it,
  // it is taken as the address of a joint description to load.
  const u32 id = kpl::be32(d + 12);
  if (id != 0) {
    BOOL found = FALSE;
    void* obj = KPL_IDGetDataFromTable(nullptr, id, &found);
    KPL_Obj* target;
    if (found && obj != nullptr) {
      // Pairs with the KPL_JObjUnref in KPL_AObjRemove.
      KPL_ObjRef(obj);
      target = static_cast<KPL_Obj*>(obj);
    } else {
      target = reinterpret_cast<KPL_Obj*>(
          KPL_JObjLoadJoint(reinterpret_cast<const KPL_Joint*>(kpl::desc(id, 64, "animation target"))));
    }
    if (a->kpl_obj != nullptr) KPL_JObjUnref(reinterpret_cast<KPL_JObj*>(a->kpl_obj));
    a->kpl_obj = target;
  }
  return a;
}

void KPL_AObjSetFObj(KPL_AObj* aobj, KPL_FObj* fobj) {
  if (aobj == nullptr) return;
  // The object owns its curves. fobj must not be the chain already held, since that one is removed
  // before the new pointer is stored.
  KPL_FObjRemoveAll(aobj->fobj);
  aobj->fobj = fobj;
}

void KPL_AObjRemove(KPL_AObj* aobj) {
  if (aobj == nullptr) return;
  KPL_FObjRemoveAll(aobj->fobj);
  aobj->fobj = nullptr;
  KPL_JObjUnref(reinterpret_cast<KPL_JObj*>(aobj->kpl_obj));
  aobj->kpl_obj = nullptr;
  KPL_AObjFree(aobj);
}

void KPL_AObjFree(KPL_AObj* aobj) { KPL_ObjFree(&s_aobj_alloc, aobj); }

u32 KPL_AObjGetFlags(const KPL_AObj* aobj) { return aobj != nullptr ? aobj->flags : 0; }

void KPL_AObjSetFlags(KPL_AObj* aobj, u32 flags) {
  if (aobj != nullptr) aobj->flags |= flags & kSettable;
}

void KPL_AObjClearFlags(KPL_AObj* aobj, u32 flags) {
  if (aobj != nullptr) aobj->flags &= ~(flags & kSettable);
}

void KPL_AObjSetRate(KPL_AObj* aobj, f32 rate) {
  if (aobj != nullptr) aobj->framerate = rate;
}

void KPL_AObjSetRewindFrame(KPL_AObj* aobj, f32 frame) {
  if (aobj != nullptr) aobj->rewind_frame = frame;
}

void KPL_AObjSetEndFrame(KPL_AObj* aobj, f32 frame) {
  if (aobj != nullptr) aobj->end_frame = frame;
}

void KPL_AObjReqAnim(KPL_AObj* aobj, f32 frame) {
  if (aobj == nullptr) return;
  aobj->curr_frame = frame;
  aobj->flags &= ~AOBJ_STOPPED;
  // Makes the next interpretation use rate 0, so the requested frame itself is evaluated before
  // time moves on.
  aobj->flags |= AOBJ_FIRST_PLAY;
  KPL_FObjReqAnimAll(aobj->fobj, frame);
}

void KPL_AObjSetCurrentFrame(KPL_AObj* aobj, f32 frame) {
  // Unlike KPL_AObjReqAnim, this cannot restart a stopped object.
  if (aobj == nullptr || (aobj->flags & AOBJ_STOPPED)) return;
  KPL_AObjReqAnim(aobj, frame);
}

void KPL_AObjStopAnim(KPL_AObj* aobj, void* obj, KPL_ObjUpdateFunc func) {
  if (aobj == nullptr) return;
  KPL_FObjStopAnimAll(aobj->fobj, obj, func, aobj->framerate);
  aobj->flags |= AOBJ_STOPPED;
}

void KPL_AObjInterpretAnim(KPL_AObj* aobj, void* obj, KPL_ObjUpdateFunc func) {
  if (aobj == nullptr || (aobj->flags & AOBJ_STOPPED)) return;
  f32 rate;
  if (aobj->flags & AOBJ_FIRST_PLAY) {
    aobj->flags &= ~AOBJ_FIRST_PLAY;
    rate = 0.0f;
  } else {
    rate = aobj->framerate;
    aobj->curr_frame = aobj->curr_frame + rate;
  }
  if ((aobj->flags & AOBJ_LOOP) && aobj->end_frame <= aobj->curr_frame) {
    if (aobj->end_frame > aobj->rewind_frame) {
      // The curves are ended at the old position first, then requested again at the wrapped frame.
      KPL_FObjStopAnimAll(aobj->fobj, obj, func, rate);
      // The overshoot is kept: with rewind 10, end 30 and a frame of 35, fmodf(25, 20) is 5 and
      // play goes on from 15.
      aobj->curr_frame =
          aobj->rewind_frame + fmodf(aobj->curr_frame - aobj->rewind_frame, aobj->end_frame - aobj->rewind_frame);
      KPL_FObjReqAnimAll(aobj->fobj, aobj->curr_frame);
    } else {
      // An empty or reversed range has nothing to wrap into, and a length of 0 would make fmodf
      // return NaN, so the frame is held at the end.
      aobj->curr_frame = aobj->end_frame;
    }
    aobj->flags |= AOBJ_REWINDED;
    rate = 0.0f;
  } else {
    aobj->flags &= ~AOBJ_REWINDED;
  }
  KPL_FObjInterpretAnimAll(aobj->fobj, obj, (aobj->flags & AOBJ_NO_UPDATE) ? nullptr : func, rate);
  // Comes after the curves have run, so the frame that reaches the end is still applied before the
  // object stops and is counted as dead.
  if ((aobj->flags & AOBJ_LOOP) == 0 && aobj->curr_frame >= aobj->end_frame) KPL_AObjStopAnim(aobj, obj, func);
  if (aobj->flags & AOBJ_STOPPED) {
    s_nb_deadanim += 1;
  } else {
    s_nb_activeanim += 1;
  }
}

void KPL_AObjInitEndCallBack(void) {
  s_nb_activeanim = 0;
  s_nb_deadanim = 0;
}

void KPL_AObjInvokeCallBacks(void) {
  // Fires only when at least one object ended in the counted pass and none is still running. If
  // nothing was interpreted, both counters are 0 and no callback runs.
  if (s_nb_deadanim == 0 || s_nb_activeanim != 0) return;
  for (KPL_SList* n = s_endcallback_list; n != nullptr; n = n->next) {
    reinterpret_cast<void (*)(void)>(n->data)();
  }
}

void KPL_AObjAddEndCallBack(void (*callback)(void)) {
  // Prepending means that the callback added last runs first. The list is not used up by a call,
  // so the callbacks run again whenever the counters allow it.
  s_endcallback_list = KPL_SListPrepend(s_endcallback_list, reinterpret_cast<void*>(callback));
}

void _KPL_AObjForgetMemory(void) { s_endcallback_list = nullptr; }

}  // extern "C"
