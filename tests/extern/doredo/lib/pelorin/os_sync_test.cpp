#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "pc_os_sync.h"
#include "pc_os_thread.h"
#include "pelorin/os_interrupt.h"
#include "pelorin/os_message.h"
#include "pelorin/os_mutex.h"
#include "pelorin/os_thread.h"
#include "support/child_process.h"
#include "support/deadline.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;

std::vector<std::string> g_trace;

// Each test starts on the game thread's default thread (priority 16) with empty tables
// and must end there, alone, with interrupts enabled. A blocking call that never returns
// is what a fault here looks like: the deadline turns that into a failure with a message.
class OsSync : public testing::Test {
 protected:
  void SetUp() override {
    deadline_.emplace(std::string("OsSync.") + testing::UnitTest::GetInstance()->current_test_info()->name());
    main_ = OSGetCurrentThread();
    pc_os_sync_reset();
    g_trace.clear();
  }
  void TearDown() override {
    EXPECT_EQ(pc_os_thread_count(), 1);
    EXPECT_EQ(OSGetCurrentThread(), main_);
    EXPECT_EQ(pc_os_interrupt_depth(), 0);
    pc_os_sync_reset();
    deadline_.reset();
  }
  OSThread* main_ = nullptr;
  std::optional<vask_test::Deadline> deadline_;
};

// ---- Mutexes ---------------------------------------------------------------------------------

OSMutex g_mutex;

void* contender(void*) {
  g_trace.emplace_back(OSTryLockMutex(&g_mutex) ? "try:won" : "try:lost");
  OSUnlockMutex(&g_mutex);  // not the owner: ignored
  g_trace.emplace_back("waits");
  OSLockMutex(&g_mutex);
  g_trace.emplace_back("got it");
  OSUnlockMutex(&g_mutex);
  return nullptr;
}

TEST_F(OsSync, ARecursiveLockNeedsAsManyUnlocksBeforeAnotherThreadTakesIt) {
  OSInitMutex(&g_mutex);
  OSLockMutex(&g_mutex);
  OSLockMutex(&g_mutex);
  EXPECT_TRUE(OSTryLockMutex(&g_mutex));  // the owner's try-lock raises the count: 3

  OSThread t{};
  ASSERT_TRUE(OSCreateThread(&t, contender, nullptr, nullptr, 0, 10, 0));
  OSResumeThread(&t);  // higher priority: runs at once, until it waits
  g_trace.emplace_back("unlock 1");
  OSUnlockMutex(&g_mutex);
  g_trace.emplace_back("unlock 2");
  OSUnlockMutex(&g_mutex);
  g_trace.emplace_back("unlock 3");
  OSUnlockMutex(&g_mutex);  // free: the waiter takes it and runs at once
  g_trace.emplace_back("main");
  EXPECT_TRUE(OSJoinThread(&t, nullptr));
  EXPECT_THAT(g_trace, ElementsAre("try:lost", "waits", "unlock 1", "unlock 2", "unlock 3", "got it", "main"));
  EXPECT_TRUE(OSTryLockMutex(&g_mutex));  // handed back free
  OSUnlockMutex(&g_mutex);
}

OSMutex g_hand_mutex;
OSThreadQueue g_hold;

void* taker(void* name) {
  OSLockMutex(&g_hand_mutex);
  const std::string who = static_cast<const char*>(name);
  g_trace.push_back(who);
  if (who == "a") OSSleepThread(&g_hold);  // holds it across a switch
  OSUnlockMutex(&g_hand_mutex);
  return nullptr;
}

