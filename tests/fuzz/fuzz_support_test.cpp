// The fuzz targets' own support: their memory below 4 GB.
#include <sys/mman.h>

#include <cstdint>

#include <gtest/gtest.h>

#include "fuzz_low_memory.h"

namespace {

// A program linked at the usual low base may find its heap where the first place lies.
TEST(FuzzLowMemory, TakesAnotherPlaceWhenTheFirstIsTaken) {
  constexpr uintptr_t kFirst = 0x20000000;
  void* taken = mmap(reinterpret_cast<void*>(kFirst), vaskfuzz::LowMemory::kSize, PROT_NONE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE | MAP_NORESERVE, -1, 0);
  const bool ours = taken == reinterpret_cast<void*>(kFirst);
  {
    vaskfuzz::LowMemory memory;
    uint8_t* block = memory.block(4096, 32);
    ASSERT_NE(block, nullptr);
    const uintptr_t at = reinterpret_cast<uintptr_t>(block);
    EXPECT_LT(at, uintptr_t{1} << 32);
    EXPECT_TRUE(at < kFirst || at >= kFirst + vaskfuzz::LowMemory::kSize) << std::hex << at;
    block[4095] = 1;
  }
  if (ours) munmap(taken, vaskfuzz::LowMemory::kSize);
}

}  // namespace
