// The graphics layer's start-up, video modes, retrace counting and frame pacing. The layer's
// state lives in scratch memory when there is some, and moves to its backing record while
// the scratch area is withdrawn (movies), so every user goes through kxgfxState each time.
#include <stdlib.h>
#include "kx/data_decl.h"
#include <string.h>

#include "kx/kx_gfx.h"
#include "kx/kx_gfx_tables.h"
#include "kx/kx_log.h"
#include "kx/kx_math.h"
#include "kx/kx_mem.h"
#include "kx/kx_res.h"
#include "kpl/video.h"
#include "kx_gfx_internal.h"
#include "pelorin/os.h"
#include "pelorin/os_interrupt.h"
#include "pelorin/os_stubs.h"
#include "pelorin/vi.h"
#include "vask/bridge/hooks.h"
#include "vask/bridge/video.h"

static_assert(sizeof(KXgfxState) <= KXGFX_SCRATCH_BLOCKS * KXSCRATCH_BLOCK_BYTES,
              "the layer's state must fit its scratch blocks");

extern "C" {
// Until start-up the backing record answers, so early readers (the task scheduler installs
// its retrace callback first in some programs) never find the layer unset.
KXgfxState* kxgfxState = &lbl_80400248;
KXgfxState lbl_80400248;
s32 KXgfxVideoVsyncRate = 60;
// Set to 1 when KXgfxInit starts in mode 2 or 3; until then fn_800D37D4 refuses standard 2.
u8 lbl_8047AA9C = 0;
// When not 0, replaces the EFB height of each mode that fn_800D37D4 sets.
u32 lbl_8047AAA0 = 0;
u8 lbl_8047AA91 = 0;
GXRenderModeObj kxgfxRenderMode;
}

namespace {

// The weights of each filter add up to 64, GX's value for full brightness, here 21 + 22 + 21, so
// changing filters does not lighten or darken the picture.
constexpr u8 kFilterNone[7] = {0, 0, 21, 22, 21, 0, 0};
constexpr u8 kFilterDeflicker[7] = {8, 8, 10, 12, 10, 8, 8};
constexpr u8 kFilterAa[7] = {4, 8, 12, 16, 12, 8, 4};

// What tells the entries of one standard's table apart.
struct Standard {
  u32 interlaced;  // console TV mode of interlaced output
  u32 doubleStrike;  // and of double-strike output
  u16 lines;  // 240 or 264 (PAL) lines of a field
  u16 viHeight;
  u16 yOrigin;
  u16 dsYOrigin;
  bool pal;
};

constexpr Standard kNtsc = {0, 1, 240, 480, 0, 0, false};
constexpr Standard kPal = {4, 5, 264, 528, 23, 11, true};
constexpr Standard kEurgb60 = {20, 21, 240, 480, 0, 0, false};
constexpr Standard kMpal = {8, 9, 240, 480, 0, 0, false};

// Builds entry `index` of a standard's table; false for the empty entries.
bool make_mode(const Standard& s, u32 index, GXRenderModeObj* m) {
  // Entries 0 and 1 are double strike, 2 and 3 field rendering, 4 to 6 interlaced frames, 7 and 8
  // progressive; 1, 3, 6 and 8 are antialiased. On false the caller's record is untouched.
  if (index > 8 || (index >= 7 && s.pal)) return false;
  if (index >= 7 && s.interlaced != 0) return false;  // progressive exists for NTSC only
  memset(m, 0, sizeof *m);
  m->fbWidth = 640;
  m->viXOrigin = 40;
  m->viWidth = 640;
  m->viHeight = s.viHeight;
  m->viYOrigin = s.yOrigin;
  const bool aa = index == 1 || index == 3 || index == 6 || index == 8;
  m->aa = aa ? 1 : 0;
  for (auto& p : m->sample_pattern) p[0] = p[1] = 6;
  memcpy(m->vfilter, kFilterNone, 7);
  m->xFBmode = (index >= 4 && index <= 6) ? 1 : 0;  // double-field frame buffer
  switch (index) {
    case 0:
    case 1:
      m->viTVmode = s.doubleStrike;
      m->viYOrigin = s.dsYOrigin;
      m->efbHeight = s.lines;
      m->xfbHeight = s.lines;
      break;
    case 2:
    case 3:
      m->viTVmode = s.interlaced;
      m->efbHeight = s.lines;
      m->xfbHeight = u16(s.lines * 2);
      m->field_rendering = 1;
      break;
    case 4:
    case 5:
      m->viTVmode = s.interlaced;
      m->efbHeight = u16(s.lines * 2);
      m->xfbHeight = u16(s.lines * 2);
      if (index == 5) memcpy(m->vfilter, kFilterDeflicker, 7);
      break;
    case 6:
      m->viTVmode = s.interlaced;
      // Antialiasing halves the lines the EFB can hold, so the height allows for two overlapping
      // bands: 2 times 242 is 484, four more than the 480 stored, and PAL's 2 times 264 is 528 for
      // 524.
      m->efbHeight = s.pal ? 264 : 242;
      m->xfbHeight = s.pal ? 524 : 480;
      if (s.pal) m->viHeight = 524;
      break;
    default:  // 7, 8: progressive
      m->viTVmode = 2;
      m->efbHeight = index == 8 ? 242 : 480;
      m->xfbHeight = 480;
      break;
  }
  if (aa) memcpy(m->vfilter, kFilterAa, 7);
  return true;
}

void wait_retrace_step(KXgfxState*, u32* step) {
  // The count is read through kxgfxState after the wait, not from a pointer held across it,
  // because the record may have moved meanwhile. The unsigned difference stays right when the
  // counter wraps.
  VIWaitForRetrace();
  *step = kxgfxState->retraceCount - kxgfxState->lastRetrace;
}

}  // namespace

