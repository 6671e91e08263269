// The video module: the frame-buffer states, the copy of a finished frame into a free
// buffer and its hand-over to the port, and the retrace and draw-done callbacks that move
// buffers on. Every state change outside the callbacks runs with interrupts off, as the
// callbacks are the console's interrupts (the port runs them on the game thread).
#include "kpl/vi.h"

#include <algorithm>
#include <initializer_list>
#include <new>
#include <string.h>

#include "kpl/init.h"
#include "kpl/state.h"
#include "kpl_internal.h"
#include "pelorin/gx.h"
#include "pelorin/os_interrupt.h"
#include "pelorin/os_stubs.h"
#include "vask/bridge/video.h"

extern "C" {
alignas(8) u8 lbl_80466BC0[sizeof(KPL_VIInfo)];
alignas(32) u8 lbl_804657C0[5120];
}

namespace {

constexpr const char* kViFile = "src/kpl/vi";
constexpr u32 kBlackPattern = 0x10801080u;
constexpr u32 kDrawDoneTries = 40;

KPL_VIInfo* const g_vi = new (lbl_80466BC0) KPL_VIInfo{};
KPL_VIInfo& vi() { return *g_vi; }

u32 vr_count = 0;
u32 renew_count = 0;

struct Interrupts {
  BOOL level = OSDisableInterrupts();
  ~Interrupts() { OSRestoreInterrupts(level); }
};

s32 search(s32 status) {
  for (s32 i = 0; i < 3; ++i)
    if (vi().xfb[i].status == status) return i;
  return -1;
}

u32 row_bytes(const GXRenderModeObj& rm) { return (2u * rm.fbWidth + 15u) & ~15u; }

// The black pattern over the whole words of `bytes` at `p`. The port's display copy fills
// no line, so this paints the whole buffer every frame, where nothing else writes it: a
// buffer that already holds the pattern in every word is left as it is (reading it is
// cheaper than painting it again, and it ends the same). Otherwise one word is stored, then
// what is painted is copied onto the rest, twice as much each time (the pattern repeats
// every word, so every copy keeps it); a word at a time took a quarter of the game
// thread's time.
void fill_black(u8* p, u32 bytes) {
  const u32 total = bytes & ~3u;
  if (total == 0) return;
  // The first word is the pattern and every word equals the one after it: all are.
  if (memcmp(p, &kBlackPattern, 4) == 0 && memcmp(p, p + 4, total - 4) == 0) return;
  memcpy(p, &kBlackPattern, 4);
  for (u32 done = 4; done < total;) {
    const u32 n = std::min(done, total - done);
    memcpy(p + done, p, n);
    done += n;
  }
}

void* checked(void* buffer, int line) {
  (void)kpl::addr32(buffer, kViFile, line);
  return buffer;
}

void configure_from(const KPL_VIStatusAll& all) {
  VIConfigure(&all.vi.rmode);
  VISetBlack(all.vi.black != 0 ? TRUE : FALSE);
}

}  // namespace

