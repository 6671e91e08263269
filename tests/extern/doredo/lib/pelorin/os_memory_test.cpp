// The console SDK's memory calls: OSInit, the arena, conversions and the cache calls.
#include <signal.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <memory>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "doredo/config.h"
#include "pc_mem.h"
#include "pelorin/os.h"

namespace {

using ::testing::HasSubstr;
using ::testing::MatchesRegex;

// Checks the memory calls against a 64 KiB heap buffer used as main memory. The fixture swaps out
// the process-wide configuration and OS globals before a test and puts them back after it, so a
// test may leave them changed. A test either describes the buffer with use_buffer and calls
// OSInit, or sets the arena ends directly, and then compares the pointers it gets with addresses
// inside the buffer. Calls that must abort run in death tests, whose child process takes the
// abort. One test works at the console's own addresses instead, where the conversions can be
// checked.
u32 word_at(const void* base, size_t offset) {
  u32 v;
  memcpy(&v, static_cast<const u8*>(base) + offset, sizeof v);
  return v;
}

// Every test starts with OSInit not yet run and no main memory; the process's own
// configuration and OS globals come back afterwards.
class OsMemory : public ::testing::Test {
 protected:
  // Has to stay a multiple of 0x1000, the alignment SetUp passes to aligned_alloc. The bounds
  // 0x10000 and 0x10020 in the expected abort messages follow from it as well.
  static constexpr u32 kSize = 0x10000;

  void SetUp() override {
    saved_config_ = doredo::g_config;
    // The braces fill saved_ by position. Its first five fields share the type void*, so two
    // values in the wrong order would still compile and TearDown would restore them crosswise.
    saved_ = {MEM1Start, MEM1End, OSBaseAddress, ArenaLow, ArenaHigh, ArenaLog, AlreadyInitialized};
    doredo::g_config = DoredoConfig{};
    doredo::g_config.logLevel = LOG_DEBUG;
    MEM1Start = MEM1End = OSBaseAddress = ArenaLow = ArenaHigh = nullptr;
    ArenaLog = 0;
    AlreadyInitialized = FALSE;
    memory_.reset(static_cast<u8*>(aligned_alloc(0x1000, kSize)));
    // A fill that is not zero, so a word OSInit leaves unwritten reads 0xCDCDCDCD and fails the
    // comparison.
    memset(memory_.get(), 0xCD, kSize);
  }

  void TearDown() override {
    // The globals go back here, before memory_ is freed with the fixture object, so they do not
    // keep pointing into the released buffer.
    doredo::g_config = saved_config_;
    MEM1Start = saved_.mem1_start;
    MEM1End = saved_.mem1_end;
    OSBaseAddress = saved_.base;
    ArenaLow = saved_.lo;
    ArenaHigh = saved_.hi;
    ArenaLog = saved_.log;
    AlreadyInitialized = saved_.initialized;
  }

  // Only fills in the configuration; it takes effect at the next OSInit that really runs. A zero
  // offset picks the default for that end, so an arena starting at offset 0 cannot be asked for
  // this way.
  void use_buffer(u32 lo_offset, u32 hi_offset) {
    doredo::g_config.mem1Size = kSize;
    doredo::g_config.mem1Base = memory_.get();
    doredo::g_config.arenaLoOffset = lo_offset;
    doredo::g_config.arenaHiOffset = hi_offset;
  }

  // No bounds check: at(kSize) is the address just past the buffer, good for comparing with an end
  // pointer but not for reading.
  u8* at(size_t offset) const { return memory_.get() + offset; }

  // Memory from aligned_alloc must go back through free; the default deleter of unique_ptr would
  // use delete.
  struct FreeDeleter {
    void operator()(u8* p) const { free(p); }
  };
  std::unique_ptr<u8, FreeDeleter> memory_;

