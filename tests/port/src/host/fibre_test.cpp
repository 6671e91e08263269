#include "pc_fibre.h"

#include <signal.h>
#include <stdint.h>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

uint32_t get_mxcsr() {
  uint32_t v;
  __asm__ volatile("stmxcsr %0" : "=m"(v));
  return v;
}
void set_mxcsr(uint32_t v) { __asm__ volatile("ldmxcsr %0" : : "m"(v)); }
uint16_t get_x87_cw() {
  uint16_t v;
  __asm__ volatile("fnstcw %0" : "=m"(v));
  return v;
}
void set_x87_cw(uint16_t v) { __asm__ volatile("fldcw %0" : : "m"(v)); }

constexpr size_t kStack = 64 * 1024;

// The fibre that created the one under test; every test fibre switches back to it.
PcFibre* g_home = nullptr;

// ---- Locals across switches ----------------------------------------------------------------

struct PingPong {
  PcFibre* self = nullptr;
  int id = 0;
  int rounds = 0;
  // What the fibre saw of its own locals each time it came back.
  bool intact = true;
  long sum = 0;
};

__attribute__((noinline)) void ping_pong_entry(void* arg) {
  auto* p = static_cast<PingPong*>(arg);
  // Enough live values that several of them sit in callee-saved registers across the
  // switch calls.
  volatile int marker = 0x5A5A0000 + p->id;
  long a = p->id * 1000L, b = a + 1, c = a + 2, d = a + 3, e = a + 4, f = a + 5;
  double x = p->id * 0.5;
  for (int i = 0; i < p->rounds; ++i) {
    pc_fibre_switch(g_home);
    a += 10, b += 10, c += 10, d += 10, e += 10, f += 10;
    x += 1.0;
    if (marker != 0x5A5A0000 + p->id || b != a + 1 || c != a + 2 || d != a + 3 || e != a + 4 || f != a + 5 ||
        x != p->id * 0.5 + (i + 1)) {
      p->intact = false;
    }
  }
  p->sum = a + b + c + d + e + f;
  for (;;) pc_fibre_switch(g_home);
}

TEST(Fibre, TwoFibresKeepTheirLocalsAcrossManySwitches) {
  g_home = pc_fibre_init_main();
  ASSERT_EQ(pc_fibre_current(), g_home);
  PingPong p1, p2;
  p1.id = 1, p1.rounds = 50;
  p2.id = 2, p2.rounds = 50;
  p1.self = pc_fibre_create(kStack, ping_pong_entry, &p1);
  p2.self = pc_fibre_create(kStack, ping_pong_entry, &p2);
  ASSERT_NE(p1.self, nullptr);
  ASSERT_NE(p2.self, nullptr);
  long mine = 777;
  for (int i = 0; i <= 50; ++i) {
    pc_fibre_switch(p1.self);
    EXPECT_EQ(pc_fibre_current(), g_home);
    pc_fibre_switch(p2.self);
    mine += 1;
  }
  EXPECT_EQ(mine, 777 + 51);
  EXPECT_TRUE(p1.intact);
  EXPECT_TRUE(p2.intact);
  // Six running values, each raised 50 times by 10.
  EXPECT_EQ(p1.sum, 6 * 1000L + 15 + 6 * 500);
  EXPECT_EQ(p2.sum, 6 * 2000L + 15 + 6 * 500);
  pc_fibre_destroy(p1.self);
  pc_fibre_destroy(p2.self);
}

TEST(Fibre, SwitchingToTheCurrentFibreDoesNothing) {
  PcFibre* main_fibre = pc_fibre_init_main();
  EXPECT_EQ(pc_fibre_init_main(), main_fibre);
  pc_fibre_switch(pc_fibre_current());
  EXPECT_EQ(pc_fibre_current(), main_fibre);
  EXPECT_TRUE(main_fibre->is_main);
}

TEST(Fibre, StackTopIsPageAlignedAndNullForNull) {
  g_home = pc_fibre_init_main();
  PcFibre* f = pc_fibre_create(kStack, ping_pong_entry, nullptr);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(pc_fibre_stack_top(f)) % 4096, 0u);
  EXPECT_LT(reinterpret_cast<uintptr_t>(pc_fibre_stack_top(f)), uintptr_t{1} << 32);
  EXPECT_EQ(pc_fibre_stack_top(nullptr), nullptr);
  pc_fibre_destroy(f);
}

// ---- Destroying --------------------------------------------------------------------------------

struct SelfDestroy {
  PcFibre* self;
};

void self_destroy_entry(void* arg) {
  pc_fibre_destroy(static_cast<SelfDestroy*>(arg)->self);
  for (;;) pc_fibre_switch(g_home);
}

TEST(Fibre, DestroyRefusesTheRunningFibreAndIgnoresMainAndNull) {
  g_home = pc_fibre_init_main();
  SelfDestroy sd{};
  sd.self = pc_fibre_create(kStack, self_destroy_entry, &sd);
  ASSERT_NE(sd.self, nullptr);
  testing::internal::CaptureStderr();
  pc_fibre_switch(sd.self);
  pc_fibre_destroy(g_home);
  pc_fibre_destroy(nullptr);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "[pc_fibre] refusing to destroy the running fibre\n");
  // The refused fibre still runs.
  pc_fibre_switch(sd.self);
  EXPECT_EQ(pc_fibre_current(), g_home);
  testing::internal::CaptureStderr();
  pc_fibre_destroy(sd.self);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// ---- Floating-point control state ---------------------------------------------------------------

struct FpSeen {
  uint32_t mxcsr_first = 0;
  uint16_t cw_first = 0;
  uint32_t mxcsr_later = 0;
  uint16_t cw_later = 0;
};

