// Fuzz target: room modules (OSLink and OSUnlink). The input is a module image, preceded
// by one byte that picks the size of the zero-filled section's area. The module, that
// area and the main program's globals the module may import lie in poisoned memory below
// 4 GB with only their own bytes addressable, so every read or write outside them is
// reported.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz_low_memory.h"
#include "pc_rel_link.h"

namespace {

vaskfuzz::LowMemory& memory() {
  static vaskfuzz::LowMemory m;
  return m;
}

// Sixteen words of the main program that modules may import and publish to.
uint8_t* g_globals = nullptr;

uint32_t resolve(uint32_t console) {
  // Console addresses of the main program name its globals; anything else is unknown.
  if ((console & 0xFFFFFFC3u) != 0x80400000u) return 0;
  return vaskfuzz::LowMemory::address(g_globals + (console & 0x3C));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  vaskfuzz::LowMemory& m = memory();
  m.reset();
  pc_rel_reset();
  pc_rel_set_resolver(resolve);
  pc_rel_set_module_linker(nullptr, nullptr);

  g_globals = m.block(64);
  const uint32_t bss_size = uint32_t(data[0]) * 16;
  uint8_t* bss = data[0] != 0xFF ? m.block(bss_size) : nullptr;
  uint8_t* module = m.block(size - 1, 32, data + 1);
  if (g_globals == nullptr || module == nullptr) return 0;

  if (OSLink(module, uint32_t(size - 1), bss, bss != nullptr ? bss_size : 0)) {
    uint32_t id, section, lo, hi;
    for (int i = 0; pc_rel_linked_data_range(i, &id, &section, &lo, &hi); ++i) {
      (void)pc_rel_be_target(lo, nullptr, nullptr, nullptr);
    }
    // Linking the same image again reuses its slot, from the bytes as linked.
    if (OSLink(module, uint32_t(size - 1), bss, bss != nullptr ? bss_size : 0)) OSUnlink(module);
  }
  pc_rel_reset();
  return 0;
}
