/*
 * Checks the console thread scheduler, the interrupt lock and posted work by letting small thread
 * bodies append to a shared trace and comparing it with the expected order. The fixture's tests
 * run on the game thread at priority 16, where lower numbers go first. A created thread starts
 * suspended and runs when it is resumed at a better priority or when main waits; it must be gone
 * from the table before the test ends. A std::thread plays the other OS threads, which may post
 * work and wake sleepers but are refused blocking waits; what they post takes effect at the game
 * thread's next interrupt point.
 */
#include "pc_os_thread.h"

#include <array>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "pelorin/os_interrupt.h"
#include "pelorin/os_thread.h"

namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::HasSubstr;

// What the console threads of a test did, in order.
std::vector<std::string> g_trace;

// Returning the parameter lets a joiner compare the result with the tag. The parameter has to be a
// C string by the time the body runs; where a test passes null, the thread is refused or cancelled
// before it can start.
void* tag_thread(void* param) {
  g_trace.emplace_back(static_cast<const char*>(param));
  return param;
}

// Each test starts and ends on the game thread's own default thread, alone in the table.
class OsThread : public testing::Test {
 protected:
  void SetUp() override {
    main_ = OSGetCurrentThread();  // the first call makes this the game thread
    g_trace.clear();
  }
  // A test has to join, detach or cancel what it created and put main's priority back to 16. A
  // leftover is reported here, in the test that caused it, before it can disturb the next one.
  void TearDown() override {
    EXPECT_EQ(pc_os_thread_count(), 1);
    EXPECT_EQ(OSGetCurrentThread(), main_);
    EXPECT_EQ(OSGetThreadPriority(main_), 16);
    EXPECT_EQ(pc_os_interrupt_depth(), 0);
  }
  // Runs an interrupt point: giving back the last disabled level does.
  static void interrupt_point() { OSRestoreInterrupts(OSDisableInterrupts()); }

  OSThread* main_ = nullptr;
};

// ---- Scheduling order ------------------------------------------------------------------------

TEST_F(OsThread, ResumeRunsAHigherPriorityThreadAtOnceAndALowerOneOnlyWhenMainWaits) {
  // Against main's 16, priority 10 runs inside its OSResumeThread call, while 20 stays queued
  // until main waits.
  OSThread hi{}, lo{};
  ASSERT_TRUE(OSCreateThread(&hi, tag_thread, const_cast<char*>("hi"), nullptr, 0, 10, 0));
  ASSERT_TRUE(OSCreateThread(&lo, tag_thread, const_cast<char*>("lo"), nullptr, 0, 20, 0));
  EXPECT_TRUE(OSIsThreadSuspended(&hi));
  EXPECT_FALSE(OSIsThreadTerminated(&hi));
  // A new thread has a suspend count of 1, and the call returns the count it found before lowering
  // it.
  EXPECT_EQ(OSResumeThread(&lo), 1);
  g_trace.emplace_back("main1");
  EXPECT_EQ(OSResumeThread(&hi), 1);
  g_trace.emplace_back("main2");
  void* result = nullptr;
  EXPECT_TRUE(OSJoinThread(&lo, &result));
  EXPECT_STREQ(static_cast<const char*>(result), "lo");
  EXPECT_TRUE(OSIsThreadTerminated(&hi));
  // An ended thread keeps its slot until it is joined, so this call is needed even though its
  // result is not wanted.
  EXPECT_TRUE(OSJoinThread(&hi, nullptr));
  EXPECT_THAT(g_trace, ElementsAre("main1", "hi", "main2", "lo"));
}

struct OrderCase {
  std::vector<OSPriority> priorities;  // creation order; thread i traces "t<i>"
  std::vector<std::string> order;
};

TEST_F(OsThread, ReadyThreadsRunByPriorityThenByArrival) {
  // In the first row the two threads at 5 run in creation order, t1 then t3, followed by t2 at 12,
  // t0 at 20 and t4 at 30.
  const OrderCase cases[] = {
      {{20, 5, 12, 5, 30}, {"t1", "t3", "t2", "t0", "t4"}},
      {{31, 0, 17, 17, 0}, {"t1", "t4", "t2", "t3", "t0"}},
      {{7, 7, 7}, {"t0", "t1", "t2"}},
  };
  for (const OrderCase& c : cases) {
    g_trace.clear();
    std::vector<std::string> names;
    for (size_t i = 0; i < c.priorities.size(); ++i) names.push_back("t" + std::to_string(i));
    // Both vectors have their full size before the first thread is created: the threads are known
    // by the address of their record and hold pointers into the names, so neither may move
    // afterwards.
    std::vector<OSThread> threads(c.priorities.size());
    // Without this, a thread better than 16 would run as soon as it is resumed, and the trace
    // would show the order of the resumes and not that of the ready list.
    EXPECT_EQ(OSDisableScheduler(), 0);
    for (size_t i = 0; i < threads.size(); ++i) {
      ASSERT_TRUE(OSCreateThread(&threads[i], tag_thread, names[i].data(), nullptr, 0, c.priorities[i], 0));
      OSResumeThread(&threads[i]);
    }
    // Enabling does not switch by itself; the first wait does.
    EXPECT_EQ(OSEnableScheduler(), 1);
    EXPECT_TRUE(g_trace.empty());
    // The first join makes main wait for t0. Threads ahead of t0 run before it; one behind it,
    // such as t4 at 30 in the first row, runs when main joins it in turn.
    for (OSThread& t : threads) EXPECT_TRUE(OSJoinThread(&t, nullptr));
    EXPECT_THAT(g_trace, ElementsAreArray(c.order));
  }
}