namespace kxgfx {

const GXRenderModeObj& current_mode() {
  const GXRenderModeObj* record = reinterpret_cast<const GXRenderModeObj*>(lbl_80466BC0);
  // The record at lbl_80466BC0 wins once it has a width; until then the mode last stored by
  // fn_800D37D4 is used.
  return record->fbWidth != 0 ? *record : kxgfxRenderMode;
}

}  // namespace kxgfx

extern "C" {

void fn_800D3F5C(u32) {
  KXgfxState* st = kxgfxState;
  if (st == nullptr) return;
  st->retraceCount += 1;
  if (st->retraceCallback != nullptr) st->retraceCallback(st->retraceCount);
}

void fn_800D3F50(s32) { lbl_8047AA91 = 1; }

void _gfxScratchNotify(BOOL valid, void* address, u8) {
  if (address == nullptr) return;
  if (valid == 1) {
    // Copy first, then switch the pointer, in both directions, so that kxgfxState does not lead to
    // stale contents. Values of valid other than 0 and 1 do nothing.
    memcpy(address, &lbl_80400248, sizeof(KXgfxState));
    kxgfxState = static_cast<KXgfxState*>(address);
  } else if (valid == 0) {
    memcpy(&lbl_80400248, address, sizeof(KXgfxState));
    kxgfxState = &lbl_80400248;
  }
}

s32 fn_800D37D4(s32 standard, s32 lines, s32 interlace, s32 filter, s32 progressive, s32 retraces) {
  u32 index;
  const u8 prog = u8(progressive);
  if (prog == 1) {
    if (lines != 2 || standard != 1) return 0;
    index = filter == 3 ? 8 : 7;
  } else {
    if (standard == 2 && lbl_8047AA9C != 1) return 0;
    if (lines == 1) {
      index = (filter == 3 ? 1 : 0) + (u8(interlace) != 0 ? 2 : 0);
    } else if (prog != 0) {
      index = filter == 3 ? 8 : 7;
    } else {
      // An unlisted filter falls back to 5, the deflickered entry.
      index = filter == 2 ? 5 : filter == 3 ? 6 : filter == 1 ? 4 : 5;
    }
  }
  const Standard* s = nullptr;
  s32 rate = 60;
  switch (standard) {
    case 1: s = &kNtsc; break;
    case 2:
      s = &kPal;
      rate = 50;
      break;
    case 3: s = &kEurgb60; break;
    case 4: s = &kMpal; break;
    default: return 0;
  }
  GXRenderModeObj mode;
  if (!make_mode(*s, index, &mode)) return 0;
  KXgfxVideoVsyncRate = rate;
  if (lbl_8047AAA0 != 0) mode.efbHeight = u16(lbl_8047AAA0);
  // Overrides the 40 and 640 from make_mode: 660 with 30 on each side fills the 720 positions of a
  // video line, so the 640 pixels are stretched slightly.
  mode.viXOrigin = 30;
  mode.viWidth = 660;
  kxgfxRenderMode = mode;
  KPL_VISetBlack(1);
  KPL_VISetConfigure(&kxgfxRenderMode);
  // The new mode stays black for this many retraces; just the low 16 bits of the argument count,
  // and 0 skips the wait.
  for (u16 i = 0; i < u16(retraces); ++i) VIWaitForRetrace();
  KPL_VISetBlack(0);
  return 1;
}

void fn_800D377C(s32 mode) {
  if (mode == 1) fn_8019C690(0, 0);
  if (mode == 2) fn_8019C690(1, 0);
}

u32 fn_800D37CC(void) { return u32(KXgfxVideoVsyncRate); }
s32 fn_800D45F8(void) { return kxgfxState->recordMode; }
void fn_800D4604(s32 mode) { kxgfxState->recordMode = mode; }
void fn_800D4610(u8 overlayColorUpdate) { kxgfxState->overlayColorUpdate = overlayColorUpdate; }
u32 KXgetFrameStep(void) { return kxgfxState->frameRetraces; }
u32 fn_800D3094(void) { return kxgfxState->retraceCount; }
u32 fn_800D3068(void) { return kxgfxState->minFrameRetraces; }
void fn_800D305C(u8 level) { kxgfxState->waitRetrace = level; }
void fn_800D30A0(void (*callback)(u32)) { kxgfxState->retraceCallback = callback; }

u32 fn_800D3074(u32 retraces) {
  // 0 is refused and leaves the old minimum in place.
  if (retraces == 0) return 0;
  static int s_log = -1;
  if (s_log < 0) s_log = getenv("VASK_FPS_LOG") != nullptr ? 1 : 0;
  KXgfxState* st = kxgfxState;
  if (s_log == 1 && retraces != st->minFrameRetraces)
    OSReport("[fps] %u -> %u retraces per frame at game frame %u, from %p\n", st->minFrameRetraces, retraces,
             unsigned(pc_vi_heartbeat), __builtin_return_address(0));
  st->minFrameRetraces = retraces;
  return retraces;
}

// Ends a frame: finds how many retraces it took, waits while that is too few, and stores the
// result as the step that KXgetFrameStep returns. With a minimum of 2, a locked frame that
// finishes before its first retrace waits twice.
void KXgfxWaitRetrace(u8 lockFrameRate) {
  KXgfxState* st = kxgfxState;
  u32 step;
  if (VaskHook_FrameSkipWait != nullptr && VaskHook_FrameSkipWait() != 0) {
    // Skipping makes no wait here, so the step can be 0 when no retrace has passed.
    step = st->retraceCount - st->lastRetrace;
    if (lockFrameRate == 1 && st->waitRetrace == 0) step = st->minFrameRetraces;
  } else {
    wait_retrace_step(st, &step);
    st = kxgfxState;
    if (lockFrameRate == 1) {
      while (step < st->minFrameRetraces) {
        wait_retrace_step(st, &step);
        st = kxgfxState;
      }
      // With waitRetrace 0 a late frame is still reported at the minimum: 3 retraces taken with a
      // minimum of 2 give a step of 2, which keeps the step constant.
      if (st->waitRetrace == 0) step = st->minFrameRetraces;
    }
  }
  if (VaskHook_FrameRetraces != nullptr) {
    const u32 wanted = u32(VaskHook_FrameRetraces());
    bool waited = false;
    while (step < wanted) {
      wait_retrace_step(st, &step);
      st = kxgfxState;
      waited = true;
    }
    // The extra wait raised the step, so the constant one has to be put back.
    if (waited && lockFrameRate == 1 && st->waitRetrace == 0) step = st->minFrameRetraces;
  }
  if (VaskHook_FrameStep != nullptr) {
    const int forced = VaskHook_FrameStep();
    // Applied last, so a nonzero step from this hook overrides the others.
    if (forced != 0) step = u32(forced);
  }
  st->frameRetraces = step;
  // The next frame's step is measured from here, after the waits.
  st->lastRetrace = st->retraceCount;
}

void KXgfxSetViewportJitter(s32 flag, f32 left, f32 top, f32 width, f32 height, f32 nearZ, f32 farZ) {
  if (flag != 0) GXSetViewportJitter(left, top, width, height, nearZ, farZ, VIGetNextField());
  else GXSetViewport(left, top, width, height, nearZ, farZ);
}

void KXgfxInit(u32 requestBufferSize, u32 mtxStackCount, u32 vtxDescCount, u32 dlCaptureCount, s32 videoMode,
               u32 efbHeight) {
  KXmathInit();
  gfxRegisterSceneGraphServices();
  // Three sources in turn: scratch blocks, which _gfxScratchNotify can later swap out, then an
  // allocation, then the static record.
  KXgfxState* st = reinterpret_cast<KXgfxState*>(KXscratchAlloc(KXGFX_SCRATCH_BLOCKS, _gfxScratchNotify));
  if (st == nullptr) {
    const u16 handle = _toolentryAlloc(sizeof(KXgfxState));
    if (handle != 0) st = static_cast<KXgfxState*>(KXmemLock(handle));
    if (st == nullptr) {
      // Every later call reads the state, so the layer carries on in its backing record.
      KXlogWrite(KXlogGameText(kx_gamedata_gfx_texts.initFailed, "KXgfx: no memory for the state\n"));
      st = &lbl_80400248;
    }
  }
  memset(st, 0, sizeof *st);
  kxgfxState = st;
  st->recordMode = 2;
  st->drawMask = 0xFFFFFFFFu;
  st->drawEnable = 0x10;
  st->frameTarget = KXGFX_NO_FRAME;
  st->primType = 3;
  st->capturePrimType = -1;

  static GXRenderModeObj s_kplMode;
  const GXRenderModeObj* kplMode = nullptr;
  if (videoMode == 1 && make_mode(kNtsc, 5, &s_kplMode)) kplMode = &s_kplMode;
  if ((videoMode == 2 || videoMode == 3) && make_mode(kPal, 5, &s_kplMode)) {
    kplMode = &s_kplMode;
    lbl_8047AA9C = 1;
  }
  if (videoMode == 4 && make_mode(kMpal, 5, &s_kplMode)) kplMode = &s_kplMode;
  lbl_8047AAA0 = efbHeight;
  KPL_SetInitParameter(KPL_INIT_XFB_COUNT, 2);
  KPL_SetInitParameter(KPL_INIT_RENDER_MODE, reinterpret_cast<uintptr_t>(kplMode));
  KPL_InitComponent();
  fn_800D37D4(videoMode, 2, 0, 2, 0, 0);
  KPL_VISetBlack(1);
  fn_8019C690(0, 0);

  st = kxgfxState;
  // Clears a retrace callback set before start-up, so a program that needs one has to set it after
  // this.
  st->retraceCallback = nullptr;
  st->retraceCount = 0;
  st->lastRetrace = 0;
  st->frameRetraces = 0;
  st->minFrameRetraces = 1;
  st->waitRetrace = 1;
  KPL_VISetUserPostRetraceCallback(fn_800D3F5C);
  KPL_VISetUserGXDrawDoneCallback(fn_800D3F50);
  fn_80196C3C(KXgfxSetViewportJitter);

  gfxAllocRequestBuffer(requestBufferSize);
  gfxMatrixStackInit(mtxStackCount);
  gfxVtxDescPoolInit(vtxDescCount);
  fn_800DB890(dlCaptureCount);
  // Needs gfxVtxDescPoolInit first; with an empty pool the default is null.
  kxgfxState->defaultVtxDesc = gfxVtxDescAlloc();

  // The defaults act at once.
  const s32 saved = kxgfxState->recordMode;
  kxgfxState->recordMode = 2;
  const GXRenderModeObj& vm = kxgfx::current_mode();
  gfxSetScissor(0, 0, u16(vm.fbWidth - 1), u16(vm.efbHeight - 1));
  gfxSetViewport(0, 0, u16(vm.fbWidth - 1), u16(vm.efbHeight - 1));
  _gfxSetFlagsImm(0xFFFFFFFFu);
  gfxSetUpdates(1, 1, 1);
  gfxSetZMode(1, 2, 1);
  gfxSetAlphaCompare(0, 0, 0, 0, 0, 0);
  gfxSetCullMode(2);
  gfxSetCoPlanar(0);
  gfxSetDither(1);
  fn_800D9ED8(0);
  for (u8 i = 0; i < KXGFX_TEV_STAGES; ++i) gfxSetTevStage(i, 0, i, i, 0);
  gfxSetPerspective(30.0f, 1.179f, 0.1f, 30000.0f);
  kxgfxState->recordMode = saved;

  lbl_8047AA8C = nullptr;
  // From here on calls such as gfxSetVtxDesc are recorded through gfxRecordCommand instead of
  // taking effect.
  kxgfxState->recordMode = 1;
  KXgfxBackFBInit();
  KPL_VISetBlack(0);
  KXlogWrite(KXlogGameText(kx_gamedata_gfx_texts.initDone, "KXgfx: state at %08X, %d bytes\n"),
             unsigned(reinterpret_cast<uintptr_t>(kxgfxState)), int(sizeof(KXgfxState)));
}

}  // extern "C"

// Zero-initialised on the console: room modules may import these.
VASK_DATA_ZERO(lbl_80400248, 0x80400248);
VASK_DATA_ZERO(lbl_8047AA91, 0x8047AA91);
VASK_DATA_ZERO(lbl_8047AA9C, 0x8047AA9C);
VASK_DATA_ZERO(lbl_8047AAA0, 0x8047AAA0);