TEST_F(OsSync, AFreedMutexGoesToTheFirstWaiterToRunAndTheOthersWaitAgain) {
  OSLockMutex(&g_hand_mutex);  // binds on first use, without OSInitMutex
  OSThread a{}, b{};
  ASSERT_TRUE(OSCreateThread(&a, taker, const_cast<char*>("a"), nullptr, 0, 10, 0));
  ASSERT_TRUE(OSCreateThread(&b, taker, const_cast<char*>("b"), nullptr, 0, 12, 0));
  OSResumeThread(&a);  // both run at once and wait for the mutex
  OSResumeThread(&b);
  OSUnlockMutex(&g_hand_mutex);  // wakes both: a runs first, takes it and holds it
  g_trace.emplace_back("main");  // b found it taken and sleeps again
  OSWakeupThread(&g_hold);  // a lets go: now b takes it
  EXPECT_TRUE(OSJoinThread(&a, nullptr));
  EXPECT_TRUE(OSJoinThread(&b, nullptr));
  EXPECT_THAT(g_trace, ElementsAre("a", "main", "b"));
}

TEST_F(OsSync, TheSixtyFifthMutexLogsAndIsNeverTaken) {
  static OSMutex mutexes[PC_OS_MAX_MUTEXES + 1];
  for (int i = 0; i < PC_OS_MAX_MUTEXES; ++i) OSInitMutex(&mutexes[i]);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(OSTryLockMutex(&mutexes[PC_OS_MAX_MUTEXES]));
  OSLockMutex(&mutexes[PC_OS_MAX_MUTEXES]);  // does nothing, does not wait
  EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("[pc_os_sync] more than 64 mutexes\n"));
  // The bound ones still work.
  EXPECT_TRUE(OSTryLockMutex(&mutexes[3]));
  OSUnlockMutex(&mutexes[3]);
}

// ---- Conditions ---------------------------------------------------------------------------

OSMutex g_cond_mutex;
OSCond g_cond;
OSThreadQueue g_park;
bool g_ready = false;

void* cond_waiter(void*) {
  OSLockMutex(&g_cond_mutex);
  OSLockMutex(&g_cond_mutex);  // depth 2
  while (!g_ready) {
    g_trace.emplace_back("wait");
    OSWaitCond(&g_cond, &g_cond_mutex);
  }
  g_trace.emplace_back("woken");
  OSUnlockMutex(&g_cond_mutex);  // depth 1 left: still held while it sleeps here
  OSSleepThread(&g_park);
  OSUnlockMutex(&g_cond_mutex);
  g_trace.emplace_back("released");
  return nullptr;
}

TEST_F(OsSync, WaitReleasesTheMutexAndSignalGivesItBackAtTheSameDepth) {
  g_ready = false;
  OSInitMutex(&g_cond_mutex);
  OSInitCond(&g_cond);
  OSThread w{};
  ASSERT_TRUE(OSCreateThread(&w, cond_waiter, nullptr, nullptr, 0, 10, 0));
  OSResumeThread(&w);  // runs until it waits on the condition

  // Released completely while it waits.
  ASSERT_TRUE(OSTryLockMutex(&g_cond_mutex));
  g_trace.emplace_back("signal");
  OSSignalCond(&g_cond);  // woken, but the mutex is ours: it waits for the mutex
  g_ready = true;
  g_trace.emplace_back("unlock");
  OSUnlockMutex(&g_cond_mutex);  // now it takes it back and runs on

  // It holds the mutex at depth 1 while parked.
  EXPECT_FALSE(OSTryLockMutex(&g_cond_mutex));
  OSWakeupThread(&g_park);
  EXPECT_TRUE(OSJoinThread(&w, nullptr));
  EXPECT_TRUE(OSTryLockMutex(&g_cond_mutex));
  OSUnlockMutex(&g_cond_mutex);
  EXPECT_THAT(g_trace, ElementsAre("wait", "signal", "unlock", "woken", "released"));
}

TEST_F(OsSync, WaitWithoutOwningTheMutexReturnsAtOnce) {
  OSMutex m{};
  OSCond c{};
  OSInitMutex(&m);
  OSWaitCond(&c, &m);  // would never return if it waited: nothing signals
  OSMutex never_seen{};
  OSWaitCond(&c, &never_seen);
  // Nothing was taken on the way: the mutex is still free.
  ASSERT_TRUE(OSTryLockMutex(&m));
  OSUnlockMutex(&m);
  EXPECT_EQ(pc_os_thread_count(), 1);
}