void* yielding_thread(void* param) {
  for (int i = 0; i < 3; ++i) {
    g_trace.push_back(std::string(static_cast<const char*>(param)) + std::to_string(i));
    // Yielding puts the caller behind the ready threads of its own priority, so two of these
    // bodies alternate after each entry.
    OSYieldThread();
  }
  return nullptr;
}

TEST_F(OsThread, EqualPrioritiesTakeTurnsOnYieldAndALoneYieldReturns) {
  OSYieldThread();  // nothing else can run
  OSThread a{}, b{};
  ASSERT_TRUE(OSCreateThread(&a, yielding_thread, const_cast<char*>("a"), nullptr, 0, 10, 0));
  ASSERT_TRUE(OSCreateThread(&b, yielding_thread, const_cast<char*>("b"), nullptr, 0, 10, 0));
  // Resumed with the scheduler on, the first thread would preempt main and yield to nobody,
  // tracing a0, a1 and a2 before the second was ready.
  OSDisableScheduler();
  OSResumeThread(&a);
  OSResumeThread(&b);
  OSEnableScheduler();
  EXPECT_TRUE(OSJoinThread(&a, nullptr));
  EXPECT_TRUE(OSJoinThread(&b, nullptr));
  EXPECT_THAT(g_trace, ElementsAre("a0", "b0", "a1", "b1", "a2", "b2"));
}

// These are globals because the body below resumes the other two threads itself.
OSThread g_x, g_y, g_z;

void* preempted_thread(void*) {
  g_trace.emplace_back("x1");
  OSResumeThread(&g_y);  // same priority: waits its turn
  OSResumeThread(&g_z);  // higher: runs now
  g_trace.emplace_back("x2");
  return nullptr;
}

TEST_F(OsThread, APreemptedThreadContinuesBeforeItsEqualsThatWereWaiting) {
  ASSERT_TRUE(OSCreateThread(&g_x, preempted_thread, nullptr, nullptr, 0, 10, 0));
  ASSERT_TRUE(OSCreateThread(&g_y, tag_thread, const_cast<char*>("y"), nullptr, 0, 10, 0));
  ASSERT_TRUE(OSCreateThread(&g_z, tag_thread, const_cast<char*>("z"), nullptr, 0, 5, 0));
  OSResumeThread(&g_x);
  // The thread preempted after "x1" goes back to the front of priority 10, ahead of the equal that
  // was already queued. All three are better than main, so they have ended by the time the first
  // resume returns.
  EXPECT_THAT(g_trace, ElementsAre("x1", "z", "x2", "y"));
  for (OSThread* t : {&g_x, &g_y, &g_z}) EXPECT_TRUE(OSJoinThread(t, nullptr));
}

// Several tests share this queue. Each has to leave it without sleepers, or a later wake-up would
// set the wrong thread going.
OSThreadQueue g_queue;

void* sleeper_thread(void*) {
  g_trace.emplace_back("low sleeps");
  OSSleepThread(&g_queue);
  g_trace.emplace_back("low woke");
  return nullptr;
}

void* waker_thread(void*) {
  g_trace.emplace_back("high wakes");
  // The sleeper at 10 becomes ready here, but the caller at 5 keeps the processor until it ends.
  OSWakeupThread(&g_queue);
  g_trace.emplace_back("high goes on");
  return nullptr;
}

TEST_F(OsThread, AWokenThreadWaitsUntilTheHigherOneThatWokeItIsDone) {
  OSInitThreadQueue(&g_queue);
  OSThread low{}, high{};
  ASSERT_TRUE(OSCreateThread(&low, sleeper_thread, nullptr, nullptr, 0, 10, 0));
  ASSERT_TRUE(OSCreateThread(&high, waker_thread, nullptr, nullptr, 0, 5, 0));
  OSResumeThread(&low);
  OSResumeThread(&high);
  EXPECT_THAT(g_trace, ElementsAre("low sleeps", "high wakes", "high goes on", "low woke"));
  EXPECT_TRUE(OSJoinThread(&low, nullptr));
  EXPECT_TRUE(OSJoinThread(&high, nullptr));
}

void* self_suspending_thread(void*) {
  g_trace.emplace_back("s1");
  // The call returns only after somebody has resumed the thread; the 0 is the count from before
  // the suspension.
  EXPECT_EQ(OSSuspendThread(OSGetCurrentThread()), 0);
  g_trace.emplace_back("s2");
  return nullptr;
}

