// Reference objects: loading, resolving the joints they name, their animations, and the
// fixed order in which constraints, limits and expressions act on a joint.
#include <math.h>
#include <stdio.h>
#include <string.h>

#include "kpl/jobj.h"
#include "kpl/mtx.h"
#include "kpl/robj.h"
#include "kpl/util.h"
#include "kpl_internal.h"
#include "pelorin/os_stubs.h"

namespace {

constexpr const char* kRObjFile = "src/kpl/robj";
// A constraint read before its joint is set fails in the joint header's own check.
constexpr const char* kJObjHeader = "include/syspelorin/baselib/jobj";
constexpr f32 kDegToRad = 0.017453292f;
constexpr f32 kRadToDeg = 57.29578f;
constexpr u32 kDefaultArgBuffer = 100;
constexpr u32 kRObjDescBytes = 12;

KPL_ObjAllocData s_robj_alloc;
KPL_ObjAllocData s_rvalue_alloc;
// One buffer shared by all expressions; each evaluation overwrites it from the start.
f32* s_arg_buf = nullptr;
u32 s_arg_buf_size = 0;

// The flags word holds the kind, the subtype and ROBJ_ACTIVE together, so changes to it must mask
// only their own bits.
u32 kind_of(const KPL_RObj* r) { return r->flags & ROBJ_TYPE_MASK; }
u32 subtype_of(const KPL_RObj* r) { return r->flags & ROBJ_SUBTYPE_MASK; }

KPL_JObj* joint_by_id(u32 id) { return static_cast<KPL_JObj*>(KPL_IDGetDataFromTable(nullptr, id, nullptr)); }

// Callback for KPL_AObjInterpretAnim. Track 1 acts as a switch: a value of 0.5 or more activates
// the object, a lower one deactivates it, and other tracks are ignored.
void robj_update(void* obj, u32 track, KPL_ObjData* value) {
  auto* r = static_cast<KPL_RObj*>(obj);
  if (r == nullptr || track != 1) return;
  if (value->fv >= 0.5f) {
    r->flags |= ROBJ_ACTIVE;
  } else {
    r->flags &= ~ROBJ_ACTIVE;
  }
}

// Builds one object from a 12-byte big-endian record: next at 0, flags at 4, and at 8 a word whose
// meaning depends on the kind. Joint references are not resolved here.
KPL_RObj* load_one(const u8* d) {
  KPL_RObj* r = KPL_RObjAlloc();
  r->flags = kpl::be32(d + 4);
  const u32 u = kpl::be32(d + 8);
  switch (kind_of(r)) {
    case REFTYPE_EXP:
      // Never a function pointer from the disc: only code makes native expressions.
      OSReport("[kpl] an expression of a description names a native function; it is loaded as dummy_func\n");
      r->u.exp.expr.func = dummy_func;
      r->u.exp.rvalue = nullptr;
      // Marks the argument count as not yet known; update_expression counts on first use.
      r->u.exp.nb_args = 0xFFFFFFFFu;
      r->u.exp.is_bytecode = 0;
      break;
    // The joint stays null from KPL_RObjAlloc until KPL_RObjResolveRefs looks up its id.
    case REFTYPE_JOBJ: break;
    case REFTYPE_LIMIT: {
      f32 limit = kpl::bits_float(u);
      // Subtypes 1 to 6 limit rotations, given in degrees but compared with radians in
      // apply_limit: 90 becomes about 1.5708. Translation limits are kept as they are.
      if (subtype_of(r) >= 1 && subtype_of(r) <= 6) limit = limit * kDegToRad;
      r->u.limit = limit;
      break;
    }
    case REFTYPE_BYTECODE: {
      const u8* bc = kpl::desc(u, 8, "byte-code expression");
      r->u.exp.expr.bytecode = bc != nullptr ? kpl::desc(kpl::be32(bc), 1, "byte code") : nullptr;
      r->u.exp.rvalue = bc != nullptr ? loadRvalue(reinterpret_cast<const KPL_RvalueList*>(
                                            kpl::desc(kpl::be32(bc + 4), 8, "expression arguments")))
                                      : nullptr;
      r->u.exp.nb_args = 0xFFFFFFFFu;
      r->u.exp.is_bytecode = 1;
      // Clearing the kind turns the object into a REFTYPE_EXP, so the rest of the code handles one
      // expression kind and is_bytecode tells the two apart. KPL_RObjResolveRefs must therefore
      // look at the description for the original kind.
      r->flags &= ~ROBJ_TYPE_MASK;
      break;
    }
    case REFTYPE_IKHINT: {
      const u8* h = kpl::desc(u, 8, "inverse-kinematics hint");
      r->u.ik_hint.bone_length = h != nullptr ? kpl::bef(h) : 0.0f;
      r->u.ik_hint.rotate_x = h != nullptr ? kpl::bef(h + 4) : 0.0f;
      break;
    }
    default: OSReport("unexpected type of robj.\n"); KPL_Panic(kRObjFile, __LINE__, "unexpected type of robj.\n");
  }
  return r;
}

// Appends the values of one argument joint to the buffer, by its mask from bit 0 up.
u32 put_values(const KPL_Rvalue* rv, f32* buf, u32 at) {
  KPL_JObj* j = rv->jobj;
  Vec world_rot{0.0f, 0.0f, 0.0f};
  Vec world_scale{0.0f, 0.0f, 0.0f};
  if (j != nullptr) {
    // Brings the joint's matrix up to date before world values are read from it. The rotation and
    // scale are extracted only when the mask asks for one of their components.
    KPL_JObjSetupMatrix(j);
    if (rv->flags & 0x70000u) KPL_MtxGetRotation(j->mtx, &world_rot);
    if (rv->flags & 0x3800000u) KPL_MtxGetScale(j->mtx, &world_scale);
  }
  for (u32 bit = 0; bit < 32; ++bit) {
    if ((rv->flags & (1u << bit)) == 0) continue;
    f32 v;
    // An argument without a joint yields zeros for its bits, so the values after it keep their
    // places.
    if (j == nullptr) {
      v = 0.0f;
    } else {
      // Rotations are handed over in degrees, as expressions work in degrees. Mask 0x11 appends
      // rotate.x in degrees, then translate.x.
      switch (1u << bit) {
        case 0x1: v = j->rotate.x * kRadToDeg; break;
        case 0x2: v = j->rotate.y * kRadToDeg; break;
        case 0x4: v = j->rotate.z * kRadToDeg; break;
        case 0x10: v = j->translate.x; break;
        case 0x20: v = j->translate.y; break;
        case 0x40: v = j->translate.z; break;
        case 0x80: v = j->scale.x; break;
        case 0x100: v = j->scale.y; break;
        case 0x200: v = j->scale.z; break;
        case 0x10000: v = world_rot.x * kRadToDeg; break;
        case 0x20000: v = world_rot.y * kRadToDeg; break;
        case 0x40000: v = world_rot.z * kRadToDeg; break;
        case 0x100000: v = j->mtx[0][3]; break;
        case 0x200000: v = j->mtx[1][3]; break;
        case 0x400000: v = j->mtx[2][3]; break;
        case 0x800000: v = world_scale.x; break;
        case 0x1000000: v = world_scale.y; break;
        case 0x2000000: v = world_scale.z; break;
        default: continue;
      }
    }
    buf[at++] = v;
  }
  // The next free index, which the caller passes on for the following argument.
  return at;
}

// Gathers the arguments of all rvalues into the shared buffer, evaluates byte code or a native
// function, and sends the result to f on the track named by the subtype.
void update_expression(KPL_RObj* r, KPL_JObj* jobj, KPL_ObjUpdateFunc f) {
  KPL_Exp& e = r->u.exp;
  // Counted once and then kept, so a later change to the rvalue list or its masks needs nb_args
  // set back to 0xFFFFFFFF.
  if (e.nb_args == 0xFFFFFFFFu) {
    u32 n = 0;
    for (const KPL_Rvalue* rv = e.rvalue; rv != nullptr; rv = rv->next) n += KPL_GetNbBits(rv->flags);
    e.nb_args = n;
  }
  // The default buffer is allocated at the first expression unless KPL_RObjSetArgBuffer has
  // supplied one.
  if (s_arg_buf == nullptr) {
    s_arg_buf = static_cast<f32*>(KPL_MemAlloc(kDefaultArgBuffer * sizeof(f32)));
    s_arg_buf_size = s_arg_buf != nullptr ? kDefaultArgBuffer : 0;
  }
  // Must come before the buffer is filled, because put_values writes without checking the size.
  if (e.nb_args > s_arg_buf_size) {
    char text[160];
    snprintf(text, sizeof text,
             "Number of argment of expression exceeds the argument buffer\nsize. (requested num of arg %d, allocated "
             "%d)\n",
             int(e.nb_args), int(s_arg_buf_size));
    OSReport("%s", text);
    KPL_Panic(kRObjFile, __LINE__, text);
  }
  u32 at = 0;
  for (const KPL_Rvalue* rv = e.rvalue; rv != nullptr; rv = rv->next) at = put_values(rv, s_arg_buf, at);
  f32 result = e.is_bytecode ? KPL_ByteCodeEval(e.expr.bytecode, s_arg_buf, s32(e.nb_args))
                             : (e.expr.func != nullptr ? e.expr.func(s_arg_buf) : 0.0f);
  const u32 track = subtype_of(r);
  // Tracks 1 to 3 are rotations, so the result goes back from degrees to radians.
  if (track >= 1 && track <= 3) result = result * kDegToRad;
  KPL_ObjData data;
  data.fv = result;
  f(jobj, track, &data);
}

// Clamps one channel of the joint and returns true only if it changed, which tells the caller to
// rebuild the matrix.
bool apply_limit(KPL_JObj* j, const KPL_RObj* r) {
  const u32 sub = subtype_of(r);
  if (sub < 1 || sub > 12) return false;
  f32* values[6] = {&j->rotate.x, &j->rotate.y, &j->rotate.z, &j->translate.x, &j->translate.y, &j->translate.z};
  // Subtypes come in pairs per channel, the odd one a minimum and the even one a maximum: 4 gives
  // index 1, the maximum of rotate.y; 11 gives index 5, the minimum of translate.z.
  f32* v = values[(sub - 1) / 2];
  const bool minimum = (sub & 1u) != 0;
  if (minimum ? *v < r->u.limit : *v > r->u.limit) {
    *v = r->u.limit;
    return true;
  }
  return false;
}

}  // namespace

