// Library start-up and the video module: start parameters (refused values, the one late
// message, the memory callbacks), frame buffers sized from the render mode, the arena and
// heap split, pending cache invalidations taken at a pass start; frame-buffer states over
// frames and retraces (two buffers, a third waiting, black travelling with its frame), the
// draw-done, the copy passes.
#include <gtest/gtest.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "kpl/init.h"
#include "kpl/pobj.h"
#include "kpl/vi.h"
#include "kpl_scene_env.h"
#include "pelorin/gx.h"
#include "pelorin/os.h"
#include "vask/bridge/video.h"

namespace {

struct ViCalls {
  u32 retraces = 0;
  u32 hand_overs = 0;
  u32 draw_dones = 0;
  u32 draw_done_waits = 0;
  bool draw_done_arrives = true;
  u32 vtx_invalidations = 0;
  u32 tex_invalidations = 0;
  std::vector<void*> copies;
  std::vector<void*> shown;
  std::vector<std::pair<u32, BOOL>> blacks;  // (retrace, black)
};
ViCalls g_vi;

}  // namespace

extern "C" {
// A retrace wait is one retrace: the video module's callbacks run as the port would run them.
void __wrap_VIWaitForRetrace(void) {
  ++g_vi.retraces;
  KPL_VIPreRetraceCB(g_vi.retraces);
  KPL_VIPostRetraceCB(g_vi.retraces);
}
void __wrap_pc_vi_display_copy(void) { ++g_vi.hand_overs; }
// The draw-done arrives at once.
void __wrap_GXDrawDone(void) {
  ++g_vi.draw_dones;
  if (g_vi.draw_done_arrives) KPL_VIGXDrawDoneCB();
}
void __wrap_GXWaitDrawDone(void) { ++g_vi.draw_done_waits; }
void __wrap_GXCopyDisp(void* dest, GXBool) { g_vi.copies.push_back(dest); }
void __wrap_VISetNextFrameBuffer(void* fb) { g_vi.shown.push_back(fb); }
void __wrap_VISetBlack(BOOL black) { g_vi.blacks.push_back({g_vi.retraces, black}); }
void __wrap_VIConfigure(const GXRenderModeObj*) {}
void __wrap_GXInvalidateVtxCache(void) { ++g_vi.vtx_invalidations; }
void __wrap_GXInvalidateTexAll(void) { ++g_vi.tex_invalidations; }
}