TEST_F(OsThread, SuspendCountsAndASelfSuspensionGivesWayAtOnce) {
  OSThread s{};
  ASSERT_TRUE(OSCreateThread(&s, self_suspending_thread, nullptr, nullptr, 0, 10, 0));
  EXPECT_EQ(OSResumeThread(&s), 1);
  g_trace.emplace_back("main");
  EXPECT_TRUE(OSIsThreadSuspended(&s));
  EXPECT_EQ(OSSuspendThread(&s), 1);  // only counts
  // The count goes 1, 2, 1, 0 from the self-suspension on. This resume finds 2 and leaves 1, so
  // the thread stays stopped; the next one finds 1, leaves 0 and lets it run.
  EXPECT_EQ(OSResumeThread(&s), 2);
  EXPECT_THAT(g_trace, ElementsAre("s1", "main"));
  EXPECT_EQ(OSResumeThread(&s), 1);
  EXPECT_THAT(g_trace, ElementsAre("s1", "main", "s2"));
  // At 0 a resume leaves the count at 0.
  EXPECT_EQ(OSResumeThread(&s), 0);
  EXPECT_EQ(OSResumeThread(&s), 0);
  EXPECT_FALSE(OSIsThreadSuspended(&s));
  EXPECT_TRUE(OSJoinThread(&s, nullptr));
}

TEST_F(OsThread, PriorityChangesPreempt) {
  OSThread t{}, u{};
  ASSERT_TRUE(OSCreateThread(&t, tag_thread, const_cast<char*>("t"), nullptr, 0, 20, 0));
  ASSERT_TRUE(OSCreateThread(&u, tag_thread, const_cast<char*>("u"), nullptr, 0, 20, 0));
  OSResumeThread(&t);
  OSResumeThread(&u);
  EXPECT_TRUE(g_trace.empty());
  EXPECT_TRUE(OSSetThreadPriority(&u, 3));  // raised above main: runs now
  EXPECT_THAT(g_trace, ElementsAre("u"));
  EXPECT_TRUE(OSSetThreadPriority(main_, 25));  // main lowered below t
  EXPECT_THAT(g_trace, ElementsAre("u", "t"));
  // TearDown expects 16, and the two refused values after this line, just outside the range 0 to
  // 31, must not change it.
  EXPECT_TRUE(OSSetThreadPriority(main_, 16));
  EXPECT_EQ(OSGetThreadPriority(&u), 3);
  EXPECT_FALSE(OSSetThreadPriority(main_, 32));
  EXPECT_FALSE(OSSetThreadPriority(main_, -1));
  EXPECT_TRUE(OSJoinThread(&t, nullptr));
  EXPECT_TRUE(OSJoinThread(&u, nullptr));
}

TEST_F(OsThread, WithTheSchedulerDisabledAWakeUpWaitsForALaterCheck) {
  OSThread hi{};
  ASSERT_TRUE(OSCreateThread(&hi, tag_thread, const_cast<char*>("hi"), nullptr, 0, 1, 0));
  EXPECT_EQ(OSDisableScheduler(), 0);
  OSResumeThread(&hi);
  EXPECT_TRUE(g_trace.empty());
  EXPECT_EQ(OSEnableScheduler(), 1);
  EXPECT_TRUE(g_trace.empty());
  // The yield makes the scheduler look at the ready list again, where priority 1 beats main's 16.
  OSYieldThread();
  EXPECT_THAT(g_trace, ElementsAre("hi"));
  EXPECT_TRUE(OSJoinThread(&hi, nullptr));
}

// ---- Ending, joining, detaching ---------------------------------------------------------------

void* exiting_thread(void*) {
  OSExitThread(reinterpret_cast<void*>(uintptr_t{42}));
  g_trace.emplace_back("after exit");
  return nullptr;
}