// What a fault in this file looks like, a wait that never returns, ends the test with its
// own message (here in a child process, with a short bound).
TEST(OsSyncDeadline, AWaitThatNeverReturnsFailsWithItsMessage) {
  const vask_test::ChildResult child = vask_test::run_child(
      [] {
        vask_test::Deadline deadline("a sleep nobody ends", std::chrono::seconds(1));
        OSThreadQueue never{};
        OSSleepThread(&never);
        return 0;
      },
      vask_test::Capture::StandardError);
  EXPECT_TRUE(child.exited(1)) << child.out;
  EXPECT_TRUE(vask_test::has(child.out, "[deadline] a sleep nobody ends is still waiting after 1 s")) << child.out;
}

// ---- Message queues ------------------------------------------------------------------------

char A, B, C, D;

TEST_F(OsSync, AJammedMessageComesBeforeTheOthers) {
  OSMessageQueue q{};
  OSMessage array[3];
  OSInitMessageQueue(&q, array, 3);
  EXPECT_TRUE(OSSendMessage(&q, &A, OS_MESSAGE_NOBLOCK));
  EXPECT_TRUE(OSSendMessage(&q, &B, OS_MESSAGE_NOBLOCK));
  EXPECT_TRUE(OSJamMessage(&q, &C, OS_MESSAGE_NOBLOCK));
  std::vector<OSMessage> got;
  OSMessage m = nullptr;
  while (OSReceiveMessage(&q, &m, OS_MESSAGE_NOBLOCK)) got.push_back(m);
  EXPECT_THAT(got, ElementsAre(&C, &A, &B));
}

TEST_F(OsSync, NonBlockingCallsOnAFullOrEmptyQueueFailAndChangeNothing) {
  OSMessageQueue q{};
  OSInitMessageQueue(&q, nullptr, 2);
  OSMessage m = &D;
  EXPECT_FALSE(OSReceiveMessage(&q, &m, OS_MESSAGE_NOBLOCK));
  EXPECT_EQ(m, &D);
  EXPECT_TRUE(OSSendMessage(&q, &A, OS_MESSAGE_NOBLOCK));
  EXPECT_TRUE(OSSendMessage(&q, &B, OS_MESSAGE_NOBLOCK));
  EXPECT_FALSE(OSSendMessage(&q, &C, OS_MESSAGE_NOBLOCK));
  EXPECT_FALSE(OSJamMessage(&q, &C, OS_MESSAGE_NOBLOCK));
  EXPECT_TRUE(OSReceiveMessage(&q, nullptr, OS_MESSAGE_NOBLOCK));  // the message may be dropped
  EXPECT_TRUE(OSReceiveMessage(&q, &m, OS_MESSAGE_NOBLOCK));
  EXPECT_EQ(m, &B);
  EXPECT_FALSE(OSReceiveMessage(&q, &m, OS_MESSAGE_NOBLOCK));
}

OSMessageQueue g_q;

void* blocking_sender(void*) {
  g_trace.emplace_back("send");
  OSSendMessage(&g_q, &C, OS_MESSAGE_BLOCK);
  g_trace.emplace_back("sent");
  return nullptr;
}

void* blocking_receiver(void*) {
  OSMessage m = nullptr;
  g_trace.emplace_back("receive");
  OSReceiveMessage(&g_q, &m, OS_MESSAGE_BLOCK);
  g_trace.emplace_back(m == &A ? "got A" : "got ?");
  return nullptr;
}