namespace {

GXRenderModeObj small_mode(u16 width, u16 height) {
  GXRenderModeObj m{};
  m.fbWidth = width;
  m.efbHeight = height;
  m.xfbHeight = height;
  m.viWidth = width;
  m.viHeight = height;
  return m;
}

alignas(32) u8 g_xfb[3][16 * 2 * 8];

u32 g_user_drawdones = 0;
std::vector<s32> g_user_drawdone_buffers;
void user_drawdone(s32 buffer) {
  ++g_user_drawdones;
  g_user_drawdone_buffers.push_back(buffer);
}
std::vector<u32> g_user_retraces;
void user_retrace(u32 count) { g_user_retraces.push_back(count); }

class KplVideo : public testing::Test {
 protected:
  void SetUp() override {
    kpltest::init_library();
    g_vi = ViCalls{};
    g_user_drawdones = 0;
    g_user_drawdone_buffers.clear();
    g_user_retraces.clear();
  }
  void start(int buffers) {
    KPL_VIStatus st{};
    st.rmode = small_mode(16, 8);
    st.vf = 1;
    st.clear_z = 0xFFFFFF;
    st.update_clr = st.update_alpha = st.update_z = 1;
    KPL_VIInit(&st, buffers > 0 ? g_xfb[0] : nullptr, buffers > 1 ? g_xfb[1] : nullptr,
               buffers > 2 ? g_xfb[2] : nullptr);
    g_vi = ViCalls{};
  }
  static KPL_VIInfo& info() { return *reinterpret_cast<KPL_VIInfo*>(lbl_80466BC0); }
  static s32 status(int i) { return info().xfb[i].status; }
  // One engine frame: copy, hand over, finish; then a retrace.
  static void frame() {
    fn_801BF8A0(KPL_RP_SCREEN);
    KPL_VIFinishDrawXFB();
  }
};

TEST_F(KplVideo, TwoBuffersTakeTurnsAndEveryRetraceSwitches) {
  start(2);
  EXPECT_EQ(info().nb_xfb, 2);
  EXPECT_EQ(info().perf.frame_period, 60);
  for (int f = 0; f < 3; ++f) {
    frame();
    EXPECT_EQ(g_vi.hand_overs, u32(f + 1));
    const s32 next = KPL_VISearchXFBByStatus(KPL_VI_XFB_NEXT);
    ASSERT_GE(next, 0);
    EXPECT_EQ(g_vi.copies.back(), info().xfb[next].buffer);  // the frame went into the buffer now next
    EXPECT_EQ(status(1 - next), f == 0 ? KPL_VI_XFB_FREE : KPL_VI_XFB_DISPLAY);
    VIWaitForRetrace();
    EXPECT_EQ(status(next), KPL_VI_XFB_DISPLAY);
    EXPECT_EQ(status(1 - next), KPL_VI_XFB_FREE);
    EXPECT_EQ(g_vi.shown.back(), info().xfb[next].buffer);
  }
  for (int f = 3; f < 60; ++f) {
    frame();
    VIWaitForRetrace();
  }
  EXPECT_EQ(info().perf.frame_renew, 60);
}

TEST_F(KplVideo, AFrameFinishedBehindANextOneWaitsAsDrawnThenBecomesNext) {
  start(3);
  frame();
  frame();
  EXPECT_EQ(status(0), KPL_VI_XFB_NEXT);
  EXPECT_EQ(status(1), KPL_VI_XFB_DRAWDONE);
  EXPECT_EQ(KPL_VIGetXFBLastDrawDone(), 1);
  VIWaitForRetrace();
  EXPECT_EQ(status(0), KPL_VI_XFB_DISPLAY);
  EXPECT_EQ(status(1), KPL_VI_XFB_NEXT);
  // A buffer still being finished is preferred over the one shown.
  EXPECT_EQ(KPL_VIGetXFBDrawEnable(), 2);
  KPL_VISetXFBWaitDone(2);
  EXPECT_EQ(KPL_VIGetXFBLastDrawDone(), 2);
  KPL_VIDrawDoneXFB(2);
  VIWaitForRetrace();
  VIWaitForRetrace();
  EXPECT_EQ(KPL_VIGetXFBLastDrawDone(), 2);
  EXPECT_EQ(status(2), KPL_VI_XFB_DISPLAY);
  KPL_VIWaitXFBFlush();  // nothing in flight: returns at once
  EXPECT_EQ(g_vi.retraces, 3u);
}

TEST_F(KplVideo, BlackTravelsWithTheFrameThatIsFinishedAfterIt) {
  start(2);
  frame();
  VIWaitForRetrace();  // retrace 1 shows the first frame
  KPL_VISetBlack(1);
  EXPECT_TRUE(g_vi.blacks.empty());
  VIWaitForRetrace();  // retrace 2: nothing new to show
  EXPECT_TRUE(g_vi.blacks.empty());
  frame();
  EXPECT_TRUE(g_vi.blacks.empty());
  VIWaitForRetrace();  // retrace 3 shows the frame finished after the change
  ASSERT_EQ(g_vi.blacks.size(), 1u);
  EXPECT_EQ(g_vi.blacks[0].first, 3u);  // issued in the pre-retrace of retrace 3
  EXPECT_EQ(g_vi.blacks[0].second, TRUE);
  frame();
  VIWaitForRetrace();
  EXPECT_EQ(g_vi.blacks.size(), 1u);  // the change went with one frame only
}

TEST_F(KplVideo, TheDrawDoneClearsTheWaitAndRunsTheUserCallback) {
  start(2);
  EXPECT_EQ(KPL_VISetUserGXDrawDoneCallback(user_drawdone), nullptr);
  EXPECT_EQ(KPL_VISetUserPostRetraceCallback(user_retrace), nullptr);
  frame();
  EXPECT_EQ(g_vi.draw_dones, 1u);
  EXPECT_EQ(g_user_drawdones, 1u);
  EXPECT_EQ(KPL_VIGetDrawDoneWaitingFlag(), 0);
  EXPECT_EQ(info().drawdone.arg, 0);
  VIWaitForRetrace();
  EXPECT_EQ(g_user_retraces, (std::vector<u32>{1}));
  frame();
  // The callback is told whose draw-done came: buffer 0, then buffer 1.
  EXPECT_EQ(g_user_drawdone_buffers, (std::vector<s32>{0, 1}));
  EXPECT_EQ(KPL_VISetUserGXDrawDoneCallback(nullptr), user_drawdone);
  EXPECT_EQ(KPL_VISetUserPostRetraceCallback(nullptr), user_retrace);
}

TEST_F(KplVideo, ADrawDoneThatNeverComesHoldsTheNextFrameOnlySoLong) {
  start(2);
  g_vi.draw_done_arrives = false;
  frame();
  EXPECT_EQ(KPL_VIGetDrawDoneWaitingFlag(), 1);
  VIWaitForRetrace();
  testing::internal::CaptureStdout();
  frame();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(g_vi.draw_done_waits, 40u);
  EXPECT_NE(out.find("[kpl] the draw-done of buffer 0 did not come; the frame goes on"), std::string::npos);
  EXPECT_EQ(g_vi.hand_overs, 2u);
  EXPECT_EQ(info().drawdone.arg, 1);
}

TEST_F(KplVideo, OneBufferMakesTheFrameCopyAndDrawEnableDoNothing) {
  start(1);
  EXPECT_EQ(KPL_VIGetXFBDrawEnable(), -1);
  EXPECT_EQ(KPL_VIWaitXFBDrawEnable(), -1);
  fn_801BF8A0(KPL_RP_SCREEN);
  KPL_VIFinishDrawXFB();
  EXPECT_EQ(g_vi.hand_overs, 0u);
  EXPECT_TRUE(g_vi.copies.empty());
  EXPECT_EQ(KPL_VIXFBImage(-1), nullptr);
  EXPECT_EQ(KPL_VIXFBImage(0), g_xfb[0]);
}

TEST_F(KplVideo, HalfPassesCopyIntoTheirHalves) {
  start(2);
  KPL_VIStatus st = info().current.vi;
  KPL_VICopyEFB2XFB(&st, g_xfb[0], KPL_RP_TOPHALF);
  ASSERT_EQ(g_vi.copies.size(), 1u);
  EXPECT_EQ(g_vi.copies[0], g_xfb[0]);
  KPL_VICopyEFB2XFB(&st, g_xfb[0], KPL_RP_BOTTOMHALF);
  ASSERT_EQ(g_vi.copies.size(), 3u);
  EXPECT_EQ(g_vi.copies[1], g_xfb[0] + 32 * 4);  // from row efbHeight − 4, rows of 32 bytes
  EXPECT_EQ(g_vi.copies[2], lbl_804657C0);
}

// The port's display copy fills no line (its scale answers 0), so the game paints every
// line of the buffer black after it.
TEST_F(KplVideo, AScreenCopyPaintsTheLinesItsScaleLeavesBlack) {
  start(2);
  KPL_VIStatus st = info().current.vi;
  memset(g_xfb[1], 0x5A, sizeof g_xfb[1]);
  KPL_VICopyEFB2XFB(&st, g_xfb[1], KPL_RP_SCREEN);
  ASSERT_EQ(g_vi.copies.size(), 1u);
  const u32 black = 0x10801080u;
  for (size_t at = 0; at + 4 <= sizeof g_xfb[1]; at += 4) ASSERT_EQ(memcmp(g_xfb[1] + at, &black, 4), 0) << at;
}

// A buffer painted black is left as it is, and any other is painted again whole: one stray
// byte at the first, a middle or the last whole word, a buffer of one word repeated that is
// not the pattern, and the pattern's bytes shifted by two (every word equal to the one after
// it).
TEST_F(KplVideo, AScreenCopyPaintsAgainABufferThatIsNotAllBlack) {
  start(2);
  KPL_VIStatus st = info().current.vi;
  const u32 black = 0x10801080u;
  const u32 words = u32(sizeof g_xfb[1] / 4);
  struct Case {
    const char* what;
    u32 word;  // the word spoiled in a black buffer (words: none)
    u8 fill;  // else every byte this (0: the repeated words below)
    u32 repeated;
  };
  const Case cases[] = {
      {"the first word", 0, 0, 0},
      {"a middle word", words / 2, 0, 0},
      {"the last word", words - 1, 0, 0},
      {"one byte repeated", words, 0x10, 0},
      {"the pattern shifted by two bytes", words, 0, 0x80108010u},
      {"already black", words, 0, black},
  };
  for (const Case& c : cases) {
    for (u32 w = 0; w < words; ++w) memcpy(g_xfb[1] + 4 * w, &black, 4);
    if (c.word < words) g_xfb[1][4 * c.word + 1] = 0x7F;
    if (c.fill != 0) memset(g_xfb[1], c.fill, sizeof g_xfb[1]);
    if (c.repeated != 0)
      for (u32 w = 0; w < words; ++w) memcpy(g_xfb[1] + 4 * w, &c.repeated, 4);
    KPL_VICopyEFB2XFB(&st, g_xfb[1], KPL_RP_SCREEN);
    for (u32 w = 0; w < words; ++w) ASSERT_EQ(memcmp(g_xfb[1] + 4 * w, &black, 4), 0) << c.what << ", word " << w;
  }
}

using KplVideoDeathTest = KplVideo;

TEST_F(KplVideoDeathTest, AnUnknownPassAndAWrongStateStop) {
  start(2);
  KPL_VIStatus st = info().current.vi;
  EXPECT_DEATH(
      {
        dup2(2, 1);
        setvbuf(stdout, nullptr, _IONBF, 0);
        KPL_VICopyEFB2XFB(&st, g_xfb[0], KPL_RP_OFFSCREEN);
      },
      "unexpected type of render pass.");
  EXPECT_DEATH(
      {
        dup2(2, 1);
        setvbuf(stdout, nullptr, _IONBF, 0);
        KPL_VIFinishDrawXFB();
      },
      "idx >= 0");
  EXPECT_DEATH(
      {
        dup2(2, 1);
        setvbuf(stdout, nullptr, _IONBF, 0);
        KPL_VIDrawDoneXFB(0);
      },
      "KPL_VI_XFB_WAITDONE");
}

// ---- Start-up --------------------------------------------------------------------------------

alignas(32) u8 g_arena[4u << 20];

class KplStartUp : public testing::Test {
 protected:
  void SetUp() override {
    saved_lo_ = OSGetArenaLo();
    saved_hi_ = OSGetArenaHi();
    OSSetArenaLo(g_arena);
    OSSetArenaHi(g_arena + sizeof g_arena);
    OSSetArenaLo(OSInitAlloc(g_arena, g_arena + sizeof g_arena, 1));
    _KPL_InitForget();
    memset(&memReport, 0, sizeof memReport);
    g_vi = ViCalls{};
  }
  void TearDown() override {
    _KPL_InitForget();
    OSSetArenaLo(saved_lo_);
    OSSetArenaHi(saved_hi_);
    kpltest::init_library();
  }
  void* saved_lo_ = nullptr;
  void* saved_hi_ = nullptr;
};

TEST_F(KplStartUp, ParametersAreCheckedAndAfterStartUpRefusedWithOneMessage) {
  EXPECT_FALSE(KPL_SetInitParameter(KPL_INIT_FIFO_SIZE, 0u));
  EXPECT_FALSE(KPL_SetInitParameter(KPL_INIT_XFB_MAX_NUM, 0u));
  EXPECT_FALSE(KPL_SetInitParameter(KPL_INIT_RENDER_MODE_OBJ, uintptr_t(0)));
  EXPECT_FALSE(KPL_SetInitParameter(KPL_INIT_HEAP_SIZE, OSGetPhysicalMemSize()));
  EXPECT_FALSE(KPL_SetInitParameter(99u, 1u));
  testing::internal::CaptureStdout();
  EXPECT_TRUE(KPL_SetInitParameter(KPL_INIT_HEAP_MAX_NUM, 0));
  EXPECT_FALSE(KPL_SetInitParameter(KPL_INIT_HEAP_MAX_NUM, 1));
  EXPECT_FALSE(KPL_SetInitParameter(KPL_INIT_AUDIO_HEAP_SIZE, 1u));
  const std::string obsolete = testing::internal::GetCapturedStdout();
  EXPECT_NE(obsolete.find("  KPL_INIT_HEAP_MAX_NUM is obsolete since 1.3.0.0. \n"), std::string::npos);
  EXPECT_NE(obsolete.find("  KPL_INIT_AUDIO_HEAP_SIZE is obsolete since 1.3.0.0. \n"), std::string::npos);

  static const GXRenderModeObj mode = small_mode(630, 480);
  EXPECT_TRUE(KPL_SetInitParameter(KPL_INIT_RENDER_MODE, reinterpret_cast<uintptr_t>(&mode)));
  EXPECT_TRUE(KPL_SetInitParameter(KPL_INIT_XFB_COUNT, 2));
  KPL_InitComponent();
  // The FIFO kept its default; buffers 640 wide (630 rounded up to 16) x 480 x 2 bytes.
  EXPECT_EQ(memReport.gxfifo, 262144u);
  EXPECT_EQ(memReport.xfb, 2u * 640u * 480u * 2u);
  KPL_VIInfo& vi = *reinterpret_cast<KPL_VIInfo*>(lbl_80466BC0);
  EXPECT_EQ(vi.nb_xfb, 2);
  EXPECT_EQ(vi.xfb[2].buffer, nullptr);
  EXPECT_EQ(vi.xfb[2].status, KPL_VI_XFB_NONE);
  EXPECT_EQ(vi.current.vi.black, 1);
  EXPECT_EQ(g_vi.retraces, 1u);
  // Without a heap size the heap runs to the arena's end; the arena keeps nothing more.
  EXPECT_EQ(OSGetArenaLo(), static_cast<void*>(g_arena + sizeof g_arena));
  EXPECT_GT(memReport.heap, 2u << 20);
  void* p = KPL_MemAlloc(100);
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(_KPL_MemCheckOwn(p));
  KPL_Free(p);
  EXPECT_EQ(KPL_MemAlloc(0), nullptr);
  EXPECT_GE(KPL_GetHeap(), 0);

  testing::internal::CaptureStdout();
  EXPECT_FALSE(KPL_SetInitParameter(KPL_INIT_FIFO_SIZE, 4096u));
  EXPECT_FALSE(KPL_SetInitParameter(KPL_INIT_XFB_MAX_NUM, 3u));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "init parameter should be set before invoking KPL_Init().\n");
}