TEST_F(OsThread, ExitJoinDetachAndCancelFreeTheirSlots) {
  // OSExitThread's value reaches the joiner; nothing after it runs.
  OSThread e{};
  ASSERT_TRUE(OSCreateThread(&e, exiting_thread, nullptr, nullptr, 0, 10, 0));
  OSResumeThread(&e);
  EXPECT_TRUE(OSIsThreadTerminated(&e));
  // Main and the ended thread: the exit value stays in the table until a join collects it.
  EXPECT_EQ(pc_os_thread_count(), 2);
  void* result = nullptr;
  EXPECT_TRUE(OSJoinThread(&e, &result));  // already ended: at once
  EXPECT_EQ(result, reinterpret_cast<void*>(uintptr_t{42}));
  EXPECT_EQ(pc_os_thread_count(), 1);
  EXPECT_TRUE(g_trace.empty());

  // A detached thread cannot be joined and frees itself when it ends.
  OSThread d{};
  ASSERT_TRUE(OSCreateThread(&d, tag_thread, const_cast<char*>("d"), nullptr, 0, 20, OS_THREAD_ATTR_DETACH));
  EXPECT_FALSE(OSJoinThread(&d, nullptr));
  OSResumeThread(&d);
  OSYieldThread();  // main stays ahead of priority 20
  EXPECT_TRUE(g_trace.empty());
  // Raised above main, the thread runs and ends inside this call; being detached, it gives its
  // slot back without a join.
  EXPECT_TRUE(OSSetThreadPriority(&d, 10));
  EXPECT_THAT(g_trace, ElementsAre("d"));
  EXPECT_EQ(pc_os_thread_count(), 1);

  // Detaching an ended thread frees it.
  ASSERT_TRUE(OSCreateThread(&e, exiting_thread, nullptr, nullptr, 0, 10, 0));
  OSResumeThread(&e);
  EXPECT_EQ(pc_os_thread_count(), 2);
  OSDetachThread(&e);
  EXPECT_EQ(pc_os_thread_count(), 1);

  // Cancelling a sleeping thread and one that never ran: joiners get null.
  OSThread sl{}, never_ran{};
  ASSERT_TRUE(OSCreateThread(&sl, sleeper_thread, nullptr, nullptr, 0, 10, 0));
  ASSERT_TRUE(OSCreateThread(&never_ran, tag_thread, const_cast<char*>("never"), nullptr, 0, 10, 0));
  OSResumeThread(&sl);
  OSCancelThread(&sl);
  OSCancelThread(&never_ran);
  EXPECT_TRUE(OSIsThreadTerminated(&sl));
  // A non-null start value, so that the null checked below must have been written by the join.
  result = &result;
  EXPECT_TRUE(OSJoinThread(&sl, &result));
  EXPECT_EQ(result, nullptr);
  EXPECT_TRUE(OSJoinThread(&never_ran, &result));
  EXPECT_EQ(result, nullptr);
  // Neither "after exit", "low woke" nor "never" may appear: no body went on after its exit or
  // cancellation.
  EXPECT_THAT(g_trace, ElementsAre("d", "low sleeps"));
}

OSThread* g_join_target = nullptr;
// Starts as TRUE so that a FALSE seen later must come from the join itself.
BOOL g_joined = TRUE;

void* joiner_thread(void*) {
  g_joined = OSJoinThread(g_join_target, nullptr);
  g_trace.emplace_back("joiner back");
  return nullptr;
}

// A thread detached while someone waits to join it, and then cancelled: the joiner is
// woken, finds the thread gone and gets FALSE.
TEST_F(OsThread, CancellingADetachedThreadWakesItsJoiner) {
  // The target is not resumed at all, so the joiner is sure to be waiting when the detach and the
  // cancellation come. At 10 it is ahead of main and runs before OSCancelThread returns.
  OSThread target{}, joiner{};
  ASSERT_TRUE(OSCreateThread(&target, tag_thread, const_cast<char*>("target"), nullptr, 0, 20, 0));
  ASSERT_TRUE(OSCreateThread(&joiner, joiner_thread, nullptr, nullptr, 0, 10, 0));
  g_join_target = &target;
  g_joined = TRUE;
  OSResumeThread(&joiner);  // runs at once and waits on the target
  EXPECT_TRUE(g_trace.empty());
  OSDetachThread(&target);
  OSCancelThread(&target);
  EXPECT_THAT(g_trace, ElementsAre("joiner back"));
  EXPECT_FALSE(g_joined);
  EXPECT_TRUE(OSIsThreadTerminated(&target)) << "its slot is free";
  EXPECT_TRUE(OSJoinThread(&joiner, nullptr));
}

TEST_F(OsThread, CallsOnThreadsNotInTheTableGiveTheirFixedAnswers) {
  // A zeroed record that was not given to OSCreateThread. The answers must not pass for those of a
  // live thread: -1, for example, lies outside the valid priorities.
  OSThread never{};
  EXPECT_TRUE(OSIsThreadTerminated(&never));
  EXPECT_FALSE(OSIsThreadSuspended(&never));
  EXPECT_EQ(OSGetThreadPriority(&never), -1);
  EXPECT_FALSE(OSSetThreadPriority(&never, 3));
  EXPECT_EQ(OSResumeThread(&never), 0);
  EXPECT_EQ(OSSuspendThread(&never), 0);
  EXPECT_FALSE(OSJoinThread(&never, nullptr));
  // A thread waiting for its own end would wait for ever, so this is refused at once.
  EXPECT_FALSE(OSJoinThread(main_, nullptr));  // the running thread
  OSCancelThread(&never);
  OSDetachThread(&never);
}

