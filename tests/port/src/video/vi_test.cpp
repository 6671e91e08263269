/*
 * Checks the retrace clock, the retrace interrupt and the rules for when a frame ends, all against
 * a fake host clock that a test moves by hand. Under the real clock a retrace falls due as host
 * time passes; under the replay clock it must be requested, and timer reads and retraces move the
 * game's time. A test picks its clock through the environment before first use, because the choice
 * holds until pc_vi_reset. It then drives retraces through interrupt points or VIWaitForRetrace
 * and looks at counts, due times, recorded callbacks, sleeps and log text. The last test runs in a
 * child process, as it ends the program.
 */
#include "pc_vi.h"

#include <stdlib.h>
#include <string.h>

#include <SDL3/SDL_events.h>
#include <SDL3/SDL_init.h>

#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "doredo/gx/command_stream.hpp"
#include "doredo/gx/fifo.hpp"
#include "pelorin/gx_pixel.h"
#include "pelorin/os_interrupt.h"
#include "pelorin/os_stubs.h"
#include "pelorin/os_thread.h"
#include "pelorin/vi.h"
#include "support/child_process.h"
#include "support/scoped_env.h"

namespace vi_test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

// The host clock the retrace clock reads in these tests: it moves only when told to,
// or when the clock sleeps on it.
u64 g_now = 0;
// The waits asked of the host clock, in nanoseconds. Tests check that it is empty to show that
// nothing waited.
std::vector<u64> g_sleeps;
u64 fake_now() { return g_now; }
// Jumps the clock to the end of the wait, so paced tests can check the exact time reached without
// spending it.
void fake_sleep(u64 ns) {
  g_sleeps.push_back(ns);
  g_now += ns;
}

using vasktest::ScopedEnv;

// Gives each test a reset clock that starts at one second of fake time. Callbacks, host clock and
// environment are global, so TearDown takes them out again for the tests that follow.
class Vi : public testing::Test {
 protected:
  void SetUp() override {
    OSGetCurrentThread();  // the first call makes this the game thread
    g_now = 1000000000;
    g_sleeps.clear();
    pc_vi_set_host_clock(fake_now, fake_sleep);
    pc_vi_reset();
  }
  void TearDown() override {
    pc_vi_set_retrace_hook(nullptr);
    pc_vi_set_pre_retrace_callback(nullptr);
    pc_vi_set_post_retrace_callback(nullptr);
    pc_vi_set_sampling_callback(nullptr);
    pc_vi_set_host_clock(nullptr, nullptr);
    // Must come before the reset: the reset drops the choice of clock, and the next choice should
    // see the restored environment.
    env_.restore();
    pc_vi_reset();
    EXPECT_EQ(pc_os_interrupt_depth(), 0);
  }
  // Runs an interrupt point, where the scheduler runs a due retrace.
  static void interrupt_point() { OSRestoreInterrupts(OSDisableInterrupts()); }
  // A retrace as the scheduler runs it: under the replay clock on request.
  static void retrace() {
    // The replay clock ignores host time, so without a request the interrupt point would do
    // nothing. Under the real clock the test has to move g_now to the due time first.
    if (pc_vi_virtual_clock()) pc_vi_request_retrace();
    interrupt_point();
  }
  void real_clock() { env_.set("VASK_VIRTUAL_CLOCK", "0"); }
  void replay_clock(const char* speed) {
    env_.set("VASK_VIRTUAL_CLOCK", "1");
    // With "max" the replay does not wait at all; with "1" it waits for each due time at normal
    // speed.
    env_.set("VASK_REPLAY_SPEED", speed);
    env_.set("VASK_VIRTUAL_EPOCH", "0x1000");
  }

  ScopedEnv env_;
};

// ---- The period -------------------------------------------------------------------------------

