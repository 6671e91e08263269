// A room module from random bytes, through the archive system's room-module group as an
// entry arrives: its buffer from the group's allocation, its data copied in, the group's
// completion (the module header's version, sizes and zero-filled section, the move into a
// resource of its own, the link, the counts the rest of the game reads) and at last the
// resource's release (end code, unlink). The engine heap lies in low memory behind a
// poisoned gap, the main program's globals the module may import and publish to in a
// block of their own.
#include <stdint.h>
#include <string.h>

#include "fsys/fsys_slot.h"
#include "fuzz_low_memory.h"
#include "kx/kx_log.h"
#include "kx/kx_mem.h"
#include "kx/kx_res.h"
#include "pc_rel_link.h"

namespace {

constexpr uint32_t kGroup = 0x00010203;
constexpr uint32_t kId = 0x2002;
constexpr uint32_t kCountSlots = 4;

vaskfuzz::LowMemory& memory() {
  static vaskfuzz::LowMemory m;
  return m;
}

// Sixteen words of the main program that modules may import and publish to; the first
// four are where the count slots look for the addresses of counts.
uint8_t* g_globals = nullptr;

uint32_t resolve(uint32_t console) {
  if ((console & 0xFFFFFFC3u) != 0x80400000u) return 0;
  return vaskfuzz::LowMemory::address(g_globals + (console & 0x3C));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  vaskfuzz::LowMemory& m = memory();
  m.reset();
  constexpr size_t kHeap = 4u << 20;
  uint8_t* heap = m.block(kHeap);
  g_globals = m.block(64);
  if (heap == nullptr || g_globals == nullptr) return 0;
  KXlogInit(0, 0);
  KXmemInit(0, heap, heap + kHeap);
  KXresInit(16);
  pc_rel_reset();
  pc_rel_set_resolver(resolve);
  pc_rel_set_module_linker(nullptr, nullptr);
  memset(pc_common_rel_count_slots, 0, sizeof pc_common_rel_count_slots);
  for (uint32_t i = 0; i < kCountSlots; ++i) {
    pc_common_rel_count_slots[i] = vaskfuzz::LowMemory::address(g_globals + 4 * i);
  }

  const uint32_t length = uint32_t(size);
  const uint32_t buffer = fn_8017F3F8(kGroup, kId, length);
  if (buffer != 0) {
    if (length != 0) memcpy(reinterpret_cast<void*>(uintptr_t(buffer)), data, length);
    fn_8017F484(kGroup, kId, length);
    fn_800F9210(kGroup, kId);
  }
  memset(pc_common_rel_count_slots, 0, sizeof pc_common_rel_count_slots);
  pc_rel_reset();
  pc_rel_set_resolver(nullptr);
  return 0;
}