TEST_F(OsThread, CreateRefusesBadPrioritiesLiveRecordsAndAFullTable) {
  OSThread t{};
  EXPECT_FALSE(OSCreateThread(&t, tag_thread, nullptr, nullptr, 0, 32, 0));
  EXPECT_FALSE(OSCreateThread(&t, tag_thread, nullptr, nullptr, 0, -1, 0));
  ASSERT_TRUE(OSCreateThread(&t, tag_thread, const_cast<char*>("t"), nullptr, 0, 10, 0));
  testing::internal::CaptureStderr();
  // The thread is only suspended, which still counts as live; reusing its record now would
  // overwrite a thread in the table.
  EXPECT_FALSE(OSCreateThread(&t, tag_thread, nullptr, nullptr, 0, 10, 0));
  EXPECT_FALSE(OSCreateThread(main_, tag_thread, nullptr, nullptr, 0, 10, 0));
  // One more than can fit: of 32 slots main and t hold two, so 30 creations succeed and the 31st
  // is refused with a message.
  std::vector<OSThread> more(31);
  int created = 0;
  for (OSThread& m : more) created += OSCreateThread(&m, tag_thread, nullptr, nullptr, 0, 10, 0);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(created, 30);  // slots 1 to 31, one of them t's
  EXPECT_THAT(err, HasSubstr("OSCreateThread on live thread"));
  EXPECT_THAT(err, HasSubstr("[pc_os_thread] more than 32 threads\n"));
  // These threads are still suspended, so a join alone would wait for ever. Cancelling ends them
  // first, and their null parameter is not used.
  for (int i = 0; i < created; ++i) {
    OSCancelThread(&more[i]);
    EXPECT_TRUE(OSJoinThread(&more[i], nullptr));
  }
  // An ended thread's record may be used again.
  OSResumeThread(&t);
  ASSERT_TRUE(OSIsThreadTerminated(&t));
  // The record is reused although its ended thread was not joined. A single join at the end still
  // has to bring the table back to main alone.
  ASSERT_TRUE(OSCreateThread(&t, tag_thread, const_cast<char*>("t again"), nullptr, 0, 10, 0));
  OSResumeThread(&t);
  EXPECT_TRUE(OSJoinThread(&t, nullptr));
  EXPECT_THAT(g_trace, ElementsAre("t", "t again"));
}

// ---- Interrupt depth across switches ----------------------------------------------------------

int g_depth_before_sleep = -1;
int g_depth_after_wake = -1;

void* depth_thread(void*) {
  const BOOL level = OSDisableInterrupts();
  OSDisableInterrupts();
  g_depth_before_sleep = pc_os_interrupt_depth();
  // The thread goes to sleep with the lock held twice. The scheduler has to let go of both levels
  // for main to run, and take them again before this call returns.
  OSSleepThread(&g_queue);
  g_depth_after_wake = pc_os_interrupt_depth();
  // Each restore takes off one level: this one goes from 2 to 1, the next from 1 to 0.
  OSRestoreInterrupts(FALSE);
  OSRestoreInterrupts(level);
  return nullptr;
}

TEST_F(OsThread, EachThreadKeepsItsOwnInterruptDepthAcrossSwitches) {
  OSThread t{};
  ASSERT_TRUE(OSCreateThread(&t, depth_thread, nullptr, nullptr, 0, 10, 0));
  OSResumeThread(&t);
  EXPECT_EQ(g_depth_before_sleep, 2);
  EXPECT_EQ(pc_os_interrupt_depth(), 0);
  // The woken thread is ahead of main, so it runs to its end in here and has recorded its depth
  // when the call returns.
  OSWakeupThread(&g_queue);
  EXPECT_EQ(g_depth_after_wake, 2);
  EXPECT_EQ(pc_os_interrupt_depth(), 0);
  EXPECT_TRUE(OSJoinThread(&t, nullptr));
}

// ---- Idle function ------------------------------------------------------------------------------

int g_idle_calls = 0;

void idle_function(void* param) {
  EXPECT_EQ(param, &g_idle_calls);
  // The third call wakes main, the only thread asleep on the queue at that time.
  if (++g_idle_calls == 3) OSWakeupThread(&g_queue);
}

TEST_F(OsThread, TheIdleThreadRunsWhenEveryoneWaits) {
  g_idle_calls = 0;
  OSThread* idle = OSSetIdleFunction(idle_function, &g_idle_calls, nullptr, 0);
  ASSERT_NE(idle, nullptr);
  EXPECT_EQ(OSGetIdleFunction(), idle);
  EXPECT_EQ(OSGetThreadPriority(idle), 31);
  EXPECT_EQ(OSSetIdleFunction(idle_function, nullptr, nullptr, 0), nullptr);  // one at a time
  // With main asleep nothing but the idle thread can run. Main wakes at its third call and takes
  // over at once, which is why the count is exactly 3.
  OSSleepThread(&g_queue);
  EXPECT_EQ(g_idle_calls, 3);
  // A null function removes the idle thread; if it stayed, TearDown would count two threads.
  EXPECT_EQ(OSSetIdleFunction(nullptr, nullptr, nullptr, 0), nullptr);
  EXPECT_EQ(OSGetIdleFunction(), nullptr);
}

// ---- The interrupt lock -------------------------------------------------------------------------

int g_hook_runs = 0;
void counting_handler() { ++g_hook_runs; }

