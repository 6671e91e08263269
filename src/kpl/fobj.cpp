// Key-frame curves: the packed key stream decoded in place, one interval per call. Numbers
// in the stream are least significant byte first; no value or wait is read past the
// stream's length (a key cut short ends the curve, reported once).
#include <string.h>

#include "kpl/aobj.h"
#include "kpl/key_curve.h"
#include "kpl_internal.h"
#include "pelorin/os_stubs.h"

extern "C" {
// Loads chains of animation curves and plays them by feeding each one to the shared evaluator
// through CurveHost. KPL_FObjReqAnimAll has to rewind a curve before it is interpreted, as loading
// leaves its state at zero. Each interpret call moves a curve on by a rate and sends the value
// with the curve's obj_type to the owner's update function. The curves point into the archive's
// stream and do not own it. Setting pc_watch_fobj to the first curve of a chain logs its requests
// and its steps at a nonzero rate.
KPL_FObj* pc_watch_fobj = nullptr;
}

namespace {

constexpr const char* kFObjFile = "src/kpl/fobj";
constexpr const char kStreamFault[] = "key stream";
KPL_ObjAllocData s_fobj_alloc;

// The curve as the shared evaluator sees it: the state in the flags' low bits, the cursor in
// the archive, and the owner's update function, without which no value is formed.
struct CurveHost {
  KPL_FObj* f;
  void* obj;
  KPL_ObjUpdateFunc func;
  u32 state() const { return f->flags & FOBJ_STATE_MASK; }
  // The state shares one byte with other flag bits, which must survive the change.
  void set_state(u32 st) { f->flags = static_cast<u8>((f->flags & ~FOBJ_STATE_MASK) | st); }
  size_t left() const {
    const uintptr_t used = uintptr_t(f->ad - f->ad_head);
    // The distance is unsigned, so a cursor before the head would wrap to a huge number and also
    // count as nothing left. A curve without a stream has length 0 and ends here too.
    return used >= f->length ? 0 : size_t(f->length - used);
  }
  // At the end of the stream this gives 0 and leaves the cursor where it is.
  u8 take() { return left() != 0 ? *f->ad++ : 0; }
  bool live() const { return func != nullptr; }
  // Calls func unchecked, so live() must be true first.
  void emit(f32 v) {
    KPL_ObjData data;
    data.fv = v;
    func(obj, f->obj_type, &data);
  }
  void fault() { kpl::fault(kStreamFault); }
};

}  // namespace

