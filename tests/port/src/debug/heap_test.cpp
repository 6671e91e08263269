// The heap diagnostics on a clock, stack source, environment and output of the test's own:
// the counters kept with every switch off, the traces of chosen cell sizes, the periodic
// lines and the census, the report and its no-activity line, the KX summary, the watched
// address, and a corrupt free list reported once. Also the OS heap's table reaching them.
#include <stdio.h>
#include <stdlib.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pc_debug.h"
#include "pc_heap.h"
#include "pelorin/os_alloc.h"

namespace {

// The fakes below carry no context of their own, so a test steers them through these file-wide
// values. SetUp resets all three, so nothing a test leaves here reaches the next test of the
// fixture.
std::map<std::string, std::string> g_heap_env;
uint32_t g_heap_frame = 0;
int g_heap_exit_registrations = 0;

// A name that is not in the map gives null, like getenv for an unset variable. The pointer belongs
// to the map's string, so it holds until that entry is changed or the map is cleared.
const char* HeapEnv(const char* name) {
  const auto it = g_heap_env.find(name);
  return it == g_heap_env.end() ? nullptr : it->second.c_str();
}
uint32_t HeapFrame() { return g_heap_frame; }
// Fixed frames let the expected lines spell out the whole stack: 0x1000 0x1001 0x1002. A smaller
// max cuts the list, so a max of 2 gives 0x1000 and 0x1001.
int HeapStack(uintptr_t* frames, int max, int) {
  const int n = max < 3 ? max : 3;
  for (int i = 0; i < n; ++i) frames[i] = 0x1000u + static_cast<uintptr_t>(i);
  return n;
}
void HeapAtExit() { ++g_heap_exit_registrations; }
bool HeapRead(const void* address, void* out, size_t size) {
  // Rows below 0x2000 are "unmapped"; the rest read as their address's low byte.
  const uintptr_t at = reinterpret_cast<uintptr_t>(address);
  // The start address alone decides, so a row starting at 0x1ff0 is refused whole and `out` stays
  // untouched.
  if (at < 0x2000) return false;
  for (size_t i = 0; i < size; ++i) static_cast<uint8_t*>(out)[i] = static_cast<uint8_t>(at + i);
  return true;
}

// A Diagnostics from Make() writes to out_, so it must not outlive the test body: TearDown closes
// the stream and frees its buffer.
class HeapDiagnostics : public ::testing::Test {
 protected:
  void SetUp() override {
    g_heap_env.clear();
    g_heap_frame = 0;
    g_heap_exit_registrations = 0;
    out_ = open_memstream(&text_, &size_);
    ASSERT_NE(out_, nullptr);
  }
  void TearDown() override {
    fclose(out_);
    // The buffer comes from open_memstream and is the caller's to free, but not before fclose,
    // which may still write to it and move it.
    free(text_);
  }
  // Tests with switches fill g_heap_env before calling this, so a switch read during construction
  // is already there.
  pc_heap::Diagnostics Make() {
    return pc_heap::Diagnostics(pc_heap::Sources{out_, HeapEnv, HeapFrame, HeapStack, HeapAtExit, HeapRead});
  }
  std::string Text() {
    // text_ and size_ are brought up to date by a flush or a close; without this the string would
    // miss the latest lines.
    fflush(out_);
    return std::string(text_, size_);
  }
  std::vector<std::string> Lines() {
    std::vector<std::string> lines;
    std::istringstream in(Text());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // Counts lines, not hits: a line that holds the text twice still adds one.
  size_t Count(const std::string& part) {
    size_t n = 0;
    for (const std::string& line : Lines())
      if (line.find(part) != std::string::npos) ++n;
    return n;
  }
  FILE* out_ = nullptr;
  char* text_ = nullptr;
  size_t size_ = 0;
};

TEST(HeapSwitches, SizesPeriodsAndAddressesAreReadWithTheirBases) {
  struct SizesCase {
    const char* text;
    std::vector<uint32_t> want;
  };
  // The prefix sets the base, so 010 is octal 8, and a repeated size is kept twice. Reading stops
  // at the first thing that is no size: "64,x,96" gives 64 alone. 4294967296 is one more than 32
  // bits hold, so it ends the list before the 1. Ten sizes are cut to eight.
  const SizesCase sizes[] = {
      {"0x40,96", {64, 96}}, {"010, 8", {8, 8}}, {"64;96", {64}},
      {"64,x,96", {64}},     {"", {}},           {"1,2,3,4,5,6,7,8,9,10", {1, 2, 3, 4, 5, 6, 7, 8}},
      {"4294967296,1", {}},  {"0x", {}},
  };
  for (const SizesCase& c : sizes) {
    uint32_t out[pc_heap::kTraceSizesMax] = {};
    const size_t n = pc_heap::parse_sizes(c.text, out);
    EXPECT_EQ(std::vector<uint32_t>(out, out + n), c.want) << c.text;
  }
  // 60 is the shortest period taken. 59, text with a tail such as "12x" and a missing value all
  // fall back to 18000.
  const std::pair<const char*, uint32_t> periods[] = {{nullptr, 18000}, {"30", 18000},  {"59", 18000}, {"60", 60},
                                                      {"600", 600},     {"12x", 18000}, {"", 18000},   {"0x100", 256}};
  for (const auto& [text, want] : periods) EXPECT_EQ(pc_heap::parse_kx_period(text), want) << (text ? text : "null");
  EXPECT_EQ(pc_heap::parse_address("0x80401234"), 0x80401234u);
  // An address wider than 32 bits keeps its upper bits, while text that is no number, like null,
  // gives 0.
  EXPECT_EQ(pc_heap::parse_address("0x1ffffffff"), 0x1ffffffffull);
  EXPECT_EQ(pc_heap::parse_address("zz"), 0u);
  EXPECT_EQ(pc_heap::parse_address(nullptr), 0u);
}

TEST_F(HeapDiagnostics, CountersAreKeptWithEveryLogOffAndNothingIsSaid) {
  pc_heap::Diagnostics d = Make();
  d.created(2, 1000);
  // The arguments are the heap, the bytes asked for and the cell size handed out. The counters add
  // up cells: 96 + 64 = 160 at the peak, and 96 once the cell of 64 is freed.
  d.allocated(2, 90, 96, nullptr);
  d.allocated(2, 40, 64, nullptr);
  d.freed(2, 64);
  // A cell size of 0 marks a failed allocation: it adds to the failures and leaves the allocation
  // count, the use and the peak alone.
  d.allocated(2, 5000, 0, nullptr);
  d.allocated(16, 10, 32, nullptr);  // no such heap
  EXPECT_EQ(d.in_use(2), 96);
  EXPECT_EQ(d.peak(2), 160);
  EXPECT_EQ(d.allocations(2), 2u);
  EXPECT_EQ(d.failures(2), 1u);
  EXPECT_FALSE(d.kx_due());
  EXPECT_FALSE(d.kx_check_on("before KXmemAlloc's search"));
  EXPECT_EQ(Text(), "");
  EXPECT_EQ(g_heap_exit_registrations, 0);
  // An explicit report prints even with the switches off. Its percentage is the peak against the
  // heap's size, 160 of 1000, and heap 16 has left no line.
  d.report();
  EXPECT_EQ(Text(), "[heap] heap 2: 1000 bytes, 96 in use, peak 160 (16%), 2 allocations, 1 failed\n");
}

TEST_F(HeapDiagnostics, ListedCellSizesAreTracedFortyTimesEach) {
  g_heap_env["VASK_HEAP_TRACE"] = "0x40,96";
  pc_heap::Diagnostics d = Make();
  g_heap_frame = 7;
  // Each listed size has its own limit: 50 rounds give 40 lines for 64 and 40 for 96, and the
  // unlisted 128 gives none.
  for (int i = 0; i < 50; ++i) {
    d.allocated(0, 60, 64, nullptr);
    d.allocated(0, 90, 96, nullptr);
    d.allocated(0, 120, 128, nullptr);
  }
  EXPECT_EQ(Count("[heap] trace heap 0 cell 64 "), 40u);
  EXPECT_EQ(Count("[heap] trace heap 0 cell 96 "), 40u);
  EXPECT_EQ(Count("cell 128"), 0u);
  EXPECT_EQ(Lines()[0], "[heap] trace heap 0 cell 64 (#1) at game frame 7: 0x1000 0x1001 0x1002");
  // One line numbered 40 for each of the two sizes shows that the numbering is kept per size too.
  EXPECT_EQ(Count("(#40)"), 2u);
}

TEST_F(HeapDiagnostics, WithTheLogOnFailuresPeriodsAndTheCensusAreSaid) {
  g_heap_env["VASK_HEAP_LOG"] = "1";
  pc_heap::Diagnostics d = Make();
  d.created(0, 4096);
  d.allocated(0, 10, 32, nullptr);
  EXPECT_EQ(g_heap_exit_registrations, 1);
  EXPECT_FALSE(d.census_due());
  // With the log on a failure is said at once, with the caller's address from the last argument.
  d.allocated(0, 9000, 0, reinterpret_cast<void*>(0x1234));
  g_heap_frame = 18000;
  // The first allocation at frame 18000 prints the period's line and is already counted in it: 32
  // + 32 = 64 bytes in use, 2 allocations. The failed one is left out.
  d.allocated(0, 10, 32, nullptr);
  d.allocated(0, 10, 32, nullptr);  // the same period: no second line
  // Asking uses up the answer: the first call says a census is due, the second says no until
  // another period comes.
  EXPECT_TRUE(d.census_due());
  EXPECT_FALSE(d.census_due());
  // The census the OS heap then walks: three cells of 32, one of 256, two free cells.
  for (int i = 0; i < 3; ++i) d.census(0, false, 32, false);
  d.census(0, false, 256, false);
  d.census(0, true, 100, false);
  d.census(0, true, 700, false);
  // The last argument ends the walk, and the report is printed then. The allocated cells come to 3
  // x 32 + 256 = 352 bytes and the free ones to 100 + 700 = 800.
  d.census(0, false, 0, true);
  EXPECT_EQ(Lines(),
            (std::vector<std::string>{
                "[heap] heap 0: allocation of 9000 bytes FAILED (32 bytes in use, peak 32; called from 0x1234)",
                "[heap] game frame 18000: heap 0 in use 64 of 4096 (peak 64), 2 allocations",
                "[heap] census of heap 0 at game frame 18000: 4 allocated cells, 352 bytes; 2 free cells, 800 "
                "bytes, largest 700",
                "[heap]   cell size 256 x 1 = 256 bytes",
                "[heap]   cell size 32 x 3 = 96 bytes",
            }));
  // Four allocations, one of them failed, still leave a single exit registration.
  EXPECT_EQ(g_heap_exit_registrations, 1);
}

TEST_F(HeapDiagnostics, CensusGroupsAtMost512SizesAndStopsAfter200Reports) {
  g_heap_env["VASK_HEAP_LOG"] = "1";
  pc_heap::Diagnostics d = Make();
  // Sizes 1 to 512 take up the groups, and 513 to 520 are counted as the 8 further cells. That is
  // why the first group printed is 512 and not 520. Of the 512 groups, 25 are printed.
  for (int size = 1; size <= 520; ++size) d.census(1, false, size, false);
  d.census(1, false, 0, true);
  EXPECT_EQ(Count("[heap]   cell size "), 25u);
  EXPECT_EQ(Lines()[1], "[heap]   cell size 512 x 1 = 512 bytes");
  EXPECT_EQ(Count("[heap]   (8 cells of further sizes not grouped)"), 1u);
  // With the census above this makes 301 ends of a walk, of which 200 print.
  for (int i = 0; i < 300; ++i) d.census(1, false, 0, true);
  EXPECT_EQ(Count("[heap] census of heap 1"), 200u);
}

TEST_F(HeapDiagnostics, AReportWithoutActivitySaysSo) {
  pc_heap::Diagnostics d = Make();
  d.created(20, 100);  // no such heap
  d.report();
  EXPECT_EQ(Text(), "[heap] no SDK heap activity recorded (the allocator's TARGET_PC calls are not in this build)\n");
}

TEST_F(HeapDiagnostics, KxSummaryComesEachPeriodAndAShortPeriodMeansTheLongOne) {
  g_heap_env["VASK_HEAP_LOG"] = "";
  // 30 lies below the shortest period of 60, so the summary comes every 18000 frames instead.
  g_heap_env["VASK_HEAP_LOG_KX"] = "30";
  pc_heap::Diagnostics d = Make();
  std::vector<uint32_t> due;
  // A period answers once, at the first question asked in it: 18001 and 35999 fall in the period
  // that 18000 has already answered for, and 36000 opens the next.
  for (uint32_t frame : {0u, 30u, 17999u, 18000u, 18001u, 35999u, 36000u}) {
    g_heap_frame = frame;
    if (d.kx_due()) due.push_back(frame);
  }
  EXPECT_EQ(due, (std::vector<uint32_t>{18000, 36000}));
  d.kx_report(5000, 3000, 4, 0, 0x80400000u, 0x80500000u);
  // The two lows are kept apart: 7000 free leaves the lowest free at 5000, while a largest block
  // of 2000 lowers the other from 3000. The list's end at 0x81900000 brings the mark for an
  // address outside the arena.
  d.kx_report(7000, 2000, 4, 0, 0x80400000u, 0x81900000u);
  // A fourth argument other than 0 is the size of a failed allocation, and gives the failure line
  // in place of the summary.
  d.kx_report(0, 0, 0, 256, 0, 0);
  EXPECT_EQ(Lines(),
            (std::vector<std::string>{
                "[heap] game frame 36000: KX heap free 5000 bytes in 4 blocks, largest 3000 (lowest free so far 5000, "
                "smallest largest 3000), free list 0x80400000-0x80500000",
                "[heap] game frame 36000: KX heap free 7000 bytes in 4 blocks, largest 2000 (lowest free so far 5000, "
                "smallest largest 2000), free list 0x80400000-0x81900000 OUTSIDE the arena",
                "[heap] KX heap: allocation of 256 bytes FAILED at game frame 36000",
            }));
}

TEST_F(HeapDiagnostics, TheWatchedAddressReportsTheBlocksThatCoverIt) {
  g_heap_env["VASK_HEAP_KX_WATCH"] = "0x80401010";
  pc_heap::Diagnostics d = Make();
  g_heap_frame = 5;
  // The engine's kinds: 65 ('A') carves an allocation, 70 ('F') frees.
  d.kx_watch(reinterpret_cast<void*>(0x80401000), 0x10, 65);  // ends just below it
  d.kx_watch(reinterpret_cast<void*>(0x80401000), 0x11, 65);
  // A block covers its start but not its end. 0x80401000 with 0x10 bytes stops at 0x80401010 and
  // misses the watched address, while one byte more reaches it. A block starting right at the
  // address counts, and one starting a byte later does not.
  d.kx_watch(reinterpret_cast<void*>(0x80401010), 0x20, 70);
  d.kx_watch(reinterpret_cast<void*>(0x80401011), 0x20, 70);
  EXPECT_EQ(Lines(),
            (std::vector<std::string>{
                "[heap] KX watch: allocation of 0x80401000 (17 bytes) at game frame 5, stack: 0x1000 0x1001 0x1002",
                "[heap] KX watch: free of 0x80401010 (32 bytes) at game frame 5, stack: 0x1000 0x1001 0x1002",
            }));
}

TEST_F(HeapDiagnostics, ACorruptFreeListIsReportedOnce) {
  g_heap_env["VASK_HEAP_KX_CHECK"] = "1";
  pc_heap::Diagnostics d = Make();
  g_heap_frame = 3;
  // True means the caller should walk the list. Each call also notes its place, frame and stack,
  // so when the check at frame 4 fails, this one can be named as the last that passed.
  ASSERT_TRUE(d.kx_check_on("after KXmemFree"));
  g_heap_frame = 4;
  ASSERT_TRUE(d.kx_check_on("before KXmemAlloc's search"));
  d.kx_check_fail("before KXmemAlloc's search", reinterpret_cast<void*>(0x2020), 0x40, reinterpret_cast<void*>(0x10),
                  2);
  // Later checks do nothing.
  EXPECT_FALSE(d.kx_check_on("after KXmemShrink"));
  // The failure above has switched the check off, so this call adds nothing to the 11 lines: two
  // for the check, one for the block and eight rows of 16 bytes.
  d.kx_check_fail("after KXmemShrink", reinterpret_cast<void*>(0x2020), 0x40, nullptr, 0);
  const std::vector<std::string> lines = Lines();
  ASSERT_EQ(lines.size(), 11u) << Text();
  EXPECT_EQ(
      lines[0],
      "[heap] KX check: free list entry 2 at 0x2020 (size 64, next 0x10) is bad, before KXmemAlloc's search, game "
      "frame 4; stack: 0x1000 0x1001 0x1002");
  EXPECT_EQ(lines[1],
            "[heap] KX check: the last check that passed: after KXmemFree, game frame 3; stack: 0x1000 0x1001 "
            "0x1002");
  EXPECT_EQ(lines[2],
            "[heap] KX heap: free block 0x2020 claims 64 bytes (0x40) for an allocation of 0; bytes around it:");
  // The rows start 64 bytes before the block; the first two lie where nothing can be read.
  EXPECT_EQ(lines[3], "[heap]   0x1fe0: unreadable");
  EXPECT_EQ(lines[4], "[heap]   0x1ff0: unreadable");
  EXPECT_EQ(lines[5], "[heap]   0x2000: 00 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f");
  EXPECT_EQ(lines[10], "[heap]   0x2050: 50 51 52 53 54 55 56 57 58 59 5a 5b 5c 5d 5e 5f");
}

TEST_F(HeapDiagnostics, TheBadHighBlockAndItsChainAreDumped) {
  pc_heap::Diagnostics d = Make();
  // The dump needs no switch: the environment is empty here. The block's header line and its eight
  // rows, from 0x2fc0 to 0x303f, make nine lines, and the chain entry is the tenth.
  d.kx_bad(reinterpret_cast<void*>(0x3000), 0x80, 0x80);
  d.kx_chain(0, reinterpret_cast<void*>(0x3000), 0x80, reinterpret_cast<void*>(0x4000));
  const std::vector<std::string> lines = Lines();
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[0],
            "[heap] KX heap: free block 0x3000 claims 128 bytes (0x80) for an allocation of 128; bytes around it:");
  EXPECT_EQ(lines[9], "[heap]   free list 0: block 0x3000 size 128 (0x80) next 0x4000");
}

// The platform's reader answers an unmapped address without a fault.
TEST(HeapMemory, ReadsMappedMemoryAndRefusesUnmapped) {
  const uint8_t bytes[4] = {1, 2, 3, 4};
  uint8_t out[4] = {};
  ASSERT_TRUE(pc_heap::read_memory(bytes, out, sizeof out));
  EXPECT_EQ(out[3], 4);
  // 0x10 lies in the first page, which an ordinary process does not have mapped.
  EXPECT_FALSE(pc_heap::read_memory(reinterpret_cast<void*>(0x10), out, sizeof out));
}

// Console memory lies below 4 GB, and so does this program's own data.
alignas(32) unsigned char g_heap_arena[0x4000];

TEST(HeapTable, TheOsHeapCountsIntoTheSharedDiagnostics) {
  pc_heap_start();
  void* start = OSInitAlloc(g_heap_arena, g_heap_arena + sizeof g_heap_arena, 2);
  // The heap begins where OSInitAlloc says, not at the start of the arena. The handle is also the
  // number under which the diagnostics keep this heap's counters.
  const OSHeapHandle heap = OSCreateHeap(start, g_heap_arena + sizeof g_heap_arena);
  ASSERT_GE(heap, 0);
  void* block = OSAllocFromHeap(heap, 100);
  ASSERT_NE(block, nullptr);
  // 0x10000 bytes are four times the whole arena, so this request has to fail, and it gives the
  // one failure counted below.
  EXPECT_EQ(OSAllocFromHeap(heap, 0x10000), nullptr);
  OSFreeToHeap(heap, block);
  doredo_heap_set_diagnostics(nullptr);
  const pc_heap::Diagnostics& d = pc_heap::shared();
  EXPECT_EQ(d.allocations(heap), 1u);
  EXPECT_EQ(d.failures(heap), 1u);
  // The peak counts the whole cell, which may be larger than the 100 bytes asked for, so this is a
  // lower bound.
  EXPECT_GE(d.peak(heap), 100);
  // The use comes back to 0 just when the free takes off the same cell size that the allocation
  // added.
  EXPECT_EQ(d.in_use(heap), 0);
}

}  // namespace
