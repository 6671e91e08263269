/*
 * Tests two fixed-size stores: the resource table, searched by group and id or by id alone, and
 * the scratch memory, handed out in runs of 512-byte blocks tracked by one 32-bit map. Resource
 * tests start with a fresh engine heap and an eight-entry table; scratch tests start from
 * KXscratchInit(0). The release and validity callbacks append what they get to file-level vectors,
 * which outlive a test and so are cleared before use. Tests that replace the engine's table or its
 * missing-resource hook must put them back.
 */
#include "kx/kx_res.h"

#include <stdint.h>

#include <map>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "kx/kx_mem.h"
#include "kx_test_support.h"

namespace {

class KxRes : public kxtest::EngineHeap {
 protected:
  void SetUp() override {
    EngineHeap::SetUp();
    // Eight entries are few enough for a test to fill: ids 0 to 7 take the table and the next
    // request is refused.
    KXresInit(8);
    ASSERT_NE(_resTable, nullptr);
  }
};

std::vector<std::pair<uint32_t, uint32_t>> g_released;
// Returning 0 keeps the entry in the table; the call is recorded all the same, so a test can tell
// a refusal from a release function that was not asked.
uint8_t refuse_release(void*, uint32_t group, uint32_t id) {
  g_released.emplace_back(group, id);
  return 0;
}
uint8_t allow_release(void*, uint32_t group, uint32_t id) {
  g_released.emplace_back(group, id);
  return 1;
}

TEST_F(KxRes, APairIsAllocatedOnce) {
  auto* first = static_cast<uint8_t*>(KXresAllocResource(40, 0, 5, nullptr));
  ASSERT_NE(first, nullptr);
  first[0] = 0x11;
  EXPECT_EQ(KXresAllocResource(40, 0, 5, nullptr), nullptr);
  EXPECT_EQ(KXresAllocResourceAlign(40, 64, 0, 5, nullptr), nullptr);
  EXPECT_EQ(KXresGetResource(0, 5), first);
  EXPECT_EQ(first[0], 0x11);
  void* aligned = KXresAllocResourceAlign(40, 64, 1, 5, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(aligned) % 64, 0u);
  // A refused alignment leaves the entry free.
  EXPECT_EQ(KXresAllocResourceAlign(40, 16, 2, 5, nullptr), nullptr);
  EXPECT_EQ(KXresGetResource(2, 5), nullptr);
}

TEST_F(KxRes, FindByIdTakesTheFirstEntryThenAsksTheHook) {
  int a = 0, b = 0, hooked = 0;
  KXresRegisterResource(&a, 3, 9, nullptr);
  KXresRegisterResource(&b, 1, 9, nullptr);
  KXresRegisterResource(&b, 3, 9, nullptr);  // the pair exists: ignored
  // Group 3 was registered before group 1, so the search by id gives &a: table order decides, not
  // the group number.
  EXPECT_EQ(KXresFindById(9), &a);
  EXPECT_EQ(KXresGetResource(1, 9), &b);
  EXPECT_EQ(KXresFindById(10), nullptr);
  static int* s_hooked;
  s_hooked = &hooked;
  VaskHook_ResourceMissing = [](uint32_t id) -> void* { return id == 10 ? s_hooked : nullptr; };
  EXPECT_EQ(KXresFindById(10), &hooked);
  EXPECT_EQ(KXresFindById(9), &a);
  // The hook is global and would reach a dead local through s_hooked if it stayed set.
  VaskHook_ResourceMissing = nullptr;
}

// The searches stop past the last entry ever taken: whatever was released below it or
// taken at the table's end, every entry in use is found, and a table put in the table's
// place is searched to its own end.
TEST_F(KxRes, EveryEntryInUseIsFoundWhereverItLies) {
  int v[8] = {};
  for (uint32_t i = 0; i < 3; ++i) KXresRegisterResource(&v[i], 1, i, nullptr);
  // Opens a hole in the middle; a search that stopped at the first free entry would miss id 2.
  fn_800F9210(1, 1);
  EXPECT_EQ(KXresGetResource(1, 2), &v[2]);
  KXresRegisterResource(&v[3], 2, 7, nullptr);  // takes the hole
  EXPECT_EQ(KXresFindById(7), &v[3]);
  // Five entries join the two left in group 1 and the one in the hole, which makes eight; the last
  // has id 10 + 7 = 17.
  for (uint32_t i = 3; i < 8; ++i) KXresRegisterResource(&v[i], 3, 10 + i, nullptr);
  EXPECT_EQ(KXresGetResource(3, 17), &v[7]) << "the table's last entry";
  EXPECT_EQ(KXresFindById(17), &v[7]);
  fn_800F915C(3);
  EXPECT_EQ(KXresFindById(17), nullptr);
  EXPECT_EQ(KXresGetResource(1, 2), &v[2]);

  KXresEntry* const own = _resTable;
  const uint32_t own_count = _resCount;
  KXresEntry other[4] = {};
  other[3] = KXresEntry{0, &v[5], 6, 40, nullptr};
  _resTable = other;
  _resCount = 4;
  EXPECT_EQ(KXresGetResource(6, 40), &v[5]);
  EXPECT_EQ(KXresFindById(40), &v[5]);
  _resTable = own;
  _resCount = own_count;
  EXPECT_EQ(KXresFindById(40), nullptr);
  EXPECT_EQ(KXresGetResource(2, 7), &v[3]);
}

// A release function that registers another resource of the group: the group's release
// reaches it too, as it reaches every entry to the table's end.
TEST_F(KxRes, AResourceRegisteredWhileAGroupIsReleasedIsReleasedToo) {
  g_released.clear();
  static int later = 0;
  KXresRegisterResource(&later, 9, 1, [](void*, uint32_t group, uint32_t id) -> uint8_t {
    g_released.emplace_back(group, id);
    if (id == 1) KXresRegisterResource(&later, 9, 2, allow_release);
    return 1;
  });
  fn_800F915C(9);
  EXPECT_EQ(g_released, (std::vector<std::pair<uint32_t, uint32_t>>{{9, 1}, {9, 2}}));
  EXPECT_EQ(KXresGetResource(9, 2), nullptr);
}

TEST_F(KxRes, ReleasingAGroupSkipsWhatRefuses) {
  g_released.clear();
  const uint32_t allocs = _kxmemActiveAllocs;
  KXresAllocResource(32, 4, 1, refuse_release);
  KXresAllocResource(32, 4, 2, allow_release);
  KXresAllocResource(32, 4, 3, nullptr);
  int other = 0;
  KXresRegisterResource(&other, 5, 1, allow_release);
  fn_800F915C(4);
  EXPECT_EQ(g_released, (std::vector<std::pair<uint32_t, uint32_t>>{{4, 1}, {4, 2}}));
  EXPECT_NE(KXresGetResource(4, 1), nullptr);
  EXPECT_EQ(KXresGetResource(4, 2), nullptr);
  EXPECT_EQ(KXresGetResource(4, 3), nullptr);
  // Three blocks were allocated and two given back; id 3 has no release function and goes without
  // a call.
  EXPECT_EQ(_kxmemActiveAllocs, allocs + 1);
  fn_800F9210(5, 1);
  EXPECT_EQ(KXresGetResource(5, 1), nullptr);
  fn_800F9210(5, 1);  // absent: nothing
}

TEST_F(KxRes, AFullTableRefuses) {
  for (uint32_t i = 0; i < 8; ++i) ASSERT_NE(KXresAllocResource(32, 0, i, nullptr), nullptr);
  EXPECT_EQ(KXresAllocResource(32, 0, 8, nullptr), nullptr);
  int x = 0;
  KXresRegisterResource(&x, 0, 9, nullptr);
  EXPECT_EQ(KXresFindById(9), nullptr);
}

std::vector<std::pair<int, uint8_t>> g_scratch_calls;
void scratch_callback(BOOL valid, void*, uint8_t blocks) { g_scratch_calls.emplace_back(valid, blocks); }

class KxScratch : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(KXscratchInit(0));
    g_scratch_calls.clear();
  }
};

