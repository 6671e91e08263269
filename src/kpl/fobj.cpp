// Key-frame curves: the packed key stream decoded in place, one interval per call. Numbers
// in the stream are least significant byte first; no value or wait is read past the
// stream's length (a key cut short ends the curve, reported once).
#include <math.h>
#include <string.h>

#include "kpl/aobj.h"
#include "kpl/mtx.h"
#include "kpl_internal.h"
#include "pelorin/os_stubs.h"

extern "C" {
KPL_FObj* pc_watch_fobj = nullptr;
}

namespace {

constexpr const char* kFObjFile = "src/kpl/fobj";
constexpr const char kStreamFault[] = "key stream";
KPL_ObjAllocData s_fobj_alloc;

u32 state_of(const KPL_FObj* f) { return f->flags & FOBJ_STATE_MASK; }
void set_state(KPL_FObj* f, u32 st) { f->flags = static_cast<u8>((f->flags & ~FOBJ_STATE_MASK) | st); }

u32 left(const KPL_FObj* f) {
  const uintptr_t used = uintptr_t(f->ad - f->ad_head);
  return used >= f->length ? 0 : u32(f->length - used);
}

// Bytes of one value or slope in an encoding; 0 for an encoding that reads nothing.
u32 value_bytes(u8 frac) {
  if (frac == 0) return 4;
  switch (frac & 0xE0) {
    case 0x20:
    case 0x40: return 2;
    case 0x60:
    case 0x80: return 1;
    default: return 0;
  }
}

// False when the value does not fit in what is left of the stream.
bool read_value(KPL_FObj* f, u8 frac, f32* out) {
  const u32 n = value_bytes(frac);
  if (n > left(f)) {
    kpl::fault(kStreamFault);
    return false;
  }
  const u8* p = f->ad;
  f->ad += n;
  if (frac == 0) {
    const u32 bits = u32(p[0]) | (u32(p[1]) << 8) | (u32(p[2]) << 16) | (u32(p[3]) << 24);
    *out = kpl::bits_float(bits);
    return true;
  }
  const int shift = frac & 0x1F;
  f32 v;
  switch (frac & 0xE0) {
    case 0x20: v = f32(s16(u16(p[0] | (p[1] << 8)))); break;
    case 0x40: v = f32(u16(p[0] | (p[1] << 8))); break;
    case 0x60: v = f32(s8(p[0])); break;
    case 0x80: v = f32(p[0]); break;
    default: *out = 0.0f; return true;
  }
  *out = ldexpf(v, -shift);
  return true;
}

// A variable-length number: seven bits a byte, least significant group first.
bool read_varint(KPL_FObj* f, u32* out) {
  u32 v = 0;
  int shift = 0;
  for (;;) {
    if (left(f) == 0) {
      kpl::fault(kStreamFault);
      return false;
    }
    const u8 b = *f->ad++;
    if (shift < 32) v |= u32(b & 0x7F) << shift;
    shift += 7;
    if ((b & 0x80) == 0) break;
  }
  *out = v;
  return true;
}

enum class Key { kNewState, kSlope, kIdle, kEnd };

Key read_key(KPL_FObj* f) {
  if (left(f) == 0) return Key::kEnd;
  f->op_intrp = f->op;
  if (f->nb_pack == 0) {
    const u8 h = *f->ad++;
    u32 count = ((h >> 4) & 7u) + 1;
    if (h & 0x80) {
      int shift = 3;
      for (;;) {
        if (left(f) == 0) {
          kpl::fault(kStreamFault);
          return Key::kEnd;
        }
        const u8 b = *f->ad++;
        if (shift < 32) count += u32(b & 0x7F) << shift;
        shift += 7;
        if ((b & 0x80) == 0) break;
      }
    }
    f->op = h & 0x0F;
    f->nb_pack = static_cast<u16>(count);
  }
  const u8 op = f->op;
  f32 value = 0.0f;
  f32 slope = 0.0f;
  switch (op) {
    case 1:
    case 2:
      if (!read_value(f, f->frac_value, &value)) return Key::kEnd;
      f->p0 = f->p1;
      f->p1 = value;
      if (f->op_intrp != 5) {
        f->d0 = f->d1;
        f->d1 = 0.0f;
      }
      break;
    case 3:
      if (!read_value(f, f->frac_value, &value)) return Key::kEnd;
      f->p0 = f->p1;
      f->d0 = f->d1;
      f->p1 = value;
      f->d1 = 0.0f;
      break;
    case 4:
      if (!read_value(f, f->frac_value, &value) || !read_value(f, f->frac_slope, &slope)) return Key::kEnd;
      f->p0 = f->p1;
      f->p1 = value;
      f->d0 = f->d1;
      f->d1 = slope;
      break;
    case 5:
      if (!read_value(f, f->frac_slope, &slope)) return Key::kEnd;
      f->d0 = f->d1;
      f->d1 = slope;
      break;
    case 6:
      if (!read_value(f, f->frac_value, &value)) return Key::kEnd;
      if (f->flags & FOBJ_STEP_READ) {
        f->op_intrp = 6;
        f->flags |= FOBJ_STEP_OUTPUT;
        f->p0 = f->p1;
      }
      f->p1 = value;
      f->flags |= FOBJ_STEP_READ;
      break;
    default: break;
  }
  f->nb_pack = static_cast<u16>(f->nb_pack - 1);
  if (op == 5) return Key::kSlope;
  if (op >= 1 && op <= 6) return Key::kNewState;
  return Key::kIdle;
}

// The value at time t by the interval's opcode, to the update function. For a step, only
// while its value waits to be output when `step_only_pending`.
void output(KPL_FObj* f, void* obj, KPL_ObjUpdateFunc func, f32 t, bool step_only_pending) {
  if (func == nullptr) return;
  f32 v;
  switch (f->op_intrp) {
    case 1: v = t < f32(f->fterm) ? f->p0 : f->p1; break;
    case 2:
      if (f->flags & FOBJ_SLOPE_PENDING) {
        f->flags &= ~FOBJ_SLOPE_PENDING;
        if (f->fterm != 0) {
          f->d0 = (f->p1 - f->p0) / f32(f->fterm);
        } else {
          f->d0 = 0.0f;
          f->p0 = f->p1;
        }
      }
      v = f->d0 * t + f->p0;
      break;
    case 3:
    case 4:
    case 5: v = f->fterm == 0 ? f->p1 : splGetHelmite(1.0f / f32(f->fterm), t, f->p0, f->p1, f->d0, f->d1); break;
    case 6:
      if (step_only_pending && (f->flags & FOBJ_STEP_OUTPUT) == 0) return;
      v = f->p0;
      f->flags &= ~FOBJ_STEP_OUTPUT;
      break;
    default: v = 0.0f; break;
  }
  KPL_ObjData data;
  data.fv = v;
  func(obj, f->obj_type, &data);
}

void end_step(KPL_FObj* f, void* obj, KPL_ObjUpdateFunc func, f32 last) {
  f->time = f->time + last;
  if (f->flags & FOBJ_STEP_READ) {
    f->op_intrp = f->op;
    f->flags &= ~FOBJ_STEP_READ;
    f->flags |= FOBJ_STEP_OUTPUT;
    f->p0 = f->p1;
  }
  output(f, obj, func, f->time, true);
}

}  // namespace

