#include "kx/kx_mem.h"

#include <stdint.h>
#include <string.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kx/kx_log.h"
#include "pc_lowmem.h"
#include "support/temp_folder.h"

namespace {

uint8_t* align32(uint8_t* p) {
  return reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(p) + 31) & ~uintptr_t(31));
}

std::vector<KXmemBlock*> free_blocks() {
  std::vector<KXmemBlock*> out;
  for (KXmemBlock* b = _kxmemFreeList; b != nullptr; b = b->next) out.push_back(b);
  return out;
}

class KxMem : public ::testing::Test {
 protected:
  void SetUp() override { init(1u << 20, 0); }
  void TearDown() override { pc_lowmem_free(area_); }

  void init(size_t bytes, uint32_t guard) {
    if (area_ != nullptr) pc_lowmem_free(area_);
    area_ = static_cast<uint8_t*>(pc_lowmem_alloc(bytes + 64));
    ASSERT_NE(area_, nullptr);
    KXlogInit(0, 0);
    KXmemInit(guard, area_, area_ + bytes);
    fn_800E3560(0);
  }

  uint8_t* start() const { return align32(area_); }
  uint8_t* data(uint16_t h) const { return KXmemGetEntry(h)->data; }

  uint8_t* area_ = nullptr;
};

// A heap area the game can't hold in 32 bits stops the program with the heap's source.
TEST(KxMemArea, AnAreaPastFourGigabytesStopsTheProgram) {
  EXPECT_DEATH(KXmemInit(0, reinterpret_cast<void*>(uintptr_t{1} << 33), reinterpret_cast<void*>(uintptr_t{3} << 32)),
               "does not fit in 32 bits at src/game/kx_mem:");
}

TEST_F(KxMem, FirstAllocationOnAFreshHeap) {
  const uint16_t h = KXmemAlloc(100, 32);
  ASSERT_EQ(h, 1);
  EXPECT_EQ(data(h), start());
  EXPECT_EQ(KXmemGetEntry(h)->size, 128u);
  EXPECT_EQ(KXmemGetEntry(h)->align, 32);
  EXPECT_EQ(_kxmemTotalResizes, 0u);

  // The table held one entry; the second allocation grows it by a 16 KiB step.
  const uint16_t h2 = KXmemAlloc(100, 32);
  EXPECT_EQ(h2, 2);
  EXPECT_EQ(_kxmemTotalResizes, 1u);
  EXPECT_EQ(_kxmemEntryTop - _kxmemEntryLow, 682);
  EXPECT_EQ(data(h2), start() + 128);
  EXPECT_EQ(KXmemLock(h), start());
}

TEST_F(KxMem, AlignmentsAreRoundedToFourAndMustBeMultiplesOf32) {
  struct Case {
    uint16_t alignment;
    uint32_t placed;  // 0: refused
  };
  for (const Case c : {Case{0, 0}, Case{4, 0}, Case{8, 0}, Case{16, 0}, Case{28, 0}, Case{29, 32}, Case{32, 32},
                       Case{33, 0}, Case{64, 64}, Case{96, 96}}) {
    KXmemAlloc(32, 32);  // moves the next free address off any larger boundary
    const uint16_t h = KXmemAlloc(40, c.alignment);
    if (c.placed == 0) {
      EXPECT_EQ(h, 0) << c.alignment;
      continue;
    }
    ASSERT_NE(h, 0) << c.alignment;
    EXPECT_EQ(KXmemGetEntry(h)->align, c.placed);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(KXmemLock(h)) % c.placed, 0u) << c.alignment;
  }
  EXPECT_EQ(KXmemAlloc(0, 32), 0);
}

TEST_F(KxMem, LockCountStopsAt65535) {
  const uint16_t h = KXmemAlloc(64, 32);
  for (int i = 0; i < 65535; ++i) ASSERT_NE(KXmemLock(h), nullptr) << i;
  EXPECT_EQ(KXmemLock(h), nullptr);
  EXPECT_EQ(_kxmemLastError, uint32_t(KXMEM_ERR_LOCKS_FULL));
  EXPECT_EQ(fn_800E24B0(h), 0);
  EXPECT_NE(KXmemLock(h), nullptr);
}

TEST_F(KxMem, BadHandlesAndUnlockingAnUnlockedBlock) {
  const uint16_t h = KXmemAlloc(64, 32);
  EXPECT_EQ(KXmemLock(0), nullptr);
  EXPECT_EQ(KXmemLock(7), nullptr);
  EXPECT_EQ(_kxmemLastError, uint32_t(KXMEM_ERR_BAD_HANDLE));
  EXPECT_EQ(fn_800E24B0(h), KXMEM_ERR_NOT_LOCKED);
  EXPECT_EQ(KXmemFree(h), 0);
  EXPECT_EQ(KXmemFree(h), KXMEM_ERR_BAD_HANDLE);
}