TEST_F(KxScratch, BlockRuns) {
  EXPECT_EQ(KXscratchAlloc(0, nullptr), nullptr);
  EXPECT_EQ(KXscratchAlloc(33, nullptr), nullptr);
  uint8_t* all = KXscratchAlloc(32, nullptr);
  EXPECT_EQ(all, reinterpret_cast<uint8_t*>(uintptr_t(0xE0000000u)));
  EXPECT_EQ(_blockMap, 0xFFFFFFFFu);
  EXPECT_EQ(KXscratchAlloc(1, nullptr), nullptr);
  KXscratchFree(all);
  EXPECT_EQ(_blockMap, 0u);

  uint8_t* a = KXscratchAlloc(2, nullptr);
  uint8_t* b = KXscratchAlloc(3, nullptr);
  EXPECT_EQ(b, a + 1024);
  // Blocks count from the top bit down: 2 + 3 blocks set the upper five bits.
  EXPECT_EQ(_blockMap, 0xF8000000u);
  EXPECT_EQ(KXscratchAlloc(32, nullptr), nullptr);
  KXscratchFree(a);
  EXPECT_EQ(KXscratchAlloc(1, nullptr), a);
  EXPECT_EQ(KXscratchIsPtr(b), 1);
  // The check goes by address range, not by block: 32 blocks of 512 bytes end at 0xE0004000, far
  // below this address.
  EXPECT_EQ(KXscratchIsPtr(reinterpret_cast<void*>(uintptr_t(0xEFFFFFFFu))), 1);
  EXPECT_EQ(KXscratchIsPtr(reinterpret_cast<void*>(uintptr_t(0x80001000u))), 0);
}

