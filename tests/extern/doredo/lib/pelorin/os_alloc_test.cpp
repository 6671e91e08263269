/*
 * Exercises a heap allocator that keeps its descriptors and cells inside memory supplied by the
 * caller, plus a small 16-bit text copy. The fixture lays out one static arena and creates heap 0
 * in it; the tests then allocate and free, read the cell headers and links directly, and let
 * OSCheckHeap confirm that the lists still add up to the heap's size. OSInitAlloc has to come
 * before OSCreateHeap, because it places the descriptor array that new heaps are entered in.
 * HeapArray, the current heap and the diagnostics table outlive a single call, so tests that
 * change them put them back or initialise again. Misuse that ends the program is run as death
 * tests in a child process.
 */
#include "pelorin/os_alloc.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/mman.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kHeaps = 4;
constexpr size_t kArenaBytes = 0x4000;

// Console memory lies below 4 GB; the test program's own data does too (it is linked at
// a low fixed address), so a static buffer can stand in for main memory.
alignas(32) unsigned char g_arena[kArenaBytes];

// Steps back from a data pointer to the header in front of it. This holds only for pointers
// exactly as OSAllocFromHeap returned them; one into the middle of a block would give user data
// read as a header.
OSAllocCell* CellOf(void* p) { return reinterpret_cast<OSAllocCell*>(static_cast<char*>(p) - OS_ALLOC_HEADER_SIZE); }

char* At(void* p, long offset) { return static_cast<char*>(p) + offset; }

class OSHeap : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed ASSERT in SetUp also skips the test body, so no test runs on an arena whose
    // addresses would not fit in 32 bits.
    ASSERT_LT(reinterpret_cast<uintptr_t>(g_arena + kArenaBytes), uintptr_t{1} << 32);
    // With a nonzero fill, a header or descriptor field that was never written reads as 0xCDCDCDCD
    // instead of a plausible zero or null.
    std::memset(g_arena, 0xCD, sizeof g_arena);
    // An unaligned end shows the rounding down.
    heapStart_ = OSInitAlloc(g_arena, g_arena + kArenaBytes - 5, kHeaps);
    // The heap ends at the true end of the buffer, 32 bytes past the arena end that was rounded
    // down above. OSCheckHeap still accepts it, because the range rule looks at a cell's start
    // address and a cell of at least 64 bytes starts well before that point.
    heap_ = OSCreateHeap(heapStart_, g_arena + kArenaBytes);
    ASSERT_EQ(heap_, 0);
  }

  // A live reference into the descriptor array, so expectations made after an allocation or a free
  // see the updated list heads.
  OSHeapDesc& Desc() { return HeapArray[heap_]; }
  s32 HeapSize() const { return static_cast<s32>(g_arena + kArenaBytes - static_cast<unsigned char*>(heapStart_)); }

  // Runs the checker on the fixture's heap and returns what it printed; an empty string means no
  // rule was broken. The result goes to last_, so call this before reading last_. Captures cannot
  // be nested, so it must not be called while a test is already capturing stdout.
  std::string Check() {
    testing::internal::CaptureStdout();
    last_ = OSCheckHeap(heap_);
    return testing::internal::GetCapturedStdout();
  }

  void* heapStart_ = nullptr;
  OSHeapHandle heap_ = -1;
  // Result of the latest Check(): the free bytes less one 32-byte header per free cell, or -1 when
  // a rule was broken.
  s32 last_ = 0;
};

TEST_F(OSHeap, InitPlacesDescriptorsAndSetsArena) {
  // Four descriptors of native pointers, rounded up to the next 32 bytes.
  const uintptr_t expect = (reinterpret_cast<uintptr_t>(g_arena) + kHeaps * sizeof(OSHeapDesc) + 31) & ~uintptr_t{31};
  EXPECT_EQ(reinterpret_cast<uintptr_t>(heapStart_), expect);
  EXPECT_EQ(HeapArray, reinterpret_cast<OSHeapDesc*>(g_arena));
  EXPECT_EQ(lbl_8047A6EC, kHeaps);
  EXPECT_EQ(lbl_8047A6F0, static_cast<u32>(expect));
  EXPECT_EQ(lbl_8047A6F4, static_cast<u32>(reinterpret_cast<uintptr_t>(g_arena + kArenaBytes - 32)));
  // A size of -1 marks a descriptor as unused; SetUp has claimed only entry 0.
  for (int i = 1; i < kHeaps; ++i) EXPECT_EQ(HeapArray[i].size, -1);
  // The setter returns the previous heap, which is -1 after initialisation: creating heap 0 did
  // not select it. Index 2 is accepted although no heap has been created there.
  EXPECT_EQ(OSSetCurrentHeap(2), -1);
  EXPECT_EQ(OSSetCurrentHeap(0), 2);
}

