// The walk that applies one operation to every animation object of a tree (a model, a
// camera, a light list, ...): how the engine restarts, speeds up or ends all animations of
// a thing at once.
#include <stdarg.h>

#include "kpl/aobj.h"
#include "kpl/archive.h"
#include "kpl/cobj.h"
#include "kpl/dobj.h"
#include "kpl/jobj.h"
#include "kpl/lobj.h"
#include "kpl/mobj.h"
#include "kpl/robj.h"
#include "kpl/state.h"
#include "kpl/tobj.h"
#include "kpl_internal.h"
#include "pelorin/os_stubs.h"

namespace {

// Visits the animation objects reachable from one engine object and calls a function given by the
// caller on them. KPL_ForeachAnim reads the optional argument into a Walk, and the object's type
// picks the helper to start from. The helpers descend through the lists an object holds and hand
// each animation object to apply, which filters by kind and casts the function to the signature
// that the argument format names. List length and joint depth are both bounded, so a chain that
// loops back on itself still ends.
constexpr const char* kAObjFile = "src/kpl/aobj";

// One request, unchanged for the whole walk. At most one of f, v and u carries the caller's
// argument; the format says which, and the others stay zero.
struct Walk {
  u32 mask;
  void* func;
  s32 arg_type;
  f32 f;
  void* v;
  u32 u;
};

void apply(const Walk& w, u32 kind_mask, KPL_AObj* a, void* owner, KPL_Type type) {
  // The mask silences a kind but does not prune the walk: with only TOBJ_MASK set, joints, display
  // objects and materials are still passed through to reach their textures.
  if (a == nullptr || (w.mask & kind_mask) == 0) return;
  const u32 t = u32(type);
  // func has lost its type, so the caller must name the format that fits its real parameters;
  // nothing here can check it.
  switch (w.arg_type) {
    case AOBJ_ARG_A:
    case AOBJ_ARG_AO:
    case AOBJ_ARG_AOT: reinterpret_cast<void (*)(KPL_AObj*, void*, u32)>(w.func)(a, owner, t); break;
    case AOBJ_ARG_AF: reinterpret_cast<void (*)(KPL_AObj*, f32)>(w.func)(a, w.f); break;
    case AOBJ_ARG_AV: reinterpret_cast<void (*)(KPL_AObj*, void*, u32)>(w.func)(a, w.v, t); break;
    case AOBJ_ARG_AU: reinterpret_cast<void (*)(KPL_AObj*, u32, u32)>(w.func)(a, w.u, t); break;
    case AOBJ_ARG_AOF: reinterpret_cast<void (*)(KPL_AObj*, void*, f32)>(w.func)(a, owner, w.f); break;
    case AOBJ_ARG_AOV: reinterpret_cast<void (*)(KPL_AObj*, void*, void*)>(w.func)(a, owner, w.v); break;
    case AOBJ_ARG_AOU: reinterpret_cast<void (*)(KPL_AObj*, void*, u32)>(w.func)(a, owner, w.u); break;
    case AOBJ_ARG_AOTF: reinterpret_cast<void (*)(KPL_AObj*, void*, u32, f32)>(w.func)(a, owner, t, w.f); break;
    case AOBJ_ARG_AOTV: reinterpret_cast<void (*)(KPL_AObj*, void*, u32, void*)>(w.func)(a, owner, t, w.v); break;
    // Serves AOBJ_ARG_AOTU. KPL_ForeachAnim has refused values outside the range of formats before
    // the walk starts.
    default: reinterpret_cast<void (*)(KPL_AObj*, void*, u32, u32)>(w.func)(a, owner, t, w.u); break;
  }
}

void robj_list(const Walk& w, KPL_RObj* r) {
  // n only bounds the walk, which ends after kpl::kMaxChain nodes even if more follow.
  for (u32 n = 0; r != nullptr && n < kpl::kMaxChain; r = r->next, ++n) apply(w, ROBJ_MASK, r->aobj, r, ROBJ_TYPE);
}

void wobj(const Walk& w, KPL_WObj* o) {
  if (o == nullptr) return;
  apply(w, WOBJ_MASK, o->aobj, o, WOBJ_TYPE);
  robj_list(w, o->robj);
}

void tobj_list(const Walk& w, KPL_TObj* t) {
  for (u32 n = 0; t != nullptr && n < kpl::kMaxChain; t = t->next, ++n) apply(w, TOBJ_MASK, t->aobj, t, TOBJ_TYPE);
}

void mobj(const Walk& w, KPL_MObj* m) {
  if (m == nullptr) return;
  apply(w, MOBJ_MASK, m->aobj, m, MOBJ_TYPE);
  tobj_list(w, m->tobj);
}

void pobj_list(const Walk& w, KPL_PObj* p) {
  for (u32 n = 0; p != nullptr && n < kpl::kMaxChain; p = p->next, ++n) apply(w, POBJ_MASK, p->aobj, p, POBJ_TYPE);
}

void dobj_list(const Walk& w, KPL_DObj* d) {
  for (u32 n = 0; d != nullptr && n < kpl::kMaxChain; d = d->next, ++n) {
    apply(w, DOBJ_MASK, d->aobj, d, DOBJ_TYPE);
    mobj(w, d->mobj);
    pobj_list(w, d->pobj);
  }
}

void jobj(const Walk& w, KPL_JObj* j, u32 depth) {
  if (j == nullptr || depth >= kpl::kMaxDepth) return;
  apply(w, JOBJ_MASK, j->aobj, j, JOBJ_TYPE);
  // u.dobj is a display object list only when neither flag is set, so it must not be followed
  // otherwise.
  if ((j->flags & (JOBJ_PTCL | JOBJ_SPLINE)) == 0) dobj_list(w, j->u.dobj);
  robj_list(w, j->robj);
  // The joints below an instance are not walked from here, but the instance's own animation,
  // display objects and robj list have been handled by this point.
  if (j->flags & JOBJ_INSTANCE) return;
  u32 n = 0;
  // Siblings are covered by the loop and only levels by recursion, so a joint with 50 children
  // uses one step of depth, not 50.
  for (KPL_JObj* c = j->child; c != nullptr && n < kpl::kMaxChain; c = c->next, ++n) jobj(w, c, depth + 1);
}

[[noreturn]] void stop(int line, const char* message) {
  OSReport("%s", message);
  KPL_Panic(kAObjFile, line, message);
}

}  // namespace