extern "C" {

void KPL_VIInit(const KPL_VIStatus* status, void* xfb0, void* xfb1, void* xfb2) {
  VIInit();
  KPL_VIInfo& v = vi();
  v.current.vi = *status;
  v.current.chg_flag = 0;
  void* const buffers[3] = {xfb0, xfb1, xfb2};
  v.nb_xfb = 0;
  for (s32 i = 0; i < 3; ++i) {
    v.xfb[i].buffer = buffers[i];
    v.xfb[i].status = buffers[i] != nullptr ? KPL_VI_XFB_FREE : KPL_VI_XFB_NONE;
    v.xfb[i].vi_all = v.current;
    if (buffers[i] != nullptr) ++v.nb_xfb;
  }
  KPL_ASSERT_LINE(kViFile, __LINE__, v.nb_xfb > 0, "xfb0 || xfb1 || xfb2");
  v.efb.status = KPL_VI_EFB_FREE;
  v.efb.vi_all = v.current;
  VISetPreRetraceCallback(KPL_VIPreRetraceCB);
  VISetPostRetraceCallback(KPL_VIPostRetraceCB);
  v.pre_cb = nullptr;
  v.post_cb = nullptr;
  v.drawdone.waiting = 0;
  v.drawdone.arg = 0;
  v.drawdone.cb = nullptr;
  fn_800B90A4(KPL_VIGXDrawDoneCB);
  v.perf.frame_period = VIGetTvFormat() != 0 ? 50 : 60;
  v.perf.frame_renew = 0;
  vr_count = 0;
  renew_count = 0;
  VIConfigure(&v.current.vi.rmode);
  VISetBlack(v.current.vi.black != 0 ? TRUE : FALSE);
  VIFlush();
  const s32 first = search(KPL_VI_XFB_FREE);
  if (first >= 0) KPL_VICopyEFB2XFB(&v.current.vi, v.xfb[first].buffer, KPL_RP_SCREEN);
}

void KPL_VISetConfigure(const GXRenderModeObj* rmode) {
  Interrupts off;
  vi().current.vi.rmode = *rmode;
  vi().current.chg_flag = 1;
}

void KPL_VISetBlack(u8 black) {
  Interrupts off;
  vi().current.vi.black = black;
  vi().current.chg_flag = 1;
}

s32 KPL_VIGetXFBDrawEnable(void) {
  if (vi().nb_xfb < 2) return -1;
  Interrupts off;
  s32 idx = search(KPL_VI_XFB_DRAWING);
  if (idx < 0) {
    idx = search(KPL_VI_XFB_FREE);
    if (idx >= 0) vi().xfb[idx].status = KPL_VI_XFB_DRAWING;
  }
  return idx;
}

s32 KPL_VIWaitXFBDrawEnable(void) {
  if (vi().nb_xfb < 2) return -1;
  for (;;) {
    const s32 idx = KPL_VIGetXFBDrawEnable();
    if (idx >= 0) return idx;
    VIWaitForRetrace();
  }
}

void KPL_VICopyEFB2XFB(const KPL_VIStatus* status, void* buffer, s32 rpass) {
  u8* const dest = static_cast<u8*>(checked(buffer, __LINE__));
  const GXRenderModeObj& rm = status->rmode;
  u8 pattern[12][2];
  memcpy(pattern, rm.sample_pattern, sizeof pattern);
  u8 filter[7];
  memcpy(filter, rm.vfilter, sizeof filter);
  GXSetCopyFilter(rm.aa != 0 ? GX_TRUE : GX_FALSE, pattern, status->vf != 0 ? GX_TRUE : GX_FALSE, filter);
  GXSetDispCopyGamma(static_cast<GXGamma>(status->gamma));
  KPL_StateSetColorUpdate(status->update_clr);
  KPL_StateSetAlphaUpdate(status->update_alpha);
  KPL_StateSetZMode(status->update_z, GX_LEQUAL, 1);
  GXSetCopyClear(status->clear_clr, status->clear_z);
  switch (rpass) {
    case KPL_RP_SCREEN: {
      GXSetCopyClamp(3);
      GXSetDispCopySrc(0, 0, rm.fbWidth, rm.efbHeight);
      const f32 scale = GXGetYScaleFactor(rm.efbHeight, rm.xfbHeight);
      const u32 lines = GXSetDispCopyYScale(scale);
      GXSetDispCopyDst(rm.fbWidth, static_cast<u16>(lines));
      GXCopyDisp(dest, GX_TRUE);
      if (lines < rm.xfbHeight) {
        // The lines the copy did not reach show black.
        const u32 row = row_bytes(rm);
        const u32 bytes = (rm.xfbHeight - lines) * row;
        fill_black(dest + lines * row, bytes);
      }
      break;
    }
    case KPL_RP_TOPHALF:
    case KPL_RP_BOTTOMHALF: {
      const u16 h = static_cast<u16>(rm.efbHeight - 4);
      GXSetDispCopySrc(0, 0, rm.fbWidth, h);
      const u32 lines = GXSetDispCopyYScale(1.0f);
      GXSetDispCopyDst(rm.fbWidth, static_cast<u16>(lines));
      if (rpass == KPL_RP_TOPHALF) {
        GXSetCopyClamp(1);
        GXSetDispCopySrc(0, 0, rm.fbWidth, h);
        GXCopyDisp(dest, GX_TRUE);
      } else {
        GXSetCopyClamp(2);
        GXSetDispCopySrc(0, 4, rm.fbWidth, h);
        GXCopyDisp(dest + row_bytes(rm) * h, GX_TRUE);
        GXSetDispCopySrc(0, 0, rm.fbWidth, 4);
        GXSetCopyClamp(3);
        GXCopyDisp(lbl_804657C0, GX_TRUE);
      }
      break;
    }
    default: KPL_Panic(kViFile, __LINE__, "unexpected type of render pass.\n");
  }
  GXPixModeSync();
}

void fn_801BF8A0(s32 rpass) {
  if (vi().nb_xfb < 2) return;
  const s32 idx = KPL_VIWaitXFBDrawEnable();
  KPL_VICopyEFB2XFB(&vi().current.vi, vi().xfb[idx].buffer, rpass);
  pc_vi_display_copy();
  KPL_VIGXSetDrawDone(idx);
}

void KPL_VIGXSetDrawDone(s32 arg) {
  // Each wait gives up after 100 ms; a GPU that never answers must not hold the game for
  // ever, so after about four seconds the frame goes on without the earlier draw-done.
  for (u32 tries = 0; vi().drawdone.waiting; ++tries) {
    if (tries == kDrawDoneTries) {
      OSReport("[kpl] the draw-done of buffer %d did not come; the frame goes on\n", int(vi().drawdone.arg));
      vi().drawdone.waiting = 0;
      break;
    }
    GXWaitDrawDone();
  }
  {
    Interrupts off;
    vi().drawdone.waiting = 1;
    vi().drawdone.arg = arg;
  }
  GXDrawDone();
}

void KPL_VISetXFBWaitDone(s32 idx) {
  KPL_VIInfo& v = vi();
  KPL_ASSERT_LINE(kViFile, __LINE__, v.xfb[idx].status == KPL_VI_XFB_DRAWING,
                  "vi_info.xfb[idx].status == KPL_VI_XFB_DRAWING");
  v.xfb[idx].status = KPL_VI_XFB_WAITDONE;
  v.xfb[idx].vi_all = v.current;
  v.current.chg_flag = 0;
}

void KPL_VIDrawDoneXFB(s32 idx) {
  KPL_VIInfo& v = vi();
  KPL_ASSERT_LINE(kViFile, __LINE__, v.xfb[idx].status == KPL_VI_XFB_WAITDONE,
                  "vi_info.xfb[idx].status == KPL_VI_XFB_WAITDONE");
  v.xfb[idx].status = search(KPL_VI_XFB_NEXT) < 0 ? KPL_VI_XFB_NEXT : KPL_VI_XFB_DRAWDONE;
}

void KPL_VIFinishDrawXFB(void) {
  if (vi().nb_xfb < 2) return;
  Interrupts off;
  const s32 idx = search(KPL_VI_XFB_DRAWING);
  KPL_ASSERT_LINE(kViFile, __LINE__, idx >= 0, "idx >= 0");
  KPL_VISetXFBWaitDone(idx);
  KPL_VIDrawDoneXFB(idx);
}

s32 KPL_VIGetXFBLastDrawDone(void) {
  for (s32 status : {KPL_VI_XFB_WAITDONE, KPL_VI_XFB_DRAWDONE, KPL_VI_XFB_NEXT, KPL_VI_XFB_DISPLAY}) {
    const s32 idx = search(status);
    if (idx >= 0) return idx;
  }
  return -1;
}

namespace {
bool frames_in_flight() {
  return search(KPL_VI_XFB_WAITDONE) >= 0 || search(KPL_VI_XFB_DRAWDONE) >= 0 || search(KPL_VI_XFB_NEXT) >= 0;
}
}  // namespace

void KPL_VIWaitXFBFlush(void) {
  if (vi().nb_xfb < 2) return;
  while (frames_in_flight()) VIWaitForRetrace();
}

void KPL_VIWaitXFBFlushNoYield(void) {
  if (vi().nb_xfb < 2) return;
  while (frames_in_flight()) {
  }
}

s32 KPL_VISearchXFBByStatus(s32 status) { return search(status); }

VIRetraceCallback KPL_VISetUserPreRetraceCallback(VIRetraceCallback cb) {
  Interrupts off;
  const VIRetraceCallback old = vi().pre_cb;
  vi().pre_cb = cb;
  return old;
}

VIRetraceCallback KPL_VISetUserPostRetraceCallback(VIRetraceCallback cb) {
  Interrupts off;
  const VIRetraceCallback old = vi().post_cb;
  vi().post_cb = cb;
  return old;
}

KPL_VIDrawDoneCallback KPL_VISetUserGXDrawDoneCallback(KPL_VIDrawDoneCallback cb) {
  Interrupts off;
  const KPL_VIDrawDoneCallback old = vi().drawdone.cb;
  vi().drawdone.cb = cb;
  return old;
}

s32 KPL_VIGetDrawDoneWaitingFlag(void) { return vi().drawdone.waiting; }

void* KPL_VIXFBImage(s32 index) { return index >= 0 && index < 3 ? vi().xfb[index].buffer : nullptr; }

void KPL_VIPreRetraceCB(u32 retrace_count) {
  KPL_VIInfo& v = vi();
  const s32 next = search(KPL_VI_XFB_NEXT);
  if (next >= 0) {
    VISetNextFrameBuffer(checked(v.xfb[next].buffer, __LINE__));
    if (v.xfb[next].vi_all.chg_flag) configure_from(v.xfb[next].vi_all);
    VIFlush();
    ++renew_count;
  } else if (v.nb_xfb == 1 && v.efb.status == KPL_VI_EFB_DRAWDONE) {
    const s32 shown = search(KPL_VI_XFB_DISPLAY);
    if (shown >= 0) {
      v.xfb[shown].status = KPL_VI_XFB_COPYEFB;
      if (v.efb.vi_all.chg_flag) {
        configure_from(v.efb.vi_all);
        VIFlush();
      }
    } else {
      const s32 free_idx = search(KPL_VI_XFB_FREE);
      KPL_ASSERT_LINE(kViFile, __LINE__, free_idx >= 0, "idx >= 0");
      v.xfb[free_idx].status = KPL_VI_XFB_COPYEFB;
      if (v.efb.vi_all.chg_flag) configure_from(v.efb.vi_all);
      VISetNextFrameBuffer(checked(v.xfb[free_idx].buffer, __LINE__));
      VIFlush();
    }
    ++renew_count;
  }
  if (++vr_count >= u32(v.perf.frame_period)) {
    v.perf.frame_renew = s32(renew_count);
    vr_count = 0;
    renew_count = 0;
  }
  if (v.pre_cb != nullptr) v.pre_cb(retrace_count);
}

void KPL_VIPostRetraceCB(u32 retrace_count) {
  KPL_VIInfo& v = vi();
  const s32 next = search(KPL_VI_XFB_NEXT);
  if (next < 0) {
    const s32 copy = search(KPL_VI_XFB_COPYEFB);
    if (copy >= 0) {
      KPL_VICopyEFB2XFB(&v.efb.vi_all.vi, v.xfb[copy].buffer, KPL_RP_SCREEN);
      v.xfb[copy].status = KPL_VI_XFB_DISPLAY;
      v.efb.status = KPL_VI_EFB_FREE;
    }
  } else {
    const s32 shown = search(KPL_VI_XFB_DISPLAY);
    if (shown >= 0) v.xfb[shown].status = KPL_VI_XFB_FREE;
    v.xfb[next].status = KPL_VI_XFB_DISPLAY;
    const s32 done = search(KPL_VI_XFB_DRAWDONE);
    if (done >= 0) v.xfb[done].status = KPL_VI_XFB_NEXT;
  }
  if (v.post_cb != nullptr) v.post_cb(retrace_count);
}

void KPL_VIGXDrawDoneCB(void) {
  vi().drawdone.waiting = 0;
  if (vi().drawdone.cb != nullptr) vi().drawdone.cb(vi().drawdone.arg);
}

}  // extern "C"
