/*
 * Drives movie playback, the VTR that holds and steps registered tasks, and the performance meter,
 * and checks them through the lines the fakes record, task counters and the engine's allocation
 * count. Movies are opened from a KX thread, because the opener yields until the loader's console
 * thread has run. VTR tests advance with frame(), which runs the tasks before the VTR update, so a
 * hold or release decided in one frame reaches the tasks in the next. Meter tests read bars and
 * lines back from the recorded vertices.
 */
#include "kx/kx_movie.h"

#include <stdint.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kpl/vi.h"
#include "kx/kx_gapp.h"
#include "kx/kx_gfx.h"
#include "kx/kx_mem.h"
#include "kx/kx_msg.h"
#include "kx/kx_res.h"
#include "kx/kx_thread.h"
#include "kx_fakes.h"
#include "kx_movie_fakes.h"
#include "kx_test_support.h"
#include "thp/thp_player.h"
#include "pelorin/os_thread.h"
#include "vask/bridge/video.h"

namespace {

using V = std::vector<std::string>;

// Compares whole lines, so a partial match does not count. Order and repeats are not checked;
// tests that need those compare the full list.
bool has(const V& calls, const std::string& call) { return std::find(calls.begin(), calls.end(), call) != calls.end(); }

// ---- Movies ------------------------------------------------------------------------------------

uint32_t open_entry(uint32_t path, uint32_t onMemory, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {
  // Thread arguments are 32-bit words, so the path arrives as an address that has to fit in 32
  // bits.
  KXmovieOpen(reinterpret_cast<const char*>(uintptr_t(path)), u8(onMemory));
  return 0;
}

// Gives each test a heap, KX threads and an initialised movie system with nothing open.
class KxMovie : public kxtest::EngineHeap {
 protected:
  void SetUp() override {
    EngineHeap::SetUp();
    ASSERT_EQ(KXthread(4), 1);
    // A fresh fake for each test, since an earlier one may have left a failing open or an ended
    // state behind.
    g_fake_movie = FakeMoviePlayer{};
    g_fake_sound.calls.clear();
    VaskHook_SkipMovies = 0;
    _scratchInvalid = 0;
    GXRenderModeObj mode{};
    // The screen the movie is centred in; the other fields stay zero.
    mode.fbWidth = 640;
    mode.efbHeight = 480;
    memcpy(lbl_80466BC0, &mode, sizeof mode);
    KXmovieInit();
    // Taken after KXmovieInit, so that whatever the init allocates is not counted as the movie's.
    allocsBefore_ = _kxmemActiveAllocs;
  }
  void TearDown() override {
    // Has to come before the heap is torn down, as a movie still open owns a buffer in it.
    KXmovieClose();
    VaskHook_SkipMovies = 0;
    EngineHeap::TearDown();
  }

  // Opens from a KX thread, as the game does, letting the loader's console thread run
  // while the opener yields. False when the opener never came back.
  bool open(const char* path, u8 onMemory = 0) {
    // The path goes into low memory because the thread receives it as a 32-bit address, which a
    // string literal's address may not fit. Paths over 63 characters are cut.
    static char text[64];
    snprintf(text, sizeof text, "%s", path);
    char* low = static_cast<char*>(pc_lowmem_alloc(sizeof text));
    memcpy(low, text, sizeof text);
    KXThread* t = KXthreadCreate(1, 1, 0x2000, 1, 1, reinterpret_cast<void*>(open_entry));
    if (t == nullptr) return false;
    KXthreadSetArgs(t, 2, kxtest::addr32(low), u32(onMemory));
    // Each round runs the KX threads, then yields so that the loader's console thread can get on.
    // An empty thread list means the opener has returned; the limit of 50 rounds turns a hang into
    // a failed test.
    for (int i = 0; i < 50; ++i) {
      KXthreadExecuteAll();
      if (_threadListTop == nullptr) return true;
      OSYieldThread();
    }
    return false;
  }

  u32 allocsBefore_ = 0;
};

TEST_F(KxMovie, SkippedMoviesReturnAtOnceAndNeverReachThePlayer) {
  VaskHook_SkipMovies = 1;
  // Drops what SetUp recorded, so the empty list below speaks for the open alone.
  g_fake_movie.calls.clear();
  KXmovieOpen("logo.thp", 0);  // outside a KX thread: it must not wait for anything
  EXPECT_EQ(KXmovieIsActive(), 0);
  EXPECT_TRUE(g_fake_movie.calls.empty());
}

TEST_F(KxMovie, AnOpenedMoviePlaysCentredUntilThePlayerFinishes) {
  g_fake_movie.left = 7;
  g_fake_movie.right = 8;
  ASSERT_TRUE(open("intro.thp", 1));
  EXPECT_EQ(KXmovieIsActive(), 1);
  EXPECT_TRUE(has(g_fake_movie.calls, "open intro.thp 1"));
  EXPECT_TRUE(has(g_fake_movie.calls, "prepare 0 0 0"));  // one track: track 0
  EXPECT_TRUE(has(g_fake_movie.calls, "play"));
  EXPECT_EQ(_scratchInvalid, 1);  // the player keeps the locked cache while it plays
  // The ids show which stream got which mix: 7, the left one, has 0 as the second value after its
  // id, and 8, the right one, has 127.
  EXPECT_EQ(g_fake_sound.calls, (V{"streammix 7 0 0 0 127 0", "streammix 8 0 127 0 127 0"}));
  ASSERT_NE(g_fake_movie.buffer, nullptr);
  EXPECT_EQ(_kxmemActiveAllocs, allocsBefore_ + 1);  // the player's buffer

  g_fake_movie.calls.clear();
  fn_801E17A8();
  // Centred for the fake's 320x240 video: (640 - 320) / 2 = 160 and (480 - 240) / 2 = 120.
  // Comparing the whole list also shows that the movie is drawn once.
  EXPECT_EQ(g_fake_movie.calls, V{"draw 160 120 320 240"});

  g_fake_movie.calls.clear();
  fn_801E16F0();  // still playing
  EXPECT_EQ(g_fake_movie.calls, V{"drawdone"});
  EXPECT_EQ(KXmovieIsActive(), 1);

  // The fake starts in state 2, which keeps the movie going. State 3 ends it within the next
  // update, after that update's own drawdone.
  g_fake_movie.state = 3;
  g_fake_movie.calls.clear();
  fn_801E16F0();
  EXPECT_EQ(g_fake_movie.calls, (V{"drawdone", "stop", "close"}));
  EXPECT_EQ(KXmovieIsActive(), 0);
  EXPECT_EQ(_scratchInvalid, 0);
  EXPECT_EQ(_kxmemActiveAllocs, allocsBefore_);
}

TEST_F(KxMovie, APlayerErrorEndsTheMovieAndCloseEndsItAtOnce) {
  ASSERT_TRUE(open("a.thp"));
  // The state stays 5 through the second open below, which still becomes active: opening does not
  // end a movie on that state, the update does.
  g_fake_movie.state = 5;
  fn_801E16F0();
  EXPECT_EQ(KXmovieIsActive(), 0);

  ASSERT_TRUE(open("b.thp"));
  ASSERT_EQ(KXmovieIsActive(), 1);
  g_fake_movie.calls.clear();
  KXmovieClose();
  EXPECT_EQ(g_fake_movie.calls, (V{"stop", "close"}));
  EXPECT_EQ(KXmovieIsActive(), 0);
  EXPECT_EQ(_kxmemActiveAllocs, allocsBefore_);
  g_fake_movie.calls.clear();
  fn_801E17A8();  // nothing left to draw
  EXPECT_TRUE(g_fake_movie.calls.empty());
}

// Which track is picked is left open, so only the range is checked: 0 to 2 for three tracks.
// preparedTrack starts at -1, so the lower bound also shows that the prepare was reached.
TEST_F(KxMovie, SeveralAudioTracksPickOneOfThem) {
  g_fake_movie.audio.sndNumTracks = 3;
  ASSERT_TRUE(open("multi.thp"));
  EXPECT_GE(g_fake_movie.preparedTrack, 0);
  EXPECT_LT(g_fake_movie.preparedTrack, 3);
  EXPECT_EQ(KXmovieIsActive(), 1);
}

TEST_F(KxMovie, FailuresLogLeaveNoMovieAndGiveEverythingBack) {
  struct Case {
    const char* name;
    bool openOk;
    bool prepareOk;
    u32 needMemory;
    const char* message;
  };
  // Each case breaks one step and leaves the others working, so the logged message identifies the
  // step. 64u << 20 asks for 67108864 bytes, more than the heap can give.
  const Case cases[] = {
      {"open", false, true, 4096, "ERROR(KXmovie): Fail to open the thp file = bad.thp"},
      {"memory", true, true, 64u << 20, "ERROR(KXmovie): Can't allocate the memory"},
      {"prepare", true, false, 4096, "ERROR(KXmovie): Fail to prepare"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one fixture, so each field is set again and no failure carries over from the
    // case before.
    g_fake_movie.openOk = c.openOk;
    g_fake_movie.prepareOk = c.prepareOk;
    g_fake_movie.needMemory = c.needMemory;
    g_fake_movie.calls.clear();
    ASSERT_TRUE(open("bad.thp"));  // the caller comes back in every case
    EXPECT_TRUE(kxtest::logged(c.message));
    EXPECT_EQ(KXmovieIsActive(), 0);
    EXPECT_EQ(_scratchInvalid, 0);
    EXPECT_FALSE(has(g_fake_movie.calls, "play"));
    // Checked inside the loop, so that a leak is reported under the case that caused it.
    EXPECT_EQ(_kxmemActiveAllocs, allocsBefore_);
  }
}

// ---- VTR ---------------------------------------------------------------------------------------

int g_runs[4];

// param is a small index cast to a pointer, not an address. It selects the counter and must stay
// below 4, the size of g_runs.
void counting_task(u32, void* param) { ++g_runs[uintptr_t(param)]; }

// Fills all three places the VTR has with counting tasks, so the counters show on which frames it
// lets them run.
class KxVtr : public kxtest::EngineHeap {
 protected:
  void SetUp() override {
    EngineHeap::SetUp();
    KXgappInit(16, 4);
    KXresInit(8);
    ASSERT_EQ(KXthread(4), 1);
    vtrInit();
    memset(g_runs, 0, sizeof g_runs);
    for (uintptr_t i = 0; i < 3; ++i) {
      tasks_[i] = KXgappCreate(KXGAPP_FRAME, 10, reinterpret_cast<void*>(i), counting_task);
      ASSERT_EQ(KXvtrRegisterKXgapp(tasks_[i]), 1);
    }
    g_fake_gfx.calls.clear();
  }
  void TearDown() override {
    // The VTR's mode and display settings are global and would otherwise carry over into the next
    // test.
    vtrDeactivate();
    vtrSetDisp(1, 0);
    EngineHeap::TearDown();
  }

  // One engine frame: the tasks, then the VTR update and the scene draw. Gives whether
  // the scene layer was enabled.
  int frame() {
    KXgappUpdate();
    // Drops lines drawn by the tasks, so the list holds just what the VTR update and the scene
    // draw record.
    g_fake_gfx.calls.clear();
    fn_801E0FB4(16, 1, 1);
    // The renderlayer line has to come first. at() throws on an empty list, which fails the test
    // if nothing was recorded.
    return g_fake_gfx.calls.at(0) == "renderlayer screen 1" ? 1 : 0;
  }

  u32 tasks_[3] = {};
};

TEST_F(KxVtr, AFourthTaskIsRefusedAndAllRegisteredTasksAreHeldTogether) {
  // The refused task counts in g_runs[3] and serves as the comparison: it has to go on running
  // while the other three are held.
  const u32 extra = KXgappCreate(KXGAPP_FRAME, 10, reinterpret_cast<void*>(uintptr_t(3)), counting_task);
  EXPECT_EQ(KXvtrRegisterKXgapp(extra), 0);
  EXPECT_EQ(_vtrKXgappCount, 3u);

  vtrActivate();
  EXPECT_EQ(vtrIsActive(), 1);
  EXPECT_EQ(vtrGetMode(), VTR_MODE_RUN);
  frame();
  vtrSetMode1();
  // The tasks still run in the frame whose update starts the hold, so a few frames pass before the
  // counters are cleared.
  for (int i = 0; i < 5; ++i) frame();
  memset(g_runs, 0, sizeof g_runs);
  for (int i = 0; i < 5; ++i) frame();
  EXPECT_EQ(g_runs[0] + g_runs[1] + g_runs[2], 0);
  EXPECT_EQ(g_runs[3], 5);  // not registered: never held

  vtrDeactivate();
  EXPECT_EQ(vtrIsActive(), 0);
  EXPECT_EQ(vtrGetMode(), 0);
  frame();
  // Counted since the last memset: 0 over the five held frames, plus 1 for this one. Deactivation
  // therefore lets go at once, without a frame's delay.
  EXPECT_EQ(g_runs[0], 1);
  EXPECT_EQ(g_runs[2], 1);
}

TEST_F(KxVtr, EachStepLetsTheHeldTasksRunExactlyOneFrame) {
  vtrActivate();
  frame();
  vtrSetMode1();
  for (int i = 0; i < 3; ++i) frame();
  for (int step = 0; step < 3; ++step) {
    memset(g_runs, 0, sizeof g_runs);
    vtrSetMode3();
    // Six frames leave room for more than one run, so a count of exactly 1 shows that the hold
    // comes back by itself after the step.
    for (int i = 0; i < 6; ++i) frame();
    EXPECT_EQ(g_runs[0], 1) << "step " << step;
    EXPECT_EQ(g_runs[1], 1) << "step " << step;
  }
}

TEST_F(KxVtr, SlowMotionRunsOneFrameInFive) {
  vtrActivate();
  frame();
  vtrSetMode1();
  for (int i = 0; i < 3; ++i) frame();
  vtrSetMode4();
  memset(g_runs, 0, sizeof g_runs);
  std::vector<int> ranAt;
  for (int i = 1; i <= 25; ++i) {
    const int before = g_runs[0];
    frame();
    if (g_runs[0] != before) ranAt.push_back(i);
  }
  // Frame 1 runs its tasks before the update has seen the new mode, so the first run falls in
  // frame 2; after that come steps of five, which makes 5 runs in 25 frames.
  EXPECT_EQ(ranAt, (std::vector<int>{2, 7, 12, 17, 22}));
}

TEST_F(KxVtr, TheSceneLayerIsOffWhileHeldAndTheSceneIsDrawnEveryFrame) {
  EXPECT_EQ(frame(), 1);  // inactive
  EXPECT_EQ(g_fake_gfx.calls, (V{"renderlayer screen 1", "drawscene 16 1 1", "renderend"}));
  vtrActivate();
  EXPECT_EQ(frame(), 0);  // release frame
  EXPECT_EQ(frame(), 1);  // running
  vtrSetMode1();
  EXPECT_EQ(frame(), 1);  // holds from this frame on, still shown
  EXPECT_EQ(frame(), 0);
  // As many calls as in the inactive frame above: a hold changes the layer's updates value but
  // skips none of the drawing.
  EXPECT_EQ(g_fake_gfx.calls.size(), 3u);
  // Letting go lags just as holding does: the frame whose update sees the change is still off, and
  // the next one is on.
  vtrSetMode2();
  EXPECT_EQ(frame(), 0);
  EXPECT_EQ(frame(), 1);
}

TEST_F(KxVtr, ThePanelShowsTheModeWordOverItsTexture) {
  static u8 texture[32];
  // Registering alone is not enough: the panel stays empty until KXvtrLoadTexture has been called.
  KXresRegisterResource(texture, 1, 0x0B521200u, nullptr);

  vtrActivate();
  _vtrTexDispFunc(0, nullptr);
  EXPECT_TRUE(g_fake_gfx.calls.empty());  // texture not loaded yet

  KXvtrLoadTexture();
  vtrSetDisp(1, 1);
  _vtrTexDispFunc(0, nullptr);
  // A reference, not a copy: the iterators taken from it below are good only until the list is
  // cleared again.
  const V& c = g_fake_gfx.calls;
  ASSERT_GE(c.size(), 10u);
  EXPECT_TRUE(has(c, "layer 1"));
  EXPECT_EQ(c.back(), "layer 0");
  EXPECT_TRUE(has(c, "print 560 44 Play"));
  const auto red = std::find(c.begin(), c.end(), "pos 6 24");
  const auto panel = std::find(c.begin(), c.end(), "pos 12 28");
  ASSERT_NE(red, c.end());
  ASSERT_NE(panel, c.end());
  // Position in the list is drawing order, so this puts the red bar beneath the panel.
  EXPECT_LT(red, panel);
  EXPECT_EQ(*(red + 1), "colour 255 0 0 255");
  EXPECT_TRUE(has(c, "pos 628 64"));
  EXPECT_TRUE(has(c, "st 1 1"));

  // The second argument controls the red bar; the first, cleared further down, switches off the
  // whole display.
  vtrSetDisp(1, 0);
  g_fake_gfx.calls.clear();
  _vtrTexDispFunc(0, nullptr);
  EXPECT_FALSE(has(g_fake_gfx.calls, "pos 6 24"));  // no bar

  vtrSetDisp(0, 0);
  EXPECT_EQ(vtrGetDisp(), 0);
  g_fake_gfx.calls.clear();
  _vtrTexDispFunc(0, nullptr);
  EXPECT_TRUE(g_fake_gfx.calls.empty());
}

TEST_F(KxVtr, ModeWords) {
  static u8 texture[32];
  KXresRegisterResource(texture, 1, 0x0B521200u, nullptr);
  KXvtrLoadTexture();
  vtrActivate();
  frame();
  struct Case {
    void (*set)(void);
    int frames;
    const char* word;
  };
  // The cases run in this order on one VTR, each starting from the mode the last one left, so they
  // cannot be shuffled. frames is the number of updates between setting the mode and reading the
  // word.
  const Case cases[] = {
      {vtrSetMode2, 2, "Play"},  {vtrSetMode1, 2, "Pause"},
      {vtrSetMode4, 0, "Slow"},  {vtrSetMode3, 0, "Pause"},  // released at the next update: the step has not run yet
      {vtrSetMode3, 1, "SStep"},  // the step frame
      {vtrSetMode3, 3, "Pause"},  // held again
  };
  for (const Case& c : cases) {
    c.set();
    for (int i = 0; i < c.frames; ++i) frame();
    g_fake_gfx.calls.clear();
    _vtrTexDispFunc(0, nullptr);
    EXPECT_TRUE(has(g_fake_gfx.calls, std::string("print 560 44 ") + c.word)) << c.word << " after " << c.frames;
  }
}

// ---- Performance meter -----------------------------------------------------------------------------

std::vector<u16> g_previous_sync;
void previous_sync(u16 token) { g_previous_sync.push_back(token); }

class KxMeter : public ::testing::Test {
 protected:
  void SetUp() override {
    g_fake_gfx.calls.clear();
    g_previous_sync.clear();
  }
  void TearDown() override {
    // The meter's switch and divisions are global, so they go back to off and 4 for the next test.
    fn_80101B88(0);
    fn_80101FB8(4);
  }

  // The x coordinates of every vertex drawn.
  static std::vector<float> xs() {
    std::vector<float> out;
    for (const std::string& c : g_fake_gfx.calls) {
      float x = 0, y = 0;
      // Only "pos" lines give two values, so colours and other state lines are passed over. The
      // result keeps drawing order, two entries for each bar or line.
      if (sscanf(c.c_str(), "pos %f %f", &x, &y) == 2) out.push_back(x);
    }
    return out;
  }
};

TEST_F(KxMeter, OffDrawsNothing) {
  fn_80101B88(0);
  fn_80101B90(0xFF0000);
  fn_80101D8C();
  EXPECT_TRUE(g_fake_gfx.calls.empty());
}

TEST_F(KxMeter, MarksContinueFromThePreviousMarkInTheirColour) {
  fn_80101FB8(4);
  fn_80101B88(1);
  fn_80101D8C();  // frame start
  // Drops the frame-start bar and division lines, so that xs() sees just the mark's two vertices.
  g_fake_gfx.calls.clear();
  fn_80101B90(0x123456);
  EXPECT_EQ(g_fake_gfx.calls.front(), "layer 1");
  EXPECT_TRUE(has(g_fake_gfx.calls, "prim 7"));
  // The colour is split by bytes: 0x12 = 18, 0x34 = 52, 0x56 = 86, with alpha at 255.
  EXPECT_TRUE(has(g_fake_gfx.calls, "colour 18 52 86 255"));
  const std::vector<float> first = xs();
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(first[0], 0.0f);
  // No exact end is expected, and a bar of zero length passes too.
  EXPECT_GE(first[1], first[0]);
  g_fake_gfx.calls.clear();
  fn_80101B90(0x00FF00);
  const std::vector<float> second = xs();
  ASSERT_EQ(second.size(), 2u);
  EXPECT_EQ(second[0], first[1]);
}

TEST_F(KxMeter, DivisionLinesSpanTheScreen) {
  struct Case {
    u8 divisions;
    std::vector<float> lineXs;
  };
  // Lines stand 640 / divisions apart with both edges included: 4 gives a spacing of 160 and five
  // lines. With 0 divisions the two edges remain.
  const Case cases[] = {{4, {0, 160, 320, 480, 640}}, {0, {0, 640}}, {2, {0, 320, 640}}};
  for (const Case& c : cases) {
    fn_80101FB8(c.divisions);
    fn_80101B88(1);
    g_fake_gfx.calls.clear();
    fn_80101D8C();
    std::vector<float> all = xs();
    // Two vertices for the GPU bar and two for each line: 4 divisions draw five lines, so 2 + 10 =
    // 12.
    ASSERT_EQ(all.size(), 2 + 2 * c.lineXs.size()) << int(c.divisions);
    EXPECT_EQ(all[0], 0.0f);  // the GPU bar starts at the left edge
    std::vector<float> lines;
    for (size_t i = 2; i < all.size(); i += 2) {
      // Both ends share one x, so the line is vertical.
      EXPECT_EQ(all[i], all[i + 1]);
      lines.push_back(all[i]);
    }
    EXPECT_EQ(lines, c.lineXs) << int(c.divisions);
    // xs() drops the y values, so they are checked here at the top of the first line and the
    // bottom of the last.
    EXPECT_TRUE(has(g_fake_gfx.calls, "pos 0 448"));
    EXPECT_TRUE(has(g_fake_gfx.calls, "pos 640 458"));
  }
}

TEST_F(KxMeter, TheDrawSyncCallbackChainsToThePreviousOneOnce) {
  GXSetDrawSyncCallback(previous_sync);
  fn_80101FB8(4);
  fn_80101FB8(4);  // a second installation must not chain the meter to itself
  // Were the meter saved as its own predecessor, this call would keep calling itself and never
  // reach previous_sync.
  fn_80101B34(3);
  fn_80101B34(1);
  EXPECT_EQ(g_previous_sync, (std::vector<u16>{3, 1}));
  // TearDown installs the meter again; with null in place by then, later tokens no longer reach
  // previous_sync.
  GXSetDrawSyncCallback(nullptr);
}

}  // namespace
