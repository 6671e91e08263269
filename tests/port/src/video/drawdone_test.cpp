/*
 * These tests drive the draw-done, draw-sync, fog and movie-drawing code on top of a GX layer that
 * is replaced by recordings. Texture, TEV, projection and viewport calls become text lines in
 * g_gx, while the draw-done setter and the issued hook are kept as pointers the tests can fire
 * themselves. A draw-done report is made on a short-lived second thread, and the tests then check
 * that the game's callback waits for the game thread to reach an interrupt point or a
 * GXWaitDrawDone. A test of draw-done picks its clock through the environment first, then installs
 * the callback, then reports. The recordings are globals, so the fixture clears them before each
 * test.
 */
#include "pc_drawdone.h"

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "pc_os_thread.h"
#include "pc_vi.h"
#include "pelorin/gx.h"
#include "pelorin/os_interrupt.h"
#include "pelorin/os_thread.h"

// ---- A recording substitute of the GX calls this code drives ---------------------------------
// The test's link routes every call of these GX functions to the __wrap_ recordings below
// (the linker's --wrap, set in tests/CMakeLists.txt); the SDK's own stay in the link.

namespace {
std::vector<std::string> g_gx;
GXDrawDoneCallback g_gx_draw_done = nullptr;  // what the GX layer would call on its decoder thread
// Filled through __wrap_DoredoSetDrawDoneIssuedHook and run by __wrap_GXSetDrawDone. It stays null
// under the real clock.
void (*g_issued_hook)(void) = nullptr;
int g_syncs = 0;
// Draw-done reports the decoder makes while a sync drains it.
int g_reports_per_sync = 0;

void rec(const std::string& s) { g_gx.push_back(s); }
// The address as a decimal number, so that an expectation built with the same helper matches the
// recorded text.
std::string ptr(const void* p) { return std::to_string(reinterpret_cast<uintptr_t>(p)); }
}  // namespace

extern "C" {
GXDrawDoneCallback __wrap_GXSetDrawDoneCallback(GXDrawDoneCallback callback) {
  const GXDrawDoneCallback previous = g_gx_draw_done;
  g_gx_draw_done = callback;
  return previous;
}
void __wrap_DoredoSetDrawDoneIssuedHook(void (*hook)(void)) { g_issued_hook = hook; }
// Issuing makes no report by itself. A test produces the report separately, through
// decoder_reports_draw_done or g_reports_per_sync.
void __wrap_GXSetDrawDone(void) {
  if (g_issued_hook != nullptr) g_issued_hook();
}
// Each report runs on its own thread and is joined at once, so it is complete before the sync
// returns and does not come from the game thread. g_gx_draw_done is called unchecked: a test that
// asks for reports must have a callback installed.
void __wrap_DoredoGXSync(void) {
  ++g_syncs;
  for (int i = 0; i < g_reports_per_sync; ++i) {
    std::thread decoder([] { g_gx_draw_done(); });
    decoder.join();
  }
  // The request is used up by one sync. A second sync then finds nothing, which the replay-clock
  // wait test needs for its log line.
  g_reports_per_sync = 0;
}
void __wrap_GXInitTexObj(GXTexObj* obj, const void* image, u16 width, u16 height, GXTexFmt format, GXTexWrapMode s,
                         GXTexWrapMode t, GXBool mipmap) {
  // The width is left in the object as its mark, and __wrap_GXLoadTexObj prints it back. A 64-wide
  // luma plane and its 32-wide chroma planes thus load as "LoadTexObj 64 map0", "LoadTexObj 32
  // map1" and "LoadTexObj 32 map2".
  obj->dummy[0] = width;
  rec("InitTexObj " + ptr(image) + " " + std::to_string(width) + "x" + std::to_string(height) + " fmt" +
      std::to_string(format) + " wrap" + std::to_string(s) + std::to_string(t) + " mip" + std::to_string(mipmap));
}
void __wrap_GXInitTexObjLOD(GXTexObj*, GXTexFilter minf, GXTexFilter magf, f32 minLod, f32 maxLod, f32 bias, GXBool bc,
                            GXBool edge, GXAnisotropy aniso) {
  rec("InitTexObjLOD " + std::to_string(minf) + std::to_string(magf) + " " + std::to_string(minLod) + " " +
      std::to_string(maxLod) + " " + std::to_string(bias) + " " + std::to_string(bc) + std::to_string(edge) +
      std::to_string(aniso));
}
// The mark in dummy[0] is not touched, so an object that only got new data still loads under its
// old width.
void __wrap_GXInitTexObjData(GXTexObj*, const void* image) { rec("InitTexObjData " + ptr(image)); }
void __wrap_GXLoadTexObj(GXTexObj* obj, GXTexMapID id) {
  rec("LoadTexObj " + std::to_string(obj->dummy[0]) + " map" + std::to_string(id));
}
void __wrap_GXSetTevColorS10(GXTevRegID reg, GXColorS10 c) {
  rec("TevColorS10 " + std::to_string(reg) + " " + std::to_string(c.r) + "," + std::to_string(c.g) + "," +
      std::to_string(c.b) + "," + std::to_string(c.a));
}
void __wrap_GXSetTevKColor(GXTevKColorID id, GXColor c) {
  rec("TevKColor " + std::to_string(id) + " " + std::to_string(c.r) + "," + std::to_string(c.g) + "," +
      std::to_string(c.b) + "," + std::to_string(c.a));
}
void __wrap_GXSetProjection(const Mtx44 m, GXProjectionType type) {
  // Two diagonal terms are enough to tell the scale; the rest of the matrix is not recorded.
  rec("Projection " + std::to_string(type) + " " + std::to_string(m[0][0]) + " " + std::to_string(m[1][1]));
}
void __wrap_GXSetViewport(f32 x, f32 y, f32 w, f32 h, f32 n, f32 f) {
  rec("Viewport " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(w) + " " + std::to_string(h) +
      " " + std::to_string(n) + " " + std::to_string(f));
}
void __wrap_GXSetNumTevStages(u8 n) { rec("NumTevStages " + std::to_string(n)); }
void __wrap_GXSetTevOp(GXTevStageID stage, GXTevMode mode) {
  rec("TevOp " + std::to_string(stage) + " " + std::to_string(mode));
}
void __wrap_GXSetTevSwapModeTable(GXTevSwapSel t, GXTevColorChan r, GXTevColorChan g, GXTevColorChan b,
                                  GXTevColorChan a) {
  rec("SwapTable " + std::to_string(t) + " " + std::to_string(r) + std::to_string(g) + std::to_string(b) +
      std::to_string(a));
}
}  // extern "C"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsSupersetOf;

