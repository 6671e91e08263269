/*
 * Runs the engine's thread scheduler pass by pass on a table of 20 slots. make files a body under
 * an id and creates a thread whose entry, thread_entry, looks the body up by its first argument;
 * pass calls KXthreadExecuteAll once and gives back what the bodies logged before they yielded or
 * returned. The first tests check order, creation, termination, blocking and arguments, with heap
 * counters showing whether a thread's blocks were given back. The last ones damage the links of
 * the run list by hand and check what the engine reports and that it writes nothing outside the
 * table.
 */
#include "kx/kx_thread.h"

#include <stdint.h>
#include <string.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kx/kx_mem.h"
#include "kx_test_support.h"

namespace {

using V = std::vector<std::string>;

// Each thread runs the body registered under its first argument.
std::vector<std::string> g_ran;
// Bodies with captures do not fit the 32-bit arguments of a thread, so just the id travels. An
// entry must be in place before the thread first runs.
std::map<uint32_t, std::function<uint32_t(uint32_t id)>> g_bodies;

uint32_t thread_entry(uint32_t id, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {
  return g_bodies[id](id);
}

// Runs `rounds` times, yielding after each, then returns id * 10.
std::function<uint32_t(uint32_t)> rounds(int n) {
  // Captures n by value because the body runs after rounds has returned. A body of n rounds ends
  // in pass n + 1; with n = 0 it ends in the first and logs nothing.
  return [n](uint32_t id) {
    for (int i = 0; i < n; ++i) {
      g_ran.push_back(std::to_string(id));
      _threadSwitch();
    }
    return id * 10;
  };
}

class KxThread : public kxtest::EngineHeap {
 protected:
  void SetUp() override {
    EngineHeap::SetUp();
    ASSERT_EQ(KXthread(20), 1);
    g_ran.clear();
    g_bodies.clear();
  }

  // A lower key runs earlier, and group 7 is the default. Gives null when the creation fails, and
  // then sets no arguments.
  KXThread* make(uint32_t id, uint8_t key, std::function<uint32_t(uint32_t)> body, uint32_t group = 7,
                 uint32_t auto_start = 1) {
    g_bodies[id] = std::move(body);
    KXThread* t = KXthreadCreate(key, group, 0x2000, 1, auto_start, reinterpret_cast<void*>(thread_entry));
    if (t != nullptr) KXthreadSetArgs(t, 1, id);
    return t;
  }

  V pass() {
    g_ran.clear();
    KXthreadExecuteAll();
    return g_ran;
  }

  uint32_t addr(const KXThread* t) { return kxtest::addr32(t); }
};

// Keys 5, 1, 5 give 2 first, then 3 before 1, as a new thread goes in front of its equals. The
// third pass lets the bodies return, which empties the list.
TEST_F(KxThread, ListOrderIsByKeyWithTheNewestFirstAmongEquals) {
  make(1, 5, rounds(2));
  make(2, 1, rounds(2));
  make(3, 5, rounds(2));
  EXPECT_EQ(pass(), (V{"2", "3", "1"}));
  EXPECT_EQ(pass(), (V{"2", "3", "1"}));
  EXPECT_EQ(pass(), V{});
  EXPECT_EQ(_threadListTop, nullptr);
}

TEST_F(KxThread, AThreadThatReturnsIsRemovedAndItsMemoryFreed) {
  const uint32_t before = _kxmemActiveAllocs;
  const uint32_t locks = _kxmemActiveLocks;
  KXThread* t = make(1, 0, rounds(1));
  EXPECT_EQ(_kxmemActiveAllocs, before + 2);
  EXPECT_EQ(KXthreadIsRunning(t), 0);
  pass();
  EXPECT_EQ(KXthreadIsRunning(t), 1);  // started, not ended
  pass();
  EXPECT_EQ(t->active, 0);
  EXPECT_EQ(KXthreadIsRunning(t), 0);
  EXPECT_EQ(_kxmemActiveAllocs, before);
  EXPECT_EQ(_kxmemActiveLocks, locks);
}

// A thread that ended gave its blocks back, and another owner may hold them by now: ending
// it again, through a handle kept from before, takes nothing from that owner.
TEST_F(KxThread, TerminatingAThreadThatEndedFreesNothingAgain) {
  const uint32_t before = _kxmemActiveAllocs;
  KXThread* t = make(1, 0, rounds(1));
  pass();
  pass();
  ASSERT_EQ(t->active, 0);
  ASSERT_EQ(_kxmemActiveAllocs, before);
  const u16 stackHandle = t->stackHandle, ctxHandle = t->ctxHandle;
  // The next owners take the blocks' handles back (or others, as the heap gives them).
  const u16 first = KXmemAlloc(0x2000, 32);
  const u16 second = KXmemAlloc(0x100, 32);
  ASSERT_NE(first, 0);
  ASSERT_NE(second, 0);
  // Without a reused handle a second free would hit no other owner and the test would prove
  // nothing.
  EXPECT_TRUE(first == stackHandle || first == ctxHandle || second == stackHandle || second == ctxHandle)
      << "the test means the ended thread's handles to be given out again";
  KXthreadTerminate(addr(t));
  KXthreadTerminateGroup(7);
  EXPECT_EQ(_kxmemActiveAllocs, before + 2);
  EXPECT_EQ(KXmemGetEntry(first)->handle, first) << "the first block was freed";
  EXPECT_EQ(KXmemGetEntry(second)->handle, second) << "the second block was freed";
  KXmemFree(second);
  KXmemFree(first);
}

TEST_F(KxThread, SelfTerminationTakesEffectAtTheYield) {
  const uint32_t before = _kxmemActiveAllocs;
  make(1, 0, [](uint32_t id) {
    // The body goes on after ending itself, up to the yield; from there it is not resumed, and its
    // two blocks are freed.
    KXthreadTerminate(KXthreadGetCurrentThread());
    g_ran.push_back("still running");
    _threadSwitch();
    g_ran.push_back("resumed");
    return id;
  });
  make(2, 1, rounds(1));
  EXPECT_EQ(pass(), (V{"still running", "2"}));
  EXPECT_EQ(pass(), V{});
  EXPECT_EQ(_kxmemActiveAllocs, before);
}

TEST_F(KxThread, TerminatingTheLookAheadSkipsAndRemovesIt) {
  KXThread* second = nullptr;
  make(1, 0, [&second](uint32_t id) {
    g_ran.push_back("1");
    // Thread 2 is next in line when it is ended, so the pass has to move its look-ahead on to
    // thread 3 or it would run an ended thread.
    KXthreadTerminate(kxtest::addr32(second));
    _threadSwitch();
    return id;
  });
  second = make(2, 1, rounds(3));
  make(3, 2, rounds(3));
  EXPECT_EQ(pass(), (V{"1", "3"}));
  EXPECT_EQ(second->active, 0);
  EXPECT_EQ(pass(), V{"3"});
}

TEST_F(KxThread, AThreadCreatedBehindTheRunningOneRunsInTheSamePass) {
  bool made = false;
  // Key 5 runs while key 9 is inserted behind it and key 0 in front: 8 is still met in this pass,
  // 9 waits for the next.
  make(1, 5, [&made, this](uint32_t id) {
    if (!made) {
      made = true;
      make(8, 9, rounds(1));  // behind
      make(9, 0, rounds(1));  // in front
    }
    g_ran.push_back("1");
    _threadSwitch();
    return id;
  });
  EXPECT_EQ(pass(), (V{"1", "8"}));
  EXPECT_EQ(pass(), (V{"9"}));
}

TEST_F(KxThread, BlockingAndGroups) {
  KXThread* a = make(1, 0, rounds(5), 100);
  make(2, 1, rounds(5), 200);
  make(3, 2, rounds(5), 100);

  KXthreadBlock(a);
  EXPECT_EQ(pass(), (V{"2", "3"}));
  KXthreadUnblock(a);
  KXthreadBlockGroup(100);
  EXPECT_EQ(pass(), V{"2"});
  KXthreadUnblockGroup(100);

  g_ran.clear();
  KXthreadExecuteGroup(100);
  EXPECT_EQ(g_ran, (V{"1", "3"}));

  // Group 0 is refused: nothing changes, not even the rescan flag.
  _rescan = 0;
  KXthreadBlockGroup(0);
  EXPECT_EQ(_rescan, 0);
  EXPECT_EQ(pass(), (V{"1", "2", "3"}));

  KXthreadTerminateGroup(100);
  EXPECT_EQ(pass(), V{"2"});
}

TEST_F(KxThread, CloseGivesTheResultOfAThreadThatKeepsIt) {
  // With auto_start 0 the result stays for KXthreadClose: 4 * 10 = 40. With 1 the close gives 0.
  KXThread* kept = make(4, 0, rounds(0), 7, 0);
  KXThread* released = make(5, 1, rounds(0), 7, 1);
  pass();
  EXPECT_EQ(kept->unused, 40u);
  EXPECT_EQ(KXthreadClose(kept), 40u);
  EXPECT_EQ(KXthreadClose(released), 0u);
}

std::vector<uint32_t> g_args;
uint32_t args_entry(uint32_t a0, uint32_t a1, uint32_t a2, uint32_t a3, uint32_t a4, uint32_t a5, uint32_t a6,
                    uint32_t a7) {
  g_args = {a0, a1, a2, a3, a4, a5, a6, a7};
  // Changing the arguments of the running thread is ignored.
  KXthreadSetArgs(reinterpret_cast<void*>(uintptr_t(KXthreadGetCurrentThread())), 1, 99u);
  // The yield keeps the thread and its register state alive, so the test can still see 1 in gpr[3]
  // and not 99.
  _threadSwitch();
  return 0;
}

TEST_F(KxThread, ArgumentsGoToTheEntryAndStopAtEightInRegisters) {
  KXThread* t = KXthreadCreate(0, 1, 0x1000, 0, 1, reinterpret_cast<void*>(args_entry));
  ASSERT_NE(t, nullptr);
  const KXThreadCtx* ctx = reinterpret_cast<const KXThreadCtx*>(KXmemGetEntry(t->ctxHandle)->data);
  const uint32_t* stack = reinterpret_cast<const uint32_t*>(KXmemGetEntry(t->stackHandle)->data);
  // gpr[1] is a byte offset into the stack block, not an address. It starts at 4096 - 8 = 4088;
  // two stack arguments lower it to 4080 and lie at 4088 and 4092.
  EXPECT_EQ(ctx->gpr[1], 0x1000u - 8);
  EXPECT_EQ(stack[(0x1000 - 8) / 4], 0xFFFFFFFFu);  // the end of the back-chain
  KXthreadSetArgs(t, 10, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u);
  // The two beyond eight go on the stack, two words above the lowered stack pointer.
  EXPECT_EQ(ctx->gpr[1], 0x1000u - 8 - 8);
  EXPECT_EQ(stack[(ctx->gpr[1] + 8) / 4], 9u);
  EXPECT_EQ(stack[(ctx->gpr[1] + 12) / 4], 10u);
  EXPECT_EQ(ctx->lr, kxtest::addr32(reinterpret_cast<void*>(args_entry)));
  pass();
  EXPECT_EQ(g_args, (std::vector<uint32_t>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(ctx->gpr[3], 1u);
}

TEST_F(KxThread, ArgumentsPastEightThatNoLongerFitOnTheStackAreLeftOut) {
  KXThread* t = KXthreadCreate(0, 1, 64, 0, 1, reinterpret_cast<void*>(args_entry));
  ASSERT_NE(t, nullptr);
  const KXThreadCtx* ctx = reinterpret_cast<const KXThreadCtx*>(KXmemGetEntry(t->ctxHandle)->data);
  const uint32_t* stack = reinterpret_cast<const uint32_t*>(KXmemGetEntry(t->stackHandle)->data);
  // Each call lowers the stack pointer by two words from 56: seven calls fit.
  for (uint32_t call = 0; call < 10; ++call) {
    KXthreadSetArgs(t, 10, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 100 + call, 200 + call);
    EXPECT_EQ(ctx->gpr[1], call < 7 ? 56 - 8 * (call + 1) : 0u) << call;
  }
  // The seventh call, with call = 6, brings the offset to 0 and stores 106 and 206 at bytes 8 and
  // 12. The three later calls change neither.
  EXPECT_EQ(stack[2], 106u);
  EXPECT_EQ(stack[3], 206u);
  EXPECT_EQ(ctx->gpr[10], 8u);
  pass();
  EXPECT_EQ(g_args, (std::vector<uint32_t>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(KxThread, CreationFailsCleanly) {
  const uint32_t allocs = _kxmemActiveAllocs;
  // 64 MB is more than the whole 4 MB heap, so the stack cannot be allocated; nothing may stay
  // allocated after that.
  EXPECT_EQ(KXthreadCreate(0, 1, 64u << 20, 1, 1, reinterpret_cast<void*>(thread_entry)), nullptr);
  EXPECT_EQ(_kxmemActiveAllocs, allocs);
  for (uint32_t i = 0; i < 20; ++i) ASSERT_NE(make(i, 0, rounds(1)), nullptr) << i;
  EXPECT_EQ(make(20, 0, rounds(1)), nullptr);
  EXPECT_EQ(_kxmemActiveAllocs, allocs + 40);
}

TEST_F(KxThread, ALinkOutsideTheTableIsReported) {
  KXThread* t = make(1, 0, rounds(1));
  KXThread* const saved = t->next;
  t->next = reinterpret_cast<KXThread*>(uintptr_t(0x40000004));
  testing::internal::CaptureStdout();
  pc_thread_scan(nullptr);
  const std::string out = testing::internal::GetCapturedStdout();
  t->next = saved;
  // make's key is 0 and its group 7, so the number after prio is the group.
  EXPECT_NE(out.find("[thread] slot 0 has a bad next link 0x40000004 (active 1, prio 7"), std::string::npos) << out;
  EXPECT_NE(out.find("[thread] found at the end of KXthreadCreate"), std::string::npos) << out;
}

// A slot-sized record outside the table, where a damaged link may point.
KXThread* outside_record() {
  auto* fake = static_cast<KXThread*>(pc_lowmem_alloc(sizeof(KXThread)));
  memset(fake, 0, sizeof(KXThread));
  return fake;
}

TEST_F(KxThread, ACreationStopsAtALinkOutsideTheTableAndWritesNothingThere) {
  KXThread* first = make(1, 0, rounds(1));
  KXThread* const fake = outside_record();
  first->next = fake;
  testing::internal::CaptureStdout();
  // Key 9 belongs behind key 0, so the insertion has to follow the bad link; it ends the list
  // there and puts the new thread in its place.
  KXThread* made = make(2, 9, rounds(1));
  const std::string out = testing::internal::GetCapturedStdout();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(first->next, made);
  EXPECT_EQ(made->prev, first);
  EXPECT_EQ(made->next, nullptr);
  EXPECT_EQ(fake->next, nullptr);
  EXPECT_EQ(fake->prev, nullptr);
  EXPECT_NE(out.find("[thread] bad link"), std::string::npos) << out;
  EXPECT_EQ(pass(), (V{"1", "2"}));
}

TEST_F(KxThread, ARemovalWritesNothingThroughALinkOutsideTheTable) {
  KXThread* first = make(1, 0, rounds(1));
  KXThread* second = make(2, 1, rounds(1));
  KXThread* third = make(3, 2, rounds(1));
  KXThread* const fake = outside_record();
  second->prev = fake;
  testing::internal::CaptureStdout();
  // Removal joins the neighbours, which would write third into fake->next; that write must be left
  // out, so first keeps pointing at the ended second.
  KXthreadTerminate(addr(second));
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(second->active, 0);
  EXPECT_EQ(fake->next, nullptr);
  EXPECT_EQ(fake->prev, nullptr);
  EXPECT_EQ(third->prev, fake);  // the damaged link moves on, and is reported where it is met
  // The first thread still leads to the second, which leads on to the third.
  EXPECT_EQ(first->next, second);
  EXPECT_EQ(pass(), (V{"1", "3"}));
}

TEST_F(KxThread, ALoopOfLinksEndsThePassesAndTheWalksAndIsReported) {
  KXThread* a = make(1, 0, rounds(1000));
  KXThread* b = make(2, 1, rounds(1000));
  b->next = a;  // a -> b -> a
  testing::internal::CaptureStdout();
  // The bodies yield 1000 times, so neither ends in this pass: the engine has to stop it, after 20
  // runs at most, the size of the table.
  const V ran = pass();
  EXPECT_LE(ran.size(), 20u);
  EXPECT_GE(ran.size(), 2u);
  // Key 5 sorts behind both, so the insertion walks the loop as well, and so does the ending of
  // the group below.
  EXPECT_NE(make(3, 5, rounds(1)), nullptr);
  KXthreadTerminateGroup(7);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("[thread] the run list loops back"), std::string::npos) << out;
  EXPECT_EQ(a->active, 0);
  EXPECT_EQ(b->active, 0);
}

TEST_F(KxThread, ALinkBackToTheRunningThreadGivesNoThreadAfterIt) {
  const uint32_t before = _kxmemActiveAllocs;
  const uint32_t locks = _kxmemActiveLocks;
  KXThread* a = make(1, 0, [](uint32_t id) {
    KXthreadTerminate(KXthreadGetCurrentThread());
    g_ran.push_back("ended");
    _threadSwitch();
    return id;
  });
  // The thread becomes its own look-ahead; if followed, the link would lead the pass back to a
  // thread that has just ended.
  a->next = a;
  testing::internal::CaptureStdout();
  EXPECT_EQ(pass(), V{"ended"});
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("[thread] the run list loops back"), std::string::npos) << out;
  EXPECT_EQ(a->active, 0);
  EXPECT_EQ(_kxmemActiveAllocs, before);
  EXPECT_EQ(_kxmemActiveLocks, locks);
}

TEST_F(KxThread, EachNewTableReportsItsFirstBadLinkAgain) {
  for (int table = 0; table < 2; ++table) {
    // A new table starts the reporting afresh: the second round must print the same line as the
    // first.
    ASSERT_EQ(KXthread(20), 1);
    KXThread* t = make(1, 0, rounds(1));
    t->prev = reinterpret_cast<KXThread*>(uintptr_t(0x40000008));
    testing::internal::CaptureStdout();
    pc_thread_scan(nullptr);
    const std::string out = testing::internal::GetCapturedStdout();
    t->prev = nullptr;
    EXPECT_NE(out.find("[thread] slot 0 has a bad prev link 0x40000008"), std::string::npos) << table << out;
  }
}

}  // namespace