TEST_F(Vi, PeriodFollowsBothSpeedsInIntegerDivisionAndTheSpeedsAreClamped) {
  // The two speeds as set, the two as kept after clamping, and the period that follows. Speed is
  // held to 10–1000 and enhancement to 100–500, both in percent.
  struct Case {
    u32 speed, enhancement;
    u32 speed_kept, enhancement_kept;
    u64 period;
  };
  const Case cases[] = {
      {100, 100, 100, 100, 16683333}, {200, 100, 200, 100, 8341666},  {1000, 500, 1000, 500, 333666},
      {5, 50, 10, 100, 166833330},    {5000, 900, 1000, 500, 333666},
  };
  for (const Case& c : cases) {
    pc_vi_set_speed_percent(c.speed);
    pc_vi_set_enhancement_speed(c.enhancement);
    EXPECT_EQ(pc_vi_speed_percent(), c.speed_kept) << c.speed;
    EXPECT_EQ(pc_vi_enhancement_speed(), c.enhancement_kept) << c.enhancement;
    // The base of 16,683,333 ns is divided by both speeds and the rest is cut off: 200 % gives
    // 8,341,666, and 1000 % with 500 % is 50 times as fast and gives 333,666. A speed of 5 is
    // raised to 10 and gives ten times the base.
    EXPECT_EQ(pc_vi_retrace_period_ns(), c.period) << c.speed << "/" << c.enhancement;
  }
  pc_vi_set_speed_percent(100);
  pc_vi_set_enhancement_speed(100);
  EXPECT_NEAR(pc_vi_fields_per_second(), 59.94, 0.001);
}

// ---- The real clock ----------------------------------------------------------------------------

TEST_F(Vi, RealClockIsDueOnePeriodAfterFirstUseAndKeepsItsCadence) {
  real_clock();
  constexpr u64 P = 16683333;
  const u64 start = g_now;
  // Asking for the due time is the first use here and starts the clock, so start has to be read
  // before it.
  EXPECT_EQ(pc_vi_retrace_due_ns(), start + P);
  EXPECT_EQ(pc_vi_retrace_due_now(), 0u);
  EXPECT_DOUBLE_EQ(pc_vi_retrace_clock(), 0.0);
  g_now = start + P / 2;
  EXPECT_NEAR(pc_vi_retrace_clock(), 0.5, 1e-6);
  g_now = start + P;
  EXPECT_EQ(pc_vi_retrace_due_now(), 1u);
  // The position within the period stops at 0.999 while a due retrace has not run yet, so it does
  // not reach 1 before the retrace itself.
  EXPECT_DOUBLE_EQ(pc_vi_retrace_clock(), 0.999);

  // A little late: the next retrace keeps the cadence, not the lateness.
  g_now = start + P + 1000;
  retrace();
  EXPECT_EQ(VIGetRetraceCount(), 1u);
  // Counted from the old due time, not from now; otherwise each late retrace would push all later
  // ones back by another 1000 ns.
  EXPECT_EQ(pc_vi_retrace_due_ns(), start + 2 * P);
  EXPECT_EQ(pc_vi_retrace_due_now(), 0u);
  EXPECT_TRUE(g_sleeps.empty());  // the real clock never waits in the interrupt
}

TEST_F(Vi, RealClockCatchesUpAShortStallButNotALongOne) {
  real_clock();
  constexpr u64 P = 16683333;
  struct Case {
    u64 stall_periods;
    u32 burst;  // retraces due at once after the stall
  };
  // After 3 periods of stall, the retraces due at 0, 1, 2 and 3 periods have all passed, so 4 run
  // at once. After 10 periods the backlog is dropped: one runs and the next is a full period from
  // now.
  for (const Case c : {Case{3, 4}, Case{10, 1}}) {
    pc_vi_reset();
    const u64 due = pc_vi_retrace_due_ns();
    g_now = due + c.stall_periods * P;
    u32 burst = 0;
    // The limit of 20 ends the loop if the clock never catches up, so the test fails instead of
    // hanging.
    while (pc_vi_retrace_due_now() && burst < 20) {
      interrupt_point();
      ++burst;
    }
    EXPECT_EQ(burst, c.burst) << c.stall_periods;
    EXPECT_EQ(VIGetRetraceCount(), c.burst);
    if (c.stall_periods == 10) {
      EXPECT_EQ(pc_vi_retrace_due_ns(), g_now + P);
    }
  }
}