extern "C" void KPL_ForeachAnim(void* obj, KPL_Type type, u32 mask, void* func, s32 arg_type, ...) {
  // Checked before the variable argument is touched, since the format decides which type to read.
  if (arg_type < AOBJ_ARG_A || arg_type > AOBJ_ARG_AOTU) stop(__LINE__, "unexpected argument format.\n");
  // Filled by position, so the order of the fields in Walk matters here.
  Walk w{mask, func, arg_type, 0.0f, nullptr, 0};
  va_list args;
  va_start(args, arg_type);
  switch (arg_type) {
    case AOBJ_ARG_AF:
    case AOBJ_ARG_AOF:
    // A float passed through an ellipsis arrives as a double and has to be read as one.
    case AOBJ_ARG_AOTF: w.f = static_cast<f32>(va_arg(args, double)); break;
    case AOBJ_ARG_AV:
    case AOBJ_ARG_AOV:
    case AOBJ_ARG_AOTV: w.v = va_arg(args, void*); break;
    case AOBJ_ARG_AU:
    case AOBJ_ARG_AOU:
    case AOBJ_ARG_AOTU: w.u = va_arg(args, u32); break;
    default: break;
  }
  va_end(args);
  // A null object is allowed and visits nothing, though a bad format stops the program even then.
  if (obj == nullptr) return;
  switch (type) {
    case COBJ_TYPE: {
      auto* c = static_cast<KPL_CObj*>(obj);
      apply(w, COBJ_MASK, c->aobj, c, COBJ_TYPE);
      wobj(w, c->eyepos);
      wobj(w, c->interest);
      break;
    }
    case DOBJ_TYPE: dobj_list(w, static_cast<KPL_DObj*>(obj)); break;
    case FOG_TYPE: {
      auto* f = static_cast<KPL_Fog*>(obj);
      apply(w, FOG_MASK, f->aobj, f, FOG_TYPE);
      break;
    }
    // A joint covers itself and what is below it, not its own siblings. The display object, light,
    // pobj, robj and texture cases do go on to the objects that follow in the list.
    case JOBJ_TYPE: jobj(w, static_cast<KPL_JObj*>(obj), 0); break;
    case LOBJ_TYPE: {
      u32 n = 0;
      for (auto* l = static_cast<KPL_LObj*>(obj); l != nullptr && n < kpl::kMaxChain; l = l->next, ++n) {
        apply(w, LOBJ_MASK, l->aobj, l, LOBJ_TYPE);
        wobj(w, l->position);
        wobj(w, l->interest);
      }
      break;
    }
    case MOBJ_TYPE: mobj(w, static_cast<KPL_MObj*>(obj)); break;
    case POBJ_TYPE: pobj_list(w, static_cast<KPL_PObj*>(obj)); break;
    case ROBJ_TYPE: robj_list(w, static_cast<KPL_RObj*>(obj)); break;
    case TOBJ_TYPE: tobj_list(w, static_cast<KPL_TObj*>(obj)); break;
    case WOBJ_TYPE: wobj(w, static_cast<KPL_WObj*>(obj)); break;
    default: stop(__LINE__, "unexpected type of object.\n");
  }
}