TEST_F(OSHeap, FreshHeapIsOneFreeCell) {
  EXPECT_EQ(Desc().size, HeapSize());
  EXPECT_EQ(Desc().allocated, nullptr);
  ASSERT_EQ(static_cast<void*>(Desc().free), heapStart_);
  EXPECT_EQ(Desc().free->size, HeapSize());
  EXPECT_EQ(Check(), "");
  EXPECT_EQ(last_, HeapSize() - 32);
}

// A cell is the request plus a 32-byte header, rounded up to a multiple of 32, and never below 64.
// For example 33 + 32 = 65 becomes 96, and 1000 + 32 = 1032 becomes 1056, while a request of 0
// still gets a 64-byte cell.
TEST_F(OSHeap, CellSizes) {
  struct Case {
    u32 request;
    s32 cell;
  } cases[] = {{0, 64}, {1, 64}, {32, 64}, {33, 96}, {64, 96}, {65, 128}, {1000, 1056}};
  for (const Case& c : cases) {
    void* p = OSAllocFromHeap(heap_, c.request);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 32, 0u);
    EXPECT_EQ(CellOf(p)->size, c.cell) << c.request;
    EXPECT_EQ(Check(), "");
    OSFreeToHeap(heap_, p);
  }
  // Back to a single free cell: only one header is subtracted, which shows that the loop left no
  // fragments behind.
  EXPECT_EQ(Check(), "");
  EXPECT_EQ(last_, HeapSize() - 32);
}

TEST_F(OSHeap, FirstFitTakesTheLowestCellThatIsLargeEnough) {
  void* a = OSAllocFromHeap(heap_, 100);
  void* small = OSAllocFromHeap(heap_, 100);  // 160-byte cell
  void* b = OSAllocFromHeap(heap_, 100);
  void* big = OSAllocFromHeap(heap_, 1000);  // 1056-byte cell
  void* c = OSAllocFromHeap(heap_, 100);
  ASSERT_TRUE(a && small && b && big && c);
  EXPECT_EQ(At(small, 0), At(a, 160));  // cells are laid out in address order
  OSFreeToHeap(heap_, small);
  OSFreeToHeap(heap_, big);

  // Too big for the first hole, fits the second.
  void* p = OSAllocFromHeap(heap_, 500);
  EXPECT_EQ(p, big);
  // Fits the first hole.
  void* q = OSAllocFromHeap(heap_, 60);
  EXPECT_EQ(q, small);
  // Fits neither hole: from the tail after c.
  void* r = OSAllocFromHeap(heap_, 1200);
  EXPECT_GT(r, c);
  EXPECT_EQ(Check(), "");
}

TEST_F(OSHeap, FreeMergesWithNeighbours) {
  void* a = OSAllocFromHeap(heap_, 100);
  void* b = OSAllocFromHeap(heap_, 200);
  void* c = OSAllocFromHeap(heap_, 300);
  const s32 sizeA = CellOf(a)->size, sizeB = CellOf(b)->size;
  // B lies between two allocated cells here, so it stays a separate free cell. Freeing A next must
  // join forwards into it: 160 + 256 = 416 bytes, starting at A.
  OSFreeToHeap(heap_, b);
  OSFreeToHeap(heap_, a);
  // One free cell over A and B, in front of C, then the tail.
  OSAllocCell* first = Desc().free;
  ASSERT_EQ(first, CellOf(a));
  EXPECT_EQ(first->size, sizeA + sizeB);
  EXPECT_EQ(first->prev, nullptr);
  ASSERT_NE(first->next, nullptr);
  EXPECT_GT(static_cast<void*>(first->next), c);
  EXPECT_EQ(first->next->prev, first);
  EXPECT_EQ(first->next->next, nullptr);
  EXPECT_EQ(Desc().allocated, CellOf(c));
  EXPECT_EQ(Check(), "");

  // Freeing C joins both sides: the heap is one cell again.
  OSFreeToHeap(heap_, c);
  ASSERT_NE(Desc().free, nullptr);
  EXPECT_EQ(Desc().free->size, HeapSize());
  EXPECT_EQ(Desc().free->next, nullptr);
  EXPECT_EQ(Desc().allocated, nullptr);
  EXPECT_EQ(Check(), "");
  EXPECT_EQ(last_, HeapSize() - 32);
}