TEST_F(KxMem, AdjacentBlocksMergeWhenFreedInEitherOrder) {
  for (const bool first_then_second : {true, false}) {
    init(1u << 20, 0);
    const uint16_t a = KXmemAlloc(64, 32);
    const uint16_t b = KXmemAlloc(64, 32);
    const uint16_t keep = KXmemAlloc(64, 32);
    EXPECT_EQ(KXmemFree(first_then_second ? a : b), 0);
    EXPECT_EQ(KXmemFree(first_then_second ? b : a), 0);
    const std::vector<KXmemBlock*> blocks = free_blocks();
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(blocks[0]), start());
    EXPECT_EQ(blocks[0]->size, 128u);
    EXPECT_EQ(KXmemDumpMap(0, 0), 1);
    EXPECT_NE(KXmemLock(keep), nullptr);
  }
}

TEST_F(KxMem, NewBlocksReadAsZeros) {
  const uint16_t h = KXmemAlloc(256, 32);
  memset(KXmemLock(h), 0xAB, 256);
  fn_800E24B0(h);
  ASSERT_EQ(KXmemFree(h), 0);
  const uint16_t again = KXmemAlloc(256, 32);
  const uint8_t* p = static_cast<uint8_t*>(KXmemLock(again));
  ASSERT_EQ(p, start());
  for (int i = 0; i < 256; ++i) ASSERT_EQ(p[i], 0) << i;
}

TEST_F(KxMem, FirstFitNeedsTheSearchLengthStrictlyInsideTheBlock) {
  // Holes of 32, 64 and 128 bytes at 32-aligned addresses, each between live blocks.
  const uint16_t hole32 = KXmemAlloc(32, 32);
  KXmemAlloc(32, 32);
  const uint16_t hole64 = KXmemAlloc(64, 32);
  KXmemAlloc(32, 32);
  const uint16_t hole128 = KXmemAlloc(128, 32);
  KXmemAlloc(32, 32);
  uint8_t* const at32 = data(hole32);
  uint8_t* const at64 = data(hole64);
  uint8_t* const at128 = data(hole128);
  KXmemFree(hole32);
  KXmemFree(hole64);
  KXmemFree(hole128);

  struct Case {
    uint32_t size;
    uint8_t* expected;
  };
  // Size 32 searches 63 bytes: not in the 32-byte hole, but in the 64-byte one. Size 64
  // searches 95 bytes and so needs the 128-byte hole.
  for (const Case c : {Case{32, at64}, Case{64, at128}}) {
    const uint16_t h = KXmemAlloc(c.size, 32);
    EXPECT_EQ(data(h), c.expected) << c.size;
    EXPECT_NE(data(h), at32);
    KXmemFree(h);
  }
}

TEST_F(KxMem, FitStrategies) {
  // Free holes of 256, 96 and 512 bytes in that address order, then the rest of the area.
  std::vector<uint16_t> holes;
  for (uint32_t size : {256u, 96u, 512u}) {
    holes.push_back(KXmemAlloc(size, 32));
    KXmemAlloc(32, 32);
  }
  std::vector<uint8_t*> at;
  for (uint16_t h : holes) at.push_back(data(h));
  for (uint16_t h : holes) KXmemFree(h);
  uint8_t* const rest = reinterpret_cast<uint8_t*>(free_blocks().back());

  struct Case {
    int32_t strategy;
    uint8_t* expected;
  };
  for (const Case c : {Case{0, at[0]}, Case{1, at[1]}, Case{2, rest}}) {
    fn_800E3560(c.strategy);
    const uint16_t h = KXmemAlloc(32, 32);
    EXPECT_EQ(data(h), c.expected) << c.strategy;
    KXmemFree(h);
  }
}

