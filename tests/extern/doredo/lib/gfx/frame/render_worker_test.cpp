// The render worker's own thread: how it waits for items, how it runs the idle hook, what
// setting the hook queues, and what an item that throws does.
#include <atomic>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>

#include <sched.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "doredo/gfx/render_worker.hpp"
#include "support/wait_until.h"

namespace {

namespace rw = doredo::gfx::render_worker;

// How many times a thread of this process has gone to sleep (each wake ends one); -1 when
// the system does not say.
long sleeps_of(pid_t thread) {
  std::ifstream status("/proc/self/task/" + std::to_string(thread) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with("voluntary_ctxt_switches:")) return std::stol(line.substr(line.find(':') + 1));
  }
  return -1;
}

pid_t worker_tid() {
  pid_t tid = 0;
  rw::enqueue_work([&] { tid = gettid(); });
  rw::synchronize();
  return tid;
}

class RenderWorker : public ::testing::Test {
 protected:
  void SetUp() override {
    rw::set_idle_hook(nullptr);
    rw::initialize();
  }
  void TearDown() override {
    rw::set_idle_hook(nullptr);
    rw::shutdown();
  }
};

// With nothing queued and no hook the worker still wakes every millisecond: that pump is
// how it sees a stop asked for without a shutdown and a hook set while it waits.
TEST_F(RenderWorker, AnIdleWorkerWithoutAHookWakesEachMillisecond) {
  const pid_t worker = worker_tid();
  ASSERT_GT(worker, 0);
  const long before = sleeps_of(worker);
  if (before < 0) GTEST_SKIP() << "no thread status to read";
  EXPECT_TRUE(vask_test::wait_until([&] { return sleeps_of(worker) - before >= 5; }, "five idle wakes of the worker"));
  EXPECT_TRUE(rw::is_idle());
}

std::atomic<int> g_hookCalls{0};
int64_t counting_hook() noexcept {
  ++g_hookCalls;
  return 0;
}

// A hook set while the worker waits is called at one of its next passes, with nothing
// queued to wake it for.
TEST_F(RenderWorker, AHookSetWhileTheWorkerWaitsRunsWithoutAnItem) {
  ASSERT_GT(worker_tid(), 0);
  g_hookCalls = 0;
  rw::set_idle_hook(&counting_hook);
  EXPECT_TRUE(vask_test::wait_until([] { return g_hookCalls.load() >= 3; }, "three calls of the new hook"));
}

std::atomic<bool> g_insideHook{false};
std::atomic<bool> g_releaseHook{false};
int64_t holding_hook() noexcept {
  g_insideHook = true;
  while (!g_releaseHook.load()) std::this_thread::yield();
  g_insideHook = false;
  return 0;
}

// Setting the hook only stores it: the worker, held inside the old hook, is given no item,
// so it stays idle.
TEST_F(RenderWorker, SettingTheHookQueuesNothing) {
  g_releaseHook = false;
  rw::set_idle_hook(&holding_hook);
  ASSERT_TRUE(vask_test::wait_until([] { return g_insideHook.load(); }, "the worker inside its hook"));
  ASSERT_TRUE(rw::is_idle());
  rw::set_idle_hook(&counting_hook);
  EXPECT_TRUE(rw::is_idle());
  rw::set_idle_hook(nullptr);
  EXPECT_TRUE(rw::is_idle());
  g_releaseHook = true;
  rw::synchronize();
}

// Each item wakes the worker, on one processor too: an encode item queued alone runs
// without a frame's end or a wait to follow it.
TEST(RenderWorkerOnOneProcessor, AnEncodeItemQueuedAloneRuns) {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
  int first = 0;
  while (first < CPU_SETSIZE && !CPU_ISSET(first, &allowed)) ++first;
  ASSERT_LT(first, CPU_SETSIZE);
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  // The process is this test's alone; its threads, the worker among them, keep one processor.
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  rw::set_idle_hook(nullptr);
  rw::initialize();
  std::atomic<bool> ran{false};
  rw::enqueue_begin_frame(1, [&] { ran = true; });
  EXPECT_TRUE(vask_test::wait_until([&] { return ran.load(); }, "the begin-frame item running"));
  ran = false;
  rw::enqueue_encode_pass(1, 0, [&] { ran = true; });
  EXPECT_TRUE(vask_test::wait_until([&] { return ran.load(); }, "the encode item running"));
  rw::shutdown();
}

// Work must not throw; one that does is not caught, and ends the program.
TEST(RenderWorkerDeathTest, AnItemThatThrowsEndsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        rw::initialize();
        rw::enqueue_work([] { throw std::runtime_error("a broken encode"); });
        rw::synchronize();
        rw::shutdown();
      },
      "");
}

}  // namespace
