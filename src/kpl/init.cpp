// Library start-up: the start parameters, the FIFO and frame buffers from the console
// arena, the library heap with its default memory callbacks, the video module, neutral
// hardware lights, the pools; and the start of each render pass with the cache
// invalidations that loading left pending.
#include "kpl/init.h"

#include <stdarg.h>
#include <string.h>

#include "kpl/aobj.h"
#include "kpl/dobj.h"
#include "kpl/lobj.h"
#include "kpl/mtx.h"
#include "kpl/pobj.h"
#include "kpl/robj.h"
#include "kpl/shadow.h"
#include "kpl/state.h"
#include "kpl/texp.h"
#include "kpl/vi.h"
#include "kpl_internal.h"
#include "pelorin/dvd.h"
#include "pelorin/gx.h"
#include "pelorin/os.h"
#include "pelorin/os_interrupt.h"
#include "pelorin/os_stubs.h"

extern "C" {
// Filled in piecemeal: KPL_AllocateXFB writes xfb, KPL_GXSetFifoObj writes gxfifo, and
// KPL_InitComponent writes total, system and, when it makes the heap itself, heap.
KPL_MemReport memReport;
}

namespace {

constexpr const char* kInitFile = "src/kpl/initialize";

// NTSC interlaced, double field, 640x480, no anti-aliasing, the usual vertical filter.
GXRenderModeObj make_default_mode() {
  GXRenderModeObj m{};
  m.viTVmode = 0;
  m.fbWidth = 640;
  m.efbHeight = 480;
  m.xfbHeight = 480;
  m.viXOrigin = 40;
  m.viYOrigin = 0;
  m.viWidth = 640;
  m.viHeight = 480;
  m.xFBmode = 1;
  m.field_rendering = 0;
  m.aa = 0;
  for (auto& p : m.sample_pattern) p[0] = p[1] = 6;
  // The seven weights sum to 64 (8+8+10+12+10+8+8), which keeps the brightness of the picture
  // unchanged through the copy filter.
  const u8 filter[7] = {8, 8, 10, 12, 10, 8, 8};
  memcpy(m.vfilter, filter, sizeof filter);
  return m;
}
const GXRenderModeObj kDefaultMode = make_default_mode();

// The values KPL_InitComponent starts from when nobody calls KPL_SetInitParameter. rmode is kept
// as a pointer, so a caller's render mode must stay alive until start-up has copied it.
struct Params {
  u32 fifo_size = 262144;
  u32 xfb_count = 2;
  const GXRenderModeObj* rmode = &kDefaultMode;
  u32 heap_size = 0;  // 0: no limit
  bool arena_set = false;
  uintptr_t arena_lo = 0, arena_hi = 0;
};

// All of the module's state apart from memReport, in one object so that _KPL_InitForget can put
// back every default with a single assignment.
struct State {
  Params params;
  bool init_done = false;
  bool late_message = false;
  bool user_callbacks = false;
  uintptr_t heap_lo = 0, heap_hi = 0;
  // −1 until make_heap has run; it stays so when the user's memory callbacks are in use.
  OSHeapHandle heap = -1;
  s32 pass = KPL_RP_SCREEN;
  s32 pix_fmt = GX_PF_RGB8_Z24;
  s32 z_fmt = 2;
  // KPL_INVALIDATE_* bits gathered by KPL_SetInvalidateFlags and used up by the next
  // KPL_StartRender.
  u32 pending = 0;
  void* frame_buffers[3] = {nullptr, nullptr, nullptr};
  GXFifoObj* fifo = nullptr;
};
State s;

void error_line(const char* second) {
  OSReport("ERROR in KPL_SetInitParameter():\n");
  OSReport("%s", second);
}

// Library structures and the memory report hold addresses in 32 bits; a host address above
// 0xFFFFFFFF is reported with the line of the caller.
void check32(uintptr_t v, int line) {
  if (v > 0xFFFFFFFFu) pc_ptr32_fail(v, kInitFile, line);
}

// Needs s.heap_lo and s.heap_hi set beforehand. It also makes the new heap the current one of the
// OS.
void make_heap() {
  s.heap = OSCreateHeap(reinterpret_cast<void*>(s.heap_lo), reinterpret_cast<void*>(s.heap_hi));
  OSSetCurrentHeap(s.heap);
}

}  // namespace