TEST_F(Vi, ASpeedChangeTakesEffectAtTheNextPeriod) {
  real_clock();
  const u64 due = pc_vi_retrace_due_ns();
  // The due time was already fixed by the call above, so the new speed does not move it; it
  // shortens the period after it to 8,341,666 ns.
  pc_vi_set_speed_percent(200);
  g_now = due;
  retrace();
  EXPECT_EQ(pc_vi_retrace_due_ns(), due + 8341666);
}

// ---- The retrace interrupt ---------------------------------------------------------------------

std::vector<std::string> g_calls;
// The callbacks write to one shared list, so that their order relative to each other can be
// checked, and pre and post add the retrace count they were given.
void pre(u32 n) { g_calls.push_back("pre " + std::to_string(n)); }
void post(u32 n) { g_calls.push_back("post " + std::to_string(n)); }
void sampling() { g_calls.push_back("pad"); }
void port_hook() { g_calls.push_back("port"); }

TEST_F(Vi, RetraceRunsTheCallbacksInOrderAndTheSettersGiveThePreviousOne) {
  real_clock();
  g_calls.clear();
  EXPECT_EQ(VISetPreRetraceCallback(pre), nullptr);
  EXPECT_EQ(VISetPostRetraceCallback(post), nullptr);
  EXPECT_EQ(PADSetSamplingCallback(sampling), nullptr);
  pc_vi_set_retrace_hook(port_hook);
  // These two work on the same slots as the VISet calls above, which is why they give back the
  // callbacks set there.
  EXPECT_EQ(fn_800A880C(pre), pre);
  EXPECT_EQ(fn_800A8850(post), post);
  g_now = pc_vi_retrace_due_ns();
  retrace();
  // All four run within one retrace. The count has already gone up when the first of them is
  // called, so pre sees 1 and not 0.
  EXPECT_THAT(g_calls, ElementsAre("pre 1", "pad", "post 1", "port"));
  EXPECT_EQ(VIGetNextField(), 1u);
}

// ---- The replay clock --------------------------------------------------------------------------

TEST_F(Vi, ClockChoiceFollowsTheEnvironmentAndIsMadeOnce) {
  env_.set("VASK_VIRTUAL_CLOCK", "0");
  env_.set("VASK_PAD_SCRIPT", "x");
  EXPECT_EQ(pc_vi_virtual_clock(), 0);  // an explicit 0 wins over a script
  env_.set("VASK_VIRTUAL_CLOCK", "1");
  EXPECT_EQ(pc_vi_virtual_clock(), 0);  // decided once
  // Without the reset the earlier choice of the real clock would stand, whatever the environment
  // says now.
  pc_vi_reset();
  env_.set("VASK_VIRTUAL_CLOCK", "");
  env_.set("VASK_VIRTUAL_EPOCH", nullptr);
  EXPECT_EQ(pc_vi_virtual_clock(), 1);  // a controller script alone turns it on
  EXPECT_EQ(pc_vi_clock_epoch(), 0x76103D39C33000ll);
}

TEST_F(Vi, ReplayRetraceHappensOnlyOnRequestAndRequestsKeepTheFirstCause) {
  replay_clock("max");
  EXPECT_EQ(pc_vi_retrace_due_now(), 0u);
  g_now += 10 * pc_vi_retrace_period_ns();
  EXPECT_EQ(pc_vi_retrace_due_now(), 0u);  // host time does not matter
  pc_vi_request_retrace_for(PC_VI_CAUSE_SPIN);
  pc_vi_request_retrace_for(PC_VI_CAUSE_IDLE_LOOP);
  EXPECT_EQ(pc_vi_retrace_due_now(), static_cast<u32>(PC_VI_CAUSE_SPIN));
  // A request returns the cause that was already pending, or 0 if there was none, and does not
  // replace it. The plain request below finds nothing pending, returns 0 and is recorded as
  // PC_VI_CAUSE_OTHER.
  EXPECT_EQ(pc_vi_request_retrace(), PC_VI_CAUSE_SPIN);
  retrace();
  EXPECT_EQ(pc_vi_retrace_due_now(), 0u);
  EXPECT_EQ(pc_vi_request_retrace(), 0);
  EXPECT_EQ(pc_vi_retrace_due_now(), static_cast<u32>(PC_VI_CAUSE_OTHER));
  EXPECT_DOUBLE_EQ(pc_vi_retrace_clock(), 1.0);
  EXPECT_TRUE(g_sleeps.empty());  // full speed never waits
}

