// Console main memory and the locked cache at their console addresses.
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <errno.h>
#include <malloc.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "pc_host_memory.h"
#include "pc_mem.h"

namespace {

using ::testing::HasSubstr;

constexpr uintptr_t kMain = 0x80000000u;
constexpr uintptr_t kMainEnd = 0xC0000000u;
constexpr size_t kStartCommit = 0x1800000;
constexpr uintptr_t kLockedCache = 0xE0000000u;

// Mappings live as long as the process, and a whole run of this program shares one
// process, so the fixture maps once and every test takes the mapping as it finds it.
class ConsoleMemory : public ::testing::Test {
 protected:
  // A committed size of 0 is taken to mean that nothing is reserved yet. A second pc_mem_reserve
  // fails, so this guard is what lets later tests pass through here; the locked cache needs none
  // because mapping it again also returns 1.
  void SetUp() override {
    if (pc_mem_committed() == 0) {
      ASSERT_EQ(pc_mem_reserve(kStartCommit), 1);
      ASSERT_EQ(pc_mem_committed(), kStartCommit);
    }
    ASSERT_EQ(pc_mem_map_locked_cache(), 1);
  }
};

// In a death-test child: the check result goes back as the exit code, the report it
// printed on standard output as standard error, where the parent can match it.
[[noreturn]] void run_check_in_child() {
  ::testing::internal::CaptureStdout();
  // The verdict becomes the exit code, so a parent that expects code 0 expects the check to have
  // failed.
  const int ok = pc_mem_check("t");
  const std::string out = ::testing::internal::GetCapturedStdout();
  fputs(out.c_str(), stderr);
  fflush(stderr);
  // _exit flushes no stdio buffers and runs no exit handlers, so the report has to be flushed
  // before it.
  _exit(ok);
}

TEST_F(ConsoleMemory, MainMemoryIsReadWriteUpToTheCommittedSizeAndNoAccessAfter) {
  const uint64_t committed = pc_mem_committed();

  PcOsRegion head;
  ASSERT_EQ(pc_os_query(kMain, &head), 1);
  EXPECT_EQ(head.base, kMain);
  EXPECT_EQ(head.size, committed);
  // Committing splits the range into two regions, but both keep the start of the one reservation
  // as their allocation base.
  EXPECT_EQ(head.allocation_base, kMain);
  EXPECT_EQ(head.state, static_cast<unsigned long>(PC_OS_STATE_COMMITTED));
  EXPECT_EQ(head.protect, static_cast<unsigned long>(PC_OS_PROT_READ | PC_OS_PROT_WRITE));

  PcOsRegion tail;
  ASSERT_EQ(pc_os_query(kMain + committed, &tail), 1);
  EXPECT_EQ(tail.base, kMain + committed);
  EXPECT_EQ(tail.base + tail.size, kMainEnd);
  EXPECT_EQ(tail.allocation_base, kMain);
  EXPECT_EQ(tail.state, static_cast<unsigned long>(PC_OS_STATE_RESERVED));
  EXPECT_EQ(tail.protect, 0ul);

  volatile uint8_t* first = reinterpret_cast<volatile uint8_t*>(kMain);
  volatile uint8_t* last = reinterpret_cast<volatile uint8_t*>(kMain + committed - 1);
  // These bytes belong to memory shared with the other tests, so their old values are put back
  // after the probe.
  const uint8_t saved_first = *first, saved_last = *last;
  *first = 0x5A;
  *last = 0xA5;
  EXPECT_EQ(*first, 0x5A);
  EXPECT_EQ(*last, 0xA5);
  *first = saved_first;
  *last = saved_last;
}

TEST_F(ConsoleMemory, TouchingReservedMainMemoryFaults) {
  const uintptr_t past_commit = kMain + pc_mem_committed();
  EXPECT_EXIT(*reinterpret_cast<volatile uint8_t*>(past_commit) = 1, ::testing::KilledBySignal(SIGSEGV), "");
  EXPECT_EXIT((void)*reinterpret_cast<volatile uint8_t*>(kMainEnd - 1), ::testing::KilledBySignal(SIGSEGV), "");
}

TEST_F(ConsoleMemory, SecondReservationFailsAndKeepsTheFirst) {
  const uint64_t committed = pc_mem_committed();
  ::testing::internal::CaptureStderr();
  // The range is already taken, so the call fails with error 17, EEXIST on Linux, and reports what
  // is in the way.
  EXPECT_EQ(pc_mem_reserve(kStartCommit), 0);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_THAT(err, HasSubstr("[pc_mem] RESERVE FAILED at 0x80000000 (1024 MB): got (nil), error 17\n"));
  EXPECT_THAT(err, HasSubstr("[pc_mem]   already there: base 0x80000000, size 0x"));
  EXPECT_EQ(pc_mem_committed(), committed);
  *reinterpret_cast<volatile uint32_t*>(kMain + 0x100) = 0x12345678;
  EXPECT_EQ(*reinterpret_cast<volatile uint32_t*>(kMain + 0x100), 0x12345678u);
}

TEST_F(ConsoleMemory, RefusedCommitSizes) {
  // The two large sizes sit just outside the limit: 0x40000001 is 1073741825, one byte more than 1
  // GiB, and 0x40100000 is 1025 MB. The function pointer lets one table drive both calls.
  struct Case {
    size_t size;
    int (*call)(size_t);
    const char* line;
  } const cases[] = {
      {0, pc_mem_reserve, "[pc_mem] bad commit size 0\n"},
      {0x40000001, pc_mem_reserve, "[pc_mem] bad commit size 1073741825\n"},
      {0x40100000, pc_mem_commit, "[pc_mem] commit of 1025 MB exceeds the 1024 MB reservation\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const uint64_t committed = pc_mem_committed();
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(c.call(c.size), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.line);
    EXPECT_EQ(pc_mem_committed(), committed);
  }
}

TEST_F(ConsoleMemory, CommitNeverShrinks) {
  const uint64_t committed = pc_mem_committed();
  EXPECT_EQ(pc_mem_commit(0x1000), 1);
  EXPECT_EQ(pc_mem_commit(committed), 1);
  EXPECT_EQ(pc_mem_committed(), committed);
}

// Growing changes what every later test would see, so it happens in a child.
TEST_F(ConsoleMemory, CommitGrowsTheReadWritePart) {
  // Exit code 1 means the commit failed or the size is wrong, 2 that the region does not reach the
  // new end; if the last new byte cannot be written, the child dies by a signal instead.
  EXPECT_EXIT(
      {
        const uint64_t grown = pc_mem_committed() + 0x100000;
        if (pc_mem_commit(grown) != 1 || pc_mem_committed() != grown) _exit(1);
        *reinterpret_cast<volatile uint8_t*>(kMain + grown - 1) = 7;
        PcOsRegion r;
        if (!pc_os_query(kMain, &r) || r.size != grown) _exit(2);
        _exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(ConsoleMemory, LockedCacheMapsOnceAndStaysUsable) {
  EXPECT_EQ(pc_mem_map_locked_cache(), 1);
  EXPECT_EQ(pc_mem_map_locked_cache(), 1);
  PcOsRegion r;
  ASSERT_EQ(pc_os_query(kLockedCache, &r), 1);
  EXPECT_EQ(r.base, kLockedCache);
  EXPECT_EQ(r.size, 0x4000u);
  EXPECT_EQ(r.protect, static_cast<unsigned long>(PC_OS_PROT_READ | PC_OS_PROT_WRITE));
  volatile uint8_t* lc = reinterpret_cast<volatile uint8_t*>(kLockedCache);
  lc[0] = 1;
  lc[0x3FFF] = 2;
  EXPECT_EQ(lc[0] + lc[0x3FFF], 3);
}

TEST_F(ConsoleMemory, CheckReportsAHealthyMapping) {
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(pc_mem_check("boot"), 1);
  const std::string out = ::testing::internal::GetCapturedStdout();
  // The shift turns bytes into MB: 0x1800000 >> 20 is 24. The whole output is compared, so an
  // additional complaint line would fail the test too.
  const std::string summary = "[boot] memory: 1024 MB reserved at 0x80000000, " +
                              std::to_string(pc_mem_committed() >> 20) + " MB committed, exe image at 0x10000000: OK\n";
  EXPECT_EQ(out, summary);
}

TEST_F(ConsoleMemory, CheckSpotsACommittedPageWithoutWriteAccess) {
  // The child changes its own copy of the address space, so the parent's page stays writable. The
  // report has to name the address where the odd part begins, 0x80000000 + 0x3000.
  EXPECT_EXIT(
      {
        mprotect(reinterpret_cast<void*>(kMain + 0x3000), 0x1000, PROT_READ);
        run_check_in_child();
      },
      ::testing::ExitedWithCode(0),
      "\\[t\\] memory: committed part at 0x80003000 has state 0x2, protect 0x1\n.*: FAILED");
}

TEST_F(ConsoleMemory, CheckSpotsAHoleOrAForeignMapping) {
  // The unmapped page lies 512 MB into the range. It belongs to no mapping, so its allocation base
  // is null, which glibc prints as (nil).
  EXPECT_EXIT(
      {
        munmap(reinterpret_cast<void*>(0xA0000000u), 0x1000);
        run_check_in_child();
      },
      ::testing::ExitedWithCode(0), "FOREIGN region at 0xa0000000 \\(size 0x1000, allocation base \\(nil\\)\\)");
  // MAP_FIXED puts a file mapping over the reserved page. This region does have an allocation
  // base, its own address, and still has to be reported as foreign.
  EXPECT_EXIT(
      {
        FILE* file = tmpfile();
        mmap(reinterpret_cast<void*>(0xA0000000u), 0x1000, PROT_READ, MAP_PRIVATE | MAP_FIXED, fileno(file), 0);
        run_check_in_child();
      },
      ::testing::ExitedWithCode(0), "FOREIGN region at 0xa0000000 \\(size 0x1000, allocation base 0xa0000000\\)");
}

// Before any reservation: only a fresh copy of the program knows that state.
TEST(ConsoleMemoryFresh, CheckBeforeTheReservation) {
  // The threadsafe style starts the program anew for the child and runs just this test in it, so
  // no fixture has reserved memory there.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(run_check_in_child(), ::testing::ExitedWithCode(0), "^\\[t\\] memory: NOT RESERVED\n$");
}

TEST(HostMemory, ImageBaseIsTheProgramsLinkAddress) {
  EXPECT_EQ(pc_os_image_base(), reinterpret_cast<void*>(0x10000000));
}

TEST(HostMemory, FixedReservationIsExactOrNothing) {
  // The spot has to be free: it lies above the low-memory area, which ends at 0x60000000, and
  // below main memory at 0x80000000.
  constexpr uintptr_t kSpot = 0x70000000u;
  constexpr size_t kSize = 0x10000;
  ASSERT_EQ(pc_os_reserve_fixed(kSpot, kSize), 1);
  EXPECT_EQ(pc_os_reserve_fixed(kSpot + 0x1000, 0x1000), 0);  // overlaps: refused, nothing replaced
  EXPECT_EQ(pc_os_last_error(), static_cast<unsigned long>(EEXIST));
  PcOsRegion r;
  ASSERT_EQ(pc_os_query(kSpot + 0x2000, &r), 1);
  EXPECT_EQ(r.base, kSpot);
  EXPECT_EQ(r.size, kSize);
  EXPECT_EQ(r.allocation_base, kSpot);
  EXPECT_EQ(r.state, static_cast<unsigned long>(PC_OS_STATE_RESERVED));

  // Commits stay inside reservations of ours.
  EXPECT_EQ(pc_os_commit(kSpot, 0x1000), 1);
  // Starts on the last page, 0x7000F000, and runs one page past the end, so it is refused.
  EXPECT_EQ(pc_os_commit(kSpot + kSize - 0x1000, 0x2000), 0);
  *reinterpret_cast<volatile uint32_t*>(kSpot) = 1;

  EXPECT_EQ(pc_os_release(reinterpret_cast<void*>(kSpot), kSize), 1);
  ASSERT_EQ(pc_os_query(kSpot, &r), 1);
  EXPECT_EQ(r.state, static_cast<unsigned long>(PC_OS_STATE_FREE));
  EXPECT_EQ(r.allocation_base, 0u);
}

// Small blocks the thread cache cannot hold: how many of them the heap then keeps aside
// unmerged, once all are freed.
size_t small_blocks_kept_after_freeing() {
  void* blocks[200];
  // All 200 blocks are allocated before the first is freed; freeing each one at once would just
  // hand out the same block again.
  for (void*& b : blocks) b = malloc(48);
  for (void* b : blocks) free(b);
  // smblks counts the free fastbin blocks, which glibc leaves unmerged.
  return mallinfo2().smblks;
}

// In a child of its own: the setting is the whole process's.
TEST(HostMemoryDeathTest, HeapSetupMergesSmallBlocksAsTheyAreFreed) {
  // Code 2 means the default heap kept nothing, so the test could prove nothing; code 3 means
  // blocks were still kept after the setup. The setup runs twice to show that a repeat does no
  // harm.
  EXPECT_EXIT(
      {
        // Without it the heap keeps them, so the count below tells the setting apart.
        if (small_blocks_kept_after_freeing() == 0) _exit(2);
        pc_os_heap_setup();
        pc_os_heap_setup();
        _exit(small_blocks_kept_after_freeing() == 0 ? 0 : 3);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