extern "C" {

// Returns TRUE when the value was taken. The arguments are read as exactly the types named in each
// case, so a caller must pass u32 for sizes and pointer-sized values for addresses. Once start-up
// is done every call is refused, with a message the first time.
BOOL KPL_SetInitParameter(u32 parameter, ...) {
  if (s.init_done) {
    if (!s.late_message) {
      s.late_message = true;
      OSReport("init parameter should be set before invoking KPL_Init().\n");
    }
    return FALSE;
  }
  va_list ap;
  va_start(ap, parameter);
  BOOL result = FALSE;
  switch (parameter) {
    case KPL_INIT_FIFO_SIZE: {
      const u32 v = va_arg(ap, u32);
      if (v != 0) s.params.fifo_size = v, result = TRUE;
      break;
    }
    case KPL_INIT_XFB_MAX_NUM: {
      const u32 v = va_arg(ap, u32);
      if (v != 0) s.params.xfb_count = v, result = TRUE;
      break;
    }
    case KPL_INIT_RENDER_MODE_OBJ: {
      const uintptr_t v = va_arg(ap, uintptr_t);
      if (v != 0) s.params.rmode = reinterpret_cast<const GXRenderModeObj*>(v), result = TRUE;
      break;
    }
    case KPL_INIT_HEAP_SIZE: {
      const u32 v = va_arg(ap, u32);
      // Zero passes this test and means no limit; a size equal to or above the physical memory is
      // refused and leaves the earlier value.
      if (v < OSGetPhysicalMemSize()) s.params.heap_size = v, result = TRUE;
      break;
    }
    case KPL_INIT_ARENA:
      s.params.arena_lo = va_arg(ap, uintptr_t);
      s.params.arena_hi = va_arg(ap, uintptr_t);
      s.params.arena_set = true;
      result = TRUE;
      break;
    case KPL_INIT_MEMORY_CALLBACKS: {
      __mem_cb cb;
      cb.alloc = va_arg(ap, void* (*)(u32, u32, u32));
      cb.free = va_arg(ap, void (*)(void*));
      cb.clear = va_arg(ap, void (*)(void));
      cb.get_remain = va_arg(ap, u32(*)(void));
      cb.check_own = va_arg(ap, BOOL(*)(const void*));
      // The five callbacks must be followed by a null pointer, which shows that the argument list
      // has the expected length. Without it none of them is installed.
      if (va_arg(ap, void*) == nullptr) {
        _KPL_MemSetCallbacks(&cb, sizeof cb);
        // Makes KPL_InitComponent skip the library heap, and KPL_GetHeap assert.
        s.user_callbacks = true;
        result = TRUE;
      } else {
        error_line("  KPL_INIT_MEMORY_CALLBACKS was given invalid arguments.\n");
      }
      break;
    }
    case KPL_INIT_HEAP_MAX_NUM:
      error_line("  KPL_INIT_HEAP_MAX_NUM is obsolete since 1.3.0.0. \n");
      result = va_arg(ap, s32) == 0 ? TRUE : FALSE;
      break;
    case KPL_INIT_AUDIO_HEAP_SIZE: error_line("  KPL_INIT_AUDIO_HEAP_SIZE is obsolete since 1.3.0.0. \n"); break;
    default: break;
  }
  va_end(ap);
  return result;
}

// Returns the module's own array of three, with null in the slots beyond `count`, so a caller may
// read all three. A null mode gives a null result; KPL_SetInitParameter refuses a null mode, so
// start-up doesn't meet that case.
void** KPL_AllocateXFB(s32 count, const GXRenderModeObj* rmode) {
  for (void*& fb : s.frame_buffers) fb = nullptr;
  if (rmode == nullptr) return nullptr;
  // Widths are rounded up to a multiple of 16 and each pixel takes two bytes: 650 becomes 656, and
  // the default 640x480 gives 614400 bytes a buffer.
  const u32 width = (u32(rmode->fbWidth) + 15u) & ~15u;
  const u32 size = width * rmode->xfbHeight * 2u;
  const s32 n = count < 0 ? 0 : count > 3 ? 3 : count;
  for (s32 i = 0; i < n; ++i) {
    void* fb = OSAllocFromArenaLo(size, 32);
    if (fb == nullptr) KPL_Panic(kInitFile, __LINE__, "No memory space remains for XFB.\n");
    s.frame_buffers[i] = fb;
  }
  memReport.xfb = u32(n) * size;
  return s.frame_buffers;
}

void* KPL_AllocateFifo(u32 size) {
  void* fifo = OSAllocFromArenaLo(size, 32);
  if (fifo == nullptr) KPL_Panic(kInitFile, __LINE__, "no space remains for gx fifo.\n");
  return fifo;
}

void KPL_GXSetFifoObj(GXFifoObj* fifo, u32 size) {
  s.fifo = fifo;
  memReport.gxfifo = size;
}

OSHeapHandle KPL_GetHeap(void) {
  KPL_ASSERT_LINE(kInitFile, __LINE__, !s.user_callbacks, "!iparam_memory_callbacks");
  return s.heap;
}

// A size of zero gives null without touching the heap, while a heap that can't serve the request
// is an assertion. Callers therefore needn't test the result of a nonzero request.
void* _KPL_MemAllocDefaultCB(u32 size, u32, u32) {
  if (size == 0) return nullptr;
  void* addr = OSAllocFromHeap(s.heap, size);
  KPL_ASSERT_LINE(kInitFile, __LINE__, addr != nullptr, "addr");
  return addr;
}

// A release frees every slot of its object, also those never filled (a material without a
// pixel-engine description); the heap takes only cells it handed out, so a null is nothing
// to give back.
void _KPL_MemFreeDefaultCB(void* p) {
  if (p != nullptr) OSFreeToHeap(s.heap, p);
}

u32 _KPL_MemGetRemainDefaultCB(void) { return static_cast<u32>(OSCheckHeap(s.heap)); }

// Drops the whole heap and makes it anew, over a pending caller's arena if there is one, else over
// the same range. Every block handed out before is invalid afterwards.
void _KPL_MemClearDefaultCB(void) {
  OSDestroyHeap(s.heap);
  if (s.params.arena_set) {
    s.heap_lo = s.params.arena_lo;
    s.heap_hi = s.params.arena_hi;
    s.params.arena_set = false;
  }
  make_heap();
}

// Tests the address range alone, with heap_hi itself outside; it doesn't tell whether the block is
// still allocated.
BOOL _KPL_MemCheckOwnDefaultCB(const void* p) {
  const uintptr_t v = reinterpret_cast<uintptr_t>(p);
  return v >= s.heap_lo && v < s.heap_hi ? TRUE : FALSE;
}

// The order matters: frame buffers and FIFO are cut from the arena first, the heap takes what is
// left, and the video module, lights and pools follow once memory callbacks exist. Parameters must
// be set before this call.
void KPL_InitComponent(void) {
  DVDInit();
  void** xfb = KPL_AllocateXFB(s32(s.params.xfb_count), s.params.rmode);
  void* fifo = KPL_AllocateFifo(s.params.fifo_size);
  KPL_GXSetFifoObj(GXInit(fifo, s.params.fifo_size), s.params.fifo_size);

  // Read after the buffers and the FIFO were taken, so the heap begins above them.
  const uintptr_t lo = reinterpret_cast<uintptr_t>(OSGetArenaLo());
  const uintptr_t hi = reinterpret_cast<uintptr_t>(OSGetArenaHi());
  check32(lo, __LINE__);
  check32(hi, __LINE__);
  memReport.total = OSGetPhysicalMemSize();
  // What is neither free arena, FIFO nor frame buffer. With total 1000, arena 300 to 900, FIFO 50
  // and buffers 100: 1000 + 300 − 50 − 100 − 900 = 250.
  memReport.system = u32(memReport.total + lo - s.params.fifo_size - memReport.xfb - hi);

  if (!s.user_callbacks) {
    static const __mem_cb kDefaults = {_KPL_MemAllocDefaultCB, _KPL_MemFreeDefaultCB, _KPL_MemClearDefaultCB,
                                       _KPL_MemGetRemainDefaultCB, _KPL_MemCheckOwnDefaultCB};
    _KPL_MemSetCallbacks(&kDefaults, sizeof kDefaults);
    // A caller's arena is used with the bounds as given, and the OS arena is left alone. The flag
    // is cleared so that a later clear keeps the same range.
    if (s.params.arena_set) {
      s.heap_lo = s.params.arena_lo;
      s.heap_hi = s.params.arena_hi;
      s.params.arena_set = false;
    } else {
      // The start is rounded up and the end down to 32 bytes. From lo 0x1005 the heap starts at
      // 0x1020; with a heap size of 0x100 it ends at 0x1120, provided the arena reaches that far.
      s.heap_lo = (lo + 31u) & ~uintptr_t(31);
      uintptr_t end = hi;
      if (s.params.heap_size != 0 && s.heap_lo + s.params.heap_size < end) end = s.heap_lo + s.params.heap_size;
      s.heap_hi = end & ~uintptr_t(31);
      // Moves the arena past the heap, so later arena allocations can't overlap it.
      OSSetArenaLo(reinterpret_cast<void*>(s.heap_hi));
    }
    check32(s.heap_lo, __LINE__);
    check32(s.heap_hi, __LINE__);
    make_heap();
    memReport.heap = u32(s.heap_hi - s.heap_lo);
  }

  KPL_VIStatus vi{};
  vi.rmode = *s.params.rmode;
  vi.black = 1;
  vi.vf = 1;
  vi.gamma = 0;
  vi.clear_clr = GXColor{0, 0, 0, 0};
  // The largest 24-bit depth, so a cleared buffer lies at the far end.
  vi.clear_z = 0xFFFFFF;
  vi.update_clr = vi.update_alpha = vi.update_z = 1;
  KPL_VIInit(&vi, xfb[0], xfb[1], xfb[2]);

  // One black light with constant attenuation goes into all eight hardware slots, so a slot
  // enabled before it is set up adds no light.
  GXLightObj light;
  GXInitLightPos(&light, 1.0f, 0.0f, 0.0f);
  GXInitLightDir(&light, 1.0f, 0.0f, 0.0f);
  GXInitLightAttn(&light, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f);
  GXInitLightColor(&light, GXColor{0, 0, 0, 0});
  for (u32 i = 0; i < 8; ++i) GXLoadLightObjImm(&light, static_cast<GXLightID>(KPL_Index2LightID(i)));

  KPL_StateInvalidate(KPL_STATE_ALL);
  KPL_IDSetup();
  VIWaitForRetrace();

  KPL_ListInitAllocData();
  KPL_AObjInitAllocData();
  KPL_FObjInitAllocData();
  KPL_IDInitAllocData();
  KPL_VecInitAllocData();
  KPL_MtxInitAllocData();
  KPL_RObjInitAllocData();
  KPL_RenderInitAllocData();
  KPL_ShadowInitAllocData();
  KPL_ZListInitAllocData();
  KPL_PObjInitAllocData();
  // Set last: from here on KPL_SetInitParameter refuses changes.
  s.init_done = true;
}

void KPL_StartRender(s32 pass) {
  s.pass = pass;
  // The video record opens with the current render mode, which is what makes this cast valid.
  const GXRenderModeObj* rm = reinterpret_cast<const GXRenderModeObj*>(lbl_80466BC0);
  // Anti-aliasing forces the 16-bit format, and z_fmt matters in this branch alone; otherwise
  // pix_fmt is used with linear depth.
  if (rm->aa) {
    GXSetPixelFmt(GX_PF_RGB565_Z16, static_cast<GXZFmt16>(s.z_fmt));
  } else {
    GXSetPixelFmt(static_cast<GXPixelFmt>(s.pix_fmt), GX_ZC_LINEAR);
  }
  // The second argument is true when the buffer has fewer lines than the display, as with 240
  // lines shown on 480; the default 480 on 480 gives false.
  GXSetFieldMode(rm->field_rendering != 0 ? GX_TRUE : GX_FALSE, rm->xfbHeight < rm->viHeight ? GX_TRUE : GX_FALSE);
  if (s.pending & KPL_INVALIDATE_VTX_CACHE) GXInvalidateVtxCache();
  if (s.pending & KPL_INVALIDATE_TEX_CACHE) GXInvalidateTexAll();
  s.pending = 0;
}

s32 KPL_GetCurrentRenderPass(void) { return s.pass; }

// Takes effect at the next KPL_StartRender. The 16-bit format is refused here because that
// function chooses it itself from the render mode.
void fn_8019C690(s32 pix_fmt, s32 z_fmt) {
  KPL_ASSERT_LINE(kInitFile, __LINE__, pix_fmt != GX_PF_RGB565_Z16, "pix_fmt != GX_PF_RGB565_Z16");
  s.pix_fmt = pix_fmt;
  s.z_fmt = z_fmt;
}

void KPL_SetInvalidateFlags(u32 bits) { s.pending |= bits; }

void fn_8019C6FC(void) {}

// Forgets without freeing: the heap and the arena memory stay as they are, and memReport keeps its
// figures.
void _KPL_InitForget(void) { s = State{}; }

}  // extern "C"
