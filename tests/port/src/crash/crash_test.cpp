// The crash handlers change process-wide signal dispositions, so every case runs in a
// forked child and looks at what the child wrote to standard error and how it ended.
#include <gtest/gtest.h>

#include "support/child_process.h"
#include <pthread.h>
#include <signal.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "pc_crash.h"
#include "pelorin/os_stubs.h"

namespace {

using vask_test::ChildResult;
using vask_test::has;

// Bodies run in the forked child, so a gtest check in there would not reach the parent. They hand
// back an exit code instead, and the parent checks that code and the captured text. Only standard
// error is kept here; the one test that needs standard output too calls vask_test::run_child
// itself.
ChildResult run_child(const std::function<int()>& body) {
  return vask_test::run_child(body, vask_test::Capture::StandardError);
}

// --- divisions in the forms the compiler emits -----------------------------------------

int32_t g_zero32 = 0;

// One division that makes the processor fault. Results narrower than 64 bits are zero-extended, so
// one pair of 64-bit comparisons serves every operand width.
struct DivCase {
  const char* name;
  std::function<void(uint64_t*, uint64_t*)> run;  // quotient, remainder (as the registers hold them)
  uint64_t want_q;
  uint64_t want_r;
};

// The step through uint32_t prevents sign extension: u32v(-7) is 0xFFFFFFF9, while a direct cast
// to uint64_t would give 0xFFFFFFFFFFFFFFF9.
uint64_t u32v(int32_t v) { return static_cast<uint32_t>(v); }

// These are written in assembly because dividing by zero and lowest / -1 are undefined in C++, so
// a plain "/" could be folded away and never fault. It also fixes the exact instruction form. The
// expected results follow one pattern: by zero, the remainder is the dividend and the quotient is
// 0, or -1 for a negative signed dividend; lowest / -1 gives quotient -1 and the highest value as
// remainder.
std::vector<DivCase> divide_cases() {
  return {
      {"idiv r32 7/0",
       [](uint64_t* q, uint64_t* r) {
         int32_t a = 7, b = 0, rem;
         // cltd spreads the sign of EAX into EDX, the upper half of the dividend. The
         // early-clobber mark on rem keeps the compiler from putting the divisor in EDX, where
         // cltd would overwrite it before idivl reads it.
         asm volatile("cltd\n\tidivl %2" : "+a"(a), "=&d"(rem) : "r"(b) : "cc");
         *q = u32v(a);
         *r = u32v(rem);
       },
       0, 7},
      {"idiv r32 -7/0",
       [](uint64_t* q, uint64_t* r) {
         int32_t a = -7, b = 0, rem;
         // EDX is all ones after cltd here, so the 64-bit dividend really is -7.
         asm volatile("cltd\n\tidivl %2" : "+a"(a), "=&d"(rem) : "r"(b) : "cc");
         *q = u32v(a);
         *r = u32v(rem);
       },
       u32v(-1), u32v(-7)},
      {"idiv r32 INT_MIN/-1",
       [](uint64_t* q, uint64_t* r) {
         int32_t a = INT_MIN, b = -1, rem;
         // The true quotient, 2147483648, does not fit in 32 bits, so the processor raises the
         // same fault as for a zero divisor, though the divisor is -1.
         asm volatile("cltd\n\tidivl %2" : "+a"(a), "=&d"(rem) : "r"(b) : "cc");
         *q = u32v(a);
         *r = u32v(rem);
       },
       u32v(-1), 2147483647u},
      {"div r32 7u/0u",
       [](uint64_t* q, uint64_t* r) {
         uint32_t a = 7, b = 0, rem;
         // An unsigned dividend needs a zero upper half, so EDX is cleared instead of
         // sign-extended.
         asm volatile("xorl %%edx, %%edx\n\tdivl %2" : "+a"(a), "=&d"(rem) : "r"(b) : "cc");
         *q = a;
         *r = rem;
       },
       0, 7},
      {"idiv r16 7/0",
       [](uint64_t* q, uint64_t* r) {
         int16_t a = 7, b = 0, rem;
         // The 16-bit form divides DX:AX, which cwtd fills from AX. The casts below keep just the
         // 16 bits each result occupies.
         asm volatile("cwtd\n\tidivw %2" : "+a"(a), "=&d"(rem) : "r"(b) : "cc");
         *q = static_cast<uint16_t>(a);
         *r = static_cast<uint16_t>(rem);
       },
       0, 7},
      {"idiv r8 with the divisor in CH",
       [](uint64_t* q, uint64_t* r) {
         uint64_t ax = 0xAB07;  // AL 7; AH is not part of the console's dividend
         uint64_t cx = 0x00FF;  // CH 0
         // The byte form takes all of AX as dividend and leaves the quotient in AL and the
         // remainder in AH. AH starts as 0xAB, so a remainder of 7 shows that it was left out. CL
         // is 0xFF, so reading CL in place of CH would find a divisor of -1 and not 0.
         asm volatile("idivb %%ch" : "+a"(ax) : "c"(cx) : "cc");
         *q = ax & 0xFF;
         *r = (ax >> 8) & 0xFF;
       },
       0, 7},
      {"idiv r64 INT64_MIN/-1",
       [](uint64_t* q, uint64_t* r) {
         int64_t a = INT64_MIN, b = -1, rem;
         // cqto is the 64-bit counterpart of cltd: it copies the sign of RAX through RDX.
         asm volatile("cqto\n\tidivq %2" : "+a"(a), "=&d"(rem) : "r"(b) : "cc");
         *q = static_cast<uint64_t>(a);
         *r = static_cast<uint64_t>(rem);
       },
       ~0ull, static_cast<uint64_t>(INT64_MAX)},
      {"idiv r9d (REX.B)",
       [](uint64_t* q, uint64_t* r) {
         int32_t a = 9, rem;
         // The top bit of register number 9 sits in the REX prefix. Without it the low three bits,
         // 1, would name ECX, so the divisor is found only if the prefix is taken into account.
         asm volatile("xorl %%r9d, %%r9d\n\tcltd\n\tidivl %%r9d" : "+a"(a), "=&d"(rem) : : "r9", "cc");
         *q = u32v(a);
         *r = u32v(rem);
       },
       0, 9},
      {"idiv [rip+disp32]",
       [](uint64_t* q, uint64_t* r) {
         int32_t a = 11, rem;
         // The displacement counts from the end of the instruction, so finding g_zero32 from the
         // instruction bytes needs the right instruction length. The "i" constraint passes the
         // address as a constant, and %c prints it without the dollar sign.
         asm volatile("cltd\n\tidivl %c[z](%%rip)" : "+a"(a), "=&d"(rem) : [z] "i"(&g_zero32) : "cc", "memory");
         *q = u32v(a);
         *r = u32v(rem);
       },
       0, 11},
      {"idiv [base+index*4+disp8] with r12 as index",
       [](uint64_t* q, uint64_t* r) {
         // The only zero is the last element. With index 1 the address is base + 1*4 + 8, byte 12,
         // which is table[3]. Dropping the index would read table[2], a 5.
         int32_t table[4] = {5, 5, 5, 0};
         int32_t a = -3, rem;
         // The "memory" clobber makes the compiler store the table before the assembly reads it
         // through the pointer. R12 shares its low three bits with the "no index" code, so only
         // the REX prefix marks it as an index.
         asm volatile(
             "movq $1, %%r12\n\t"
             "cltd\n\t"
             "idivl 8(%[base],%%r12,4)"
             : "+a"(a), "=&d"(rem)
             : [base] "r"(table)
             : "r12", "cc", "memory");
         *q = u32v(a);
         *r = u32v(rem);
       },
       u32v(-1), u32v(-3)},
  };
}

TEST(CrashDivide, ConsoleResultsAndTheProgramGoesOn) {
  const std::vector<DivCase> cases = divide_cases();
  const ChildResult child = run_child([&] {
    // The child inherits the environment, so a value set outside the test could otherwise switch
    // the handling off.
    unsetenv("VASK_DIVZERO");
    pc_crash_install();
    int wrong = 0;
    for (const DivCase& c : cases) {
      // No case expects 0x5555, so a result that was never written counts as wrong.
      uint64_t q = 0x5555, r = 0x5555;
      c.run(&q, &r);
      if (q != c.want_q || r != c.want_r) {
        fprintf(stderr, "WRONG %s: q 0x%llx r 0x%llx\n", c.name, static_cast<unsigned long long>(q),
                static_cast<unsigned long long>(r));
        ++wrong;
      }
    }
    // Matching the hit count to the number of cases shows that each division really faulted and
    // was counted once, not merely that the numbers came out right.
    return wrong == 0 && pc_crash_divide_hits() == static_cast<long>(cases.size()) ? 0 : 1;
  });
  EXPECT_TRUE(child.exited(0)) << child.out;
  EXPECT_TRUE(has(child.out, "[divzero] signed 32-bit division by zero at 0x")) << child.out;
  EXPECT_TRUE(has(child.out, "[divzero] signed 32-bit division overflow (lowest / -1) at 0x")) << child.out;
  EXPECT_TRUE(has(child.out, "[divzero] unsigned 32-bit division by zero")) << child.out;
  EXPECT_TRUE(has(child.out, "[divzero] signed 8-bit division by zero")) << child.out;
  EXPECT_TRUE(has(child.out, "the Tessaron's result: quotient 0xffffffffffffffff, remainder 0x7fffffffffffffff"))
      << child.out;
  // A division that was answered is no crash, so the crash report's opening line must not appear.
  EXPECT_FALSE(has(child.out, "first chance")) << child.out;
}

TEST(CrashDivide, SelfTestLine) {
  const ChildResult child = run_child([] {
    unsetenv("VASK_DIVZERO");
    // Set before the install call, because the self-test has to run inside it: the body does
    // nothing else.
    setenv("VASK_TEST_DIVZERO", "1", 1);
    pc_crash_install();
    return 0;
  });
  EXPECT_TRUE(child.exited(0)) << child.out;
  EXPECT_TRUE(has(child.out,
                  "[divzero] self-test: 7/0 = 0 r 7 (want 0 r 7); -7/0 = -1 r -7 (want -1 r -7); INT_MIN/-1 = -1 r "
                  "2147483647 (want -1 r 2147483647); 7u/0u = 0 r 7 (want 0 r 7); short 7/0 = 0 (want 0)\n"))
      << child.out;
}

TEST(CrashDivide, SwitchedOffItCrashesWithAReport) {
  const ChildResult child = run_child([] {
    setenv("VASK_DIVZERO", "0", 1);
    pc_crash_install();
    int32_t a = 7, b = 0, rem;
    asm volatile("cltd\n\tidivl %2" : "+a"(a), "=&d"(rem) : "r"(b) : "cc");
    // Reached only if the division was survived; the child would then exit with 0 and the
    // killed_by check below would fail.
    return 0;
  });
  EXPECT_TRUE(child.killed_by(SIGFPE)) << child.out;
  // The code field is the signal number as 16 hex digits, so SIGFPE, signal 8, ends in 8.
  EXPECT_TRUE(has(child.out, "[pc_crash] first chance code/rip/rsp 0000000000000008 ")) << child.out;
  EXPECT_TRUE(has(child.out, "\n[pc_crash] signal 8 (SIGFPE)\n  at 0x")) << child.out;
  EXPECT_FALSE(has(child.out, "[divzero]")) << child.out;
}

// --- crash reports ------------------------------------------------------------------------

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Writes to the same stream as the report, so the captured text also shows the order of the two.
void hook_line() { fputs("[test] report hook called\n", stderr); }

TEST(CrashReport, StackReportFileAndHook) {
  // The name is built before the fork, so parent and child use the same path, and the process id
  // keeps test runs side by side apart. Removing the file first means an old one can't satisfy the
  // checks.
  const std::string dump = ::testing::TempDir() + "crash_test_" + std::to_string(getpid()) + ".dmp";
  remove(dump.c_str());
  const ChildResult child = run_child([&] {
    pc_crash_install();
    pc_crash_report_hook = hook_line;
    // Exit code 2 sets a refused path apart from a crash that did not happen, which would end with
    // 0.
    if (pc_crash_set_dump_path(dump.c_str()) == 0) return 2;
    // Both volatiles matter. The outer one hides from the compiler that the pointer is null and
    // the inner one keeps the store; otherwise the undefined write could be dropped or become a
    // trap with a different signal.
    volatile int* volatile target = nullptr;
    *target = 1;
    return 0;
  });
  EXPECT_TRUE(child.killed_by(SIGSEGV)) << child.status << child.out;
  EXPECT_TRUE(has(child.out, "[pc_crash] first chance code/rip/rsp 000000000000000b ")) << child.out;
  EXPECT_TRUE(has(child.out, "\n[pc_crash] signal 11 (SIGSEGV) (writing address 0x0)\n  at 0x")) << child.out;
  EXPECT_TRUE(has(child.out, "\n  called from ")) << child.out;
  EXPECT_TRUE(has(child.out, "[pc_crash] decode with: addr2line -f -e <exe> <addresses>\n")) << child.out;
  // One string across both lines, so it also checks that the hook runs straight after the file is
  // written.
  EXPECT_TRUE(has(child.out, "[pc_crash] crash report written next to this log (.dmp)\n[test] report hook called\n"))
      << child.out;

  // The file holds the report itself, not the first-chance line or the hook's output.
  const std::string text = read_file(dump);
  EXPECT_TRUE(has(text, "[pc_crash] signal 11 (SIGSEGV) (writing address 0x0)")) << text;
  EXPECT_TRUE(has(text, "decode with")) << text;
  EXPECT_FALSE(has(text, "first chance")) << text;
  EXPECT_FALSE(has(text, "hook called")) << text;
  remove(dump.c_str());
}

// The report layer leaves its lines in standard output's buffer until the frame ends: a
// line reported just before a crash still reaches the log, ahead of the crash's report.
TEST(CrashReport, ALineReportedJustBeforeTheCrashComesBeforeTheReport) {
  const ChildResult child = vask_test::run_child(
      [] {
        pc_crash_install();
        // Nothing here flushes standard output, and a process killed by a signal skips the usual
        // flush at exit. The line survives only if it is written out on the way to the crash.
        OSReport("[battle] hp %u %u -> %u\n", 1u, 20u, 12u);
        volatile int* volatile target = nullptr;
        *target = 1;
        return 0;
      },
      vask_test::Capture::BothStreams);
  EXPECT_TRUE(child.killed_by(SIGSEGV)) << child.status << child.out;
  const size_t line = child.out.find("[battle] hp 1 20 -> 12\n");
  ASSERT_NE(line, std::string::npos) << child.out;
  const size_t report = child.out.find("[pc_crash] first chance");
  ASSERT_NE(report, std::string::npos) << child.out;
  EXPECT_LT(line, report) << child.out;
}

TEST(CrashReport, AbortWithAnUnwritableReportFile) {
  const ChildResult child = run_child([] {
    pc_crash_install();
    pc_crash_report_hook = hook_line;
    // The result is not looked at: what counts is that the abort still gets its report and its
    // hook, with a line saying why there is no file.
    pc_crash_set_dump_path("/nonexistent-folder/x.dmp");
    abort();
    // Never reached, but it gives the lambda its int return type. Without it the type would be
    // void, which does not convert to std::function<int()>.
    return 0;
  });
  EXPECT_TRUE(child.killed_by(SIGABRT)) << child.out;
  EXPECT_TRUE(has(child.out, "[pc_crash] signal 6 (SIGABRT)\n  at ")) << child.out;
  EXPECT_TRUE(has(child.out, "[pc_crash] no crash report file: the file can't be created\n")) << child.out;
  EXPECT_TRUE(has(child.out, "[test] report hook called")) << child.out;
}

TEST(CrashReport, NullFunctionPointerStartsAtTheCaller) {
  const ChildResult child = run_child([] {
    pc_crash_install();
    // volatile forces a real load and an indirect call, so the processor truly jumps to address 0.
    void (*volatile fn)(void) = nullptr;
    fn();
    return 0;
  });
  EXPECT_TRUE(child.killed_by(SIGSEGV)) << child.out;
  // The second field, the instruction pointer, is 0. There is no code there to walk from, which is
  // why the stack has to begin with the return address the call left behind.
  EXPECT_TRUE(has(child.out, "first chance code/rip/rsp 000000000000000b 0000000000000000 ")) << child.out;
  EXPECT_TRUE(has(child.out,
                  "[pc_crash] called a NULL function pointer; the stack below starts at the caller\n"
                  "\n[pc_crash] signal 11 (SIGSEGV) (reading address 0x0)\n  at 0x"))
      << child.out;
  EXPECT_TRUE(has(child.out, "\n  called from ")) << child.out;
}

TEST(CrashReport, OnlyTheFirstCrashIsReported) {
  const ChildResult child = run_child([] {
    pc_crash_install();
    pc_crash_report_hook = [] {
      fputs("[test] report hook called\n", stderr);
      raise(SIGSEGV);  // a second crash while reporting: no second report
    };
    abort();
    return 0;
  });
  // Just a clean exit is ruled out, since the child may end by the abort or by the SIGSEGV raised
  // in the hook.
  EXPECT_FALSE(child.exited(0)) << child.out;
  const size_t first = child.out.find("[pc_crash] signal");
  ASSERT_NE(first, std::string::npos) << child.out;
  // Searching from first + 1 skips the heading already found, so a hit would be a second report.
  EXPECT_EQ(child.out.find("[pc_crash] signal", first + 1), std::string::npos) << child.out;
}

TEST(CrashReport, PrintStackTitleAndFrames) {
  const ChildResult child = run_child([] {
    // No install call comes first and the child still exits with 0: printing a stack needs no
    // handlers and does not end the program.
    pc_crash_print_stack("pointer check failed; the call stack:");
    return 0;
  });
  EXPECT_TRUE(child.exited(0)) << child.out;
  EXPECT_TRUE(has(child.out, "\n[pc_crash] pointer check failed; the call stack:\n  at 0x")) << child.out;
  EXPECT_TRUE(has(child.out, "\n  called from ")) << child.out;
  EXPECT_TRUE(has(child.out, "[pc_crash] decode with: addr2line")) << child.out;
}

// --- write watches ------------------------------------------------------------------------

volatile uint32_t g_watched = 0;

// Whatever this machine does with hardware write watches, the log says what happens: either
// the watch is on and reports the writes, or it is said to be unavailable and nothing else.
TEST(CrashWatch, WritesLoggedUpToTwentyOrUnavailable) {
  const ChildResult child = run_child([] {
    pc_crash_install();
    const int armed = pc_crash_watch_add(reinterpret_cast<uintptr_t>(&g_watched), 4);
    // Five writes more than the limit of twenty. g_watched is volatile, so each pass is a store of
    // its own; otherwise the loop could shrink to a single write of 25.
    for (uint32_t i = 1; i <= 25; ++i) g_watched = i;
    // The exit code tells the parent which of the two outcomes to check. Any other ending falls
    // into the else branch and fails there.
    return armed ? 10 : 11;
  });
  const std::string line = "[watch] watching writes to 0x";
  if (child.exited(10)) {
    EXPECT_TRUE(has(child.out, line)) << child.out;
    EXPECT_TRUE(has(child.out, "\n[watch] write 1 to 0x")) << child.out;
    EXPECT_TRUE(has(child.out, "(4 bytes): now 0x1\n  at 0x")) << child.out;
    // 0x14 is 20, the value of the last write that is logged.
    EXPECT_TRUE(has(child.out, "(4 bytes): now 0x14\n")) << child.out;
    EXPECT_TRUE(has(child.out, "[watch] 20 writes seen: watch off\n")) << child.out;
    EXPECT_FALSE(has(child.out, "[watch] write 21 ")) << child.out;
  } else {
    EXPECT_TRUE(child.exited(11)) << child.out;
    EXPECT_TRUE(has(child.out, "[watch] write watches are unavailable here (")) << child.out;
    EXPECT_FALSE(has(child.out, line)) << child.out;
    EXPECT_FALSE(has(child.out, "[watch] write 1 ")) << child.out;
  }
}

// A probe returns null when its write was seen, or else the reason, which ends up in brackets in
// the "unavailable" line.
const char* probe_unseen() { return "a test write under a watch was not seen"; }
const char* probe_seen() { return nullptr; }

// The check's two outcomes. A kernel that accepts the watch but never reports the write:
// the watch is not said to be on, and every later watch is refused the same way. A check
// that saw its write: the watch is armed (unless the kernel then refuses it).
TEST(CrashWatch, TheStartUpCheckDecidesWhetherTheWatchIsOn) {
  const ChildResult unseen = run_child([] {
    pc_crash_install();
    pc_crash_watch_set_probe(probe_unseen);
    const int first = pc_crash_watch_add(reinterpret_cast<uintptr_t>(&g_watched), 4);
    const int second = pc_crash_watch_add(0x4000, 2);
    // A write after both refusals, to show that a refused watch reports nothing.
    g_watched = 3;
    return first == 0 && second == 0 ? 0 : 1;
  });
  EXPECT_TRUE(unseen.exited(0)) << unseen.out;
  EXPECT_FALSE(has(unseen.out, "watching writes")) << unseen.out;
  EXPECT_FALSE(has(unseen.out, "[watch] write 1 ")) << unseen.out;
  const std::string line =
      "[watch] write watches are unavailable here (a test write under a watch was not seen); going on without them\n";
  const size_t first = unseen.out.find(line);
  ASSERT_NE(first, std::string::npos) << unseen.out;
  // The line must appear a second time, once for each refused watch.
  EXPECT_NE(unseen.out.find(line, first + 1), std::string::npos) << unseen.out;

  const ChildResult seen = run_child([] {
    pc_crash_install();
    pc_crash_watch_set_probe(probe_unseen);
    pc_crash_watch_set_probe(probe_seen);  // a new check replaces the earlier answer
    // 0x4000 is only watched and never written to, so it need not be real memory.
    return pc_crash_watch_add(0x4000, 2) ? 10 : 11;
  });
  if (seen.exited(10)) {
    EXPECT_TRUE(has(seen.out, "[watch] watching writes to 0x4000 (2 bytes) on the game thread\n")) << seen.out;
    EXPECT_FALSE(has(seen.out, "unavailable")) << seen.out;
  } else {
    EXPECT_TRUE(seen.exited(11)) << seen.out;
    EXPECT_TRUE(has(seen.out, "[watch] write watches are unavailable here (perf_event_open: ")) << seen.out;
  }
}

TEST(CrashWatch, ListNormalisedAndAFifthRefused) {
  const ChildResult child = run_child([] {
    pc_crash_install();
    // The list's handling is the same on every machine; the check says the watch fires.
    pc_crash_watch_set_probe(probe_seen);
    // 0x1003:2 moves down to the 2-byte boundary 0x1002, and decimal 4096 with size 3 becomes 4
    // bytes at 0x1000. "junk" and 0x3000 take no watch, so three are in use; 0x4000 gets the
    // fourth and 0x5000 is refused.
    setenv("VASK_WATCH", "0x1003:2,4096:3,0x2008:8,junk,0x3000", 1);
    pc_crash_watch_install();
    pc_crash_watch_add(0x4000, 1);
    pc_crash_watch_add(0x5000, 1);
    return 0;
  });
  EXPECT_TRUE(child.exited(0)) << child.out;
  EXPECT_TRUE(has(child.out, "watching writes to 0x1002 (2 bytes) on the game thread\n")) << child.out;
  EXPECT_TRUE(has(child.out, "watching writes to 0x1000 (4 bytes) on the game thread\n")) << child.out;
  EXPECT_TRUE(has(child.out, "watching writes to 0x2008 (8 bytes) on the game thread\n")) << child.out;
  EXPECT_FALSE(has(child.out, "0x3000")) << child.out;
  EXPECT_TRUE(has(child.out, "watching writes to 0x4000 (1 bytes) on the game thread\n")) << child.out;
  EXPECT_TRUE(has(child.out, "[watch] no free watch for 0x5000\n")) << child.out;
}

// --- the hang watchdog --------------------------------------------------------------------

std::atomic<int> g_hang_reports{0};

TEST(CrashWatchdog, HangReportWithTheOtherThreads) {
  const ChildResult child = run_child([] {
    pc_crash_install();
    if (pc_crash_request_samples(1) != 0) return 3;  // no watchdog yet
    pc_crash_report_hook = [] { g_hang_reports.fetch_add(1); };
    // This never changes, which is what the watchdog takes for a hang. It is static so that the
    // pointer handed over stays valid after this function's frame is gone.
    static volatile uint32_t beat = 0;
    std::atomic<bool> stop{false};
    std::thread other([&] {
      // The name is how the report is checked to include this thread. Linux allows 15 characters
      // at most.
      pthread_setname_np(pthread_self(), "crash other");
      while (!stop.load()) {
        const timespec ms{0, 1000000};
        nanosleep(&ms, nullptr);
      }
    });
    pc_crash_watchdog(&beat, 1);
    pc_crash_watchdog(&beat, 1);  // a second start is ignored
    if (pc_crash_request_samples(1) != 1) return 4;
    // Waits for the report itself; the bound only keeps a broken build from hanging.
    for (int i = 0; i < 60000 && g_hang_reports.load() == 0; ++i) {
      // 60000 rounds of 10 ms make the ten minutes named in the message below.
      const timespec ten_ms{0, 10000000};
      nanosleep(&ten_ms, nullptr);
    }
    if (g_hang_reports.load() == 0) fputs("[test] no hang report within ten minutes\n", stderr);
    // The thread has to be stopped and joined before the return, since destroying a std::thread
    // that is still joinable ends the process.
    stop.store(true);
    other.join();
    // Exactly one report: the ignored second start must not add another for the same hang.
    return g_hang_reports.load() == 1 ? 0 : 5;
  });
  EXPECT_TRUE(child.exited(0)) << child.out;
  EXPECT_TRUE(has(child.out, "\n[pc_crash] stack sample (0 left), heartbeat 0:\n  at ")) << child.out;
  EXPECT_TRUE(has(child.out,
                  "\n[pc_crash] hang watch: no frame for 1 s (heartbeat 0; a held window or an open message box does "
                  "this too); main thread:\n  at "))
      << child.out;
  // The count is 1, the helper thread alone; the main thread has its own section above.
  EXPECT_TRUE(has(child.out, "[pc_crash] hang watch: the other 1 thread(s):\n[pc_crash] thread ")) << child.out;
  EXPECT_TRUE(has(child.out, " \"crash other\":\n  at ")) << child.out;
}

}  // namespace