TEST_F(OsSync, ABlockingSenderRunsAgainOnlyAfterAReceive) {
  OSInitMessageQueue(&g_q, nullptr, 1);
  ASSERT_TRUE(OSSendMessage(&g_q, &A, OS_MESSAGE_NOBLOCK));
  OSThread s{};
  ASSERT_TRUE(OSCreateThread(&s, blocking_sender, nullptr, nullptr, 0, 10, 0));
  OSResumeThread(&s);
  g_trace.emplace_back("yield");
  OSYieldThread();  // still full: the sender stays asleep
  g_trace.emplace_back("receive");
  OSMessage m = nullptr;
  EXPECT_TRUE(OSReceiveMessage(&g_q, &m, OS_MESSAGE_NOBLOCK));
  EXPECT_EQ(m, &A);
  EXPECT_TRUE(OSJoinThread(&s, nullptr));
  EXPECT_TRUE(OSReceiveMessage(&g_q, &m, OS_MESSAGE_NOBLOCK));
  EXPECT_EQ(m, &C);
  EXPECT_THAT(g_trace, ElementsAre("send", "yield", "receive", "sent"));
}

TEST_F(OsSync, ABlockingReceiverGetsTheNextMessageSent) {
  OSInitMessageQueue(&g_q, nullptr, 4);
  OSThread r{};
  ASSERT_TRUE(OSCreateThread(&r, blocking_receiver, nullptr, nullptr, 0, 10, 0));
  OSResumeThread(&r);
  g_trace.emplace_back("send");
  EXPECT_TRUE(OSSendMessage(&g_q, &A, OS_MESSAGE_BLOCK));
  EXPECT_TRUE(OSJoinThread(&r, nullptr));
  EXPECT_THAT(g_trace, ElementsAre("receive", "send", "got A"));
}

TEST_F(OsSync, ASecondInitialisationEmptiesTheQueue) {
  OSMessageQueue q{};
  OSInitMessageQueue(&q, nullptr, 2);
  EXPECT_TRUE(OSSendMessage(&q, &A, OS_MESSAGE_NOBLOCK));
  EXPECT_TRUE(OSSendMessage(&q, &B, OS_MESSAGE_NOBLOCK));
  OSInitMessageQueue(&q, nullptr, 3);
  EXPECT_FALSE(OSReceiveMessage(&q, nullptr, OS_MESSAGE_NOBLOCK));
  for (char* c : {&A, &B, &C}) EXPECT_TRUE(OSSendMessage(&q, c, OS_MESSAGE_NOBLOCK));
  EXPECT_FALSE(OSSendMessage(&q, &D, OS_MESSAGE_NOBLOCK));
}

TEST_F(OsSync, AQueueTheTableCannotServeLogsAndRefusesSendsAndReceives) {
  struct Case {
    s32 count;
    const char* line;
  };
  const Case cases[] = {{65, "no room (65 messages)\n"}, {0, "no room (0 messages)\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    OSMessageQueue q{};
    testing::internal::CaptureStderr();
    OSInitMessageQueue(&q, nullptr, c.count);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_THAT(err, HasSubstr("[pc_os_sync] message queue "));
    EXPECT_THAT(err, HasSubstr(c.line));
    EXPECT_FALSE(OSSendMessage(&q, &A, OS_MESSAGE_BLOCK));
    EXPECT_FALSE(OSReceiveMessage(&q, nullptr, OS_MESSAGE_BLOCK));
  }
  // A queue that worked before becomes unusable, its old messages gone.
  OSMessageQueue q{};
  OSInitMessageQueue(&q, nullptr, 2);
  EXPECT_TRUE(OSSendMessage(&q, &A, OS_MESSAGE_NOBLOCK));
  testing::internal::CaptureStderr();
  OSInitMessageQueue(&q, nullptr, 65);
  testing::internal::GetCapturedStderr();
  EXPECT_FALSE(OSReceiveMessage(&q, nullptr, OS_MESSAGE_BLOCK));
  // The sixty-fifth queue.
  static OSMessageQueue queues[PC_OS_MAX_QUEUES + 1];
  for (int i = 1; i < PC_OS_MAX_QUEUES; ++i) OSInitMessageQueue(&queues[i], nullptr, 1);  // q holds one record
  testing::internal::CaptureStderr();
  OSInitMessageQueue(&queues[0], nullptr, 1);
  EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("no room (1 messages)"));
  EXPECT_FALSE(OSSendMessage(&queues[0], &A, OS_MESSAGE_NOBLOCK));
}

}  // namespace