// A material removed without a pixel-engine description frees its empty slot: the library's
// own heap takes that as nothing, and its cells stay as they were.
TEST_F(KplStartUp, TheLibrarysHeapTakesANullFreeAsNothing) {
  KPL_InitComponent();
  void* p = KPL_MemAlloc(64);
  ASSERT_NE(p, nullptr);
  const u32 remain = _KPL_MemGetRemainDefaultCB();
  KPL_Free(nullptr);
  EXPECT_EQ(_KPL_MemGetRemainDefaultCB(), remain);
  KPL_Free(p);
  EXPECT_GT(_KPL_MemGetRemainDefaultCB(), remain);
}

void* user_alloc(u32 size, u32, u32) { return calloc(1, size); }
void user_free(void* p) { free(p); }
void user_clear() {}
u32 user_remain() { return 7; }
BOOL user_own(const void*) { return TRUE; }

TEST_F(KplStartUp, MemoryCallbacksNeedTheirTerminatingNull) {
  testing::internal::CaptureStdout();
  EXPECT_FALSE(KPL_SetInitParameter(KPL_INIT_MEMORY_CALLBACKS, user_alloc, user_free, user_clear, user_remain, user_own,
                                    reinterpret_cast<void*>(user_own)));
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "ERROR in KPL_SetInitParameter():\n  KPL_INIT_MEMORY_CALLBACKS was given invalid arguments.\n");
  EXPECT_TRUE(KPL_SetInitParameter(KPL_INIT_MEMORY_CALLBACKS, user_alloc, user_free, user_clear, user_remain, user_own,
                                   static_cast<void*>(nullptr)));
  KPL_InitComponent();
  EXPECT_EQ(memReport.heap, 0u);  // no library heap: the user's memory serves
  void* p = KPL_MemAlloc(16);
  EXPECT_NE(p, nullptr);
  KPL_Free(p);
}

