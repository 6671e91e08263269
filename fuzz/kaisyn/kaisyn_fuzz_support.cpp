#include "kaisyn_fuzz_support.h"

#include <sanitizer/asan_interface.h>
#include <sys/mman.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "hw_pc_internal.h"
#include "kaisyn/kaisyn.h"
#include "kaisyn/pc.h"
#include "pelorin/os_interrupt.h"

// The SDK's pointer check, without the SDK: an address that does not fit 32 bits is a
// finding.
extern "C" void pc_ptr32_fail(uintptr_t value, const char* file, int line) {
  std::fprintf(stderr, "[kaisyn fuzz] pointer 0x%zx does not fit 32 bits (%s:%d)\n", static_cast<size_t>(value), file,
               line);
  std::abort();
}

namespace kaisynfuzz {
namespace {

constexpr size_t kRegionBytes = size_t{256} << 20;
constexpr size_t kAlign = 32;
constexpr size_t kRedZone = 32;
// AddressSanitizer's application memory below its shadow ends here on x86-64; console
// memory (0x80000000 up) lies above it.
constexpr uintptr_t kLowMemoryEnd = 0x7FFF8000u;

struct Region {
  uint8_t* base = nullptr;
  size_t used = 0;
  std::map<uintptr_t, size_t> blocks;  // start -> size
};

Region& region() {
  static Region r = [] {
    Region n;
    void* p = mmap(nullptr, kRegionBytes, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_32BIT | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED || reinterpret_cast<uintptr_t>(p) + kRegionBytes > kLowMemoryEnd) {
      std::fprintf(stderr, "[kaisyn fuzz] no memory below 4 GB outside the sanitizer's shadow\n");
      std::abort();
    }
    n.base = static_cast<uint8_t*>(p);
    ASAN_POISON_MEMORY_REGION(n.base, kRegionBytes);
    return n;
  }();
  return r;
}

const std::map<uintptr_t, size_t>::const_iterator block_of(const Region& r, uintptr_t at) {
  auto it = r.blocks.upper_bound(at);
  if (it == r.blocks.begin()) return r.blocks.end();
  --it;
  return at < it->first + it->second ? it : r.blocks.end();
}

}  // namespace

void* low_alloc(size_t size) {
  Region& r = region();
  const size_t at = (r.used + kAlign - 1) / kAlign * kAlign;
  const size_t n = size != 0 ? size : 1;
  if (at + n + kRedZone > kRegionBytes) return nullptr;
  uint8_t* p = r.base + at;
  r.used = at + n + kRedZone;
  r.blocks[reinterpret_cast<uintptr_t>(p)] = n;
  ASAN_UNPOISON_MEMORY_REGION(p, n);
  // Not zero: a reader of bytes nobody wrote sees a pattern, as with fresh heap memory.
  std::memset(p, 0xBE, n);
  return p;
}

void low_free(void* block) {
  if (block == nullptr) return;
  Region& r = region();
  auto it = r.blocks.find(reinterpret_cast<uintptr_t>(block));
  if (it == r.blocks.end()) {
    std::fprintf(stderr, "[kaisyn fuzz] free of %p, which is no block\n", block);
    std::abort();
  }
  ASAN_POISON_MEMORY_REGION(block, it->second);
  r.blocks.erase(it);
}

void* low_copy(const uint8_t* data, size_t size) {
  void* p = low_alloc(size);
  if (p != nullptr && size != 0) std::memcpy(p, data, size);
  return p;
}

void low_reset() {
  Region& r = region();
  // Only what was handed out since the last reset can be addressable: the region beyond it
  // was never unpoisoned, so an input costs the memory it used, not the whole region.
  ASAN_POISON_MEMORY_REGION(r.base, r.used);
  r.blocks.clear();
  r.used = 0;
}

uint64_t low_block_size(const void* p) {
  const Region& r = region();
  const auto at = reinterpret_cast<uintptr_t>(p);
  const auto base = reinterpret_cast<uintptr_t>(r.base);
  if (at < base || at >= base + kRegionBytes) return SND_PC_SIZE_UNKNOWN;
  const auto it = block_of(r, at);
  return it != r.blocks.end() ? it->first + it->second - at : 0;
}

bool start_engine() {
  low_reset();
  sndPCSetHostAllocator(low_alloc, low_free);
  SND_HOOKS hooks{low_alloc, low_free};
  sndSetHooks(&hooks);
  sndPCRegisterHardware();
  (void)sndPCAddBlockSizeLookup(low_block_size);
  const SND_PC_CONFIG config{32000, 2};
  if (!sndPCConfigure(&config)) return false;
  if (sndInit(16, 8, 8, 1, 0, 0) != 0) return false;
  sndMasterVolume(127, 0, 1, 1);
  sndVolume(127, 0, 31);
  return true;
}

void render(uint32_t frames) {
  static int16_t out[160 * 2];
  for (uint32_t done = 0; done < frames; done += 160) (void)sndPCRender(out, 160);
}

void stop_engine() {
  sndQuit();
  salPCCollectSongs();
  salPCResetSampleData();
  low_reset();
}

}  // namespace kaisynfuzz