TEST_F(Vi, PacedReplayWaitsForTheDueTimeAndTheHandOverEndsFullSpeed) {
  replay_clock("1");
  constexpr u64 P = 16683333;
  const u64 start = g_now;
  pc_vi_request_retrace_for(PC_VI_CAUSE_NOTHING_RUNNABLE);
  // The request alone makes the retrace due, but a paced replay then sleeps inside the interrupt
  // until the period is over. The real clock does not wait there.
  retrace();
  EXPECT_EQ(g_now, start + P);  // slept exactly up to the due time
  EXPECT_EQ(pc_vi_retrace_due_ns(), start + 2 * P);

  // At full speed nothing waits until the hand-over.
  pc_vi_reset();
  replay_clock("max");
  g_sleeps.clear();
  retrace();
  EXPECT_TRUE(g_sleeps.empty());
  // Pacing starts from this moment, not from the first use of the clock: the next retrace waits
  // one full period after the hand-over.
  pc_vi_pace_real_time();
  const u64 handed_over = g_now;
  retrace();
  EXPECT_EQ(g_now, handed_over + P);
}

TEST_F(Vi, ReplayTimeAdvancesAFieldPerRetraceAndEightTicksPerRead) {
  replay_clock("max");
  ASSERT_EQ(pc_vi_virtual_clock(), 1);
  const u64 t0 = pc_vi_replay_time();
  EXPECT_EQ(t0, 0x1000u);
  // The first read returns the start of the field itself, and each further read on the game thread
  // adds 8 ticks.
  EXPECT_EQ(pc_vi_replay_time(), t0 + 8);
  u64 from_other = 0;
  std::thread([&] { from_other = pc_vi_replay_time(); }).join();
  // Another thread gets the last time given plus one. That does not use up a step of the game
  // thread, whose third read is still t0 + 16.
  EXPECT_EQ(from_other, t0 + 9);  // no offset added there, but never the same time twice
  EXPECT_EQ(pc_vi_replay_time(), t0 + 16);
  // Whatever reads the time at the retrace itself (the alarms), each field starts
  // 675,675 ticks after the one before.
  pc_vi_request_retrace();
  interrupt_point();
  ASSERT_EQ(VIGetRetraceCount(), 1u);
  const u64 t1 = pc_vi_replay_time();
  // Reads made during the retrace may already have added steps, so this is a lower bound. The same
  // reads happen at the next retrace, and that is why the difference between t1 and the next field
  // is exact.
  EXPECT_GE(t1, t0 + PC_VI_TICKS_PER_RETRACE);
  pc_vi_request_retrace();
  interrupt_point();
  ASSERT_EQ(VIGetRetraceCount(), 2u);
  EXPECT_EQ(pc_vi_replay_time(), t1 + PC_VI_TICKS_PER_RETRACE);
}

TEST_F(Vi, AFieldsWorthOfTimerReadsRequestsARetrace) {
  replay_clock("max");
  // Read n returns 8 × (n − 1) ticks after the start. Read 84,460 is at 675,672, just short of the
  // 675,675 of a field; the next one is at 675,680 and asks for the retrace. A game loop that
  // merely polls the timer would otherwise never see time move to the next field.
  for (int i = 1; i <= 84460; ++i) pc_vi_replay_time();
  EXPECT_EQ(pc_vi_retrace_due_now(), 0u);
  pc_vi_replay_time();  // the 84,461st
  EXPECT_EQ(pc_vi_retrace_due_now(), static_cast<u32>(PC_VI_CAUSE_TIMER));
}