TEST_F(KxScratch, InvalidAndValidAgainTellTheOwners) {
  KXscratchAlloc(2, scratch_callback);
  KXscratchAlloc(1, scratch_callback);
  KXscratchSetInvalid();
  KXscratchSetInvalid();
  EXPECT_EQ(KXscratchAlloc(1, nullptr), nullptr);
  KXscratchSetValid();
  KXscratchSetValid();
  // Each owner hears once of each change, in allocation order: the repeated calls add nothing.
  EXPECT_EQ(g_scratch_calls, (std::vector<std::pair<int, uint8_t>>{{0, 2}, {0, 1}, {1, 2}, {1, 1}}));
  EXPECT_NE(KXscratchAlloc(1, nullptr), nullptr);
}

TEST_F(KxScratch, StoreNeedsWholeBlocksOf32Bytes) {
  alignas(32) static uint8_t src[96];
  uint8_t* dst = KXscratchAlloc(1, nullptr);
  _entriesQueued = 0;
  // 48 is not a multiple of 32 and src + 4 is not aligned to 32; both give 2 and queue nothing.
  EXPECT_EQ(KXscratchStore(dst, src, 48), 2u);
  EXPECT_EQ(KXscratchStore(dst, src + 4, 64), 2u);
  EXPECT_EQ(KXscratchStore(dst, src, 64), 0u);
  EXPECT_EQ(_entriesQueued, 1u);
  KXscratchWaitForCompletion();
  EXPECT_EQ(_entriesQueued, 0u);
}

// An address the game can't hold in 32 bits stops the program with the source the game
// names for its scratch allocator.
TEST_F(KxScratch, AnAddressPastFourGigabytesStopsTheProgram) {
  // The first block fills 0xFFFFFE00 to 0xFFFFFFFF, so the second would start at 0x100000000. The
  // death test runs in a child process, which keeps the changed base away from other tests.
  EXPECT_DEATH(
      {
        _scratchPadBase = 0xFFFFFE00u;
        KXscratchAlloc(1, nullptr);
        KXscratchAlloc(1, nullptr);
      },
      "does not fit in 32 bits at src/game/kx_scratch_800EE928:");
}

}  // namespace