// One entry per callback run: its size is the number of deliveries, and its value tells whether
// the game thread made them.
std::vector<bool> g_calls_on_game_thread;
void game_draw_done() { g_calls_on_game_thread.push_back(pc_os_on_game_thread() == 1); }
std::vector<u16> g_sync_tokens;
void game_draw_sync(u16 token) { g_sync_tokens.push_back(token); }

// A null value removes the variable, which is how TearDown returns to the default clock.
void set_env(const char* name, const char* value) {
  if (value != nullptr) {
    setenv(name, value, 1);
  } else {
    unsetenv(name);
  }
}

class DrawDone : public testing::Test {
 protected:
  void SetUp() override {
    OSGetCurrentThread();  // the game thread
    pc_vi_reset();
    pc_drawdone_reset();
    // Cleared after the two resets, so that a GX call made by a reset could not show up in the
    // test's list.
    g_gx.clear();
    g_gx_draw_done = nullptr;
    g_issued_hook = nullptr;
    g_syncs = 0;
    g_reports_per_sync = 0;
    g_calls_on_game_thread.clear();
    g_sync_tokens.clear();
  }
  void TearDown() override {
    // Both callbacks go before the interrupt point, so a report that is still pending is consumed
    // there without running a game callback of the finished test.
    fn_800B90A4(nullptr);
    GXSetDrawSyncCallback(nullptr);
    interrupt_point();  // nothing left posted for the next test
    for (const char* name : {"VASK_VIRTUAL_CLOCK", "VASK_REPLAY_SPEED"}) set_env(name, nullptr);
    pc_drawdone_reset();
    pc_vi_reset();
    // THPGXYuv2RgbDraw sets this global to 1, so it has to be lowered again for the next movie
    // test to prove anything.
    pc_vi_movie_drew = 0;
  }
  // Disabling and restoring at once leaves the interrupt state as it was. The restore is the point
  // where posted reports and sync tokens are delivered.
  static void interrupt_point() { OSRestoreInterrupts(OSDisableInterrupts()); }
  // A clock is chosen before fn_800B90A4 is called, because installing a callback sets the issued
  // hook under the replay clock but not under the real one.
  static void real_clock() { set_env("VASK_VIRTUAL_CLOCK", "0"); }
  static void replay_clock() {
    set_env("VASK_VIRTUAL_CLOCK", "1");
    set_env("VASK_REPLAY_SPEED", "max");
  }
  // The decoder thread reaching a draw-done.
  static void decoder_reports_draw_done() {
    // A failed ASSERT leaves this helper only, not the test that called it. The check keeps the
    // thread from calling a null pointer.
    ASSERT_NE(g_gx_draw_done, nullptr);
    std::thread decoder([] { g_gx_draw_done(); });
    decoder.join();
  }
};