extern "C" {

void KPL_FObjInitAllocData(void) { KPL_ObjAllocInit(&s_fobj_alloc, sizeof(KPL_FObj), 4); }
KPL_ObjAllocData* KPL_FObjGetAllocData(void) { return &s_fobj_alloc; }

KPL_FObj* KPL_FObjAlloc(void) {
  auto* f = static_cast<KPL_FObj*>(KPL_ObjAlloc(&s_fobj_alloc));
  KPL_ASSERT_LINE(kFObjFile, 755, f != nullptr, "new");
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
    f->startframe = static_cast<s16>(frame < -32768 ? -32768 : frame > 32767 ? 32767 : frame);
    f->obj_type = d[12];
    f->frac_value = d[13];
    f->frac_slope = d[14];
    const u32 length = kpl::be32(d + 4);
    const u32 stream = kpl::be32(d + 16);
    const u8* head_ptr = length != 0 ? kpl::desc(stream, length, kStreamFault) : nullptr;
    f->ad_head = head_ptr;
    f->ad = head_ptr;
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
    f->time = f32(f->startframe) + frame;
    f->op = 0;
    f->op_intrp = 0;
    f->nb_pack = 0;
    f->fterm = 0;
    f->p0 = f->p1 = f->d0 = f->d1 = 0.0f;
    f->flags = static_cast<u8>((f->flags & 0xB0u) | FOBJ_LOAD_DATA0);
  }
}

void KPL_FObjInterpretAnim(KPL_FObj* f, void* obj, KPL_ObjUpdateFunc func, f32 rate) {
  if (f == nullptr || state_of(f) == 0) return;
  f->time = f->time + rate;
  if (f->time < 0.0f) return;
  f32 last = 0.0f;
  for (;;) {
    switch (state_of(f)) {
      case FOBJ_LOAD_DATA0:
      case FOBJ_LOAD_DATA: {
        const u32 st = state_of(f);
        KPL_ASSERT_LINE(kFObjFile, __LINE__, st == FOBJ_LOAD_DATA0 || st == FOBJ_LOAD_DATA,
                        "st == FOBJ_LOAD_DATA0 || st == FOBJ_LOAD_DATA");
        const Key k = read_key(f);
        if (k == Key::kEnd) {
          end_step(f, obj, func, last);
          return;
        }
        if (k == Key::kIdle) return;
        if (k == Key::kNewState) set_state(f, st == FOBJ_LOAD_DATA0 ? FOBJ_LOAD_WAIT : FOBJ_INTERPOLATE);
        break;
      }
      case FOBJ_LOAD_WAIT: {
        if ((f->flags & FOBJ_STEP_OUTPUT) && func != nullptr) output(f, obj, func, f->time, false);
        if (left(f) == 0) {
          end_step(f, obj, func, last);
          return;
        }
        u32 wait = 0;
        if (!read_varint(f, &wait)) {
          end_step(f, obj, func, last);
          return;
        }
        f->fterm = static_cast<u16>(wait);
        f->flags |= FOBJ_SLOPE_PENDING;
        set_state(f, FOBJ_LOAD_DATA);
        break;
      }
      case FOBJ_INTERPOLATE:
        if (f->time < f32(f->fterm)) {
          output(f, obj, func, f->time, true);
          set_state(f, FOBJ_NEXT_CALL);
          return;
        }
        last = f32(f->fterm);
        f->time = f->time - last;
        set_state(f, FOBJ_LOAD_WAIT);
        break;
      case FOBJ_NEXT_CALL: set_state(f, FOBJ_INTERPOLATE); break;
      default: return;
    }
  }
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
    if (f->op_intrp == 6) KPL_FObjInterpretAnim(f, obj, func, rate);
    set_state(f, 0);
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

void KPL_FObjFree(KPL_FObj* fobj) { KPL_ObjFree(&s_fobj_alloc, fobj); }

void fn_80199A84(KPL_ObjAllocData*, const char*) {}

}  // extern "C"
