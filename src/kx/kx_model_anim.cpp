// Model animation: the joint animation (with the shape animation of the same index) and the
// material animation picked from the model's resource, the model's own frame counters
// advanced by time and handed to the scene graph's animation objects once per frame as a
// step, the end events, the per-joint rotation overrides, the blending of two joint
// animations, and the global pause.
#include <math.h>
#include <string.h>

#include "doredo/byte_order.hpp"
#include "kx/kx_gfx.h"
#include "kx/kx_gfx_tables.h"
#include "kx/kx_math.h"
#include "kx/kx_model.h"
#include "kx/kx_uses.h"
#include "kpl/aobj.h"
#include "kpl/jobj.h"
#include "kpl/mtx.h"
#include "kpl/types.h"
#include "pelorin/os_stubs.h"
#include "vask/bridge/video.h"

namespace {

// KXmodelAllPauseAnimation and KXmodelAllUnpauseAnimation touch pool entries with this bit only.
constexpr u32 kActive = 1u << 0;
constexpr u32 kHasAnims = 1u << 2;
constexpr u32 kHasTexAnims = 1u << 3;
constexpr u32 kHasShapeAnims = 1u << 4;
constexpr u32 kAnimating = 1u << 5;
constexpr u32 kTexAnimating = 1u << 6;
constexpr u32 kBlending = 1u << 7;
constexpr u32 kPaused = 1u << 8;
constexpr u32 k60fps = 1u << 11;
// Up while the pose matches the counters. modelApplyAnimation returns early on it, so code that
// moves a counter or swaps an animation has to clear it, or the change is not drawn.
constexpr u32 kApplied = 1u << 12;
// While up, calls that set the joint animation's index, type, frame, rate or play state carry over
// to the material animation.
constexpr u32 kTexLinked = 1u << 13;
constexpr u32 kEnded = 1u << 14;
constexpr u32 kTexEnded = 1u << 15;
constexpr u32 kAttachUpdated = 1u << 16;
constexpr u32 kRootNullAdded = 1u << 17;

// The joint and material masks overlap in 0x0B, so a pass with one can reach objects that a pass
// with the other also reaches.
constexpr u32 kJointKinds = 0x9B2F;
constexpr u32 kMatKinds = 0x64DB;
constexpr u32 kJointReq = 0x1CB;
constexpr u32 kMatReq = 0x634;
// Both read-back masks are subsets of the matching kinds masks, so the frame is read from objects
// that the rate pass also covers.
constexpr u32 kJointReadBack = 0x20;
constexpr u32 kMatReadBack = 0x480;
// Frame counters are sums of float steps and may land just short of a whole number or of the end;
// within this distance they count as there.
constexpr f32 kTolerance = 0.0001f;

KXmodel* as_model(void* p) { return static_cast<KXmodel*>(p); }

// The resource's animation lists follow the loaded joint tree. With an added null on top, that
// tree starts one level down, and starting at renderJObj would pair each animation with the wrong
// joint.
KPL_JObj* animated_root(const KXmodel* m) {
  KPL_JObj* r = m->renderJObj;
  if (r != nullptr && (m->flags & kRootNullAdded)) r = r->child;
  return r;
}

// Entry `index` of one of the resource's lists (1 joint, 2 material, 3 shape animations).
const void* list_entry(const KXmodel* m, u32 list, u32 index) {
  // The resource opens with big-endian 32-bit addresses, one per list, and each list is again an
  // array of such addresses. List 2, index 3 reads the word at byte 8, then the word at byte 12 of
  // that list. The index is not checked here; callers compare it with animCount or texAnimCount
  // first.
  const u32 address = doredo::load_be32(reinterpret_cast<const u8*>(m->resource) + list * 4);
  if (address == 0) return nullptr;
  return kx_ptr<const void>(doredo::load_be32(kx_ptr<const u8>(address) + index * 4));
}

// Callback for KPL_ForeachAnim that keeps the largest end frame met. The caller has to set the
// output to its lower bound first, as end_frame does with 0.
void max_end(KPL_AObj* a, void* out, u32) {
  f32* e = static_cast<f32*>(out);
  if (a->end_frame > *e) *e = a->end_frame;
}
// Overwrites on each visit, so with several matching objects the last one visited gives the frame.
// With none, the output keeps its old value.
void read_frame(KPL_AObj* a, void* out, u32) { *static_cast<f32*>(out) = a->curr_frame; }
void set_loop(KPL_AObj* a, u32 on, u32) {
  if (on) {
    KPL_AObjSetFlags(a, AOBJ_LOOP);
  } else {
    KPL_AObjClearFlags(a, AOBJ_LOOP);
  }
}
void set_rate(KPL_AObj* a, f32 rate) { KPL_AObjSetRate(a, rate); }

f32 end_frame(KPL_JObj* root, u32 kinds) {
  // A tree without matching animation objects gives 0, which KXmodelFrameStep takes as having no
  // end to clamp or wrap at.
  f32 e = 0.0f;
  KPL_ForeachAnim(root, JOBJ_TYPE, kinds, reinterpret_cast<void*>(max_end), AOBJ_ARG_AV, &e);
  return e;
}

// The type doubles as the callback's on/off argument: 0 clears the loop flag and 1 sets it.
void loop_flags(KPL_JObj* root, u32 kinds, u32 type) {
  if (type > 1) return;  // other types touch no loop flag
  KPL_ForeachAnim(root, JOBJ_TYPE, kinds, reinterpret_cast<void*>(set_loop), AOBJ_ARG_AU, type);
}

// At 50 steps a second, 1.2 frames per step cover the same 60 animation frames that 60 steps of 1
// would, so playing time stays equal.
f32 rate_of(f32 rate) { return fn_800D37CC() == 50 ? rate * 1.2f : rate; }

// Models for which a counter between two whole frames is wanted. They skip both the rounding up in
// KXmodelFrameStep and the hold in cadence_hold.
bool fractional(const KXmodel* m) {
  return (m->flags & k60fps) || (m->u.attach.transformOverride != 0 && m->u.attach.attachmentModel != nullptr);
}

// The menu model renderer's creature keeps the console's cadence: in the game frame it was
// published and the next, at a frame step of 1, a counter caught between two frames holds
// instead of showing a half step the console never drew.
bool cadence_hold(const KXmodel* m, f32 counter) {
  if (m != pc_console_cadence_model || fractional(m) || KXgetFrameStep() != 1) return false;
  // The subtraction is unsigned, so a published frame ahead of the heartbeat gives a huge value
  // and no hold.
  const u32 since = pc_vi_heartbeat - pc_console_cadence_frame;
  // A counter of 12.5 holds and 13.0 does not.
  return since <= 1 && counter - floorf(counter) > kTolerance;
}

KPL_JObj* first_child_down(KPL_JObj* j, int levels) {
  for (int i = 0; i < levels && j != nullptr; ++i) j = j->child;
  return j;
}

// Every apply of the watched model; the first 1,200 also list its joints.
void watch_log(const KXmodel* m, KPL_JObj* root, f32 step) {
  // Kept across calls and models, so the joint listing stops for good after 1,200 applies while
  // the summary line goes on.
  static u32 s_logged = 0;
  static const Quaternion kNone = {0, 0, 0, 0};
  KPL_JObj* j1 = first_child_down(root, 1);
  KPL_JObj* j2 = first_child_down(j1, 4);
  const Quaternion& r1 = j1 != nullptr ? j1->rotate : kNone;
  const Quaternion& r2 = j2 != nullptr ? j2->rotate : kNone;
  OSReport(
      "[menumodel] apply: game frame %u, flags %08x, 30at60 %u/%d, frame %.4f, req %.4f, end %.1f, rate %.4f, "
      "step %.4f, j1 rot %.5f %.5f %.5f, j2 rot %.5f %.5f %.5f\n",
      unsigned(pc_vi_heartbeat), unsigned(m->flags), unsigned(lbl_80478AF8), int(fn_800D37CC()), double(m->animFrame),
      double(m->animRequestedFrame), double(m->animEndFrame), double(m->animRate), double(step), double(r1.x),
      double(r1.y), double(r1.z), double(r2.x), double(r2.y), double(r2.z));
  if (s_logged >= 1200) return;
  ++s_logged;
  // Depth-first walk with a fixed stack. Links that find it full are dropped and the walk ends
  // after 256 joints, so a large tree is listed in part.
  KPL_JObj* stack[64];
  u32 depth = 0;
  int number = 0;
  if (root != nullptr) stack[depth++] = root;
  while (depth > 0 && number < 256) {
    KPL_JObj* j = stack[--depth];
    OSReport("[mmj] %u %d %.5f %.5f %.5f %.5f %.5f %.5f %.5f %.5f %.5f\n", unsigned(pc_vi_heartbeat), number++,
             double(j->rotate.x), double(j->rotate.y), double(j->rotate.z), double(j->translate.x),
             double(j->translate.y), double(j->translate.z), double(j->scale.x), double(j->scale.y),
             double(j->scale.z));
    // Siblings go below the children so that a joint's subtree comes before its next sibling.
    if (j->next != nullptr && depth < 64) stack[depth++] = j->next;
    if (j->child != nullptr && depth < 64) stack[depth++] = j->child;
  }
}

// Counter and reached frame are zeroed together, so the next KXmodelFrameStep finds no distance
// between them and the animation shows frame 0 before it moves.
void restart_tex(KXmodel* m) {
  m->texAnimFrame = m->texAnimRequestedFrame = 0.0f;
  KPL_JObjReqAnimAllByFlags(animated_root(m), kMatReq, 0.0f);
  m->flags &= ~kTexEnded;
}

// Attaching and measuring the end are done only for a new index; choosing the current one again
// just rewinds it.
void select_tex(KXmodel* m, u32 index) {
  if (index != m->texAnimIndex) {
    m->texAnimIndex = index;
    fn_801A2B5C(animated_root(m), nullptr, static_cast<const KPL_MatAnimJoint*>(list_entry(m, 2, index)), nullptr);
    m->texAnimEndFrame = end_frame(animated_root(m), kMatKinds);
  }
  restart_tex(m);
  // Comes after the attach because newly attached objects do not yet carry the model's type.
  loop_flags(animated_root(m), kMatKinds, m->texAnimType);
}

// One animation's counter stepped by d; sets `endBit` for a once animation that reached
// its end.
void step(KXmodel* m, f32* counter, const f32* reached, f32 end, u32 type, u32 endBit, f32 d) {
  *counter += d;
  // `reached` is the frame the animation objects last reported, one apply behind the counter. With
  // a once animation ending at 30, the counter stops at 30, the next apply draws that frame and
  // reads it back, and only the following advance raises the end bit. The last pose is thus shown
  // before the end event. A loop going from 29.5 by 1 wraps to 0.5.
  if (*counter >= end - kTolerance) {
    if (type == 0) {
      *counter = end;
      if (*reached >= end - kTolerance) m->flags |= endBit;
    } else if (type == 1) {
      *counter -= end;
    }
  } else if (type == 0 && *reached >= end - kTolerance) {
    m->flags |= endBit;
  }
}

// Runs at the start of the advance after the end bit went up. A once animation stops playing but
// keeps its end bit, so KXmodelHasAnimationEnded still answers 1; a loop drops the bit and plays
// on.
void end_event(KXmodel* m, bool joint) {
  const u32 type = joint ? m->animType : m->texAnimType;
  const u32 playing = joint ? kAnimating : kTexAnimating;
  const u32 endBit = joint ? kEnded : kTexEnded;
  if (type == 0) m->flags &= ~playing;
  if (type == 1) m->flags &= ~endBit;
  if (m->animEndedCallback == nullptr) return;
  KXanimEnded info;
  // Bit 0 stands for the joint animation, bit 1 for the material one, and 4 is added for a loop: a
  // looping material animation gives 6.
  info.kind = (joint ? 1u : 2u) | (type == 1 ? 4u : 0u);
  // During a blend, B is the animation whose counter is stepped, so its index is the one reported.
  info.index = s32(joint ? ((m->flags & kBlending) ? m->blendAnimIndexB : m->animIndex) : m->texAnimIndex);
  info.owner = m->animEndedCallbackArg;
  // Called last, so what the callback changes on the model is not overwritten here. `info` lives
  // on this stack frame; the callback must not keep its address.
  m->animEndedCallback(m, &info);
}

struct Euler {
  f32 x, y, z;
};

// Type 1 replaces all three angles, type 2 adds to them, and type 3 adds to x and z but replaces
// y. With r = (0.1, 0.2, 0.3) and v = (0.5, 1, 0), type 3 gives (0.6, 1, 0.3). Other types leave r
// as it was.
Euler override(const KXmodelPartAnimMix& mix, Euler r) {
  const f32* v = mix.value;
  switch (mix.type) {
    case 1: return Euler{v[0], v[1], v[2]};
    case 2: return Euler{r.x + v[0], r.y + v[1], r.z + v[2]};
    case 3: return Euler{r.x + v[0], v[1], r.z + v[2]};
    default: return r;
  }
}

// Has to run after KPL_JObjAnimAll, which writes the animated rotations these entries change, and
// before the matrices are set up from them.
void apply_overrides(KXmodel* m) {
  for (const KXmodelPartAnimMix& mix : m->partAnimMix) {
    if (mix.type == 0 || mix.value == nullptr) continue;
    KXpart* p = static_cast<KXpart*>(KXmodelGetPart(m, mix.partIndex));
    if (p == nullptr) continue;
    KPL_JObj* j = p->jobj;
    const Euler r = override(mix, Euler{j->rotate.x, j->rotate.y, j->rotate.z});
    j->rotate.x = r.x, j->rotate.y = r.y, j->rotate.z = r.z;
    fn_8019D620(j);
    // Each part fetched from KXmodelGetPart is given back within the same pass.
    KXpartFree(p);
  }
}

// The blend of the two source trees into the result tree, joint by joint in walk order.
void blend_tree(KXmodel* m, KPL_JObj* a, KPL_JObj* b, KPL_JObj* r, u32* n) {
  const f32 t = m->blendFactor;
  // The three trees come from the same joint data and are walked in step; a level ends as soon as
  // one of them runs out.
  for (; a != nullptr && b != nullptr && r != nullptr; a = a->next, b = b->next, r = r->next) {
    // The counter is shared through the recursion, so joints are numbered parent first, then the
    // whole subtree, then the next sibling. Override entries name joints by this number, and a
    // different walk order would turn the wrong ones.
    const u32 index = (*n)++;
    r->translate.x = (1 - t) * a->translate.x + t * b->translate.x;
    r->translate.y = (1 - t) * a->translate.y + t * b->translate.y;
    r->translate.z = (1 - t) * a->translate.z + t * b->translate.z;
    r->scale.x = (1 - t) * a->scale.x + t * b->scale.x;
    r->scale.y = (1 - t) * a->scale.y + t * b->scale.y;
    r->scale.z = (1 - t) * a->scale.z + t * b->scale.z;
    Euler ea{a->rotate.x, a->rotate.y, a->rotate.z};
    Euler eb{b->rotate.x, b->rotate.y, b->rotate.z};
    // Overrides go into both sources before the blend. A type 1 entry then gives equal angles on
    // both sides, and the joint keeps them at any blend factor. Only the first entry for a joint
    // counts here.
    for (const KXmodelPartAnimMix& mix : m->partAnimMix) {
      if (mix.type != 0 && mix.partIndex == s32(index) && mix.value != nullptr) {
        ea = override(mix, ea);
        eb = override(mix, eb);
        break;
      }
    }
    KXquat qa, qb, q;
    const KXvec va{ea.x, ea.y, ea.z}, vb{eb.x, eb.y, eb.z};
    KXquatFromEuler(&qa, &va);
    KXquatFromEuler(&qb, &vb);
    const f32 dx = qa.x - qb.x, dy = qa.y - qb.y, dz = qa.z - qb.z, dw = qa.w - qb.w;
    const f32 sx = qa.x + qb.x, sy = qa.y + qb.y, sz = qa.z + qb.z, sw = qa.w + qb.w;
    // q and -q are the same rotation, but the slerp between them depends on the sign. If qb lies
    // nearer to -qa than to qa, it is negated so the joint turns the short way. For qa = (0,0,0,1)
    // and qb = (0,0,0,-1) the sums are 4 and 0, so qb flips and equals qa.
    if (dx * dx + dy * dy + dz * dz + dw * dw > sx * sx + sy * sy + sz * sz + sw * sw)
      qb = KXquat{-qb.x, -qb.y, -qb.z, -qb.w};
    KXquatSlerp(&q, &qa, &qb, t);
    // Stored as a quaternion, which relies on KXmodelEnableAnimBlend having set
    // JOBJ_USE_QUATERNION throughout the result tree.
    r->rotate = Quaternion{q.x, q.y, q.z, q.w};
    fn_8019D620(r);
    // The child of an instance joint is neither blended nor numbered.
    if ((a->flags & JOBJ_INSTANCE) == 0) blend_tree(m, a->child, b->child, r->child, n);
  }
}

void compute_blend(KXmodel* m) {
  u32 n = 0;
  KPL_JObj* a = m->blendJObjA;
  KPL_JObj* b = m->blendJObjB;
  KPL_JObj* r = m->renderJObjAlt;
  if (a == nullptr || b == nullptr || r == nullptr) return;
  // The roots blend alone (their siblings are not the model's), then their subtrees.
  KPL_JObj* an = a->next;
  KPL_JObj* bn = b->next;
  KPL_JObj* rn = r->next;
  // The sibling links are cut only for the walk and put back right after it; nothing in between
  // may return early.
  a->next = b->next = r->next = nullptr;
  blend_tree(m, a, b, r, &n);
  a->next = an, b->next = bn, r->next = rn;
  // The concatenations below build on r->mtx, so it has to be set up first. Each puts its matrix
  // on the left: a point is scaled, then moved, then turned about x, y and z.
  KPL_JObjSetupMatrix(r);
  Mtx s, tr, rx, ry, rz;
  C_MTXScale(s, m->scale.x, m->scale.y, m->scale.z);
  C_MTXTrans(tr, m->position.x, m->position.y, m->position.z);
  C_MTXRotRad(rx, 'x', m->rotation.x);
  C_MTXRotRad(ry, 'y', m->rotation.y);
  C_MTXRotRad(rz, 'z', m->rotation.z);
  C_MTXConcat(r->mtx, s, r->mtx);
  C_MTXConcat(r->mtx, tr, r->mtx);
  C_MTXConcat(r->mtx, rx, r->mtx);
  C_MTXConcat(r->mtx, ry, r->mtx);
  C_MTXConcat(r->mtx, rz, r->mtx);
}

void set_quat_flag(KPL_JObj* j, void*, u32) { j->flags |= JOBJ_USE_QUATERNION; }

}  // namespace