void fp_entry(void* arg) {
  auto* seen = static_cast<FpSeen*>(arg);
  seen->mxcsr_first = get_mxcsr();
  seen->cw_first = get_x87_cw();
  // The fibre's own change stays with the fibre.
  set_mxcsr((seen->mxcsr_first & ~0x6000u) | 0x2000u);  // round down
  set_x87_cw(static_cast<uint16_t>(seen->cw_first & ~0x0300u));  // single precision
  pc_fibre_switch(g_home);
  seen->mxcsr_later = get_mxcsr();
  seen->cw_later = get_x87_cw();
  for (;;) pc_fibre_switch(g_home);
}

TEST(Fibre, NewFibreInheritsTheCreatorsControlWordsAndEachFibreKeepsItsOwn) {
  g_home = pc_fibre_init_main();
  const uint32_t saved_mxcsr = get_mxcsr();
  const uint16_t saved_cw = get_x87_cw();

  // Round toward zero, flush-to-zero; x87 at double precision.
  const uint32_t creator_mxcsr = (saved_mxcsr & ~0x6000u) | 0x6000u | 0x8000u;
  const uint16_t creator_cw = static_cast<uint16_t>((saved_cw & ~0x0300u) | 0x0200u);
  set_mxcsr(creator_mxcsr);
  set_x87_cw(creator_cw);
  FpSeen seen;
  PcFibre* f = pc_fibre_create(kStack, fp_entry, &seen);
  // Whoever switches to it computes differently by then.
  set_mxcsr(saved_mxcsr);
  set_x87_cw(saved_cw);
  ASSERT_NE(f, nullptr);

  pc_fibre_switch(f);
  EXPECT_EQ(seen.mxcsr_first & 0xFFC0u, creator_mxcsr & 0xFFC0u);
  EXPECT_EQ(seen.cw_first, creator_cw);
  // Back here the caller's own state is in force again.
  EXPECT_EQ(get_mxcsr() & 0xFFC0u, saved_mxcsr & 0xFFC0u);
  EXPECT_EQ(get_x87_cw(), saved_cw);

  pc_fibre_switch(f);
  EXPECT_EQ(seen.mxcsr_later & 0x6000u, 0x2000u);
  EXPECT_EQ(seen.cw_later & 0x0300u, 0u);
  EXPECT_EQ(get_mxcsr() & 0xFFC0u, saved_mxcsr & 0xFFC0u);
  EXPECT_EQ(get_x87_cw(), saved_cw);
  pc_fibre_destroy(f);
}

// ---- Death tests: a fresh process each ----------------------------------------------------------

void first_target_entry(void*) {
  // The caller was taken as the main fibre; switching to it goes back to the caller.
  g_home = pc_fibre_init_main();
  for (;;) pc_fibre_switch(g_home);
}

TEST(FibreDeathTest, FirstSwitchBeforeAnyInitialisationTakesTheCallerAsMain) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        if (pc_fibre_current() != nullptr) _exit(2);
        PcFibre* f = pc_fibre_create(kStack, first_target_entry, nullptr);
        if (f == nullptr) _exit(3);
        pc_fibre_switch(f);
        if (g_home == nullptr || !g_home->is_main || pc_fibre_current() != g_home) _exit(4);
        pc_fibre_destroy(f);
        _exit(0);
      },
      testing::ExitedWithCode(0), "");
}

void returning_entry(void*) {}

TEST(FibreDeathTest, AnEntryFunctionThatReturnsAborts) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        g_home = pc_fibre_init_main();
        pc_fibre_switch(pc_fibre_create(kStack, returning_entry, nullptr));
      },
      "\\[pc_fibre\\] a fibre function returned; this is a bug");
}

// The overflow test's fibre records its stack bounds here; the fault handler, on a
// stack of its own, tells where the fault hit.
uintptr_t g_usable_bottom = 0;
constexpr int kFaultInGuardPage = 42;
constexpr int kFaultElsewhere = 43;

void on_fault(int, siginfo_t* info, void*) {
  const uintptr_t at = reinterpret_cast<uintptr_t>(info->si_addr);
  _exit(at < g_usable_bottom && at >= g_usable_bottom - 4096 ? kFaultInGuardPage : kFaultElsewhere);
}

// Far deeper than any test stack; the bound only keeps the compiler from seeing an
// endless recursion.
volatile int g_depth_limit = 1 << 30;

__attribute__((noinline)) int recurse(int depth) {
  volatile char pad[512];
  pad[0] = static_cast<char>(depth);
  if (depth >= g_depth_limit) return pad[0];
  return recurse(depth + 1) + pad[0];
}

void overflow_entry(void*) {
  recurse(0);
  for (;;) pc_fibre_switch(g_home);
}

TEST(FibreDeathTest, StackOverflowFaultsInTheGuardPageBelowTheStack) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        static char alt[64 * 1024];
        stack_t ss{};
        ss.ss_sp = alt;
        ss.ss_size = sizeof alt;
        sigaltstack(&ss, nullptr);
        struct sigaction sa {};
        sa.sa_sigaction = on_fault;
        sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigaction(SIGSEGV, &sa, nullptr);
        g_home = pc_fibre_init_main();
        PcFibre* f = pc_fibre_create(kStack, overflow_entry, nullptr);
        if (f == nullptr) _exit(3);
        g_usable_bottom = reinterpret_cast<uintptr_t>(pc_fibre_stack_top(f)) - kStack;
        pc_fibre_switch(f);
        _exit(4);
      },
      testing::ExitedWithCode(kFaultInGuardPage), "");
}

}  // namespace