TEST_F(OsThread, InterruptLockNestsAndRunsTheInterruptPointOnlyWhenTheDepthFallsToZero) {
  g_hook_runs = 0;
  EXPECT_TRUE(OSDisableInterrupts());
  EXPECT_FALSE(OSDisableInterrupts());
  pc_os_post_interrupt(counting_handler);
  // At a depth above 0 a restore takes off one level whatever its argument: TRUE goes from 2 to 1
  // here, and FALSE goes from 1 to 0 below. Only the second reaches the interrupt point.
  EXPECT_FALSE(OSRestoreInterrupts(TRUE));
  EXPECT_EQ(g_hook_runs, 0);
  EXPECT_FALSE(OSRestoreInterrupts(FALSE));
  EXPECT_EQ(g_hook_runs, 1);

  // At depth 0 a TRUE level changes nothing and a FALSE one takes the lock.
  EXPECT_TRUE(OSRestoreInterrupts(TRUE));
  EXPECT_EQ(pc_os_interrupt_depth(), 0);
  EXPECT_TRUE(OSRestoreInterrupts(FALSE));
  EXPECT_EQ(pc_os_interrupt_depth(), 1);

  // A fibre switch's release and reacquire run nothing.
  OSDisableInterrupts();
  OSDisableInterrupts();
  pc_os_post_interrupt(counting_handler);
  // One level from the restore with FALSE and two from the disables make 3. The depth falls to 0,
  // yet the posted handler stays pending, unlike after an ordinary restore.
  EXPECT_EQ(pc_os_intr_release_all(), 3);
  EXPECT_EQ(pc_os_interrupt_depth(), 0);
  EXPECT_EQ(g_hook_runs, 1);
  pc_os_intr_reacquire(3);
  EXPECT_EQ(pc_os_interrupt_depth(), 3);
  // The argument is a depth to reach and not one to add: asking for 2 at depth 3 leaves 3.
  pc_os_intr_reacquire(2);
  EXPECT_EQ(pc_os_interrupt_depth(), 3);
  // Enabling drops all three levels in one call and, having reached 0, delivers the handler kept
  // back since the release. The FALSE says that interrupts were disabled before.
  EXPECT_FALSE(OSEnableInterrupts());
  EXPECT_EQ(pc_os_interrupt_depth(), 0);
  EXPECT_EQ(g_hook_runs, 2);
  EXPECT_TRUE(OSEnableInterrupts());
}

TEST_F(OsThread, AnotherThreadsRestoreNeverRunsTheInterruptPoint) {
  g_hook_runs = 0;
  pc_os_post_interrupt(counting_handler);
  std::thread mixer([] {
    pc_os_audio_enter();
    pc_os_audio_enter();
    EXPECT_EQ(pc_os_interrupt_depth(), 2);
    pc_os_audio_leave();
    pc_os_audio_leave();
    EXPECT_EQ(pc_os_interrupt_depth(), 0);
    // Neither the last audio leave nor this direct call may run the handler, because this is not
    // the game thread. It stays pending for the call after the join.
    pc_os_interrupt_point();
  });
  mixer.join();
  EXPECT_EQ(g_hook_runs, 0);
  pc_os_interrupt_point();
  EXPECT_EQ(g_hook_runs, 1);
}

TEST(OsInterruptDeathTest, PointerThatDoesNotFitStopsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(pc_ptr32_fail(0x123456789ull, "port/src/pc_example.cpp", 42),
               "\\[pc_ptr32\\] pointer 0x0000000123456789 does not fit in 32 bits at "
               "port/src/pc_example.cpp:42\n.*see docs/port/low-memory.md");
  // 0x100000000 is the smallest value that needs more than 32 bits. A null file name is printed as
  // a question mark.
  EXPECT_DEATH(pc_ptr32_fail(0x100000000ull, nullptr, 7), "at \\?:7");
}

// ---- Posted work ---------------------------------------------------------------------------------

struct CallLog {
  // Filled by record_call without a lock, which works because the calls are delivered on the game
  // thread. The log has to outlive every call posted with its address.
  std::vector<int> results;
  bool all_on_game_thread = true;
};

void record_call(s32 result, void* block) {
  auto* log = static_cast<CallLog*>(block);
  log->results.push_back(result);
  if (!pc_os_on_game_thread()) log->all_on_game_thread = false;
}

std::vector<int> iota(int n) {
  std::vector<int> v(n);
  for (int i = 0; i < n; ++i) v[i] = i;
  return v;
}

TEST_F(OsThread, CallsPostedFromAnotherThreadRunOnTheGameThreadInPostingOrder) {
  CallLog log;
  std::thread poster([&] {
    EXPECT_EQ(pc_os_on_game_thread(), 0);
    // 100 calls stay below the limit of 256, so the poster does not have to wait for room and can
    // be joined before anything is delivered.
    for (int i = 0; i < 100; ++i) pc_os_post_call(record_call, i, &log);
  });
  poster.join();
  EXPECT_TRUE(log.results.empty());  // nothing runs before an interrupt point
  EXPECT_EQ(pc_os_on_game_thread(), 1);
  // A single wait delivers the whole backlog, not just one call.
  EXPECT_EQ(pc_os_wait_posted_interrupt(1000), 1);
  EXPECT_EQ(log.results, iota(100));
  EXPECT_TRUE(log.all_on_game_thread);
  EXPECT_EQ(pc_os_wait_posted_interrupt(1), 0);  // nothing more: the time-out
}

