// A field-script image from random bytes, registered and run by the script machine: a
// damaged image must be refused with a line, and a script that jumps, calls or returns
// anywhere, names any variable, native or text must end with a line, reading and writing
// nothing outside its image, its context and the natives table. The input's first byte
// picks the function to run and whether the image is registered a second time after it
// ran (relinked only); the rest is the image. The image lies in low memory in a block of
// exactly its size, so that AddressSanitizer sees a byte read past it. Waits and natives
// return at once (the engine's frame step and thread switch are linked to stand-ins).
#include <stdint.h>
#include <string.h>

#include "fuzz_low_memory.h"
#include "kx/kx_log.h"
#include "kx/kx_mem.h"
#include "kx/kx_vm.h"
#include "pc_cms_natives.h"

namespace {

constexpr uint32_t kNativeRows = 4;
constexpr uint32_t kRunLimit = 64;

vaskfuzz::LowMemory& memory() {
  static vaskfuzz::LowMemory m;
  return m;
}

// A script that loops round a wait or a native call for ever is what a room's idle script
// does; the room ends it by unloading its image. So does this target, after a few rounds.
constexpr uint32_t kRounds = 8;
KXVMScript* g_image = nullptr;
uint32_t g_rounds = 0;

void round_done() {
  if (++g_rounds > kRounds && g_image != nullptr) {
    cms_UnregisterScript(g_image);
    g_image = nullptr;
  }
}

// The natives the scripts may call: plain numbers in, a number out.
uint32_t fuzz_native_sum(uint32_t a, float f, uint32_t b) {
  round_done();
  return a + b + uint32_t(f == f ? 1 : 0);
}
uint32_t fuzz_native_none() {
  round_done();
  return 7;
}

void put_be32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v >> 24), p[1] = uint8_t(v >> 16), p[2] = uint8_t(v >> 8), p[3] = uint8_t(v);
}

// Rows 1 and 3 name natives (one with an integer, a float and an integer), 0 and 2 none.
uint8_t* natives_table(vaskfuzz::LowMemory& m) {
  uint8_t* table = m.block(kNativeRows * 12);
  if (table == nullptr) return nullptr;
  put_be32(table + 12, vaskfuzz::LowMemory::address(reinterpret_cast<const void*>(&fuzz_native_sum)));
  table[16] = 1, table[17] = 2, table[18] = 1;
  put_be32(table + 36, vaskfuzz::LowMemory::address(reinterpret_cast<const void*>(&fuzz_native_none)));
  return table;
}

}  // namespace

extern "C" {
// Waits count frames by the engine's frame step, which a bare run has no graphics for: each
// yield counts a large step, so that a wait of any length ends within a few rounds.
u32 __wrap_KXgetFrameStep(void);
u32 __wrap_KXgetFrameStep(void) { return 1u << 24; }
// A wait gives the turn up; a bare run has no other thread to give it to.
void __wrap__threadSwitch(void);
void __wrap__threadSwitch(void) { round_done(); }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1u << 20)) return 0;
  static const bool thunks = [] {
    static const PcNativeThunk rows[] = {PC_NATIVE_THUNK(fuzz_native_sum), PC_NATIVE_THUNK(fuzz_native_none)};
    pc_cms_set_thunks(rows, 2);
    return true;
  }();
  (void)thunks;
  vaskfuzz::LowMemory& m = memory();
  m.reset();
  constexpr size_t kHeap = 256u << 10;
  uint8_t* heap = m.block(kHeap);
  if (heap == nullptr) return 0;
  KXlogInit(0, 0);
  KXmemInit(0, heap, heap + kHeap);
  pc_kxvm_reset();
  pc_kxvm_set_run_limit(kRunLimit);
  if (cms_InitThreadPool(4) != 0) return 0;
  uint8_t* table = natives_table(m);
  if (table == nullptr) return 0;
  cms_SetNativeTable(table, kNativeRows);

  const uint8_t pick = data[0];
  const uint32_t length = uint32_t(size - 1);
  uint8_t* bytes = m.block(length, 32, data + 1);
  if (bytes == nullptr && length != 0) return 0;
  auto* image = reinterpret_cast<KXVMScript*>(bytes);
  g_rounds = 0;
  if (cms_RegisterScriptSized(image, length) == 0) {
    const uint32_t id = uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16;
    const uint32_t function = pick & 0x07;
    g_image = image;
    cmsRunSync(id | function, 2, 3u, 0x40400000u);
    if ((pick & 0x80) && g_image != nullptr) {
      // Unlinked and linked again: relocated once only, and runnable again.
      cms_UnregisterScript(image);
      g_rounds = 0;
      if (cms_RegisterScriptSized(image, length) == 0) cmsRunSync(id | ((function + 1) & 0x07), 0);
    }
    if (g_image != nullptr) cms_UnregisterScript(image);
    g_image = nullptr;
  }
  pc_kxvm_reset();
  return 0;
}