extern "C" {

f32 dummy_func(f32*) { return 0.0f; }

// Both pools must be set up before the first KPL_RObjAlloc or KPL_RvalueAlloc.
void KPL_RObjInitAllocData(void) {
  KPL_ObjAllocInit(&s_robj_alloc, sizeof(KPL_RObj), 4);
  KPL_ObjAllocInit(&s_rvalue_alloc, sizeof(KPL_Rvalue), 4);
}
KPL_ObjAllocData* KPL_RObjGetAllocData(void) { return &s_robj_alloc; }
KPL_ObjAllocData* KPL_RvalueObjGetAllocData(void) { return &s_rvalue_alloc; }

KPL_RObj* KPL_RObjAlloc(void) {
  auto* r = static_cast<KPL_RObj*>(KPL_ObjAlloc(&s_robj_alloc));
  KPL_ASSERT_LINE(kRObjFile, __LINE__, r != nullptr, "new");
  // Callers rely on the zeroing: next and aobj start null, which ends the list and means no
  // animation.
  memset(r, 0, sizeof *r);
  return r;
}

void KPL_RObjFree(KPL_RObj* robj) { KPL_ObjFree(&s_robj_alloc, robj); }

KPL_Rvalue* KPL_RvalueAlloc(void) {
  auto* rv = static_cast<KPL_Rvalue*>(KPL_ObjAlloc(&s_rvalue_alloc));
  KPL_ASSERT_LINE(kRObjFile, __LINE__, rv != nullptr, "rvalue");
  memset(rv, 0, sizeof *rv);
  return rv;
}

// Appends through a tail pointer so the list keeps the description's order; fn_801AEBE4 and
// KPL_RObjAddAnimAll later match objects to records by position. The chain limit stops a
// description that loops back on itself, and what was loaded so far is returned.
KPL_RObj* KPL_RObjLoadDesc(const KPL_RObjDesc* desc) {
  KPL_RObj* head = nullptr;
  KPL_RObj** tail = &head;
  const u8* d = kpl::desc_ptr(desc, kRObjDescBytes, "reference description");
  for (u32 n = 0; d != nullptr; ++n) {
    if (n == kpl::kMaxChain) {
      kpl::fault("reference chain");
      break;
    }
    KPL_RObj* r = load_one(d);
    *tail = r;
    tail = &r->next;
    d = kpl::desc(kpl::be32(d), kRObjDescBytes, "reference description");
  }
  return head;
}

// The arguments are an array, not a chain: 8-byte entries of mask and joint id, ended by an id of
// 0. Only the mask is stored here; the joint is set by KPL_RvalueResolveRefs.
KPL_Rvalue* loadRvalue(const KPL_RvalueList* list) {
  KPL_Rvalue* head = nullptr;
  KPL_Rvalue** tail = &head;
  const u8* e = kpl::desc_ptr(list, 8, "expression arguments");
  for (u32 n = 0; e != nullptr && kpl::be32(e + 4) != 0; ++n) {
    if (n == kpl::kMaxChain) {
      kpl::fault("expression arguments");
      break;
    }
    KPL_Rvalue* rv = KPL_RvalueAlloc();
    rv->flags = kpl::be32(e);
    *tail = rv;
    tail = &rv->next;
    e = kpl::desc_ptr(e + 8, 8, "expression arguments");
  }
  return head;
}

void KPL_RvalueResolveRefs(KPL_Rvalue* rvalue, const KPL_RvalueList* desc) {
  const u8* e = kpl::desc_ptr(desc, 8, "expression arguments");
  if (rvalue == nullptr || e == nullptr) return;
  // The rvalue holds a counted reference, so the one on its previous joint is given up before the
  // pointer is replaced.
  KPL_JObjUnrefThis(rvalue->jobj);
  rvalue->jobj = joint_by_id(kpl::be32(e + 4));
  KPL_ASSERT_LINE(kRObjFile, __LINE__, rvalue->jobj != nullptr, "rvalue->jobj");
  KPL_JObjRefThis(rvalue->jobj);
}

// Walks list and array in step. No test for the ending zero id is needed while the list has one
// node per entry, as loadRvalue builds it.
void KPL_RvalueResolveRefsAll(KPL_Rvalue* rvalue, const KPL_RvalueList* desc) {
  const u8* e = kpl::desc_ptr(desc, 8, "expression arguments");
  for (; rvalue != nullptr && e != nullptr; rvalue = rvalue->next) {
    KPL_RvalueResolveRefs(rvalue, reinterpret_cast<const KPL_RvalueList*>(e));
    e = kpl::desc_ptr(e + 8, 8, "expression arguments");
  }
}

// Runs after the joints have been loaded and entered under their ids, since an id that finds no
// joint fails the assertion. Limits and inverse-kinematics hints hold no references and are left
// alone.
void KPL_RObjResolveRefs(KPL_RObj* robj, const KPL_RObjDesc* desc) {
  const u8* d = kpl::desc_ptr(desc, kRObjDescBytes, "reference description");
  if (robj == nullptr || d == nullptr) return;
  const u32 desc_kind = kpl::be32(d + 4) & ROBJ_TYPE_MASK;
  if (kind_of(robj) == REFTYPE_EXP) {
    if (desc_kind != REFTYPE_BYTECODE) return;  // a description's native expression has no arguments
    const u8* bc = kpl::desc(kpl::be32(d + 8), 8, "byte-code expression");
    if (bc == nullptr) return;
    KPL_RvalueResolveRefsAll(robj->u.exp.rvalue, reinterpret_cast<const KPL_RvalueList*>(
                                                     kpl::desc(kpl::be32(bc + 4), 8, "expression arguments")));
  } else if (kind_of(robj) == REFTYPE_JOBJ) {
    KPL_JObjUnrefThis(robj->u.jobj);
    robj->u.jobj = joint_by_id(kpl::be32(d + 8));
    KPL_ASSERT_LINE(kRObjFile, __LINE__, robj->u.jobj != nullptr, "robj->u.jobj");
    KPL_JObjRefThis(robj->u.jobj);
  }
}

// Pairs the nth object with the nth record, so the list must still be in the order it was loaded
// in.
void fn_801AEBE4(KPL_RObj* list, const KPL_RObjDesc* desc) {
  const u8* d = kpl::desc_ptr(desc, kRObjDescBytes, "reference description");
  for (KPL_RObj* r = list; r != nullptr && d != nullptr; r = r->next) {
    KPL_RObjResolveRefs(r, reinterpret_cast<const KPL_RObjDesc*>(d));
    d = kpl::desc(kpl::be32(d), kRObjDescBytes, "reference description");
  }
}

// Gives up the joint reference before the node returns to its pool. It does not unlink the node
// from a list.
void KPL_RvalueRemove(KPL_Rvalue* rvalue) {
  if (rvalue == nullptr) return;
  KPL_JObjUnrefThis(rvalue->jobj);
  KPL_ObjFree(&s_rvalue_alloc, rvalue);
}

void KPL_RvalueRemoveAll(KPL_Rvalue* rvalue) {
  while (rvalue != nullptr) {
    KPL_Rvalue* next = rvalue->next;
    KPL_RvalueRemove(rvalue);
    rvalue = next;
  }
}

// What u holds depends on the kind, so the kind decides which references are released. This must
// happen before the object goes back to its pool. The caller has to unlink it from its list.
void KPL_RObjRemove(KPL_RObj* robj) {
  if (robj == nullptr) return;
  if (kind_of(robj) == REFTYPE_EXP) {
    KPL_RvalueRemoveAll(robj->u.exp.rvalue);
  } else if (kind_of(robj) == REFTYPE_JOBJ) {
    KPL_JObjUnrefThis(robj->u.jobj);
  }
  KPL_AObjRemove(robj->aobj);
  KPL_RObjFree(robj);
}

void fn_801AE50C(KPL_RObj* list) {
  while (list != nullptr) {
    // Read before removal, because the node's memory is no longer valid afterwards.
    KPL_RObj* next = list->next;
    KPL_RObjRemove(list);
    list = next;
  }
}

// Adds bits only; none are cleared.
void KPL_RObjSetFlags(KPL_RObj* robj, u32 flags) {
  if (robj != nullptr) robj->flags |= flags;
}

// Returns the first active match in list order; a subtype of 0 accepts any subtype.
KPL_RObj* KPL_RObjGetByType(KPL_RObj* list, u32 kind, u32 subtype) {
  for (KPL_RObj* r = list; r != nullptr; r = r->next) {
    if ((r->flags & ROBJ_ACTIVE) && kind_of(r) == kind && (subtype == 0 || subtype_of(r) == subtype)) return r;
  }
  return nullptr;
}

// Averages the world positions of the active joints of one subtype: targets at x = 2 and x = 6
// give 4. Returns how many were found. With none, out is not written, so callers must test the
// result first.
s32 KPL_RObjGetGlobalPosition(KPL_RObj* list, u32 subtype, Vec* out) {
  s32 n = 0;
  Vec sum{0.0f, 0.0f, 0.0f};
  for (KPL_RObj* r = list; r != nullptr; r = r->next) {
    if ((r->flags & ROBJ_ACTIVE) == 0 || kind_of(r) != REFTYPE_JOBJ || subtype_of(r) != subtype) continue;
    KPL_JObj* j = r->u.jobj;
    KPL_ASSERT_LINE(kJObjHeader, __LINE__, j != nullptr, "jobj");
    KPL_JObjSetupMatrix(j);
    sum.x = sum.x + j->mtx[0][3];
    sum.y = sum.y + j->mtx[1][3];
    sum.z = sum.z + j->mtx[2][3];
    ++n;
  }
  if (n != 0) {
    const f32 k = 1.0f / f32(n);
    *out = Vec{sum.x * k, sum.y * k, sum.z * k};
  }
  return n;
}

void KPL_RObjSetConstraintObj(KPL_RObj* robj, void* obj) {
  if (robj == nullptr) return;
  KPL_JObjUnrefThis(robj->u.jobj);
  // Cleared before the type check, so a rejected target does not leave a pointer to a joint whose
  // reference was already given up.
  robj->u.jobj = nullptr;
  auto* c = static_cast<KPL_Class*>(obj);
  if (c == nullptr || !kplIsDescendantOf(c->class_info, &kplJObj.parent)) {
    OSReport("constraint only support jobj target.\n");
    KPL_Panic(kRObjFile, __LINE__, "constraint only support jobj target.\n");
  }
  robj->u.jobj = static_cast<KPL_JObj*>(obj);
  KPL_JObjRefThis(robj->u.jobj);
}

// Replaces the shared argument buffer; n counts floats, not bytes. Passing null makes the next
// expression allocate the default one.
void KPL_RObjSetArgBuffer(f32* buffer, u32 n) {
  KPL_ASSERT_LINE(kRObjFile, __LINE__, (buffer != nullptr && n != 0) || buffer == nullptr, "(ptr && nitems) || !ptr");
  s_arg_buf = buffer;
  s_arg_buf_size = buffer != nullptr ? n : 0;
}

void _KPL_RObjForgetMemory(void) {
  // Drops the pointer without freeing it; the next expression then allocates a new buffer.
  if (_KPL_MemCheckOwn(s_arg_buf)) {
    s_arg_buf = nullptr;
    s_arg_buf_size = 0;
  }
}

// Replaces any earlier animation. The 8-byte record holds the next record at 0 and the animation
// description at 4; a missing record leaves the current animation in place.
void KPL_RObjAddAnim(KPL_RObj* robj, const KPL_RObjAnimJoint* anim) {
  const u8* a = kpl::desc_ptr(anim, 8, "reference animation");
  if (robj == nullptr || a == nullptr) return;
  KPL_AObjRemove(robj->aobj);
  robj->aobj =
      KPL_AObjLoadDesc(reinterpret_cast<const KPL_AObjDesc*>(kpl::desc(kpl::be32(a + 4), 16, "animation description")));
}

// Matches objects and records by position and stops at the end of the shorter chain.
void KPL_RObjAddAnimAll(KPL_RObj* list, const KPL_RObjAnimJoint* anim) {
  const u8* a = kpl::desc_ptr(anim, 8, "reference animation");
  for (KPL_RObj* r = list; r != nullptr && a != nullptr; r = r->next) {
    KPL_RObjAddAnim(r, reinterpret_cast<const KPL_RObjAnimJoint*>(a));
    a = kpl::desc(kpl::be32(a), 8, "reference animation");
  }
}

// The animation acts through robj_update, so its effect is on ROBJ_ACTIVE. KPL_RObjUpdateAll sees
// the new state only if it runs afterwards.
void KPL_RObjAnim(KPL_RObj* robj) {
  if (robj != nullptr) KPL_AObjInterpretAnim(robj->aobj, robj, robj_update);
}

void fn_801B0040(KPL_RObj* list) {
  for (KPL_RObj* r = list; r != nullptr; r = r->next) KPL_RObjAnim(r);
}

// Bit 0x80 selects reference objects in the animation flags; without it the request is ignored.
void KPL_RObjReqAnimByFlags(KPL_RObj* robj, f32 frame, u32 flags) {
  if (robj != nullptr && (flags & 0x80u)) KPL_AObjReqAnim(robj->aobj, frame);
}

void KPL_RObjReqAnimAllByFlags(KPL_RObj* list, f32 frame, u32 flags) {
  for (KPL_RObj* r = list; r != nullptr; r = r->next) KPL_RObjReqAnimByFlags(r, frame, flags);
}

// 255 includes bit 0x80, so every object in the list gets the request.
void KPL_RObjReqAnimAll(KPL_RObj* list, f32 frame) { KPL_RObjReqAnimAllByFlags(list, frame, 255); }

void KPL_RObjRemoveAnimByFlags(KPL_RObj* robj, u32 flags) {
  if (robj == nullptr || (flags & 0x80u) == 0) return;
  KPL_AObjRemove(robj->aobj);
  // Cleared so that a later KPL_RObjAnim or KPL_RObjRemove does not use the removed animation.
  robj->aobj = nullptr;
}

void KPL_RObjRemoveAnimAllByFlags(KPL_RObj* list, u32 flags) {
  for (KPL_RObj* r = list; r != nullptr; r = r->next) KPL_RObjRemoveAnimByFlags(r, flags);
}

void fn_801AFFE0(KPL_RObj* list) { KPL_RObjRemoveAnimAllByFlags(list, 255); }

// Applies position, aim, orientation, limits and expressions in that order, handing results to f
// as numbered tracks. obj must be a KPL_JObj whose matrix is already set up, since mtx is read
// directly here.
void KPL_RObjUpdateAll(KPL_RObj* list, void* obj, KPL_ObjUpdateFunc f) {
  if (list == nullptr) return;
  auto* jobj = static_cast<KPL_JObj*>(obj);
  KPL_ObjData data;

  Vec v;
  if (KPL_RObjGetGlobalPosition(list, ROBJ_POSITION, &v) != 0) {
    data.p = v;
    f(jobj, 53, &data);
    f(jobj, 56, &data);
  }

  Vec target;
  if (KPL_RObjGetGlobalPosition(list, ROBJ_AIM, &target) != 0) {
    const Vec p{jobj->mtx[0][3], jobj->mtx[1][3], jobj->mtx[2][3]};
    Vec d{target.x - p.x, target.y - p.y, target.z - p.z};
    Vec up{0.0f, 1.0f, 0.0f};
    Vec u;
    // The up joint gives a direction as seen from this joint, not a position; without one, world
    // +Y is used.
    if (KPL_RObjGetGlobalPosition(list, ROBJ_UPVECTOR, &u) != 0) up = Vec{u.x - p.x, u.y - p.y, u.z - p.z};
    if (fabsf(1.0f - C_VECDotProduct(&d, &up)) < 1e-10f) up = Vec{0.0f, 0.0f, 1.0f};
    // The axes built below have unit length, so the scale has to be multiplied back in, or taken
    // as 1 where scl is null.
    const Vec s = jobj->scl != nullptr ? *jobj->scl : Vec{1.0f, 1.0f, 1.0f};
    Vec z;
    // The x axis points at the target, z is d × up, and y is z × d, which makes the three
    // perpendicular even if up is not perpendicular to d. With d = (1, 0, 0) and up = (0, 1, 0), z
    // is (0, 0, 1) and y is (0, 1, 0).
    C_VECCrossProduct(&d, &up, &z);
    // The small term avoids a division by zero; a target at the joint's own position leaves d at
    // zero.
    C_VECScale(&d, &d, KPL_Sqrtf(1.0f / (C_VECDotProduct(&d, &d) + 1e-10f)));
    C_VECScale(&z, &z, KPL_Sqrtf(1.0f / (C_VECDotProduct(&z, &z) + 1e-10f)));
    Vec y;
    C_VECCrossProduct(&z, &d, &y);
    data.p = Vec{s.x * d.x, s.x * d.y, s.x * d.z};
    f(jobj, 50, &data);
    data.p = Vec{s.y * y.x, s.y * y.y, s.y * y.z};
    f(jobj, 51, &data);
    data.p = Vec{s.z * z.x, s.z * z.y, s.z * z.z};
    f(jobj, 52, &data);
    f(jobj, 55, &data);
  }

  // Only the first active orientation object counts; unlike positions, orientations are not
  // averaged.
  if (KPL_RObj* o = KPL_RObjGetByType(list, REFTYPE_JOBJ, ROBJ_ORIENTATION); o != nullptr) {
    KPL_ASSERT_LINE(kJObjHeader, __LINE__, o->u.jobj != nullptr, "jobj");
    KPL_JObjSetupMatrix(o->u.jobj);
    for (int i = 0; i < 3; ++i) {
      const Vec c{o->u.jobj->mtx[0][i], o->u.jobj->mtx[1][i], o->u.jobj->mtx[2][i]};
      const f32 len = KPL_Sqrtf(C_VECDotProduct(&c, &c));
      f32 k = len > 1e-10f ? 1.0f / len : len;
      const Vec own{jobj->mtx[0][i], jobj->mtx[1][i], jobj->mtx[2][i]};
      // Takes the direction of the other joint's column but keeps this joint's own length: a
      // source column of length 4 and an own one of length 2 give k = 0.25 * 2 = 0.5.
      k = k * KPL_Sqrtf(C_VECDotProduct(&own, &own));
      data.p = Vec{k * c.x, k * c.y, k * c.z};
      f(jobj, 50u + u32(i), &data);
    }
    f(jobj, 55, &data);
  }

  bool any_limit = false;
  // Limits are applied whether or not ROBJ_ACTIVE is set.
  for (KPL_RObj* r = list; r != nullptr; r = r->next) any_limit = any_limit || kind_of(r) == REFTYPE_LIMIT;
  if (any_limit) {
    bool met = false;
    // Limits run in list order, so the later of two on the same channel has the last word. The
    // matrix is rebuilt once after the loop, and only if a value was clamped.
    for (KPL_RObj* r = list; r != nullptr; r = r->next) {
      if (kind_of(r) == REFTYPE_LIMIT && apply_limit(jobj, r)) met = true;
    }
    if (met) KPL_JObjMakeMatrix(jobj);
  }

  // Expressions come last, so the rotations and translations they read from this joint are already
  // limited.
  for (KPL_RObj* r = list; r != nullptr; r = r->next) {
    if ((r->flags & ROBJ_ACTIVE) && kind_of(r) == REFTYPE_EXP) update_expression(r, jobj, f);
  }
}

}  // extern "C"