std::vector<unsigned> g_frames;
void frame_hook(unsigned frame) { g_frames.push_back(frame); }
std::vector<unsigned> g_ticks;
void mapobj_tick(u32 frame) { g_ticks.push_back(frame); }

TEST_F(Vi, UnderTheReplayClockEachRetraceWaitIsExactlyOneRetraceAndOneField) {
  replay_clock("max");
  g_frames.clear();
  g_calls.clear();
  g_ticks.clear();
  pc_vi_frame_hook = frame_hook;
  pc_vi_mapobj_tick = mapobj_tick;
  VISetPostRetraceCallback(post);
  u64 field_start = 0;
  for (u32 i = 1; i <= 5; ++i) {
    VIWaitForRetrace();
    EXPECT_EQ(VIGetRetraceCount(), i);
    const u64 t = pc_vi_replay_time();
    // The first wait has no earlier field start to compare with.
    if (i > 1) {
      EXPECT_EQ(t - field_start, PC_VI_TICKS_PER_RETRACE);
    }
    field_start = t;
    pc_vi_replay_time();  // reads within the frame do not move the next field's start
  }
  EXPECT_EQ(pc_vi_heartbeat, 5u);
  EXPECT_EQ(pc_vi_alive, 5u);
  pc_vi_mapobj_tick = nullptr;
  EXPECT_THAT(g_frames, ElementsAre(1u, 2u, 3u, 4u, 5u));
  // The tick gets the number before the wait counts it up and the frame hook the number after, so
  // the same wait gives 0 to one and 1 to the other.
  EXPECT_THAT(g_ticks, ElementsAre(0u, 1u, 2u, 3u, 4u));  // the frame that is ending
  EXPECT_THAT(g_calls, ElementsAre("post 1", "post 2", "post 3", "post 4", "post 5"));
  EXPECT_EQ(pc_vi_in_retrace_wait, 0);
  EXPECT_EQ(pc_vi_frame_thread, OSGetCurrentThread());
  EXPECT_TRUE(g_sleeps.empty());
}

TEST_F(Vi, SleepUntilRetraceWaitsForTheGivenCount) {
  replay_clock("max");
  // The argument is a retrace count to reach, not a number of retraces to wait. From 0 it takes
  // three, and a count that has been reached returns at once.
  pc_vi_sleep_until_retrace(3);
  EXPECT_EQ(VIGetRetraceCount(), 3u);
  pc_vi_sleep_until_retrace(2);  // already past: no wait
  EXPECT_EQ(VIGetRetraceCount(), 3u);
}

// ---- Frames -------------------------------------------------------------------------------------

TEST_F(Vi, WithoutDisplayCopiesEveryRetraceWaitEndsTheNamedFrame) {
  replay_clock("max");
  int fb[2];
  VIWaitForRetrace();  // not started: nothing shown
  EXPECT_EQ(pc_vi_presented(), 0u);
  pc_vi_begin();
  for (u32 i = 1; i <= 3; ++i) {
    // The two buffers take turns, so the current one changes with each wait and a stale pointer
    // would be noticed. Nothing but their addresses matters.
    VISetNextFrameBuffer(&fb[i % 2]);
    EXPECT_EQ(VIGetNextFrameBuffer(), &fb[i % 2]);
    VIWaitForRetrace();
    EXPECT_EQ(pc_vi_presented(), i);
    EXPECT_EQ(VIGetCurrentFrameBuffer(), &fb[i % 2]);
  }
  VIWaitForRetrace();  // no frame buffer named: the frame stays open
  EXPECT_EQ(pc_vi_presented(), 3u);
}