// Works on hand-made cells in a private buffer, without a heap. DLInsert returns the head, which
// changes when a cell goes in front, so the result must be kept after each call.
TEST_F(OSHeap, DLInsertKeepsAddressOrderAndMerges) {
  alignas(32) static unsigned char buf[1024];
  auto cell = [](int offset, s32 size) {
    OSAllocCell* c = reinterpret_cast<OSAllocCell*>(buf + offset);
    c->size = size;
    c->prev = c->next = nullptr;
    return c;
  };
  OSAllocCell* list = nullptr;
  list = DLInsert(list, cell(512, 64));
  list = DLInsert(list, cell(128, 64));  // before, not touching
  ASSERT_EQ(list, reinterpret_cast<OSAllocCell*>(buf + 128));
  list = DLInsert(list, cell(768, 64));  // after the last
  list = DLInsert(list, cell(64, 64));  // touches the first: merges into a new first
  ASSERT_EQ(list, reinterpret_cast<OSAllocCell*>(buf + 64));
  EXPECT_EQ(list->size, 128);
  list = DLInsert(list, cell(448, 64));  // touches the one after it
  // Covers 576 to 768, exactly the gap between the cell now spanning 448 to 576 and the one at
  // 768. The three become one cell of 384 bytes, and the list is left with two entries.
  list = DLInsert(list, cell(576, 192));  // touches both neighbours
  ASSERT_EQ(list->next, reinterpret_cast<OSAllocCell*>(buf + 448));
  EXPECT_EQ(list->next->size, 64 + 64 + 192 + 64);
  EXPECT_EQ(list->next->prev, list);
  EXPECT_EQ(list->next->next, nullptr);
}

TEST_F(OSHeap, SplitsOnlyWhenTheRestMakesACell) {
  void* hole = OSAllocFromHeap(heap_, 96);  // 128-byte cell
  void* guard = OSAllocFromHeap(heap_, 1);
  ASSERT_TRUE(hole && guard);
  OSFreeToHeap(heap_, hole);

  // 32 bytes to spare: handed out whole.
  void* whole = OSAllocFromHeap(heap_, 64);  // needs 96
  EXPECT_EQ(whole, hole);
  EXPECT_EQ(CellOf(whole)->size, 128);
  EXPECT_EQ(Check(), "");
  OSFreeToHeap(heap_, whole);

  // 64 bytes to spare: split, the rest stays free in place.
  void* front = OSAllocFromHeap(heap_, 1);  // needs 64
  EXPECT_EQ(front, hole);
  EXPECT_EQ(CellOf(front)->size, 64);
  // The data pointer is 32 bytes into its cell, so the remainder, 64 bytes after the cell's start,
  // is at hole + 32.
  ASSERT_EQ(Desc().free, reinterpret_cast<OSAllocCell*>(At(hole, 32)));
  EXPECT_EQ(Desc().free->size, 64);
  EXPECT_EQ(Check(), "");
  // Two free cells, each less its own header: 32 usable bytes in the remainder, plus the tail
  // behind the 128-byte hole and the 64-byte guard.
  EXPECT_EQ(last_, 64 - 32 + (HeapSize() - 128 - 64) - 32);
}

TEST_F(OSHeap, FailedAllocationLeavesTheHeapAlone) {
  void* a = OSAllocFromHeap(heap_, 100);
  ASSERT_NE(a, nullptr);
  Check();
  const s32 before = last_;
  EXPECT_EQ(OSAllocFromHeap(heap_, static_cast<u32>(HeapSize())), nullptr);
  // Sizes near 4 GB must not wrap round to a small cell.
  EXPECT_EQ(OSAllocFromHeap(heap_, 0xFFFFFFF0u), nullptr);
  // This one does not wrap, but with the header added it is negative as an s32, and so would
  // compare as smaller than any free cell.
  EXPECT_EQ(OSAllocFromHeap(heap_, 0x80000000u), nullptr);
  EXPECT_EQ(Check(), "");
  EXPECT_EQ(last_, before);
  // The whole free cell can still be had.
  void* rest = OSAllocFromHeap(heap_, static_cast<u32>(before));
  EXPECT_NE(rest, nullptr);
  EXPECT_EQ(Desc().free, nullptr);
  EXPECT_EQ(Check(), "");
  EXPECT_EQ(last_, 0);
}