// ---- Draw-done ------------------------------------------------------------------------------

TEST_F(DrawDone, SetterGivesThePreviousCallbackAndANullCallbackUnhooksTheGxLayer) {
  real_clock();
  EXPECT_EQ(fn_800B90A4(game_draw_done), nullptr);
  EXPECT_NE(g_gx_draw_done, nullptr);
  EXPECT_EQ(fn_800B90A4(nullptr), game_draw_done);
  EXPECT_EQ(g_gx_draw_done, nullptr);
  EXPECT_EQ(g_issued_hook, nullptr);  // the issued count is for the replay clock only
}

TEST_F(DrawDone, RealClockReportRunsTheCallbackOnTheGameThreadAtTheNextInterruptPoint) {
  real_clock();
  fn_800B90A4(game_draw_done);
  decoder_reports_draw_done();
  EXPECT_TRUE(g_calls_on_game_thread.empty());  // not on the decoder thread
  interrupt_point();
  EXPECT_THAT(g_calls_on_game_thread, ElementsAre(true));
}

// The test reaches no interrupt point of its own, so the delivery seen here is made inside
// GXWaitDrawDone.
TEST_F(DrawDone, RealClockWaitDeliversTheReportWithoutTheTimeOutLine) {
  real_clock();
  fn_800B90A4(game_draw_done);
  decoder_reports_draw_done();
  testing::internal::CaptureStderr();
  GXWaitDrawDone();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_THAT(g_calls_on_game_thread, ElementsAre(true));
  EXPECT_THAT(err, testing::Not(HasSubstr("GXWaitDrawDone")));
}

TEST_F(DrawDone, RealClockWaitWithNoDrawDoneReturnsWithItsLine) {
  real_clock();
  fn_800B90A4(game_draw_done);
  testing::internal::CaptureStderr();
  GXWaitDrawDone();  // a short real wait, bounded at 100 ms
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_THAT(err, HasSubstr("[pc_gx] GXWaitDrawDone: no draw done within 100 ms\n"));
  EXPECT_TRUE(g_calls_on_game_thread.empty());
}

TEST_F(DrawDone, ReplayClockDeliversOnlyAtInterruptPointsAfterDrainingTheDecoder) {
  replay_clock();
  fn_800B90A4(game_draw_done);
  ASSERT_NE(g_issued_hook, nullptr);

  // A report that arrives on its own is held until the game thread's next interrupt point.
  decoder_reports_draw_done();
  decoder_reports_draw_done();
  EXPECT_TRUE(g_calls_on_game_thread.empty());
  interrupt_point();
  EXPECT_THAT(g_calls_on_game_thread, ElementsAre(true, true));
  EXPECT_EQ(g_syncs, 0);  // nothing issued since the last drain

  // An issued draw-done drains the decoder once at the next interrupt point, whatever
  // its speed: the report made while draining is delivered at that same point.
  GXSetDrawDone();
  g_reports_per_sync = 1;
  interrupt_point();
  EXPECT_EQ(g_syncs, 1);
  EXPECT_EQ(g_calls_on_game_thread.size(), 3u);
  // A second point without a new draw-done must not sync again: the first drain has used up the
  // issued count.
  interrupt_point();
  EXPECT_EQ(g_syncs, 1);
}

TEST_F(DrawDone, AReplayClockRetracesStepLeavesTheDeliveryToTheInterruptPoint) {
  replay_clock();
  fn_800B90A4(game_draw_done);
  decoder_reports_draw_done();
  // The retrace's step delivers nothing itself, and drains nothing: the report comes at
  // the interrupt point, where every machine delivers it.
  pc_vi_draw_done_retrace_step();
  EXPECT_TRUE(g_calls_on_game_thread.empty());
  EXPECT_EQ(g_syncs, 0);
  interrupt_point();
  EXPECT_THAT(g_calls_on_game_thread, ElementsAre(true));
}