TEST_F(Vi, OnceCopiesAreMadeAFrameWithoutOneEndsOnlyAtThe32ndOrAtAMovieFrame) {
  replay_clock("max");
  int fb = 0;
  pc_vi_begin();
  // From the first display copy on, it is the copies that end frames, and naming a frame buffer
  // before a retrace wait no longer does so by itself.
  pc_vi_display_copy();
  EXPECT_EQ(pc_vi_presented(), 1u);
  for (u32 n = 1; n <= 31; ++n) {
    VISetNextFrameBuffer(&fb);
    VIWaitForRetrace();
  }
  // 31 waits without a copy leave the frame open; the 32nd ends it, so a game that stops copying
  // still shows a picture now and then.
  EXPECT_EQ(pc_vi_presented(), 1u);
  VISetNextFrameBuffer(&fb);
  VIWaitForRetrace();
  EXPECT_EQ(pc_vi_presented(), 2u);

  pc_vi_display_copy();  // resets the count
  EXPECT_EQ(pc_vi_presented(), 3u);
  VISetNextFrameBuffer(&fb);
  pc_vi_movie_drew = 1;
  VIWaitForRetrace();  // the first frame without a copy does not look at the movie
  EXPECT_EQ(pc_vi_presented(), 3u);
  VISetNextFrameBuffer(&fb);
  VIWaitForRetrace();
  EXPECT_EQ(pc_vi_presented(), 4u);
  // The mark stayed set through the first wait without a copy and is cleared by the frame end it
  // caused, so one movie frame ends one frame.
  EXPECT_EQ(pc_vi_movie_drew, 0);
}

// The GX commands "draws wait for their pipeline" written since `from` in the command
// stream.
int draws_blocking_commands_since(uint32_t from) {
  namespace fifo = doredo::gx::fifo;
  // The last byte is the value 1, so a command that turned the waiting off would not be counted.
  const uint8_t command[] = {doredo::gx::CP_CMD_DOREDO, 0x00,
                             static_cast<uint8_t>(doredo::gx::GX_DOREDO_DRAWS_BLOCKING), 0x01};
  const uint8_t* data = fifo::get_buffer_data();
  const uint32_t size = fifo::get_buffer_size();
  int found = 0;
  // Goes byte by byte, because commands have different lengths and a match may start anywhere. The
  // bound keeps memcmp inside the bytes written so far.
  for (uint32_t at = from; at + sizeof command <= size; ++at) {
    if (memcmp(data + at, command, sizeof command) == 0) ++found;
  }
  return found;
}

TEST_F(Vi, EveryFrameBegunTellsDrawsToWaitForTheirPipeline) {
  replay_clock("max");
  int fb = 0;
  // The stream may hold commands from earlier tests, so counting starts at its present end.
  const uint32_t from = doredo::gx::fifo::get_buffer_size();
  pc_vi_begin();
  EXPECT_EQ(draws_blocking_commands_since(from), 1);
  VISetNextFrameBuffer(&fb);
  VIWaitForRetrace();  // ends the frame, begins the next after the wait
  EXPECT_EQ(draws_blocking_commands_since(from), 2);
  pc_vi_display_copy();
  // The copy ends one frame and begins the next, which adds the third command.
  EXPECT_EQ(draws_blocking_commands_since(from), 3);
}

TEST_F(Vi, DrawsBlockingZeroLeavesDrawsUnblockedAndSaysSo) {
  replay_clock("max");
  env_.set("VASK_DRAWS_BLOCKING", "0");
  int fb = 0;
  const uint32_t from = doredo::gx::fifo::get_buffer_size();
  testing::internal::CaptureStderr();
  pc_vi_begin();
  VISetNextFrameBuffer(&fb);
  VIWaitForRetrace();
  pc_vi_display_copy();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(draws_blocking_commands_since(from), 0);
  EXPECT_THAT(err, HasSubstr("[vi] draws whose pipeline isn't built yet are skipped (VASK_DRAWS_BLOCKING=0)\n"));
}

TEST_F(Vi, TheRetraceWaitGivesTheGxZLogItsGameFrame) {
  replay_clock("max");
  vask_gx_zlog_frame = 0;
  for (u32 i = 1; i <= 3; ++i) {
    VIWaitForRetrace();
    EXPECT_EQ(vask_gx_zlog_frame, i);
  }
}

// ---- Logs and the window ------------------------------------------------------------------------

