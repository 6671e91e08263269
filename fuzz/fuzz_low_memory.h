// Memory below 4 GB for fuzz targets whose code keeps 32-bit console addresses, shaped
// for AddressSanitizer: one mapping outside console memory (main memory's gigabyte at
// 0x80000000 lies in the sanitizer's shadow, the port's low-memory area starts at
// 0x40000000), poisoned whole, with only the exact blocks handed to the code under test
// made addressable. A read or write one byte past a block is reported like one past a
// heap block.
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include <sanitizer/asan_interface.h>

namespace vaskfuzz {

class LowMemory {
 public:
  static constexpr size_t kSize = 64u << 20;

  // The first free slot of the list: the program's heap may already lie at any of them,
  // as the kernel places its start anywhere in the gigabyte above the program (the
  // sanitizer's allocator leaves it unused, the C library's does not).
  LowMemory() {
    static constexpr uintptr_t kBases[] = {0x20000000, 0x28000000, 0x30000000, 0x38000000,
                                           0x10000000, 0x18000000, 0x08000000};
    for (uintptr_t base : kBases) {
      void* got = mmap(reinterpret_cast<void*>(base), kSize, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE | MAP_NORESERVE, -1, 0);
      if (got == reinterpret_cast<void*>(base)) {
        m_base = base;
        break;
      }
      if (got != MAP_FAILED) munmap(got, kSize);  // a kernel without MAP_FIXED_NOREPLACE
    }
    if (m_base == 0) {
      std::fprintf(stderr, "fuzz: cannot map %zu bytes below the port's low memory\n", kSize);
      std::abort();
    }
    ASAN_POISON_MEMORY_REGION(reinterpret_cast<void*>(m_base), kSize);
    m_next = m_base + kGap;
  }

  // Every block handed out so far becomes unaddressable again. Only the part handed out
  // is poisoned again (the rest never was unpoisoned), so that an input's set-up costs
  // what it used, not the whole mapping's shadow.
  void reset() {
    ASAN_POISON_MEMORY_REGION(reinterpret_cast<void*>(m_base), m_next - m_base);
    m_next = m_base + kGap;
  }

  // `size` addressable bytes (a copy of `data` when given), aligned to `align`, with a
  // poisoned gap on either side; null when the mapping is used up.
  uint8_t* block(size_t size, size_t align = 32, const void* data = nullptr) {
    uintptr_t at = (m_next + align - 1) & ~(uintptr_t{align} - 1);
    if (at + size + kGap > m_base + kSize) {
      return nullptr;
    }
    m_next = at + size + kGap;
    auto* p = reinterpret_cast<uint8_t*>(at);
    ASAN_UNPOISON_MEMORY_REGION(p, size);
    if (data != nullptr && size != 0) {
      std::memcpy(p, data, size);
    } else if (size != 0) {
      std::memset(p, 0, size);
    }
    return p;
  }

  // Where this area begins.
  uintptr_t base() const { return m_base; }
  static uint32_t address(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

 private:
  static constexpr uintptr_t kGap = 64;
  uintptr_t m_base = 0;
  uintptr_t m_next = 0;
};

}  // namespace vaskfuzz