// New heaps take the lowest unused descriptor. Destroying the fixture's heap releases both entry 0
// and the arena memory that the new heaps are laid out in.
TEST_F(OSHeap, CreateFillsFreeDescriptorsThenFails) {
  // Heaps must lie inside the arena for the check to accept their cells.
  OSDestroyHeap(heap_);
  EXPECT_EQ(HeapArray[0].size, -1);
  char* base = static_cast<char*>(heapStart_);
  EXPECT_EQ(OSCreateHeap(base + 3, base + 256), 0);  // start rounded up
  EXPECT_EQ(HeapArray[0].size, 256 - 32);
  EXPECT_EQ(OSCreateHeap(base + 256, base + 512), 1);
  EXPECT_EQ(OSCreateHeap(base + 512, base + 768), 2);
  EXPECT_EQ(OSCreateHeap(base + 768, base + 1024 + 31), 3);  // end rounded down
  EXPECT_EQ(HeapArray[3].size, 256);
  // The memory is fine, but the four descriptors are taken, so creation returns -1.
  EXPECT_EQ(OSCreateHeap(base + 1024, base + 2048), -1);
  OSDestroyHeap(2);
  // Reuses the entry just released. The end 712 is rounded down to 704, which leaves 192 bytes.
  EXPECT_EQ(OSCreateHeap(base + 512, base + 712), 2);
  EXPECT_EQ(HeapArray[2].size, 192);
  testing::internal::CaptureStdout();
  EXPECT_EQ(OSCheckHeap(2), 160);
  EXPECT_EQ(OSCheckHeap(1), 224);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(OSHeap, CheckReportsTheFirstBrokenRule) {
  // Each case damages a heap holding allocated A, B and C (B freed, so the free list
  // holds B's cell and the tail) and names the report it must give.
  struct Case {
    const char* what;
    // Has no captures, so it converts to a plain function pointer. The allocated list has its
    // newest cell first, so it runs C then A; the free list runs B then the tail.
    void (*damage)(OSHeapDesc& hd, OSAllocCell* a, OSAllocCell* b, OSAllocCell* c);
    const char* report;
  } cases[] = {
      {"inactive heap", [](OSHeapDesc& hd, OSAllocCell*, OSAllocCell*, OSAllocCell*) { hd.size = -1; },
       "OSCheckHeap: Failed 0 <= hd->size in 897"},
      {"allocated head with a predecessor",
       [](OSHeapDesc& hd, OSAllocCell* a, OSAllocCell*, OSAllocCell*) { hd.allocated->prev = a; },
       "OSCheckHeap: Failed hd->allocated == NULL || hd->allocated->prev == NULL in 899"},
      {"allocated cell outside the arena",
       [](OSHeapDesc& hd, OSAllocCell*, OSAllocCell*, OSAllocCell*) {
         hd.allocated = reinterpret_cast<OSAllocCell*>(uintptr_t{0x100000000000});
       },
       "OSCheckHeap: Failed InRange(cell, ArenaStart, ArenaEnd) in 902"},
      {"allocated link to an unaligned cell",
       [](OSHeapDesc&, OSAllocCell*, OSAllocCell*, OSAllocCell* c) {
         // Still inside the arena, so the range rule passes and alignment is the first rule to
         // fail.
         c->next = reinterpret_cast<OSAllocCell*>(reinterpret_cast<char*>(c) + 8);
       },
       "OSCheckHeap: Failed OFFSET(cell, ALIGNMENT) == 0 in 903"},
      {"allocated links disagree",
       [](OSHeapDesc&, OSAllocCell*, OSAllocCell*, OSAllocCell* c) { c->next->prev = nullptr; },
       "OSCheckHeap: Failed cell->next == NULL || cell->next->prev == cell in 904"},
      {"allocated cell too small", [](OSHeapDesc&, OSAllocCell* a, OSAllocCell*, OSAllocCell*) { a->size = 32; },
       "OSCheckHeap: Failed MINOBJSIZE <= cell->size in 905"},
      {"allocated size unaligned", [](OSHeapDesc&, OSAllocCell* a, OSAllocCell*, OSAllocCell*) { a->size += 8; },
       "OSCheckHeap: Failed OFFSET(cell->size, ALIGNMENT) == 0 in 906"},
      {"allocated cells bigger than the heap",
       [](OSHeapDesc& hd, OSAllocCell* a, OSAllocCell*, OSAllocCell*) { a->size = hd.size; },
       "OSCheckHeap: Failed 0 < total && total <= hd->size in 909"},
      {"free head with a predecessor",
       [](OSHeapDesc& hd, OSAllocCell* a, OSAllocCell*, OSAllocCell*) { hd.free->prev = a; },
       "OSCheckHeap: Failed hd->free == NULL || hd->free->prev == NULL in 917"},
      {"free cell outside the arena",
       [](OSHeapDesc& hd, OSAllocCell*, OSAllocCell*, OSAllocCell*) {
         // B itself is sound and only its link is bad. Getting the range report means the link is
         // tested before anything is read through it.
         hd.free->next = reinterpret_cast<OSAllocCell*>(uintptr_t{0x100000000000});
       },
       "OSCheckHeap: Failed InRange(cell, ArenaStart, ArenaEnd) in 920"},
      {"free links disagree",
       [](OSHeapDesc& hd, OSAllocCell*, OSAllocCell*, OSAllocCell*) { hd.free->next->prev = nullptr; },
       "OSCheckHeap: Failed cell->next == NULL || cell->next->prev == cell in 922"},
      {"free cell too small", [](OSHeapDesc&, OSAllocCell*, OSAllocCell* b, OSAllocCell*) { b->size = 0; },
       "OSCheckHeap: Failed MINOBJSIZE <= cell->size in 923"},
      {"free size unaligned", [](OSHeapDesc&, OSAllocCell*, OSAllocCell* b, OSAllocCell*) { b->size += 1; },
       "OSCheckHeap: Failed OFFSET(cell->size, ALIGNMENT) == 0 in 924"},
      {"free cell runs into the next free cell",
       [](OSHeapDesc&, OSAllocCell*, OSAllocCell* b, OSAllocCell*) {
         // Ends B exactly where the tail begins, over the allocated C. The comparison is strict
         // because free cells that touch should already have been merged.
         b->size = static_cast<s32>(reinterpret_cast<char*>(b->next) - reinterpret_cast<char*>(b));
       },
       "OSCheckHeap: Failed cell->next == NULL || (char*) cell + cell->size < (char*) cell->next in 925"},
      {"free cells bigger than the heap",
       [](OSHeapDesc& hd, OSAllocCell*, OSAllocCell*, OSAllocCell*) { hd.free->next->size += hd.size; },
       "OSCheckHeap: Failed 0 < total && total <= hd->size in 929"},
      {"a cell lost", [](OSHeapDesc& hd, OSAllocCell*, OSAllocCell*, OSAllocCell*) { hd.free->next->size -= 64; },
       "OSCheckHeap: Failed total == hd->size in 936"},
  };
  for (const Case& c : cases) {
    // Damage is left in the lists and sometimes in the descriptor, so each case starts from a
    // freshly initialised arena.
    SetUp();
    void* a = OSAllocFromHeap(heap_, 100);
    void* b = OSAllocFromHeap(heap_, 100);
    void* cc = OSAllocFromHeap(heap_, 100);
    ASSERT_TRUE(a && b && cc);
    OSFreeToHeap(heap_, b);
    ASSERT_EQ(Check(), "");
    c.damage(Desc(), CellOf(a), CellOf(b), CellOf(cc));
    // An exact match also shows that the checker stops at its first failure and prints nothing
    // further.
    EXPECT_EQ(Check(), c.report) << c.what;
    EXPECT_EQ(last_, -1) << c.what;
  }
}

TEST_F(OSHeap, CheckRejectsMissingArrayAndBadIndex) {
  testing::internal::CaptureStdout();
  EXPECT_EQ(OSCheckHeap(kHeaps), -1);
  EXPECT_EQ(OSCheckHeap(-1), -1);
  OSHeapDesc* saved = HeapArray;
  // Index 0 is valid, so only the missing array can be the cause. The expectations here do not
  // abort, so the pointer is put back even if one fails.
  HeapArray = nullptr;
  EXPECT_EQ(OSCheckHeap(0), -1);
  HeapArray = saved;
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "OSCheckHeap: Failed 0 <= heap && heap < NumHeaps in 894"
            "OSCheckHeap: Failed 0 <= heap && heap < NumHeaps in 894"
            "OSCheckHeap: Failed HeapArray in 893");
}