TEST_F(KplStartUp, FrameBuffersFollowTheCountAndNeedARenderMode) {
  EXPECT_EQ(KPL_AllocateXFB(2, nullptr), nullptr);
  EXPECT_EQ(memReport.xfb, 0u);
  static const GXRenderModeObj mode = small_mode(630, 480);
  void** xfb = KPL_AllocateXFB(2, &mode);
  ASSERT_NE(xfb, nullptr);
  EXPECT_NE(xfb[0], nullptr);
  EXPECT_NE(xfb[1], nullptr);
  EXPECT_EQ(xfb[2], nullptr);
  EXPECT_EQ(memReport.xfb, 2u * 640u * 480u * 2u);
}

TEST_F(KplStartUp, PendingInvalidationsAreDoneOnceAtTheNextPass) {
  KPL_SetInvalidateFlags(KPL_INVALIDATE_VTX_CACHE);
  KPL_SetInvalidateFlags(KPL_INVALIDATE_VTX_CACHE);
  KPL_SetInvalidateFlags(KPL_INVALIDATE_TEX_CACHE);
  EXPECT_EQ(g_vi.vtx_invalidations, 0u);
  KPL_StartRender(KPL_RP_SCREEN);
  EXPECT_EQ(g_vi.vtx_invalidations, 1u);
  EXPECT_EQ(g_vi.tex_invalidations, 1u);
  KPL_StartRender(KPL_RP_OFFSCREEN);
  EXPECT_EQ(g_vi.vtx_invalidations, 1u);
  EXPECT_EQ(KPL_GetCurrentRenderPass(), KPL_RP_OFFSCREEN);
  KPL_StartRender(KPL_RP_SCREEN);
}

using KplStartUpDeathTest = KplStartUp;

TEST_F(KplStartUpDeathTest, FrameBuffersOrAFifoThatDoNotFitTheArenaStopWithTheLibrarysLine) {
  OSSetArenaHi(OSGetArenaLo());  // no room left
  static const GXRenderModeObj mode = small_mode(630, 480);
  EXPECT_DEATH(
      {
        dup2(2, 1);
        setvbuf(stdout, nullptr, _IONBF, 0);
        KPL_AllocateXFB(1, &mode);
      },
      "No memory space remains for XFB");
  EXPECT_DEATH(
      {
        dup2(2, 1);
        setvbuf(stdout, nullptr, _IONBF, 0);
        KPL_AllocateFifo(0x1000);
      },
      "no space remains for gx fifo");
}

TEST_F(KplStartUpDeathTest, SixteenBitColourStops) {
  EXPECT_DEATH(
      {
        dup2(2, 1);
        setvbuf(stdout, nullptr, _IONBF, 0);
        fn_8019C690(GX_PF_RGB565_Z16, 0);
      },
      "pix_fmt != GX_PF_RGB565_Z16");
}

}  // namespace