extern "C" {

void KPL_FObjInitAllocData(void) { KPL_ObjAllocInit(&s_fobj_alloc, sizeof(KPL_FObj), 4); }
KPL_ObjAllocData* KPL_FObjGetAllocData(void) { return &s_fobj_alloc; }

KPL_FObj* KPL_FObjAlloc(void) {
  auto* f = static_cast<KPL_FObj*>(KPL_ObjAlloc(&s_fobj_alloc));
  KPL_ASSERT_LINE(kFObjFile, 755, f != nullptr, "new");
  // Pool memory may hold old contents; clearing it also makes next null, which ends the chain.
  memset(f, 0, sizeof *f);
  return f;
}

KPL_FObj* KPL_FObjLoadDesc(const KPL_FObjDesc* desc) {
  KPL_FObj* head = nullptr;
  KPL_FObj** tail = &head;
  const u8* d = kpl::desc_ptr(desc, 20, "curve description");
  for (u32 n = 0; d != nullptr; ++n) {
    if (n == kpl::kMaxChain) {
      kpl::fault("curve chain");
      break;
    }
    KPL_FObj* f = KPL_FObjAlloc();
    const f32 start = kpl::bef(d + 8);
    const s32 frame = kpl::f2i(start);
    // The start frame is stored in 16 bits, so it is clamped rather than wrapped: 40000 becomes
    // 32767.
    f->startframe = static_cast<s16>(frame < -32768 ? -32768 : frame > 32767 ? 32767 : frame);
    f->obj_type = d[12];
    f->frac_value = d[13];
    f->frac_slope = d[14];
    const u32 length = kpl::be32(d + 4);
    const u32 stream = kpl::be32(d + 16);
    const u8* head_ptr = length != 0 ? kpl::desc(stream, length, kStreamFault) : nullptr;
    f->ad_head = head_ptr;
    f->ad = head_ptr;
    // When the stream cannot be reached the length is zeroed as well, so the curve stays in the
    // chain but has nothing to read.
    f->length = head_ptr != nullptr ? length : 0;
    f->flags = 0;
    *tail = f;
    tail = &f->next;
    d = kpl::desc(kpl::be32(d), 20, "curve description");
  }
  return head;
}

void KPL_FObjReqAnimAll(KPL_FObj* fobj, f32 frame) {
  if (fobj != nullptr && fobj == pc_watch_fobj) {
    OSReport("[fobjwatch] ReqAnimAll %p frame %g from %p\n", static_cast<void*>(fobj), double(frame),
             __builtin_return_address(0));
  }
  for (KPL_FObj* f = fobj; f != nullptr; f = f->next) {
    f->ad = f->ad_head;
    // Time is counted from the curve's own start: with startframe -10, a request for frame 25
    // begins at 15.
    f->time = f32(f->startframe) + frame;
    f->op = 0;
    f->op_intrp = 0;
    f->nb_pack = 0;
    f->fterm = 0;
    f->p0 = f->p1 = f->d0 = f->d1 = 0.0f;
    // Bits 4, 5 and 7 are kept; bit 6 and the low four are dropped before the loading state is
    // set.
    f->flags = static_cast<u8>((f->flags & 0xB0u) | FOBJ_LOAD_DATA0);
  }
}

void KPL_FObjInterpretAnim(KPL_FObj* f, void* obj, KPL_ObjUpdateFunc func, f32 rate) {
  if (f == nullptr) return;
  CurveHost host{f, obj, func};
  vask::key_curve::interpret<vask::key_curve::kGameRules>(host, *f, rate);
}

void KPL_FObjInterpretAnimAll(KPL_FObj* fobj, void* obj, KPL_ObjUpdateFunc func, f32 rate) {
  if (fobj != nullptr && fobj == pc_watch_fobj && rate != 0.0f) {
    OSReport("[fobjwatch] InterpretAnimAll %p rate %g time %g from %p\n", static_cast<void*>(fobj), double(rate),
             double(fobj->time), __builtin_return_address(0));
  }
  for (KPL_FObj* f = fobj; f != nullptr; f = f->next) KPL_FObjInterpretAnim(f, obj, func, rate);
}

void KPL_FObjStopAnimAll(KPL_FObj* fobj, void* obj, KPL_ObjUpdateFunc func, f32 rate) {
  for (KPL_FObj* f = fobj; f != nullptr; f = f->next) {
    // This last step has to come before the state is cleared, since the evaluator works from that
    // state. Other curves stop without sending a value.
    if (f->op_intrp == 6) KPL_FObjInterpretAnim(f, obj, func, rate);
    f->flags = static_cast<u8>(f->flags & ~FOBJ_STATE_MASK);
  }
}

void KPL_FObjRemoveAll(KPL_FObj* fobj) {
  while (fobj != nullptr) {
    KPL_FObj* next = fobj->next;
    KPL_FObjFree(fobj);
    fobj = next;
  }
}

void KPL_FObjRemove(KPL_FObj* fobj) {
  if (fobj != nullptr) KPL_FObjFree(fobj);
}

// Only the record returns to the pool; the key stream stays with the archive.
void KPL_FObjFree(KPL_FObj* fobj) { KPL_ObjFree(&s_fobj_alloc, fobj); }

void fn_80199A84(KPL_ObjAllocData*, const char*) {}

}  // extern "C"
