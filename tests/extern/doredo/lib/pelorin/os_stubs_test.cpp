// The SDK routines that keep a value, give a fixed answer, log or end the program. What
// ends the process, or needs the state as the program starts, runs in a forked child.
#include <gtest/gtest.h>

#include "support/child_process.h"
#include <math.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "pelorin/os_stubs.h"

namespace os_stubs_test {
namespace {

using vask_test::ChildResult;
using vask_test::has;

// Exercises SDK routines partly in the test process and partly in forked children. A child's body
// returns 0 or a number telling what went wrong, and the parent judges the exit status together
// with the text captured from both output streams. The fork keeps registers, reset functions and
// call counts changed in a child out of the other tests. Several tests that stay in the process
// put changed values back themselves. The reset tests add an exit function of their own, which
// prints what the registered functions recorded before the child ends.
ChildResult run_child(const std::function<int()>& body) {
  return vask_test::run_child(body, vask_test::Capture::BothStreams);
}

// The search resumes one character after each hit, so overlapping matches count as well: "aa" is
// found twice in "aaa".
size_t count_of(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// --- special registers --------------------------------------------------------------------

TEST(OsStubsCpu, StartValuesAndReadBack) {
  // The fork copies the registers as the parent holds them, so the start values below hold only
  // while no test changes a register in the parent process itself.
  const ChildResult child = run_child([] {
    int bad = 0;
    // A failed gtest expectation in the child would not reach the parent's result, so mismatches
    // are printed and counted, and the count becomes the exit status.
    auto check = [&](const char* what, u32 got, u32 want) {
      if (got != want) {
        fprintf(stderr, "WRONG %s: 0x%08X want 0x%08X\n", what, got, want);
        ++bad;
      }
    };
    check("msr at start", PPCMfmsr(), 0x00009032);
    check("hid2 at start", PPCMfhid2(), 0xA0000000);
    check("hid0 at start", PPCMfhid0(), 0);
    check("hid1", PPCMfhid1(), 0);
    // These three calls return the value from before the change. The bit 0x8000 is already set in
    // 0x9032, so the register stays as it was.
    check("OrMsr old", PPCOrMsr(0x8000), 0x00009032);
    check("msr after OrMsr", PPCMfmsr(), 0x00009032);
    // 0x9032 & 0x1030 leaves 0x1030; the AndCMsr call below then clears the bits of its argument,
    // 0x1030 & ~0x10 = 0x1020.
    check("AndMsr old", PPCAndMsr(0x00001030), 0x00009032);
    check("msr after AndMsr", PPCMfmsr(), 0x00001030);
    check("AndCMsr old", PPCAndCMsr(0x00000010), 0x00001030);
    check("msr after AndCMsr", PPCMfmsr(), 0x00001020);
    check("pvr", PPCMfpvr(), 0x00083214);
    // The bit works in reverse: turning speculation off sets 0x200, turning it on clears it.
    PPCDisableSpeculation();
    check("hid0 speculation off", PPCMfhid0(), 0x200);
    PPCEnableSpeculation();
    check("hid0 speculation on", PPCMfhid0(), 0);
    // The mode calls may touch only the bit 0x4; the 0xF0 written first shows that the other bits
    // survive.
    PPCMtfpscr(0xF0);
    PPCSetFpIEEEMode();
    check("fpscr IEEE", PPCMffpscr(), 0xF0);
    PPCSetFpNonIEEEMode();
    check("fpscr non-IEEE", PPCMffpscr(), 0xF4);
    PPCMtdec(1234);
    check("dec does not count", PPCMfdec(), 1234);
    PPCMtpmc1(1);
    PPCMtpmc2(2);
    PPCMtpmc3(3);
    PPCMtpmc4(4);
    check("pmc1", PPCMfpmc1(), 1);
    check("pmc2", PPCMfpmc2(), 2);
    check("pmc3", PPCMfpmc3(), 3);
    check("pmc4", PPCMfpmc4(), 4);
    PPCMtdmaU(0x11);
    PPCMtdmaL(0x22);
    check("dmaU", PPCMfdmaU(), 0x11);
    check("dmaL", PPCMfdmaL(), 0x22);
    return bad;
  });
  EXPECT_TRUE(child.exited(0)) << child.out;
}

TEST(OsStubsCpu, ExactReciprocalSquareRoot) {
  EXPECT_EQ(__frsqrte(4.0), 0.5);
  // Compared for equality, not closeness: the result has to be the full double-precision quotient
  // rather than a rough estimate.
  EXPECT_EQ(__frsqrte(2.0), 1.0 / sqrt(2.0));
  EXPECT_TRUE(isnan(__frsqrte(-1.0)));
}

TEST(OsStubsCpu, HaltAndLoadContextAbortWithAMessage) {
  const ChildResult halt = run_child([] {
    PPCHalt();
    // Reached only if the call comes back; the child then exits normally and aborted() fails.
    return 0;
  });
  EXPECT_TRUE(halt.aborted());
  EXPECT_TRUE(has(halt.out, "[pc_cpu] PPCHalt: the game stopped the CPU (fatal error)\n")) << halt.out;

  const ChildResult load = run_child([] {
    static OSContext context;
    OSLoadContext(&context);
    return 0;
  });
  EXPECT_TRUE(load.aborted());
  EXPECT_TRUE(has(load.out, "): PowerPC register contexts cannot be loaded on the PC\n")) << load.out;
}

// --- fixed answers and stored values -----------------------------------------------------

TEST(OsStubsMisc, ConvertDoubleToUnsigned) {
  // Truncates towards zero and clamps at both ends, with NaN giving 0. 4294967295.5 still
  // truncates to the largest u32, while 4294967296.0 is the first value that has to be clamped. A
  // plain C++ cast is undefined for values whose whole part does not fit.
  const struct {
    double in;
    u32 want;
  } cases[] = {
      {-1.0, 0},
      {NAN, 0},
      {0.0, 0},
      {3.9, 3},
      {4294967295.5, 4294967295u},
      {4294967296.0, 0xFFFFFFFFu},
      {1e20, 0xFFFFFFFFu},
      {INFINITY, 0xFFFFFFFFu},
  };
  for (const auto& c : cases) EXPECT_EQ(__cvt_fp2unsigned(c.in), c.want) << c.in;
}

// There are two slots, 0 and 1. A slot with nothing stored answers 0x80000000, and storing null
// brings that answer back, which also leaves slot 1 as other tests expect it.
TEST(OsStubsMisc, CardDiskIdPerSlot) {
  EXPECT_EQ(reinterpret_cast<uintptr_t>(CARDGetDiskID(0)), 0x80000000u);
  EXPECT_EQ(CARDGetDiskID(-1), nullptr);
  EXPECT_EQ(CARDGetDiskID(2), nullptr);
  // Just an address to recognise; the test does not read through it.
  DVDDiskID* mine = reinterpret_cast<DVDDiskID*>(static_cast<uintptr_t>(0x80001234u));
  EXPECT_EQ(CARDSetDiskID(2, mine), -128);
  EXPECT_EQ(CARDSetDiskID(-1, mine), -128);
  EXPECT_EQ(CARDSetDiskID(1, mine), 0);
  EXPECT_EQ(CARDGetDiskID(1), mine);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(CARDGetDiskID(0)), 0x80000000u);
  EXPECT_EQ(CARDSetDiskID(1, nullptr), 0);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(CARDGetDiskID(1)), 0x80000000u);
}

// Left empty because the tests compare only the addresses of these functions.
void error_handler_a(OSError, OSContext*, ...) {}
void error_handler_b(OSError, OSContext*, ...) {}
void exception_handler(__OSException, OSContext*) {}

// A null answer means either a refused number or a slot that was empty, so the accepted numbers
// are checked by reading back or setting again. 16 is the last error number and 15 the last
// exception number. The final null calls empty the slots again.
TEST(OsStubsMisc, HandlerTablesRefuseNumbersOutOfRange) {
  EXPECT_EQ(OSSetErrorHandler(16, error_handler_a), nullptr);
  EXPECT_EQ(pc_os_error_handler(16), error_handler_a);
  EXPECT_EQ(OSSetErrorHandler(16, error_handler_b), error_handler_a);
  EXPECT_EQ(OSSetErrorHandler(17, error_handler_a), nullptr);
  EXPECT_EQ(pc_os_error_handler(17), nullptr);
  EXPECT_EQ(OSSetErrorHandler(16, nullptr), error_handler_b);

  EXPECT_EQ(__OSSetExceptionHandler(16, exception_handler), nullptr);
  EXPECT_EQ(__OSSetExceptionHandler(15, exception_handler), nullptr);
  EXPECT_EQ(__OSSetExceptionHandler(15, nullptr), exception_handler);
}

TEST(OsStubsMisc, StoredModesAndFixedAnswers) {
  // Read first and written back below, since this test runs in the shared process.
  const u32 progressive = OSGetProgressiveMode(), sound = OSGetSoundMode();
  OSSetProgressiveMode(7);
  // The number itself is not kept: 7 reads back as 1 here, and 3 does so for the sound mode.
  EXPECT_EQ(OSGetProgressiveMode(), 1u);
  OSSetSoundMode(0);
  EXPECT_EQ(OSGetSoundMode(), 0u);
  OSSetSoundMode(3);
  EXPECT_EQ(OSGetSoundMode(), 1u);
  OSSetProgressiveMode(progressive);
  OSSetSoundMode(sound);

  EXPECT_EQ(OSGetResetCode(), 0u);
  EXPECT_EQ(OSGetResetButtonState(), FALSE);
  EXPECT_EQ(DBIsDebuggerPresent(), FALSE);
  EXPECT_EQ(ARQGetChunkSize(), 4096u);
  EXPECT_EQ(ARGetDMAStatus(), 0u);

  OSContext* before = OSGetCurrentContext();
  OSContext context;
  OSSetCurrentContext(&context);
  EXPECT_EQ(OSGetCurrentContext(), &context);
  // context lives on this stack frame, so the earlier pointer must be back before the test
  // returns.
  OSSetCurrentContext(before);
}

// OSReport's own formatting against the C library's, over the conversions the game's
// lines use; what it does not take is left to the C library (-1).
std::string ours(const char* fmt, ...) {
  char out[1024];
  va_list ap;
  va_start(ap, fmt);
  const int n = OSReportFormatPC(out, sizeof out, fmt, ap);
  va_end(ap);
  // The text is cut by the returned length, so a wrong count shows as a difference even when the
  // characters are right.
  return n < 0 ? std::string("<left>") : std::string(out, size_t(n));
}
// The attribute has the compiler check arguments against the format. As SAME_AS_PRINTF passes the
// same list to both functions, the arguments given to ours are covered too.
__attribute__((format(printf, 1, 2))) std::string theirs(const char* fmt, ...) {
  char out[1024];
  va_list ap;
  va_start(ap, fmt);
  const int n = vsnprintf(out, sizeof out, fmt, ap);
  va_end(ap);
  // vsnprintf returns the length the whole line would need, so this function is only for lines of
  // up to 1023 characters; a longer one would read past out.
  return std::string(out, size_t(n));
}

// The arguments are evaluated twice and must have no side effects. The row's source text is
// printed when it fails.
#define SAME_AS_PRINTF(...) EXPECT_EQ(ours(__VA_ARGS__), theirs(__VA_ARGS__)) << #__VA_ARGS__

TEST(OsStubsMisc, TheReportFormatsItsLinesAsPrintfDoes) {
  SAME_AS_PRINTF("[battle] speed: %u %u vs %u %u (pri %d %d, usePri %u, badge %u, weather %d, rnd %u)\n", 12u, 30u,
                 4294967295u, 0u, -1, 127, 1u, 0u, -2147483647 - 1, 0xDEADBEEFu);
  // The smallest int is written as a subtraction because 2147483648 does not fit an int literal.
  SAME_AS_PRINTF("%d %i %d %d", 0, -0, 2147483647, -2147483647 - 1);
  // The sign takes one place of the width: %0+6d with 9 gives +00009.
  SAME_AS_PRINTF("%5d|%-5d|%05d|%+d|% d|%+5d|%-+6d|%0+6d|% 06d", 42, 42, -42, 42, 42, -3, 7, 9, 11);
  // A precision of 0 prints nothing for the value 0, and any precision switches off the 0 flag:
  // %08.3d with 5 gives five spaces and 005.
  SAME_AS_PRINTF("%.0d|%.0u|%.0x|%.3d|%.3d|%8.3d|%-8.3d|%08.3d|%.d", 0, 0u, 0u, 7, -7, 5, -5, 5, 0);
  SAME_AS_PRINTF("%x %X %08X %04x %-6x| %+x % X", 0xABCDEFu, 0xABCDEFu, 0x1Fu, 0u, 0x3u, 5u, 6u);
  // The length modifiers cut the value first: 300 prints as 44, 200 as -56, 70000 as 4464, 40000
  // as -25536 and 511 as ff.
  SAME_AS_PRINTF("%hhu %hhd %hu %hd %hhx", 300, 200, 70000, 40000, 511);
  SAME_AS_PRINTF("%lu %ld %llu %lld %llx %zu %zd %lX", 18446744073709551615ul, -9223372036854775807l - 1,
                 18446744073709551615ull, -5ll, 0x123456789ABCDEFull, size_t(77), ptrdiff_t(-77), 0xFFul);
  // The precision cuts the string before the width pads it: %6.2s gives four spaces and sp.
  SAME_AS_PRINTF("%s|%8s|%-8s|%.2s|%6.2s|%-6.3s|%.0s|%s", "tackle", "leaf", "leaf", "sparkit", "sparkit", "sparkit",
                 "gone", "");
  SAME_AS_PRINTF("%c%c|%3c|%-3c|", 'A', ' ', 'b', 'c');
  SAME_AS_PRINTF("100%% %d%%%s", 5, "!");
  SAME_AS_PRINTF("no conversion at all\n");
  SAME_AS_PRINTF("%%");
  // Literal runs of every length around the eight bytes the format is read by, a conversion
  // on each side of a word's edge.
  SAME_AS_PRINTF("abcdefg%uabcdefgh%uabcdefghi%u%u%%abcdefghijklmno%dabcdefghijklmnop%dq", 1u, 22u, 333u, 4444u, -55,
                 66);
  // Values on both sides of a change in the number of digits, such as 9 and 10 or 99999 and
  // 100000, up to the largest u32.
  SAME_AS_PRINTF("%u%u%u%u%u%u%u%u%u%u|%d%d|%u", 0u, 9u, 10u, 99u, 100u, 999u, 1000u, 99999u, 100000u, 4294967295u, -9,
                 -2147483647 - 1, 1000000000u);
  // Left to the C library.
  for (const std::string& left :
       {ours("%f", 1.5), ours("%p", static_cast<void*>(nullptr)), ours("%#x", 1u), ours("%*d", 3, 1),
        ours("%.*s", 2, "ab"), ours("%o", 8u), ours("%s", static_cast<const char*>(nullptr)), ours("%05s", "x"),
        ours("%jd", intmax_t(1)), ours("%e", 1.0), ours("%")}) {
    EXPECT_EQ(left, "<left>");
  }
  // A line longer than the buffer is left whole; one that fills it to its last byte is not.
  const std::string wide(1100, 'w');
  EXPECT_EQ(ours("%s", wide.c_str()), "<left>");
  // 1023 characters and the terminator fill the 1024 bytes in ours exactly. The same text serves
  // as the format itself, which works because it holds no percent sign.
  const std::string full(1023, 'f');
  EXPECT_EQ(ours(full.c_str()), full);
  EXPECT_EQ(ours((full + "f").c_str()), "<left>");
  const std::string head(1016, 'h');
  // 1016 + 7 digits = 1023 still fits; an eighth digit would take the terminator's place. In the
  // %d rows the minus sign counts as one of the seven.
  EXPECT_EQ(ours((head + "%u").c_str(), 1234567u), head + "1234567");
  EXPECT_EQ(ours((head + "%u").c_str(), 12345678u), "<left>");
  EXPECT_EQ(ours((head + "%d").c_str(), -123456), head + "-123456");
  EXPECT_EQ(ours((head + "%d").c_str(), -1234567), "<left>");
}

// Long lines, the ones the report leaves to the C library and the ones it formats itself,
// reach the output alike and in their order.
TEST(OsStubsMisc, ReportedLinesReachTheOutputInTheirOrder) {
  const ChildResult child = run_child([] {
    const std::string wide(1500, 'w');
    OSReport("one %d\n", 1);
    OSReport("two %.1f\n", 2.5);
    OSReport("%s\n", wide.c_str());
    OSReport("three %s%c\n", "3", '!');
    return 0;
  });
  EXPECT_TRUE(child.exited(0)) << child.out;
  EXPECT_TRUE(has(child.out, "one 1\ntwo 2.5\n" + std::string(1500, 'w') + "\nthree 3!\n")) << child.out;
}

// A reported line is in the pipe before the call returns, so it comes ahead of whatever the
// program writes after it, even when the program then ends without its exit handlers.
TEST(OsStubsMisc, AReportedLineIsInThePipeBeforeAnyLaterOutput) {
  const ChildResult child = run_child([] {
    // As when standard output is the run's pipe or a file: filled blocks, not lines.
    setvbuf(stdout, nullptr, _IOFBF, BUFSIZ);
    OSReport("[battle] speed: %u %u\n", 12u, 30u);
    OSReport("%s\n", std::string(1500, 'w').c_str());
    static const char later[] = "later, past the stream\n";
    // write goes straight to the descriptor, and _exit does not flush stdio. A report still held
    // in the stdout buffer would therefore be missing from the output.
    if (write(STDOUT_FILENO, later, sizeof later - 1) != ssize_t(sizeof later - 1)) return 3;
    _exit(0);
    return 0;
  });
  EXPECT_TRUE(child.exited(0)) << child.out;
  // The whole output is compared, so nothing else may come before, between or after the three
  // lines.
  EXPECT_EQ(child.out, "[battle] speed: 12 30\n" + std::string(1500, 'w') + "\nlater, past the stream\n");
}

TEST(OsStubsMisc, ReportAndSdkOnlyLines) {
  const ChildResult child = run_child([] {
    OSReport("heap %d at %s\n", 3, "arena");
    __OSDoHotReset(0);
    __GXShutdown_800C6260(TRUE);
    SIInterruptHandler_800CFA60(0, nullptr);
    return 0;
  });
  EXPECT_TRUE(child.exited(0));
  EXPECT_TRUE(has(child.out, "heap 3 at arena\n")) << child.out;
  // All three calls return to the body, and the logged names leave out the suffix that two of the
  // functions carry.
  for (const char* name : {"__OSDoHotReset", "__GXShutdown", "SIInterruptHandler"}) {
    EXPECT_TRUE(has(child.out, std::string("[velmaris] ") + name + " called: a Tessaron-only SDK routine\n"))
        << child.out;
  }
}

// --- reset ---------------------------------------------------------------------------------

std::string g_calls;
int g_never_false = 0, g_never_true = 0;

// Counts ordinary and final passes apart. It answers FALSE on the final pass too, which must not
// hold up the reset.
BOOL never_ready(BOOL final) {
  ++(final ? g_never_true : g_never_false);
  return FALSE;
}
// Adds its letter on the final pass only, so g_calls gives the order of that pass however many
// came before it.
BOOL ready_a(BOOL final) {
  if (final) g_calls += "A";
  return TRUE;
}
BOOL ready_b(BOOL final) {
  if (final) g_calls += "B";
  return TRUE;
}
BOOL ready_c(BOOL final) {
  if (final) g_calls += "C";
  return TRUE;
}

// _exit skips the stdio flush, hence the explicit fflush. The added 40 tells an end through this
// function from a body that returned 0 or 3.
void exit_for_test(int code) {
  printf("exit code %d; calls %s; never-ready %d false, %d true\n", code, g_calls.c_str(), g_never_false, g_never_true);
  fflush(nullptr);
  _exit(40 + code);
}

TEST(OsStubsReset, NeverReadyFunctionGetsSixHundredPassesThenFinal) {
  const ChildResult child = run_child([] {
    static OSResetFunctionInfo info{never_ready, 3, nullptr, nullptr};
    OSRegisterResetFunction(&info);
    // Has to be set before OSResetSystem, which does not come back once it reaches the exit
    // function.
    pc_os_set_reset_exit(exit_for_test);
    OSResetSystem(0, 0, TRUE);
    return 0;
  });
  EXPECT_TRUE(child.exited(40)) << child.out;
  EXPECT_TRUE(has(child.out,
                  "[velmaris] the game asked for a restart (code 0x00000000, back to the system menu): ending the "
                  "program\n"))
      << child.out;
  EXPECT_TRUE(has(child.out, "[exit] clean: the game asked to reset or shut down\n")) << child.out;
  EXPECT_TRUE(has(child.out, "never-ready 600 false, 1 true")) << child.out;
}

TEST(OsStubsReset, PriorityOrderAndUnregister) {
  const ChildResult child = run_child([] {
    // Registration links these objects to one another through next and prev, so they must live as
    // long as they are registered; static storage sees to that.
    static OSResetFunctionInfo a{ready_a, 5, nullptr, nullptr};
    static OSResetFunctionInfo b{ready_b, 5, nullptr, nullptr};
    static OSResetFunctionInfo c{ready_c, 1, nullptr, nullptr};
    static OSResetFunctionInfo gone{never_ready, 3, nullptr, nullptr};
    OSRegisterResetFunction(&a);
    OSRegisterResetFunction(&gone);
    OSRegisterResetFunction(&b);
    OSRegisterResetFunction(&c);
    OSUnregisterResetFunction(&gone);
    if (gone.next != nullptr || gone.prev != nullptr) return 3;
    pc_os_set_reset_exit(exit_for_test);
    // The second argument appears only in the message: the exit function still receives 0, so the
    // child ends with 40.
    OSResetSystem(2, 0x1234, FALSE);
    return 0;
  });
  EXPECT_TRUE(child.exited(40)) << child.out;
  // The lower number goes first, so C with 1 leads; A and B share 5 and keep the order they were
  // registered in. The removed function is not called at all.
  EXPECT_TRUE(has(child.out, "exit code 0; calls CAB; never-ready 0 false, 0 true")) << child.out;
  EXPECT_TRUE(has(child.out, "asked for a shutdown (code 0x00001234): ending the program\n")) << child.out;
}

TEST(OsStubsReset, HotResetWithTheStandardExit) {
  const ChildResult child = run_child([] {
    // Null selects the standard exit, which ends the child with status 0 whatever the reset code.
    pc_os_set_reset_exit(nullptr);
    OSResetSystem(1, 0xABCDEF01, FALSE);
    return 0;
  });
  EXPECT_TRUE(child.exited(0)) << child.out;
  EXPECT_TRUE(has(child.out, "asked for a hot reset (code 0xABCDEF01): ending the program\n")) << child.out;
}

// --- handheld link -------------------------------------------------------------------------

TEST(OsStubsTbx, NoHandheldAnswers) {
  const ChildResult child = run_child([] {
    // Starts at 0xFF so that a written 0 can be told from a variable left alone. The nines in dest
    // below serve the opposite check: a read must not touch them.
    u8 status = 0xFF;
    if (TBXGetStatus(1, &status) != 1 || status != 0) return 1;
    u8 dest[4] = {9, 9, 9, 9};
    if (TBXRead(0, dest, nullptr) != 1 || dest[0] != 9 || dest[3] != 9) return 2;
    u8 percent = 0xFF;
    if (TBXGetProcessStatus(0, &percent) != 1 || percent != 0) return 3;
    status = 0xFF;
    if (TBXJoyBootAsync(2, 0, 0, dest, 4, &status, nullptr) != 1 || status != 0) return 4;
    TBXInit();
    return 0;
  });
  EXPECT_TRUE(child.exited(0)) << child.out;
  EXPECT_TRUE(has(child.out, "[tbx] TBXGetStatus port 1 from 0x")) << child.out;
  EXPECT_TRUE(has(child.out, "[tbx] TBXInit port -1 from 0x")) << child.out;
  // Five calls from five places in the body, each logged as the first from its site.
  EXPECT_EQ(count_of(child.out, " (first)\n"), 5u) << child.out;
}

TEST(OsStubsTbx, OneLinePerSixHundredCallsFromOneSite) {
  const ChildResult child = run_child([] {
    u8 status;
    // One call site, used once more than 600 times: the first call logs a line, the count of 600
    // logs another, and the rest stay silent.
    for (int i = 0; i < 601; ++i) TBXGetStatus(0, &status);
    return 0;
  });
  EXPECT_TRUE(child.exited(0));
  EXPECT_EQ(count_of(child.out, "(first)"), 1u) << child.out;
  EXPECT_EQ(count_of(child.out, ": 600 calls so far\n"), 1u) << child.out;
  EXPECT_EQ(count_of(child.out, "[tbx]"), 2u) << child.out;
}

TEST(OsStubsTbx, SitesBeyondSixtyFourAreFirstEachTime) {
  const ChildResult child = run_child([] {
    u8 status;
    // The port is part of what makes a site, so this single call counts as 64 of them. With the
    // two calls for port 100 that makes 66 first lines.
    for (int port = 0; port < 64; ++port) TBXGetStatus(port, &status);
    TBXGetStatus(100, &status);
    TBXGetStatus(100, &status);
    return 0;
  });
  EXPECT_TRUE(child.exited(0));
  EXPECT_EQ(count_of(child.out, "(first)"), 66u) << child.out;
  EXPECT_EQ(count_of(child.out, "port 100 from"), 2u) << child.out;
}

}  // namespace
}  // namespace os_stubs_test