extern "C" {

// Gives the distance the animation objects must move from r, the frame they last reported, to f,
// the model's counter, with e as the end frame. modelApplyAnimation sets the result as their rate
// for one KPL_JObjAnimAll.
f32 KXmodelFrameStep(u32 type, u8 fractionalFrames, f32 f, f32 r, f32 e, f32 rate) {
  if (lbl_80478AF8 == 1 && !fractionalFrames && fn_800D37CC() == 60 && f - floorf(f) > kTolerance) {
    // Moves a counter between two frames on by the remaining steps of this game frame. With a
    // frame step of 2 and rate 0.5, 10.5 becomes 11. A frame step of 1 adds nothing, and a sum of
    // a whole frame or more is left out.
    const f32 c = f32(s32(KXgetFrameStep()) - 1) * rate;
    if (c < 1.0f) f += c;
  }
  // An end of 0 skips this block, which also keeps fmodf from a zero divisor.
  if (e > 0.0f && f >= e - kTolerance) {
    if (type == 0) {
      f = e;
    } else if (type == 1) {
      f = fmodf(f, e);
    }
  }
  f32 s;
  if (f == r) {
    s = 0.0f;
  } else if (r > f) {
    // A loop that wrapped has f below r, so the way runs through the end: r = 29.5, f = 0.5 and e
    // = 30 give 0.5 + 0.5 = 1. Other types do not run backwards and stay put.
    s = type == 1 ? (e - r) + f : 0.0f;
  } else {
    s = f - r;
  }
  // Catches an r beyond the end, for instance 31 with e = 30 and f = 0.5, which would give -0.5.
  return s < 0.0f ? 0.0f : s;
}

void KXmodelSetAnimIndex(void* model, s32 index) {
  KXmodel* m = as_model(model);
  // As unsigned, a negative index becomes very large and fails the range test too.
  if (m == nullptr || (m->flags & kHasAnims) == 0 || u32(index) >= m->animCount) return;
  KPL_JObj* root = animated_root(m);
  // Leaving a blend attaches again even when the index matches the one stored from before it.
  if (u32(index) != m->animIndex || (m->flags & kBlending)) {
    m->flags &= ~kBlending;
    m->animIndex = u32(index);
    const void* shape = (m->flags & kHasShapeAnims) ? list_entry(m, 3, u32(index)) : nullptr;
    fn_801A2B5C(root, static_cast<const KPL_AnimJoint*>(list_entry(m, 1, u32(index))), nullptr,
                static_cast<const KPL_ShapeAnimJoint*>(shape));
    m->animEndFrame = 0.0f;
    m->animEndFrame = end_frame(root, kJointKinds);
  }
  m->animFrame = m->animRequestedFrame = 0.0f;
  KPL_JObjReqAnimAllByFlags(root, kJointReq, 0.0f);
  m->flags &= ~(kApplied | kEnded);
  const bool linked = (m->flags & kTexLinked) && (m->flags & kHasTexAnims);
  // Rewinds the material animation even when the new index lies beyond texAnimCount and select_tex
  // is not reached below.
  if (linked) restart_tex(m);
  loop_flags(root, kJointKinds, m->animType);
  if (m->flags & kTexLinked) {
    m->texAnimType = m->animType;
    loop_flags(root, kMatKinds, m->texAnimType);
    if ((m->flags & kHasTexAnims) && u32(index) < m->texAnimCount) select_tex(m, u32(index));
  }
  m->flags &= ~kApplied;
}

void KXmodelSetTexAnimIndex(void* model, s32 index) {
  KXmodel* m = as_model(model);
  if (m == nullptr || (m->flags & kHasTexAnims) == 0 || u32(index) >= m->texAnimCount) return;
  select_tex(m, u32(index));
}

void KXmodelSetAnimType(void* model, u32 type) {
  KXmodel* m = as_model(model);
  if (m == nullptr) return;
  m->animType = type;
  // The model's counter and the animation objects wrap on their own, so the type has to reach both
  // or they would part at the end frame.
  loop_flags(animated_root(m), kJointKinds, type);
  if (m->flags & kTexLinked) {
    m->texAnimType = type;
    loop_flags(animated_root(m), kMatKinds, type);
  }
}

void KXmodelSetTexAnimType(void* model, u32 type) {
  KXmodel* m = as_model(model);
  if (m == nullptr) return;
  m->texAnimType = type;
  loop_flags(animated_root(m), kMatKinds, type);
}

void KXmodelSetAnimFrame(void* model, f32 frame) {
  KXmodel* m = as_model(model);
  if (m == nullptr || (m->flags & kHasAnims) == 0) return;
  if (m->flags & kBlending) {
    // The frame counts in B's length, and A's is scaled to match. If A ends at 59 and B at 29, the
    // scale is 60 / 30 = 2, and frame 10 sets A to 20.
    m->blendAnimFrameA = frame * m->blendFrameScale;
    m->blendAnimFrameB = frame;
    KPL_JObjReqAnimAllByFlags(m->blendJObjA, kJointReq, m->blendAnimFrameA);
    KPL_JObjReqAnimAllByFlags(m->blendJObjB, kJointReq, m->blendAnimFrameB);
  } else {
    // With both values equal the next step is 0, so exactly the requested frame is shown.
    m->animFrame = m->animRequestedFrame = frame;
    KPL_JObjReqAnimAllByFlags(animated_root(m), kJointReq, frame);
  }
  m->flags &= ~(kApplied | kEnded);
  if ((m->flags & kTexLinked) && (m->flags & kHasTexAnims)) {
    m->texAnimFrame = m->texAnimRequestedFrame = frame;
    KPL_JObjReqAnimAllByFlags(animated_root(m), kMatReq, frame);
    m->flags &= ~kTexEnded;
  }
}

void KXmodelSetTexAnimFrame(void* model, f32 frame) {
  KXmodel* m = as_model(model);
  if (m == nullptr || (m->flags & kHasTexAnims) == 0) return;
  m->texAnimFrame = m->texAnimRequestedFrame = frame;
  KPL_JObjReqAnimAllByFlags(animated_root(m), kMatReq, frame);
  m->flags &= ~kTexEnded;
}

void KXmodelSetAnimRate(void* model, f32 rate) {
  KXmodel* m = as_model(model);
  if (m == nullptr) return;
  m->animRate = rate_of(rate);
  // Copies the converted rate; passing it through rate_of again would apply the 1.2 twice.
  if ((m->flags & kTexLinked) && (m->flags & kHasTexAnims)) m->texAnimRate = m->animRate;
}

void KXmodelSetTexAnimRate(void* model, f32 rate) {
  if (KXmodel* m = as_model(model)) m->texAnimRate = rate_of(rate);
}

// Play goes on from the current frame; nothing is rewound. The end bits are cleared so that an
// earlier end does not raise an event at the next advance.
void KXmodelStartAnimation(void* model) {
  KXmodel* m = as_model(model);
  if (m == nullptr) return;
  if ((m->flags & kTexLinked) && (m->flags & kHasTexAnims)) {
    m->flags = (m->flags | kAnimating | kTexAnimating) & ~(kEnded | kTexEnded);
  } else {
    m->flags = (m->flags | kAnimating) & ~kEnded;
  }
}

void KXmodelStopAnimation(void* model) {
  KXmodel* m = as_model(model);
  if (m == nullptr) return;
  m->flags &= ~kAnimating;
  if (m->flags & kTexLinked) m->flags &= ~kTexAnimating;
}

void KXmodelStartTexAnimation(void* model) {
  KXmodel* m = as_model(model);
  if (m != nullptr && (m->flags & kHasTexAnims)) m->flags = (m->flags | kTexAnimating) & ~kTexEnded;
}

void KXmodelStopTexAnimation(void* model) {
  if (KXmodel* m = as_model(model)) m->flags &= ~kTexAnimating;
}

void KXmodelSet60fpsAnimFlag(void* model, u8 on) {
  KXmodel* m = as_model(model);
  if (m == nullptr) return;
  m->flags = on ? (m->flags | k60fps) : (m->flags & ~k60fps);
}

void KXmodelLinkTexAnimToAnim(void* model, u32 follow) {
  KXmodel* m = as_model(model);
  if (m == nullptr) return;
  // Only the low byte of `follow` counts, so 0x100 unlinks. Nothing is synchronised here: the link
  // shows from the next joint animation call on.
  m->flags = (follow & 0xFFu) ? (m->flags | kTexLinked) : (m->flags & ~kTexLinked);
}

void KXmodelSetAnimEndedCallback(void* model, KXanimEndedCallback callback, void* arg) {
  KXmodel* m = as_model(model);
  if (m == nullptr) return;
  m->animEndedCallback = callback;
  // Handed back to the callback as info.owner.
  m->animEndedCallbackArg = arg;
}

// Marks only the models active at this moment; the state is kept per model, not globally.
void KXmodelAllPauseAnimation(void) {
  for (u32 i = 0; i < lbl_8047AB78; ++i)
    if (lbl_8047AB74[i].flags & kActive) lbl_8047AB74[i].flags |= kPaused;
}

void KXmodelAllUnpauseAnimation(void) {
  for (u32 i = 0; i < lbl_8047AB78; ++i)
    if (lbl_8047AB74[i].flags & kActive) lbl_8047AB74[i].flags &= ~kPaused;
}

void KXmodelEnableAnimBlend(KXmodel* m) {
  // A second call would lose the trees already loaded, and compute_blend works from the loaded
  // roots without stepping over an added null.
  if (m == nullptr || m->renderJObjAlt != nullptr || (m->flags & kRootNullAdded)) return;
  // The resource's first word is the address of its joint data, stored big-endian. It is loaded
  // three times: one result tree and two sources that can each hold their own pose.
  const auto* joint = kx_ptr<const KPL_Joint>(doredo::load_be32(reinterpret_cast<const u8*>(m->resource)));
  m->renderJObjAlt = KPL_JObjLoadJoint(joint);
  m->blendJObjA = KPL_JObjLoadJoint(joint);
  m->blendJObjB = KPL_JObjLoadJoint(joint);
  // Only the result tree is marked; blend_tree reads the sources' rotations as Euler angles.
  KPL_JObjWalkTree(m->renderJObjAlt, set_quat_flag, nullptr);
}

void KXmodelSetAnimBlend(KXmodel* m, u32 a, u32 b) {
  // Testing the larger index covers both.
  if (m == nullptr || (m->flags & kHasAnims) == 0 || (a > b ? a : b) >= m->animCount) return;
  if (m->blendJObjA == nullptr || m->blendJObjB == nullptr) return;  // never prepared
  m->flags |= kBlending;
  m->blendAnimIndexA = a;
  m->blendAnimIndexB = b;
  fn_801A2B5C(m->blendJObjA, static_cast<const KPL_AnimJoint*>(list_entry(m, 1, a)), nullptr, nullptr);
  fn_801A2B5C(m->blendJObjB, static_cast<const KPL_AnimJoint*>(list_entry(m, 1, b)), nullptr, nullptr);
  m->blendFactor = m->blendAnimFrameA = m->blendAnimFrameB = 0.0f;
  KPL_JObjReqAnimAllByFlags(m->blendJObjA, kJointReq, 0.0f);
  KPL_JObjReqAnimAllByFlags(m->blendJObjB, kJointReq, 0.0f);
  KPL_JObjAnimAll(m->blendJObjA);
  KPL_JObjAnimAll(m->blendJObjB);
  m->blendAnimEndFrameA = end_frame(m->blendJObjA, kJointKinds);
  m->blendAnimEndFrameB = end_frame(m->blendJObjB, kJointKinds);
  // Ratio of the frame counts, each being the end frame plus one. The added one also keeps the
  // divisor above 0 for an animation that ends at frame 0.
  m->blendFrameScale = (1.0f + m->blendAnimEndFrameA) / (1.0f + m->blendAnimEndFrameB);
  // A linked material animation follows B, the animation that leads the blend.
  if ((m->flags & kTexLinked) && (m->flags & kHasTexAnims) && b < m->texAnimCount) select_tex(m, b);
  m->flags &= ~kApplied;
}

void KXmodelSetBlendFactor(KXmodel* m, f32 f) {
  if (m == nullptr || (m->flags & kBlending) == 0 || (m->flags & kHasAnims) == 0) return;
  // 0 shows A alone and 1 shows B alone.
  m->blendFactor = f < 0.0f ? 0.0f : f > 1.0f ? 1.0f : f;
}

void KXmodelSetBlendAnimFrameForce(KXmodel* m, f32 fa, f32 fb) {
  if (m == nullptr) return;
  m->blendFrameScale = 0.0f;
  m->blendAnimFrameA = fa;
  m->blendAnimFrameB = fb;
}

void KXmodelAdvanceAnimation(KXmodel* m, f32 delta) {
  // Paused models keep kApplied as it is, so their pose holds and their end events wait as well.
  if (m == nullptr || (m->flags & kPaused)) return;
  // Events from the previous step come before the new one. The flags are read again afterwards, so
  // a callback that starts, stops or swaps an animation already affects the step below.
  if (m->flags & kEnded) end_event(m, true);
  if (m->flags & kTexEnded) end_event(m, false);
  if (m->flags & kBlending) {
    if (m->flags & kAnimating) {
      // Counter and reached frame are the same variable here because a blend requests frames
      // outright and reads none back; the end bit goes up in the very step that reaches the end.
      step(m, &m->blendAnimFrameB, &m->blendAnimFrameB, m->blendAnimEndFrameB, m->animType, kEnded,
           delta * m->animRate);
      // Derived from B instead of being stepped, so the two stay in proportion whatever their
      // lengths.
      m->blendAnimFrameA = m->blendAnimFrameB * m->blendFrameScale;
    }
  } else {
    if (m->flags & kAnimating)
      step(m, &m->animFrame, &m->animRequestedFrame, m->animEndFrame, m->animType, kEnded, delta * m->animRate);
    if (m->flags & kTexAnimating)
      step(m, &m->texAnimFrame, &m->texAnimRequestedFrame, m->texAnimEndFrame, m->texAnimType, kTexEnded,
           delta * m->texAnimRate);
  }
  // Opens the next modelApplyAnimation and marks the attachments as out of date, even if neither
  // animation is playing.
  m->flags &= ~(kApplied | kAttachUpdated);
}

void modelApplyAnimation(KXmodel* m) {
  if (m == nullptr || (m->flags & kApplied)) return;
  if (m->flags & kBlending) {
    // Both sources are set to absolute frames, so no step is worked out on this path.
    KPL_JObjReqAnimAllByFlags(m->blendJObjA, kJointReq, m->blendAnimFrameA);
    KPL_JObjReqAnimAllByFlags(m->blendJObjB, kJointReq, m->blendAnimFrameB);
    KPL_JObjAnimAll(m->blendJObjA);
    KPL_JObjAnimAll(m->blendJObjB);
    compute_blend(m);
  } else {
    const u8 frac = fractional(m) ? 1 : 0;
    f32 s = (m->flags & kAnimating)
                ? KXmodelFrameStep(m->animType, frac, m->animFrame, m->animRequestedFrame, m->animEndFrame, m->animRate)
                : 0.0f;
    f32 ts = (m->flags & kTexAnimating) ? KXmodelFrameStep(m->texAnimType, frac, m->texAnimFrame,
                                                           m->texAnimRequestedFrame, m->texAnimEndFrame, m->texAnimRate)
                                        : 0.0f;
    // A held step is not lost. With the counter at 12.5 and the objects at 12, nothing moves; once
    // the counter is at 13, the difference is a full 1.
    if ((m->flags & kAnimating) && cadence_hold(m, m->animFrame)) s = 0.0f;
    if ((m->flags & kTexAnimating) && cadence_hold(m, m->texAnimFrame)) ts = 0.0f;
    KPL_JObj* root = animated_root(m);
    KPL_ForeachAnim(root, JOBJ_TYPE, kJointKinds, reinterpret_cast<void*>(set_rate), AOBJ_ARG_AF, double(s));
    // Where an object is reached by both masks, this second pass decides its rate.
    KPL_ForeachAnim(root, JOBJ_TYPE, kMatKinds, reinterpret_cast<void*>(set_rate), AOBJ_ARG_AF, double(ts));
    KPL_JObjAnimAll(m->renderJObj);
    // The frame the objects really reached becomes the start of the next step, so rounding does
    // not build up between them and the counter.
    if (m->flags & kAnimating)
      KPL_ForeachAnim(root, JOBJ_TYPE, kJointReadBack, reinterpret_cast<void*>(read_frame), AOBJ_ARG_AV,
                      &m->animRequestedFrame);
    if (m->flags & kTexAnimating)
      KPL_ForeachAnim(root, JOBJ_TYPE, kMatReadBack, reinterpret_cast<void*>(read_frame), AOBJ_ARG_AV,
                      &m->texAnimRequestedFrame);
    if (m == pc_menumodel_watch) watch_log(m, root, s);
    if (m->flags & kAnimating) apply_overrides(m);
    KPL_JObjSetupMatrix(root);
    KPL_JObjSetupMatrix(m->renderJObj);
  }
  m->flags |= kApplied;
}

void fn_800EC134(void* model) { modelApplyAnimation(as_model(model)); }

void KXmodelForceAnimTransformUpdate(KXmodel* m) {
  // Skipped only if pose and attachments are both current. When just the attachments are stale,
  // modelApplyAnimation returns at once and only they are updated, after the pose in either case.
  if (m == nullptr || ((m->flags & kApplied) && (m->flags & kAttachUpdated))) return;
  modelApplyAnimation(m);
  modelUpdateAttachments(m);
}

u8 KXmodelCanAnimate(void* model) {
  return (as_model(model) != nullptr && (as_model(model)->flags & kHasAnims)) ? 1 : 0;
}
u8 KXmodelCanTexAnimate(void* model) {
  return (as_model(model) != nullptr && (as_model(model)->flags & kHasTexAnims)) ? 1 : 0;
}
u8 KXmodelIsAnimating(void* model) {
  return (as_model(model) != nullptr && (as_model(model)->flags & kAnimating)) ? 1 : 0;
}
u8 KXmodelIsBlending(void* model) {
  return (as_model(model) != nullptr && (as_model(model)->flags & kBlending)) ? 1 : 0;
}
u8 KXmodelHasAnimationEnded(void* model) {
  return (as_model(model) != nullptr && (as_model(model)->flags & kEnded)) ? 1 : 0;
}
u8 KXmodelHasTexAnimationEnded(void* model) {
  return (as_model(model) != nullptr && (as_model(model)->flags & kTexEnded)) ? 1 : 0;
}
u32 KXmodelGetAnimType(void* model) { return as_model(model) != nullptr ? as_model(model)->animType : 0; }
u32 pc_model_anim_type(void* model) { return KXmodelGetAnimType(model); }
// Returns the stored rate after rate_of, so a rate set as 1 reads back as 1.2 where 50 steps a
// second apply.
f32 KXmodelGetAnimRate(void* model) { return as_model(model) != nullptr ? as_model(model)->animRate : 0.0f; }

f32 KXmodelGetAnimFrame(void* model) {
  KXmodel* m = as_model(model);
  if (m == nullptr || (m->flags & kHasAnims) == 0) return 0.0f;
  // B's counter is the one KXmodelSetAnimFrame takes during a blend, so reading and setting agree.
  return (m->flags & kBlending) ? m->blendAnimFrameB : m->animFrame;
}

void KXmodelGetAnimIndex(void* model, s32* a, s32* b) {
  KXmodel* m = as_model(model);
  if (m == nullptr) {
    if (a != nullptr) *a = -1;
    if (b != nullptr) *b = -1;
    return;
  }
  const bool blending = (m->flags & kBlending) != 0;
  if (a != nullptr) *a = s32(blending ? m->blendAnimIndexA : m->animIndex);
  // Without a blend there is no second animation, and -1 says so.
  if (b != nullptr) *b = blending ? s32(m->blendAnimIndexB) : -1;
}

void KXmodelGetFrameCount(void* model, f32* a, f32* b) {
  KXmodel* m = as_model(model);
  if (m == nullptr) return;
  const bool blending = (m->flags & kBlending) != 0;
  // Frames count from 0, so an end frame of 29 means 30 frames. For a null model neither output is
  // written, unlike KXmodelGetAnimIndex, which gives -1.
  if (a != nullptr) *a = (blending ? m->blendAnimEndFrameA : m->animEndFrame) + 1.0f;
  if (b != nullptr) *b = blending ? m->blendAnimEndFrameB + 1.0f : -1.0f;
}

}  // extern "C"