// The second heap lies outside the arena, which creating, allocating and dumping allow but
// OSCheckHeap would reject. Heap 0 belongs to the fixture, so this one gets handle 1.
TEST_F(OSHeap, DumpListsBothListsAndInactiveHeaps) {
  alignas(32) static unsigned char small[256];
  const OSHeapHandle h = OSCreateHeap(small, small + 256);
  void* p = OSAllocFromHeap(h, 10);
  ASSERT_NE(p, nullptr);
  auto hex = [](const void* q) {
    char s[16];
    // The cast keeps the low 32 bits, which loses nothing for data below 4 GB; eight digits and
    // the terminator fit the buffer.
    std::snprintf(s, sizeof s, "%x", static_cast<unsigned>(reinterpret_cast<uintptr_t>(q)));
    return std::string(s);
  };
  testing::internal::CaptureStdout();
  OSDumpHeap(h);
  OSDumpHeap(3);
  const std::string out = testing::internal::GetCapturedStdout();
  const std::string expect = "\nOSDumpHeap(1):\naddr\tsize\t\tend\tprev\tnext\n--------Allocated\n" + hex(small) +
                             "\t64\t" + hex(small + 64) + "\t0\t0\n--------Free\n" + hex(small + 64) + "\t192\t" +
                             hex(small + 256) + "\t0\t0\n" + "\nOSDumpHeap(3):\n--------Inactive\n";
  EXPECT_EQ(out, expect);
}