 private:
  DoredoConfig saved_config_{};
  struct {
    void* mem1_start;
    void* mem1_end;
    void* base;
    void* lo;
    void* hi;
    s32 log;
    BOOL initialized;
  } saved_{};
};

TEST_F(OsMemory, InitSetsMemoryBootInformationAndArena) {
  struct Case {
    u32 lo_offset, hi_offset;
    size_t lo, hi;
  } const cases[] = {
      {0, 0, 0x4000, kSize},  // defaults: 16 KiB of low memory, arena up to the end
      {0x120, 0, 0x120, kSize},
      {0, 0x8000, 0x4000, 0x8000},
      {0x48E0, 0xF056, 0x48E0, 0xF056},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lo_offset);
    // Without this the second case would find OSInit already run and still see the arena of the
    // first.
    AlreadyInitialized = FALSE;
    use_buffer(c.lo_offset, c.hi_offset);
    OSInit();
    EXPECT_EQ(MEM1Start, at(0));
    EXPECT_EQ(MEM1End, at(kSize));
    EXPECT_EQ(OSBaseAddress, at(0));
    EXPECT_EQ(OSGetArenaLo(), at(c.lo));
    EXPECT_EQ(OSGetArenaHi(), at(c.hi));
    // Both boot words are compared in the host's byte order, as word_at copies the four bytes
    // unchanged.
    EXPECT_EQ(word_at(at(0), 0x28), kSize);
    EXPECT_EQ(OSGetPhysicalMemSize(), kSize);
    EXPECT_EQ(word_at(at(0), 0xF8), 162000000u);
  }
}

TEST_F(OsMemory, InitRunsOnce) {
  use_buffer(0, 0);
  OSInit();
  // A second run would show in the arena start: it would move from 0x5000 to this 0x200.
  doredo::g_config.arenaLoOffset = 0x200;
  OSSetArenaLo(at(0x5000));
  OSInit();
  EXPECT_EQ(OSGetArenaLo(), at(0x5000));
}

TEST_F(OsMemory, InitWithoutMainMemorySetsNothing) {
  OSInit();
  EXPECT_EQ(MEM1Start, nullptr);
  EXPECT_EQ(MEM1End, nullptr);
  EXPECT_EQ(OSGetArenaLo(), nullptr);
  EXPECT_EQ(OSGetArenaHi(), nullptr);
  EXPECT_EQ(OSGetPhysicalMemSize(), 0u);
  // The run counts although it found no memory, so a configuration given later is not picked up
  // until the flag is cleared.
  EXPECT_TRUE(AlreadyInitialized);
}

TEST_F(OsMemory, InitWithoutABaseAllocatesZeroedMemory) {
  doredo::g_config.mem1Size = 0x8000;
  OSInit();
  ASSERT_NE(MEM1Start, nullptr);
  const u8* start = static_cast<const u8*>(MEM1Start);
  EXPECT_EQ(MEM1End, start + 0x8000);
  EXPECT_EQ(OSGetArenaLo(), start + 0x4000);
  EXPECT_EQ(OSGetArenaHi(), start + 0x8000);
  EXPECT_EQ(word_at(start, 0x28), 0x8000u);
  EXPECT_EQ(word_at(start, 0xF8), 162000000u);
  // One byte of low memory away from the two boot words, and the last byte of the block.
  EXPECT_EQ(start[0x100], 0);
  EXPECT_EQ(start[0x7FFF], 0);
  // OSInit allocated this block and the fixture does not own it; TearDown only replaces the
  // pointer.
  free(MEM1Start);
}

