/*
 * Plays the scheduler by hand for threads that the host runs on fibres. set_up clears a slot's
 * register state and puts the arguments in it, run makes the slot active and calls threadExecute,
 * and control comes back when the thread calls _threadSwitch or its function returns. Thread
 * functions write to g_trace, so its order shows how the slots took turns. A slot whose function
 * has returned has pad1 at 1 and the returned value in unused. The last tests cover misuse: nested
 * calls, switches outside a thread and slots past the table.
 */
#include "kx/kx_thread_host.h"

#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kx_test_support.h"
#include "pc_lowmem.h"

namespace kx_thread_host_test {
namespace {

constexpr int kRecords = 20;

using kxtest::addr32;

// What the threads under test did, in order.
std::vector<std::string> g_trace;
std::vector<PcFibre*> g_fibres;

// The engine's side: a thread table and one register state per slot, in low memory so
// that their addresses fit the engine's 32-bit fields.
class KxThreadHost : public ::testing::Test {
 protected:
  void SetUp() override {
    list_ = static_cast<KXThread*>(pc_lowmem_alloc(sizeof(KXThread) * kRecords));
    ctx_ = static_cast<KXThreadCtx*>(pc_lowmem_alloc(sizeof(KXThreadCtx) * kRecords));
    ASSERT_NE(list_, nullptr);
    ASSERT_NE(ctx_, nullptr);
    _threadList = list_;
    _maxThreads = kRecords;
    g_trace.clear();
    g_fibres.clear();
  }

  // What the engine does when it creates a thread: clears the register state and puts
  // the start arguments into it.
  void set_up(int slot, KXThreadEntry entry, std::vector<uint32_t> args) {
    // The destination must be set first, as both saves clear the state it names; the arguments
    // follow, or they would be cleared too. They go to gpr[3] to gpr[10], so a test may pass eight
    // at most.
    _destRegStatePtr = addr32(&ctx_[slot]);
    threadSaveGPRRegisters();
    threadSaveFPRRegisters();
    for (size_t i = 0; i < args.size(); ++i) ctx_[slot].gpr[3 + i] = args[i];
    list_[slot] = KXThread{};
    list_[slot].entryFunc = entry;
    list_[slot].autoStart = 1;
  }

  // Record and register state are set together, so that threadExecute finds both of the same slot.
  void run(int slot) {
    _activeThread = addr32(&list_[slot]);
    _threadRegStatePtr = addr32(&ctx_[slot]);
    threadExecute();
  }