// No GXSetDrawDone is called here, so the wait drains the decoder whether or not a draw-done was
// counted. The first wait syncs and gets the one requested report; the second syncs, gets none and
// logs, which makes two syncs.
TEST_F(DrawDone, ReplayClockWaitDrainsAndDeliversOrLogsWhenNothingArrived) {
  replay_clock();
  fn_800B90A4(game_draw_done);
  g_reports_per_sync = 1;
  testing::internal::CaptureStderr();
  GXWaitDrawDone();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_THAT(g_calls_on_game_thread, ElementsAre(true));

  testing::internal::CaptureStderr();
  GXWaitDrawDone();
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "[pc_gx] GXWaitDrawDone: no draw done after draining the GPU worker (replay clock)\n");
  EXPECT_EQ(g_syncs, 2);
}

TEST_F(DrawDone, ReplayClockConsumesReportsWhenTheCallbackIsCleared) {
  replay_clock();
  fn_800B90A4(game_draw_done);
  // Copied first, because clearing the callback also sets g_gx_draw_done to null and the late
  // report could no longer be made.
  GXDrawDoneCallback trampoline = g_gx_draw_done;
  fn_800B90A4(nullptr);
  std::thread decoder([trampoline] { trampoline(); });  // a report already on its way
  decoder.join();
  interrupt_point();
  // Installing the callback again would expose a report that had merely been kept back: it would
  // be delivered at the second point. The empty list shows that the first point consumed it.
  fn_800B90A4(game_draw_done);
  interrupt_point();
  EXPECT_TRUE(g_calls_on_game_thread.empty());
}

// ---- Draw sync ------------------------------------------------------------------------------

TEST_F(DrawDone, DrawSyncTokenIsReportedAtTheNextInterruptPoint) {
  EXPECT_EQ(GXSetDrawSyncCallback(game_draw_sync), nullptr);
  GXSetDrawSync(7);
  interrupt_point();
  GXSetDrawSync(9);
  EXPECT_EQ(GXReadDrawSync(), 7);  // the previous token until an interrupt point
  interrupt_point();
  EXPECT_EQ(GXReadDrawSync(), 9);
  EXPECT_THAT(g_sync_tokens, ElementsAre(7, 9));
  EXPECT_EQ(GXSetDrawSyncCallback(nullptr), game_draw_sync);
}

// ---- Counters and fog -----------------------------------------------------------------------

TEST_F(DrawDone, PerformanceCountersReadZero) {
  // Values other than zero, so that a counter that was written can be told from one left alone.
  u32 a = 5, b = 6;
  GXReadGPMetric(&a, &b);
  EXPECT_EQ(a, 0u);
  EXPECT_EQ(b, 0u);
  GXReadGPMetric(nullptr, nullptr);
  EXPECT_EQ(GXReadGP0Metric(), 0u);
  EXPECT_EQ(GXReadGP1Metric(), 0u);
}

// The entries are fixed-point factors with 256 as 1.0, computed as sqrt(1 + x * x) * 256 for a
// perspective matrix. An orthographic one has no widening towards the edge, so all its entries are
// 256.
TEST_F(DrawDone, FogAdjustmentTable) {
  GXFogAdjTable table;
  Mtx44 ortho = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  GXInitFogAdjTable(&table, 640, ortho);
  for (u16 r : table.r) EXPECT_EQ(r, 256);

  // focal = 1 x 640 / 2 = 320; entry 0: x = 16 / 320; entry 9: x = 304 / 320.
  Mtx44 persp = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, -1, -1}, {0, 0, -1, 0}};
  GXInitFogAdjTable(&table, 640, persp);
  EXPECT_EQ(table.r[0], 256);  // sqrt(1.0025) x 256 + 0.5 = 256.82
  EXPECT_EQ(table.r[9], 353);  // sqrt(1.9025) x 256 + 0.5 = 353.6
  // A narrow focal length runs into the cap.
  persp[0][0] = 0.001f;
  GXInitFogAdjTable(&table, 640, persp);
  EXPECT_EQ(table.r[9], 4095);

  // A width of 0 gives no focal length to divide by; the table must keep its former contents.
  GXFogAdjTable untouched = {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}};
  GXInitFogAdjTable(&untouched, 0, persp);
  EXPECT_EQ(untouched.r[0], 1);
  GXInitFogAdjTable(nullptr, 640, persp);  // nothing
}

// ---- Movie frames ---------------------------------------------------------------------------

TEST_F(DrawDone, MovieSetupLoadsTheColourConversion) {
  // The viewport takes its width from fbWidth and its height from efbHeight, so the two fields get
  // different numbers.
  GXRenderModeObj rm{};
  rm.fbWidth = 640;
  rm.efbHeight = 448;
  THPGXYuv2RgbSetup(&rm);
  // A superset match leaves the order and any further calls free. Only the projection is checked
  // for its place, as the first call.
  EXPECT_THAT(g_gx, IsSupersetOf({
                        "Viewport 0.000000 0.000000 640.000000 448.000000 0.000000 1.000000",
                        "NumTevStages 4",
                        "TevColorS10 1 -90,0,-114,135",
                        "TevKColor 0 0,0,226,88",
                        "TevKColor 1 179,0,0,182",
                        "TevKColor 2 255,0,255,128",
                        "SwapTable 0 0123",
                    }));
  ASSERT_FALSE(g_gx.empty());
  EXPECT_THAT(g_gx[0], HasSubstr("Projection 1 "));  // orthographic
}