TEST_F(OsMemory, ArenaThatDoesNotFitAborts) {
  struct Case {
    u32 lo_offset, hi_offset;
    const char* message;
  } const cases[] = {
      {0x8000, 0x8000, "arena bounds 0x8000-0x8000 do not fit MEM1"},
      {0x9000, 0x8000, "arena bounds 0x9000-0x8000 do not fit MEM1"},
      {0x100, kSize + 0x20, "arena bounds 0x100-0x10020 do not fit MEM1"},
      {kSize, 0, "arena bounds 0x10000-0x10000 do not fit MEM1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    use_buffer(c.lo_offset, c.hi_offset);
    // The abort happens in a child process, so AlreadyInitialized stays FALSE here and the next
    // case needs no reset. Equal bounds are refused too, and in the last case the zero high offset
    // has already become 0x10000 when the message is written.
    EXPECT_DEATH(OSInit(), std::string("\\[fatal\\] \\[doredo::os\\] ") + c.message);
  }
  // Filtering the line out does not keep the program alive.
  doredo::g_config.logLevel = static_cast<DoredoLogLevel>(LOG_FATAL + 1);
  use_buffer(0x8000, 0x4000);
  EXPECT_EXIT(OSInit(), ::testing::KilledBySignal(SIGABRT), ::testing::Not(HasSubstr("arena bounds")));
}

TEST_F(OsMemory, InitOnConsoleMainMemory) {
  // The reservation belongs to the process and outlives a test, so it is made only if nothing has
  // been committed yet.
  if (pc_mem_committed() == 0) {
    ASSERT_EQ(pc_mem_reserve(0x1800000), 1);
  }
  doredo::g_config.mem1Size = 0x1800000;
  doredo::g_config.mem1Base = reinterpret_cast<void*>(0x80000000u);
  doredo::g_config.arenaLoOffset = 0x48E740;
  doredo::g_config.arenaHiOffset = 0x17F0560;
  OSInit();
  EXPECT_EQ(OSGetArenaLo(), reinterpret_cast<void*>(0x8048E740u));
  EXPECT_EQ(OSGetArenaHi(), reinterpret_cast<void*>(0x817F0560u));
  EXPECT_EQ(OSGetPhysicalMemSize(), 0x1800000u);
  EXPECT_EQ(OSPhysicalToCached(0x1234), reinterpret_cast<void*>(0x80001234u));
  // Cached and uncached memory share one address range here: 0x1234 becomes 0x80001234 either way,
  // and converting between the two returns the address unchanged.
  EXPECT_EQ(OSPhysicalToUncached(0x1234), reinterpret_cast<void*>(0x80001234u));
  EXPECT_EQ(OSCachedToPhysical(reinterpret_cast<void*>(0x817FFFFCu)), 0x17FFFFCu);
  EXPECT_EQ(OSUncachedToPhysical(reinterpret_cast<void*>(0x80000020u)), 0x20u);
  EXPECT_EQ(OSCachedToUncached(reinterpret_cast<void*>(0x80000020u)), reinterpret_cast<void*>(0x80000020u));
  EXPECT_EQ(OSUncachedToCached(reinterpret_cast<void*>(0x80000020u)), reinterpret_cast<void*>(0x80000020u));
}

TEST_F(OsMemory, ArenaAllocationsKeepTheirAlignment) {
  struct Case {
    size_t end;  // the arena end before the call
    u32 size, align;
    size_t block, new_end;
  };
  // The block start is rounded up, and so is the end after it: 0x4001 gives a block at 0x4020, and
  // 0x4020 + 10 = 0x402A moves the low end to 0x4040.
  const Case from_lo[] = {
      {0x4001, 10, 32, 0x4020, 0x4040}, {0x4000, 10, 32, 0x4000, 0x4020},        {0x4000, 0, 32, 0x4000, 0x4000},
      {0x4003, 5, 1, 0x4003, 0x4008},   {0x4010, 0x100, 0x1000, 0x5000, 0x6000},
  };
  for (const Case& c : from_lo) {
    SCOPED_TRACE(c.end);
    OSSetArenaLo(at(c.end));
    OSSetArenaHi(at(kSize));
    EXPECT_EQ(OSAllocFromArenaLo(c.size, c.align), at(c.block));
    EXPECT_EQ(OSGetArenaLo(), at(c.new_end));
    EXPECT_EQ(OSGetArenaHi(), at(kSize));
  }
  // The end is rounded down before and after the size is taken off: 0x7FF5 goes to 0x7FE0, less 10
  // is 0x7FD6, which goes to 0x7FC0. Rounding only once, after the subtraction, would give 0x7FE0.
  // The block starts at the new end.
  const Case from_hi[] = {
      {0x7FF5, 10, 32, 0x7FC0, 0x7FC0}, {0x8000, 32, 32, 0x7FE0, 0x7FE0},       {0x8000, 0, 32, 0x8000, 0x8000},
      {0x8003, 5, 1, 0x7FFE, 0x7FFE},   {0x8FFF, 0x10, 0x1000, 0x7000, 0x7000},
  };
  for (const Case& c : from_hi) {
    SCOPED_TRACE(c.end);
    OSSetArenaLo(at(0x4000));
    OSSetArenaHi(at(c.end));
    EXPECT_EQ(OSAllocFromArenaHi(c.size, c.align), at(c.block));
    EXPECT_EQ(OSGetArenaHi(), at(c.new_end));
    EXPECT_EQ(OSGetArenaLo(), at(0x4000));
  }
}

TEST_F(OsMemory, ArenaEndsMayMeetButNotPass) {
  OSSetArenaLo(at(0x100));
  OSSetArenaHi(at(0x200));
  EXPECT_EQ(OSAllocFromArenaLo(0x80, 1), at(0x100));
  EXPECT_EQ(OSAllocFromArenaHi(0x80, 1), at(0x180));
  EXPECT_EQ(OSGetArenaLo(), OSGetArenaHi());  // full, and still consistent

  struct Case {
    size_t lo, hi;
    u32 size, align;
    // Plain text for the low end, but a regular expression for the high end, where EXPECT_DEATH
    // matches it; hence the escaped brackets there.
    const char* line;
  };
  // The low end answers null and keeps both ends; its caller reports the shortage.
  const Case from_lo[] = {
      {0x100, 0x200, 0x101, 1, "[arena] alloc 257 bytes (align 1) from lo does not fit the arena"},
      // The block fits, but rounding the new end up to the alignment would pass the other.
      {0x100, 0x11F, 0x10, 32, "[arena] alloc 16 bytes (align 32) from lo does not fit the arena"},
  };
  for (const Case& c : from_lo) {
    SCOPED_TRACE(c.line);
    OSSetArenaLo(at(c.lo));
    OSSetArenaHi(at(c.hi));
    ::testing::internal::CaptureStderr();
    // In the second case the block would end at 0x110, but the rounded end 0x120 lies one past
    // 0x11F.
    EXPECT_EQ(OSAllocFromArenaLo(c.size, c.align), nullptr);
    EXPECT_THAT(::testing::internal::GetCapturedStderr(), ::testing::HasSubstr(c.line));
    EXPECT_EQ(OSGetArenaLo(), at(c.lo));
    EXPECT_EQ(OSGetArenaHi(), at(c.hi));
  }
  const Case from_hi[] = {
      {0x100, 0x200, 0x101, 1, "\\[arena\\] alloc 257 bytes \\(align 1\\) from hi does not fit the arena"},
      {0x101, 0x200, 0xF0, 32, "alloc 240 bytes \\(align 32\\) from hi does not fit"},
  };
  for (const Case& c : from_hi) {
    SCOPED_TRACE(c.line);
    OSSetArenaLo(at(c.lo));
    OSSetArenaHi(at(c.hi));
    // The high end does not answer null but ends the program. In the second case 0x200 - 0xF0 =
    // 0x110 rounds down to 0x100, below the low end 0x101.
    EXPECT_DEATH(OSAllocFromArenaHi(c.size, c.align), c.line);
  }
}

TEST_F(OsMemory, ArenaLogFollowsTheEnvironmentAtFirstUse) {
  use_buffer(0x4000, 0x8000);
  OSInit();
  // -1 means not decided yet: the next arena call looks at the environment and stores 1 or 0. It
  // is set after OSInit so that the captured calls are the ones that decide.
  ArenaLog = -1;
  setenv("VASK_HEAP_LOG", "", 1);
  ::testing::internal::CaptureStdout();
  void* block = OSAllocFromArenaLo(0x20, 32);
  OSSetArenaHi(at(0x7000));
  const std::string out = ::testing::internal::GetCapturedStdout();
  unsetenv("VASK_HEAP_LOG");
  EXPECT_EQ(block, at(0x4000));
  EXPECT_EQ(ArenaLog, 1);
  // Addresses are logged in console form, 0x80000000 plus the offset in main memory, so offset
  // 0x4000 shows as 0x80004000 wherever the buffer lies. An allocation logs two lines, the request
  // and the move of the end.
  EXPECT_THAT(
      out, MatchesRegex("\\[arena\\] alloc 32 bytes \\(align 32\\) from lo 0x80004000 \\(called from 0x[0-9a-f]+\\)\n"
                        "\\[arena\\] lo 0x80004000 -> 0x80004020 \\(called from 0x[0-9a-f]+\\)\n"
                        "\\[arena\\] hi 0x80008000 -> 0x80007000 \\(called from 0x[0-9a-f]+\\)\n"));

  ArenaLog = -1;
  ::testing::internal::CaptureStdout();
  OSSetArenaLo(at(0x4100));
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(ArenaLog, 0);
}

TEST_F(OsMemory, CacheCallsCopyWholeBlocks) {
  u8 src[8192], dst[8192];
  // Steps of 7 run through all 256 byte values before repeating, so a copy from a slightly wrong
  // offset shows. The source byte just after each tested length is not zero, which lets the zero
  // check on dst catch a copy that runs too far.
  for (size_t i = 0; i < sizeof src; ++i) src[i] = static_cast<u8>(i * 7 + 1);

  struct Case {
    bool blocks;  // LCLoadBlocks/LCStoreBlocks, else LCLoadData/LCStoreData
    u32 count;
    // The data calls round bytes up to 32-byte blocks, 33 to 64 and 4097 to 4128, and return the
    // number of transfers of at most 4096 bytes, so 4097 needs two.
    size_t copied;
    u32 transfers;
  } const cases[] = {
      {true, 0, 4096, 0},  // the console's 128 blocks
      {true, 3, 96, 0},   {false, 0, 0, 0},       {false, 1, 32, 1},
      {false, 33, 64, 1}, {false, 4096, 4096, 1}, {false, 4097, 4128, 2},
  };
  for (const Case& c : cases) {
    for (int store = 0; store < 2; ++store) {
      SCOPED_TRACE(testing::Message() << c.blocks << " " << c.count << " " << store);
      memset(dst, 0, sizeof dst);
      if (c.blocks) {
        store ? LCStoreBlocks(dst, src, c.count) : LCLoadBlocks(dst, src, c.count);
      } else {
        EXPECT_EQ(store ? LCStoreData(dst, src, c.count) : LCLoadData(dst, src, c.count), c.transfers);
      }
      EXPECT_EQ(memcmp(dst, src, c.copied), 0);
      EXPECT_EQ(dst[c.copied], 0);
    }
  }
}

TEST_F(OsMemory, CacheMaintenanceLeavesMemoryAlone) {
  u8 buffer[128];
  memset(buffer, 0xAB, sizeof buffer);
  DCInvalidateRange(buffer, sizeof buffer);
  DCFlushRange(buffer, sizeof buffer);
  DCStoreRange(buffer, sizeof buffer);
  DCFlushRangeNoSync(buffer, sizeof buffer);
  DCStoreRangeNoSync(buffer, sizeof buffer);
  DCTouchRange(buffer, sizeof buffer);
  ICInvalidateRange(buffer, sizeof buffer);
  DCZeroRange(buffer + 8, 0);
  EXPECT_EQ(buffer[8], 0xAB);
  DCZeroRange(buffer + 8, 5);  // exactly the count, not whole blocks
  EXPECT_EQ(buffer[7], 0xAB);
  EXPECT_EQ(buffer[8], 0);
  EXPECT_EQ(buffer[12], 0);
  EXPECT_EQ(buffer[13], 0xAB);

  u8* lc = static_cast<u8*>(LCGetBase());
  ASSERT_NE(lc, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(lc) % 32, 0u);
  lc[0] = 1;
  // The last byte of 16 KiB, which the block from LCGetBase must at least span.
  lc[0x3FFF] = 2;
  EXPECT_EQ(lc[0] + lc[0x3FFF], 3);
  EXPECT_EQ(LCQueueLength(), 0u);
}

}  // namespace
