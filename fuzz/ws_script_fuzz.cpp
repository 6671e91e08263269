// A move script from random bytes, run by the move-script machine on an empty battle: a
// damaged script must end its run with a line, whatever its opcodes, operands, addresses
// and jumps. Scripts live in console memory at 0x80000000, inside AddressSanitizer's
// shadow, so this target runs with the undefined-behaviour checks alone; the machine's
// own range checks are what it exercises.
#include <stdint.h>
#include <string.h>

#include "moves/ws_machine.h"
#include "pc_mem.h"
#include "pelorin/ar.h"
#include "pelorin/types.h"

extern "C" {
// Waits yield the battle thread, which a bare run does not have: they return at once.
void __wrap_fightMainWaitFrame(u32 frames);
void __wrap_fightMainWaitFrame(u32) {}
}

namespace {
constexpr uint32_t kScript = 0x80378000u;
constexpr uint32_t kArea = 0x2000;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool mapped = pc_mem_reserve(0x1800000) == 1;
  if (!mapped || size > kArea) return 0;
  pc_ar_set_main_memory_check(pc_mem_console_range_ok);
  uint8_t* area = reinterpret_cast<uint8_t*>(uintptr_t(kScript));
  memset(area, 0, kArea);
  memcpy(area, data, size);
  wsSetServerStatusFlag(0);
  wsRunScript(nullptr, kScript, 0);
  return 0;
}