TEST_F(DrawDone, MovieFramesReuseTextureObjectsUntilTheSizeChangesAndDrawOneQuad) {
  // The chroma planes have half the luma size in both directions: 64x32 gives 32x16.
  static u8 y[64 * 32], u[32 * 16], v[32 * 16];
  THPGXYuv2RgbDraw(y, u, v, 10, 20, 64, 32, 300, 200);
  EXPECT_EQ(pc_vi_movie_drew, 1);
  EXPECT_THAT(
      g_gx,
      ElementsAre("InitTexObj " + ptr(y) + " 64x32 fmt1 wrap00 mip0", "InitTexObjLOD 00 0.000000 0.000000 0.000000 000",
                  "InitTexObj " + ptr(u) + " 32x16 fmt1 wrap00 mip0", "InitTexObjLOD 00 0.000000 0.000000 0.000000 000",
                  "InitTexObj " + ptr(v) + " 32x16 fmt1 wrap00 mip0", "InitTexObjLOD 00 0.000000 0.000000 0.000000 000",
                  "LoadTexObj 64 map0", "LoadTexObj 32 map1", "LoadTexObj 32 map2"));

  // Same size: only the planes change. The quad is recorded into a display list.
  g_gx.clear();
  // GX display lists start on a 32-byte boundary.
  alignas(32) static u8 list[128];
  GXBeginDisplayList(list, sizeof list);
  // The planes are passed in rotated order, so each texture object must receive an address
  // different from the one it had.
  THPGXYuv2RgbDraw(u, v, y, 10, 20, 64, 32, 300, 200);
  const u32 size = GXEndDisplayList();
  EXPECT_THAT(g_gx, ElementsAre("InitTexObjData " + ptr(u), "InitTexObjData " + ptr(v), "InitTexObjData " + ptr(y),
                                "LoadTexObj 64 map0", "LoadTexObj 32 map1", "LoadTexObj 32 map2"));
  // One command byte and a two-byte vertex count, then four vertices of five 16-bit values: 43
  // bytes. The list may be longer because of padding at its end.
  ASSERT_GE(size, 3u + 4u * 10u);
  // The list is big-endian whatever the host is, and the cast through s16 keeps the sign.
  auto be16 = [](const u8* p) { return static_cast<int>(static_cast<s16>((p[0] << 8) | p[1])); };
  EXPECT_EQ(list[0], static_cast<int>(GX_QUADS) | static_cast<int>(GX_VTXFMT7));
  EXPECT_EQ(be16(list + 1), 4);
  // Each row is x, y, z, s, t. The corners come from position plus drawn size, 10 + 300 = 310 and
  // 20 + 200 = 220, not from the 64x32 texture size.
  const int expected[4][5] = {{10, 20, 0, 0, 0}, {310, 20, 0, 1, 0}, {310, 220, 0, 1, 1}, {10, 220, 0, 0, 1}};
  for (int i = 0; i < 4; ++i) {
    // Vertex 2, value 1 is read at byte 3 + 20 + 2 = 25 and must be 220.
    for (int k = 0; k < 5; ++k) EXPECT_EQ(be16(list + 3 + i * 10 + k * 2), expected[i][k]) << i << "," << k;
  }

  // A new size rebuilds the objects.
  g_gx.clear();
  THPGXYuv2RgbDraw(y, u, v, 0, 0, 32, 32, 32, 32);
  EXPECT_EQ(g_gx[0], "InitTexObj " + ptr(y) + " 32x32 fmt1 wrap00 mip0");
}

// The exact match also fixes the order. Table 0 passes the four channels through; tables 1 to 3
// spread red, green or blue over the colour channels and keep alpha.
TEST_F(DrawDone, RestoreGoesBackToOneReplaceStageAndTheStandardSwapTables) {
  THPGXRestore();
  EXPECT_THAT(g_gx, ElementsAre("NumTevStages 1", "TevOp 0 3", "SwapTable 0 0123", "SwapTable 1 0003",
                                "SwapTable 2 1113", "SwapTable 3 2223"));
}

}  // namespace