// What the registered diagnostics saw, one line per call.
std::vector<std::string> g_noted;
// What the recording table answers when asked whether a census is due; the test switches it
// between calls.
bool g_census_due = false;

void note(const std::string& line) { g_noted.push_back(line); }

// The callbacks are plain function pointers and cannot capture, so they write to the globals
// above.
const DoredoHeapDiagnostics kRecording = {
    [](int heap, u32 size) { note("created " + std::to_string(heap) + " " + std::to_string(size)); },
    [](int heap, u32 requested, u32 cell, void*) {
      note("alloc " + std::to_string(heap) + " " + std::to_string(requested) + " " + std::to_string(cell));
    },
    [](int heap, u32 cell) { note("free " + std::to_string(heap) + " " + std::to_string(cell)); },
    [] { return g_census_due ? 1 : 0; },
    [](int heap, int isFree, int cell, int last) {
      note("census " + std::to_string(heap) + (isFree ? " free " : " used ") + std::to_string(cell) +
           (last ? " last" : ""));
    },
};

TEST_F(OSHeap, DiagnosticsSeeEveryCellChangeOnlyWhileRegistered) {
  // A small heap inside the arena, in the fixture heap's place.
  OSDestroyHeap(heap_);
  unsigned char* const small = static_cast<unsigned char*>(heapStart_);
  g_noted.clear();
  g_census_due = false;
  doredo_heap_set_diagnostics(&kRecording);
  const OSHeapHandle h = OSCreateHeap(small, small + 256);
  void* p = OSAllocFromHeap(h, 10);
  ASSERT_NE(p, nullptr);
  // Logged as "alloc 0 1056 0": the first size is the request already rounded to a cell, the
  // second the cell handed out, 0 on failure. The census follows although none is due.
  EXPECT_EQ(OSAllocFromHeap(h, 1000), nullptr);  // a failure always sends a census
  g_census_due = true;
  void* q = OSAllocFromHeap(h, 40);
  ASSERT_NE(q, nullptr);
  // Logs only the free. The due flag is still set, yet freeing sends no census.
  OSFreeToHeap(h, p);
  doredo_heap_set_diagnostics(nullptr);
  OSFreeToHeap(h, q);
  OSDestroyHeap(h);
  // A census walks the used cells, newest first, then the free ones, and ends with an entry of
  // size 0 marked last. After q takes 96 of the 192 free bytes it therefore lists 96, 64, then 96
  // free.
  EXPECT_EQ(g_noted,
            (std::vector<std::string>{"created 0 256", "alloc 0 64 64", "alloc 0 1056 0", "census 0 used 64",
                                      "census 0 free 192", "census 0 used 0 last", "alloc 0 96 96", "census 0 used 96",
                                      "census 0 used 64", "census 0 free 96", "census 0 used 0 last", "free 0 64"}));

  // A table with gaps: the missing members are skipped.
  g_noted.clear();
  // Value initialisation leaves the other callbacks null, so creation, allocation and the failed
  // request must pass without calling them.
  DoredoHeapDiagnostics only_free{};
  only_free.freed = kRecording.freed;
  doredo_heap_set_diagnostics(&only_free);
  const OSHeapHandle h2 = OSCreateHeap(small, small + 256);
  void* r = OSAllocFromHeap(h2, 10);
  EXPECT_EQ(OSAllocFromHeap(h2, 1000), nullptr);
  OSFreeToHeap(h2, r);
  doredo_heap_set_diagnostics(nullptr);
  OSDestroyHeap(h2);
  EXPECT_EQ(g_noted, (std::vector<std::string>{"free 0 64"}));
}