  KXThread* list_ = nullptr;
  KXThreadCtx* ctx_ = nullptr;
};

// Yields three times, checking each time that its locals and its fibre survived.
uint32_t counting_thread(uint32_t a0, uint32_t a1, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t a7) {
  // 10 + 20 + 5 gives 35 in the first test, which takes in the first and the last argument
  // register; volatile makes each round read the total from the fibre's stack again.
  volatile uint32_t total = a0 + a1 + a7;
  char name[8] = "count";
  for (int round = 0; round < 3; ++round) {
    g_fibres.push_back(pc_fibre_current());
    g_trace.push_back(std::string(name) + ":" + std::to_string(total));
    total = total + 1;
    _threadSwitch();
  }
  g_fibres.push_back(pc_fibre_current());
  return total;
}

TEST_F(KxThreadHost, LocalsAndFibreSurviveEachYield) {
  set_up(2, counting_thread, {10, 20, 0, 0, 0, 0, 0, 5});
  // Three yields take four runs; the last lets the function return 35 + 3 = 38.
  for (int i = 0; i < 4; ++i) run(2);

  EXPECT_EQ(g_trace, (std::vector<std::string>{"count:35", "count:36", "count:37"}));
  ASSERT_EQ(g_fibres.size(), 4u);
  for (PcFibre* f : g_fibres) EXPECT_EQ(f, g_fibres[0]);
  EXPECT_NE(g_fibres[0], pc_fibre_current());
  EXPECT_EQ(ctx_[2].gpr[2], KX_HOST_START_MAGIC);
  EXPECT_EQ(list_[2].pad1, 1u);
  EXPECT_EQ(list_[2].unused, 38u);
}

uint32_t named_thread(uint32_t id, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {
  for (int round = 0; round < 2; ++round) {
    g_trace.push_back(std::to_string(id) + "." + std::to_string(round));
    _threadSwitch();
  }
  return id;
}

TEST_F(KxThreadHost, ThreadsRunInTheSchedulersOrderAndEnd) {
  set_up(0, named_thread, {7});
  set_up(1, named_thread, {8});
  set_up(3, named_thread, {9});
  // Each slot comes up three times: two rounds that log and yield, then a run that returns and
  // logs nothing. So nine runs give six lines.
  for (int slot : {3, 0, 1, 0, 3, 1, 1, 0, 3}) run(slot);

  EXPECT_EQ(g_trace, (std::vector<std::string>{"9.0", "7.0", "8.0", "7.1", "9.1", "8.1"}));
  for (int slot : {0, 1, 3}) {
    EXPECT_EQ(list_[slot].pad1, 1u) << slot;
    EXPECT_EQ(list_[slot].unused, uint32_t(slot == 3 ? 9 : 7 + slot)) << slot;
  }
}

uint32_t args_thread(uint32_t a0, uint32_t a1, uint32_t a2, uint32_t a3, uint32_t a4, uint32_t a5, uint32_t a6,
                     uint32_t a7) {
  std::string s = "args";
  for (uint32_t a : {a0, a1, a2, a3, a4, a5, a6, a7}) s += " " + std::to_string(a);
  g_trace.push_back(s);
  _threadSwitch();
  g_trace.push_back("args resumed");
  return 0;
}

TEST_F(KxThreadHost, SettingASlotUpAnewStartsTheNewFunctionWithItsArguments) {
  set_up(4, counting_thread, {1, 1, 0, 0, 0, 0, 0, 1});
  run(4);
  // Slot 4 is still in the middle of counting_thread; setting it up again drops that run, so no
  // count:4 follows. gpr[2], which holds KX_HOST_START_MAGIC after a start, is 0 again.
  set_up(4, args_thread, {1, 2, 3, 4, 5, 6, 7, 8});
  EXPECT_EQ(ctx_[4].gpr[2], 0u);
  run(4);
  run(4);

  EXPECT_EQ(g_trace, (std::vector<std::string>{"count:3", "args 1 2 3 4 5 6 7 8", "args resumed"}));
  EXPECT_EQ(list_[4].pad1, 1u);
}

TEST_F(KxThreadHost, SavingRegistersClearsTheDestinationState) {
  KXThreadCtx& c = ctx_[5];
  memset(&c, 0xAB, sizeof c);
  _destRegStatePtr = addr32(&c);
  threadSaveGPRRegisters();
  for (uint32_t w : c.gpr) EXPECT_EQ(w, 0u);
  EXPECT_EQ(c.lr, 0u);
  EXPECT_EQ(c.ctr, 0u);
  EXPECT_NE(c.fpr[0], 0.0);  // left for the floating-point save
  threadSaveFPRRegisters();
  for (double d : c.fpr) EXPECT_EQ(d, 0.0);
  threadLoadGPRRegisters();
  threadLoadFPRRegisters();
}

uint32_t quick_thread(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {
  g_trace.push_back("quick");
  return 1;
}

TEST_F(KxThreadHost, AFinishedThreadResumedSaysSoEachTime) {
  set_up(6, quick_thread, {});
  run(6);
  for (int i = 0; i < 2; ++i) {
    testing::internal::CaptureStderr();
    run(6);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[kx_thread_host] a finished KX thread was resumed\n");
  }
  EXPECT_EQ(g_trace, (std::vector<std::string>{"quick"}));
}

uint32_t nesting_thread(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {
  const uint32_t self = _activeThread;
  testing::internal::CaptureStderr();
  // The global names slot 8 while slot 7 runs. The message still says thread 7, so the host does
  // not go by this global here, and slot 8 never starts.
  _activeThread = addr32(&_threadList[8]);
  threadExecute();
  g_trace.push_back(testing::internal::GetCapturedStderr());
  // Slot 7 must be the active thread again before its function returns.
  _activeThread = self;
  return 0;
}

TEST_F(KxThreadHost, ThreadExecuteFromInsideAThreadIsIgnored) {
  set_up(7, nesting_thread, {});
  set_up(8, quick_thread, {});
  run(7);
  EXPECT_EQ(g_trace,
            (std::vector<std::string>{"[kx_thread_host] threadExecute called from inside KX thread 7; ignored\n"}));
  EXPECT_EQ(list_[7].pad1, 1u);
  EXPECT_EQ(list_[8].pad1, 0u);
}

TEST_F(KxThreadHost, SwitchOutsideAThreadDoesNothingAndSaysSoOnce) {
  // Whether an earlier test already drew the line depends on the order; after any call,
  // later ones are silent.
  _threadSwitch();
  testing::internal::CaptureStderr();
  _threadSwitch();
  _threadSwitch();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(KxThreadHostDeath, FirstSwitchOutsideAThreadIsReported) {
  // The threadsafe style starts the test program anew for the child, so the once-only message has
  // not been used up by an earlier test.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        _threadSwitch();
        _threadSwitch();
        fprintf(stderr, "done\n");
        fflush(stderr);
        _exit(0);
      },
      testing::ExitedWithCode(0), "_threadSwitch called outside a KX thread; ignored\ndone");
}

TEST_F(KxThreadHost, LandingPadOnlyReports) {
  testing::internal::CaptureStderr();
  fn_800F02F4();
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "[kx_thread_host] fn_800F02F4 (Tessaron-only landing pad) was called\n");
}

TEST_F(KxThreadHost, SlotOutsideTheTableStopsTheProgram) {
  struct Case {
    long slot;
    int32_t max_threads;
  };
  // With 20 threads, slot 20 is the first past the table. Slots 64 and 70 are below a _maxThreads
  // of 100 and still stop the program, so the host has a slot limit of its own, no higher than 64.
  for (const Case c : {Case{kRecords, kRecords}, Case{64, 100}, Case{70, 100}}) {
    _maxThreads = c.max_threads;
    _activeThread = addr32(list_) + uint32_t(c.slot * long(sizeof(KXThread)));
    _threadRegStatePtr = addr32(&ctx_[0]);
    EXPECT_DEATH(threadExecute(), "\\[kx_thread_host\\] thread 0x[0-9a-f]+ is outside the thread array \\(slot " +
                                      std::to_string(c.slot) + "\\)")
        << c.slot;
  }
}

}  // namespace
}  // namespace kx_thread_host_test
