// The fuzz targets' memory below 4 GB: it finds a free slot when the program's heap (or
// anything else) already lies at the first one, and stays below the port's low memory.
#include <sys/mman.h>

#include <cstdint>

#include <gtest/gtest.h>

#include "fuzz_low_memory.h"

namespace {

TEST(FuzzLowMemory, TakesTheNextSlotWhenTheFirstIsTaken) {
  // Whatever the kernel put there (the C library's heap can start there), the slot is taken.
  void* taken = mmap(reinterpret_cast<void*>(uintptr_t{0x20000000}), vaskfuzz::LowMemory::kSize, PROT_NONE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE | MAP_NORESERVE, -1, 0);
  vaskfuzz::LowMemory memory;
  uint8_t* a = memory.block(100, 32);
  uint8_t* b = memory.block(100, 32);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  const uintptr_t at = reinterpret_cast<uintptr_t>(a);
  EXPECT_TRUE(at < 0x20000000 || at >= 0x20000000 + vaskfuzz::LowMemory::kSize) << std::hex << at;
  EXPECT_LT(reinterpret_cast<uintptr_t>(b) + 100, uintptr_t{0x40000000});
  EXPECT_GE(b, a + 100);
  EXPECT_EQ(at % 32, 0u);
  a[99] = 1;  // the whole block is usable
  EXPECT_EQ(memory.block(vaskfuzz::LowMemory::kSize, 32), nullptr);
  if (taken != MAP_FAILED) munmap(taken, vaskfuzz::LowMemory::kSize);
}

}  // namespace