// A free block whose size can't be right stops the high allocation: the report names the
// block with its own size and the size asked, then the free list from its start up to that
// block.
TEST_F(KxMem, AHighAllocationFromABlockOfAnImpossibleSizeNamesTheBlockAndTheListUpToIt) {
  const uint16_t first = KXmemAlloc(32, 32);
  KXmemAlloc(32, 32);
  KXmemFree(first);
  std::vector<KXmemBlock*> list = free_blocks();
  ASSERT_GE(list.size(), 2u);
  // The high allocation takes the last block that fits, the heap's top.
  const size_t at = list.size() - 1;
  KXmemBlock* bad = list[at];
  bad->size = 0xFFFFFFE0u;
  vask_test::TempFolder folder{"velmaris-kxmem"};
  const std::string path = folder.file("report.txt");
  // The report goes to the error stream of the dying child; it is kept in a file to be read here.
  EXPECT_DEATH(
      {
        if (freopen(path.c_str(), "w", stderr) == nullptr) abort();
        fn_800E2B00(100, 32);
      },
      "");
  std::ifstream in(path);
  const std::string report((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  char block[32], next[32];
  snprintf(block, sizeof block, "%p", static_cast<void*>(bad));
  snprintf(next, sizeof next, "%p", static_cast<void*>(bad->next));
  EXPECT_NE(report.find(std::string("[heap] KX heap: free block ") + block +
                        " claims 4294967264 bytes (0xffffffe0) for an allocation of 100; bytes around it:\n"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("[heap]   free list " + std::to_string(at) + ": block " + block +
                        " size 4294967264 (0xffffffe0) next " + next + "\n"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("[heap]   free list 0: block "), std::string::npos) << report;
}

TEST_F(KxMem, HighestAllocationTakesTheTopOfTheHighestBlock) {
  KXmemAlloc(32, 32);  // uses the table's only entry; the next handle grows the table
  const uint16_t h = fn_800E2B00(100, 32);
  ASSERT_NE(h, 0);
  const KXmemEntry* e = KXmemGetEntry(h);
  EXPECT_EQ(e->align, 32);
  // The block ends below the grown table, never inside it; the few bytes up to the
  // table (too few for a free block) belong to it.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(e->data) % 32, 0u);
  EXPECT_EQ(e->data + e->size, _kxmemTableFloor);
  EXPECT_LT(e->size, 128u + 24u);
  EXPECT_GE(e->size, 128u);
  for (KXmemEntry* entry = _kxmemEntryTop - 2; entry >= _kxmemEntryLow; --entry) ASSERT_EQ(entry->handle, 0);
}

TEST_F(KxMem, TableGrowthNeverTakesTheSpaceOfTheNewBlock) {
  // 24 KiB: after a 4 KiB block the last free block is about 20 KiB, and an 8 KiB block
  // right after the first would lie in the 16 KiB the table takes when it grows.
  init(24 * 1024, 0);
  ASSERT_EQ(KXmemAlloc(4096, 32), 1);
  EXPECT_EQ(KXmemAlloc(8192, 32), 0);
  EXPECT_EQ(_kxmemLastError, uint32_t(KXMEM_ERR_NO_BLOCK));
  EXPECT_EQ(_kxmemTotalResizes, 1u);
  // What is left fits a smaller block, in front of the table.
  const uint16_t h = KXmemAlloc(2048, 32);
  ASSERT_EQ(h, 2);
  EXPECT_LE(data(h) + KXmemGetEntry(h)->size, _kxmemTableFloor);
  EXPECT_EQ(_kxmemActiveAllocs, 2u);
  EXPECT_EQ(KXmemDumpMap(0, 0), 1);
}

TEST_F(KxMem, TheTableKeepsGrowingPastItsFirstStep) {
  // The first step gives 682 entries and leaves 16 bytes below them; the next step
  // starts from there.
  std::vector<uint16_t> handles;
  for (int i = 0; i < 700; ++i) {
    const uint16_t h = KXmemAlloc(32, 32);
    ASSERT_NE(h, 0) << i;
    handles.push_back(h);
  }
  EXPECT_EQ(_kxmemTotalResizes, 2u);
  EXPECT_EQ(_kxmemEntryTop - _kxmemEntryLow, 682 + 683);
  EXPECT_EQ(KXmemDumpMap(0, 0), 1);
  for (uint16_t h : handles) ASSERT_EQ(KXmemFree(h), 0);
  EXPECT_EQ(free_blocks().size(), 1u);
}

TEST_F(KxMem, ALockedBlockIsNotFreed) {
  const uint16_t h = KXmemAlloc(64, 32);
  uint8_t* p = static_cast<uint8_t*>(KXmemLock(h));
  p[0] = 0x5A;
  EXPECT_EQ(KXmemFree(h), KXMEM_FREE_LOCKED);
  EXPECT_EQ(_kxmemActiveAllocs, 1u);
  // The block stays its holder's: a new block goes elsewhere.
  const uint16_t other = KXmemAlloc(64, 32);
  EXPECT_NE(data(other), p);
  EXPECT_EQ(p[0], 0x5A);
  EXPECT_EQ(fn_800E24B0(h), 0);
  EXPECT_EQ(KXmemFree(h), 0);
  EXPECT_EQ(KXmemAlloc(64, 32), h);
}

TEST_F(KxMem, GuardModeChecksGuardsAndChangesWhileUnlocked) {
  init(1u << 20, 1);
  const uint16_t h = KXmemAlloc(64, 32);
  uint8_t* p = static_cast<uint8_t*>(KXmemLock(h));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p, data(h) + 4);
  EXPECT_EQ(KXmemGetEntry(h)->size, 72u);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 32, 0u);
  p[64] = 1;  // the trailing guard
  EXPECT_EQ(fn_800E24B0(h), KXMEM_ERR_GUARDS);
  EXPECT_EQ(p[64], 0);

  p[0] = 7;  // changed while unlocked
  EXPECT_NE(KXmemLock(h), nullptr);
  EXPECT_EQ(_kxmemLastError, uint32_t(KXMEM_ERR_CHECKSUM));
  fn_800E24B0(h);
  EXPECT_EQ(KXmemGetHandleByPtr(p), h);
  EXPECT_EQ(KXmemFree(h), 0);
}

TEST_F(KxMem, BlockExtentIsTheRestOfTheLiveBlock) {
  const uint16_t a = KXmemAlloc(100, 32);
  const uint16_t b = KXmemAlloc(64, 32);
  ASSERT_NE(a, 0);
  ASSERT_NE(b, 0);
  uint8_t* pa = data(a);
  const uint32_t size = KXmemGetEntry(a)->size;
  ASSERT_GE(size, 100u);
  int outside = 0;
  EXPECT_EQ(KXmemPcBlockExtent(pa), size);
  EXPECT_EQ(KXmemPcBlockExtent(pa + 40), size - 40);
  EXPECT_EQ(KXmemPcBlockExtent(pa + size - 1), 1u);
  EXPECT_EQ(KXmemPcBlockExtent(&outside), UINT64_MAX);
  // In the area but in no live block: nothing may be read there.
  uint8_t* pb = data(b);
  ASSERT_EQ(KXmemFree(b), 0);
  EXPECT_EQ(KXmemPcBlockExtent(pb), 0u);

  // With guard words only the caller's bytes count.
  init(1u << 20, 1);
  const uint16_t g = KXmemAlloc(64, 32);
  uint8_t* p = static_cast<uint8_t*>(KXmemLock(g));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(KXmemPcBlockExtent(p), 64u);
  EXPECT_EQ(KXmemPcBlockExtent(p - 4), 0u);
  EXPECT_EQ(KXmemPcBlockExtent(p + 64), 0u);
  fn_800E24B0(g);
}

TEST_F(KxMem, OptimizeSlidesUnalignedBlocksDown) {
  const uint16_t hole = KXmemAlloc(256, 32);
  const uint16_t a = KXmemAlloc(64, 32);
  const uint16_t b = KXmemAlloc(96, 32);
  for (uint16_t h : {a, b}) {
    uint8_t* p = static_cast<uint8_t*>(KXmemLock(h));
    memset(p, h, 64);
    fn_800E24B0(h);
    KXmemGetEntry(h)->align = 0;
  }
  KXmemFree(hole);
  ASSERT_EQ(free_blocks().size(), 2u);
  const uint32_t largest_before = free_blocks().back()->size;

  EXPECT_EQ(KXmemOptimize(), 256u);
  EXPECT_EQ(data(a), start());
  EXPECT_EQ(data(b), start() + 64);
  for (uint16_t h : {a, b}) {
    const uint8_t* p = static_cast<uint8_t*>(KXmemLock(h));
    for (int i = 0; i < 64; ++i) ASSERT_EQ(p[i], h);
  }
  ASSERT_EQ(free_blocks().size(), 1u);
  EXPECT_EQ(free_blocks()[0]->size, largest_before + 256);
  EXPECT_EQ(KXmemDumpMap(0, 0), 1);
}

TEST_F(KxMem, DumpMapFindsABrokenFreeList) {
  KXmemAlloc(64, 32);
  EXPECT_EQ(KXmemDumpMap(1, 1), 1);
  KXmemBlock* first = _kxmemFreeList;
  first->prev = first;
  testing::internal::CaptureStdout();
  EXPECT_EQ(KXmemDumpMap(0, 0), 0);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("!!! first block's previous pointer is not NULL"),
            std::string::npos);
  first->prev = nullptr;
}

}  // namespace