std::vector<std::string> g_delivered;
void handler_a() { g_delivered.emplace_back("A"); }
void handler_b() { g_delivered.emplace_back("B"); }
void call_c(s32 result, void*) { g_delivered.push_back("call" + std::to_string(result)); }

TEST_F(OsThread, PostedHandlersRunOnceEachAndBeforeThePostedCalls) {
  g_delivered.clear();
  std::thread poster([] {
    pc_os_post_call(call_c, 1, nullptr);
    pc_os_post_interrupt(handler_a);
    pc_os_post_call(call_c, 2, nullptr);
    pc_os_post_interrupt(handler_b);
    // The handler is already pending, so these ten posts add nothing. It keeps its first place,
    // ahead of B, and both go before the calls although call 1 was posted first.
    for (int i = 0; i < 10; ++i) pc_os_post_interrupt(handler_a);
  });
  poster.join();
  interrupt_point();
  EXPECT_THAT(g_delivered, ElementsAre("A", "B", "call1", "call2"));
}

// 100 distinct handlers, each recording its number.
std::vector<int> g_handler_order;
// Each number gives a function of its own. A pending handler that is posted again is merged, so
// filling the list takes handlers that are really different.
template <int N>
void numbered_handler() {
  g_handler_order.push_back(N);
}
template <int... N>
constexpr std::array<PcPostedInterrupt, sizeof...(N)> make_handlers(std::integer_sequence<int, N...>) {
  return {numbered_handler<N>...};
}
constexpr auto kHandlers = make_handlers(std::make_integer_sequence<int, 100>{});

size_t count_of(const std::string& text, const std::string& line) {
  size_t count = 0;
  // The search goes on one character after the last hit, so each occurrence is counted once.
  for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++count;
  return count;
}

// Work beyond the limits is kept where the console's queue would drop it: a posted call
// is a disc or card completion, and one lost would leave its caller waiting for ever.
// Each post that finds the list full still says so.
TEST_F(OsThread, TheGameThreadsOwnPostsBeyondTheLimitsAreKeptInOrder) {
  g_handler_order.clear();
  CallLog log;
  testing::internal::CaptureStderr();
  // The game thread never waits on itself: these return without any interrupt point.
  for (PcPostedInterrupt h : kHandlers) pc_os_post_interrupt(h);
  for (PcPostedInterrupt h : kHandlers) pc_os_post_interrupt(h);  // already pending
  for (int i = 0; i < 600; ++i) pc_os_post_call(record_call, i, &log);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(log.results.empty());
  // The first 64 of 100 handlers fit and the other 36 are reported. The second round adds no
  // message, so the handlers kept beyond the limit are recognised as pending too.
  EXPECT_EQ(count_of(err, "[pc_os_thread] more than 64 posted interrupts pending\n"), kHandlers.size() - 64);
  // 600 - 256 is 344: one message for each call posted while the list is full.
  EXPECT_EQ(count_of(err, "[pc_os_thread] more than 256 posted calls pending\n"), 600u - 256u);
  interrupt_point();
  EXPECT_EQ(g_handler_order, iota(100));
  EXPECT_EQ(log.results, iota(600));
}

// Delivers until `done` holds. Each round waits for posted work (an event); the bound only
// keeps work that never comes from hanging the run, and reaching it fails the test.
template <typename Done>
void deliver_until(Done done) {
  // The steady clock is not affected by changes of the system time.
  const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) {
      ADD_FAILURE() << "the posted work was not all delivered within ten minutes";
      return;
    }
    // This can return on its time-out with nothing delivered, so the condition is tested again in
    // each round.
    pc_os_wait_posted_interrupt(10);
  }
}

TEST_F(OsThread, AFullRingMakesAPosterOnAnotherThreadWaitForRoom) {
  CallLog log;
  std::atomic<int> posted{0};
  testing::internal::CaptureStderr();
  std::thread poster([&] {
    for (int i = 0; i < 1000; ++i) {
      pc_os_post_call(record_call, i, &log);
      // Counted after the post has returned, so a value of 256 seen by the game thread means that
      // 256 calls are in the ring.
      posted.fetch_add(1);
    }
  });
  // Until the ring is full, nothing here delivers; the 257th post then has to wait.
  while (posted.load() < PC_OS_MAX_POSTED_CALLS) std::this_thread::yield();
  EXPECT_TRUE(log.results.empty());
  deliver_until([&] { return log.results.size() >= 1000; });
  // The join has to come after the delivery: before it the poster may be stuck waiting for room
  // that only this thread can make.
  poster.join();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(log.results, iota(1000));
  EXPECT_TRUE(log.all_on_game_thread);
  // How often the poster finds the ring full depends on timing, so the message is looked for but
  // not counted.
  EXPECT_THAT(err, HasSubstr("[pc_os_thread] more than 256 posted calls pending\n"));
}