TEST_F(Vi, SlowFramesAreLoggedAlwaysAndFrameTimesOnlyInTheirRange) {
  replay_clock("max");
  // First and last frame of the range, both included; here frame 3 alone.
  env_.set("VASK_FRAME_TIMES", "3-3");
  testing::internal::CaptureStderr();
  VIWaitForRetrace();  // frame 1: no previous return to measure from
  // Work is the time from the return of one wait to the start of the next, so moving the clock
  // here charges 30 ms to frame 2. The 1 ms of frames 3 and 4 is not slow enough to be logged as
  // such.
  g_now += 30000000;  // 30 ms of game work
  VIWaitForRetrace();  // frame 2
  g_now += 1000000;
  VIWaitForRetrace();  // frame 3
  g_now += 1000000;
  VIWaitForRetrace();  // frame 4
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_THAT(err, HasSubstr("[frametime] frames 3-3: frame, work ms, wait ms"));
  EXPECT_THAT(err, HasSubstr("[slowframe] game frame 2: work 30.0 ms, disc reads started 0 (0 B), completed 0\n"));
  EXPECT_THAT(err, Not(HasSubstr("[slowframe] game frame 3")));
  EXPECT_THAT(err, HasSubstr("[frametime] 3 work 1.00 wait 0.00 retraces 1 copies 0 disc 0 (0 B) / 0\n"));
  EXPECT_THAT(err, Not(HasSubstr("[frametime] 2 ")));
  EXPECT_THAT(err, Not(HasSubstr("[frametime] 4 ")));
}

TEST_F(Vi, ConfigureRemembersTheModeAndNullGoesBackTo640By480) {
  GXRenderModeObj mode{};
  // Neither value matches the defaults of 640 and 480, so both checks show that the mode was taken
  // over.
  mode.fbWidth = 608;
  mode.efbHeight = 448;
  u32 w = 0, h = 0;
  pc_vi_frame_buffer_size(&w, &h);
  EXPECT_EQ(w, 640u);
  EXPECT_EQ(h, 480u);
  VIConfigure(&mode);
  mode.fbWidth = 1;  // a copy is kept, not the game's record
  pc_vi_frame_buffer_size(&w, &h);
  EXPECT_EQ(w, 608u);
  EXPECT_EQ(h, 448u);
  VIConfigure(nullptr);
  pc_vi_frame_buffer_size(&w, &h);
  EXPECT_EQ(w, 640u);
  EXPECT_FALSE(doredo::vi::g_renderMode.has_value());
}

// Closing the window while no game frame ends (a loading wait) ends the program at the
// 30th retrace without a new game frame.
TEST(ViDeathTest, ACloseWhileTheGameIsStuckEndsTheProgramAfter30Retraces) {
  // In this style the child process runs the test program afresh and not as a bare fork, so
  // threads started by earlier tests do not get in its way.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        setenv("VASK_VIRTUAL_CLOCK", "0", 1);
        pc_vi_reset();
        SDL_Init(SDL_INIT_EVENTS);
        SDL_Event quit{};
        quit.type = SDL_EVENT_QUIT;
        SDL_PushEvent(&quit);
        pc_vi_set_close_ends_program(1);
        pc_vi_begin();
        for (int i = 0; i < 29; ++i) {
          g_now = 0;
          pc_vi_set_host_clock(fake_now, fake_sleep);
          // Called directly, so 29 calls are 29 retraces whatever the clock says, and the clock is
          // held at 0 so time cannot be what ends the program. The 30th must exit with code 0; if
          // it returned, the child would leave with code 3 and the test would fail.
          pc_vi_retrace_interrupt();
        }
        fprintf(stderr, "still running after 29\n");
        pc_vi_retrace_interrupt();
        fprintf(stderr, "still running after 30\n");
        _exit(3);
      },
      testing::ExitedWithCode(0),
      "still running after 29\n\\[vi\\] the window was closed while no game frame had ended for a while \\(game "
      "frame 0\\): ending the program");
}

}  // namespace
}  // namespace vi_test