// Setup runs inside each death statement, so it happens in the child process and the parent's
// allocator state is untouched.
TEST(OSHeapMisuse, StopsInsteadOfWritingThroughBadLinks) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  alignas(32) static unsigned char arena[1024];
  auto setup = [] {
    void* start = OSInitAlloc(arena, arena + sizeof arena, 2);
    return OSCreateHeap(start, arena + sizeof arena);
  };
  EXPECT_DEATH(
      {
        const OSHeapHandle h = setup();
        void* p = OSAllocFromHeap(h, 10);
        OSFreeToHeap(h, p);
        OSFreeToHeap(h, p);
      },
      "OSFreeToHeap: .* is not an allocated cell of heap 0");
  EXPECT_DEATH(
      {
        const OSHeapHandle h = setup();
        void* p = OSAllocFromHeap(h, 100);
        OSFreeToHeap(h, static_cast<char*>(p) + 32);
      },
      "is not an allocated cell");
  EXPECT_DEATH(
      {
        setup();
        OSAllocFromHeap(2, 10);
      },
      "OSAllocFromHeap: heap 2 does not exist");
  EXPECT_DEATH(
      {
        setup();
        OSCreateHeap(arena + 64, arena + 96);
      },
      "OSCreateHeap: .* cannot hold a heap");
}

TEST(OSHeapMisuse, ArenaAbove4GBStopsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  void* high = mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(high, MAP_FAILED);
  // The kernel chooses the address. If it happens to be a low one the failure cannot be provoked,
  // so the test is skipped, after unmapping because the skip returns at once.
  if (reinterpret_cast<uintptr_t>(high) >> 32 == 0) {
    munmap(high, 4096);
    GTEST_SKIP() << "the system placed the mapping below 4 GB";
  }
  EXPECT_DEATH(OSInitAlloc(high, static_cast<char*>(high) + 4096, 1),
               "\\[pc_ptr32\\] pointer 0x0000.* does not fit in 32 bits at extern/doredo/lib/pelorin/os_alloc:");
  munmap(high, 4096);
}

// Only a zero unit ends the copy; 0xFFFF is copied like any other. The 'x' after the terminator is
// not read across, and the last two entries of dst keep their 9s.
TEST(OSText16, CopiesUpToAndIncludingTheTerminator) {
  const u16 src[] = {0x3042, 'A', 0xFFFF, 0, 'x'};
  u16 dst[6] = {9, 9, 9, 9, 9, 9};
  EXPECT_EQ(fn_800CAA3C(dst, src), dst);
  EXPECT_THAT(dst, testing::ElementsAre(0x3042, 'A', 0xFFFF, 0, 9, 9));
  const u16 empty[] = {0};
  EXPECT_EQ(fn_800CAA3C(dst, empty), dst);
  EXPECT_EQ(dst[0], 0);
  // Copying an empty text writes just the terminator, so the rest of the earlier text is still
  // there.
  EXPECT_EQ(dst[1], 'A');
}

}  // namespace