TEST_F(OsThread, AFullHandlerListMakesAPosterOnAnotherThreadWaitForRoom) {
  g_handler_order.clear();
  std::atomic<int> posted{0};
  testing::internal::CaptureStderr();
  std::thread poster([&] {
    for (PcPostedInterrupt h : kHandlers) {
      pc_os_post_interrupt(h);
      posted.fetch_add(1);
    }
  });
  while (posted.load() < PC_OS_MAX_POSTED_INTERRUPTS) std::this_thread::yield();
  // The game thread has to deliver while the poster still runs: 100 handlers do not fit into 64
  // places, so joining first would leave both waiting.
  deliver_until([&] { return g_handler_order.size() >= kHandlers.size(); });
  poster.join();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(g_handler_order, iota(100));
  EXPECT_THAT(err, HasSubstr("[pc_os_thread] more than 64 posted interrupts pending\n"));
}

TEST_F(OsThread, APosterHoldingTheInterruptLockDoesNotWaitForRoom) {
  CallLog log;
  testing::internal::CaptureStderr();
  std::thread mixer([&] {
    pc_os_audio_enter();
    // The last 44 of the 300 calls go past the limit of 256. They have to be kept without a wait,
    // since the game thread is in the join and the lock is held here.
    for (int i = 0; i < 300; ++i) pc_os_post_call(record_call, i, &log);
    pc_os_audio_leave();
  });
  mixer.join();  // would never return if the mixer waited for the game thread
  testing::internal::GetCapturedStderr();
  interrupt_point();
  EXPECT_EQ(log.results, iota(300));
}

// ---- Other OS threads -----------------------------------------------------------------------------

TEST_F(OsThread, BlockingCallsFromAnotherThreadAreRefusedAndReported) {
  // Left suspended, so that a join on it would really have to wait and can be told from one that
  // returns because the thread has ended.
  OSThread live{};
  ASSERT_TRUE(OSCreateThread(&live, tag_thread, const_cast<char*>("live"), nullptr, 0, 10, 0));
  // The start values differ from the answers of a refused call, 0 and FALSE, so a call that was
  // not reached would be noticed.
  int slept = -1, waited = -1;
  BOOL joined = TRUE;
  s32 suspended = -1;
  testing::internal::CaptureStderr();
  std::thread other([&] {
    OSSleepThread(&g_queue);
    slept = pc_os_thread_sleep_on(&g_queue);
    joined = OSJoinThread(&live, nullptr);
    waited = pc_os_wait_posted_interrupt(10);
    OSYieldThread();
    // The running thread suspended from here: counted, and its wait refused like the rest.
    suspended = OSSuspendThread(OSGetCurrentThread());
    // The current console thread belongs to the game thread and must not be ended from here; the
    // checks after the join still find main in place.
    OSExitThread(nullptr);
  });
  other.join();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(slept, 0);
  EXPECT_FALSE(joined);
  EXPECT_EQ(waited, 0);  // nothing was delivered
  EXPECT_EQ(suspended, 0);
  // Six refused waits, one line.
  EXPECT_EQ(count_of(err, "[pc_os_thread] a blocking wait from another OS thread was refused\n"), 1u);
  EXPECT_THAT(err, testing::Not(HasSubstr("woken from another OS thread")));
  // The game thread's own state is untouched but for the count the other thread raised.
  EXPECT_EQ(OSGetCurrentThread(), main_);
  // Main is marked as suspended but goes on running, because the wait that belongs to the
  // suspension was refused. The resume below takes the count back to 0 for the tests that follow.
  EXPECT_TRUE(OSIsThreadSuspended(main_));
  EXPECT_EQ(OSResumeThread(main_), 1);
  EXPECT_FALSE(OSIsThreadTerminated(&live));
  EXPECT_TRUE(OSIsThreadSuspended(&live));
  OSResumeThread(&live);
  EXPECT_THAT(g_trace, ElementsAre("live"));
  EXPECT_TRUE(OSJoinThread(&live, nullptr));
}

TEST_F(OsThread, AWakeUpFromAnotherThreadSwitchesAtTheGameThreadsNextInterruptPoint) {
  OSThread low{};
  ASSERT_TRUE(OSCreateThread(&low, sleeper_thread, nullptr, nullptr, 0, 10, 0));
  OSResumeThread(&low);
  ASSERT_THAT(g_trace, ElementsAre("low sleeps"));
  testing::internal::CaptureStderr();
  // This thread can make the sleeper ready but cannot switch the game thread over to it, so the
  // trace stays as it was until the interrupt point.
  std::thread mixer([] { OSWakeupThread(&g_queue); });
  mixer.join();
  testing::internal::GetCapturedStderr();
  EXPECT_THAT(g_trace, ElementsAre("low sleeps"));
  // At this point the ready thread at 10 is found to be ahead of main at 16, and it runs to its
  // end before the call returns.
  interrupt_point();
  EXPECT_THAT(g_trace, ElementsAre("low sleeps", "low woke"));
  EXPECT_TRUE(OSJoinThread(&low, nullptr));
}

}  // namespace
