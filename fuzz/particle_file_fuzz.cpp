// A particle file from random bytes through the field layer: load and register it, start
// an effect of every id, step 120 frames with reaping, and walk both draw passes. The file
// lies in a block of the engine heap in low memory (so its size is known, as in the game),
// and the particle system's own records come from exact low-memory blocks, so that
// AddressSanitizer sees a read past any of them. The scene graph's assertions end the
// input here instead of the program.
#include <setjmp.h>
#include <stdint.h>
#include <string.h>

#include "fuzz_low_memory.h"
#include "game/kx_mem.h"
#include "game/kx_particle.h"
#include "game/particle.h"
#include "game/ps_disp.h"
#include "game/ps_generator.h"
#include "game/ps_interpret.h"
#include "kpl/class.h"
#include "kpl/engine.h"

namespace {

vaskfuzz::LowMemory* g_memory = nullptr;
jmp_buf g_stop;

void* fuzz_alloc(u32 size, u32, u32) { return g_memory->block(size == 0 ? 1 : size); }
void fuzz_free(void*) {}

[[noreturn]] void stop(const char*, s32, const char*) { longjmp(g_stop, 1); }

const KPL_Engine g_engine = [] {
  KPL_Engine e{};
  e.panic_stop = stop;
  return e;
}();

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static vaskfuzz::LowMemory memory;
  g_memory = &memory;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 20 || size > (1u << 18)) return 0;
  g_memory->reset();
  static const __mem_cb callbacks{fuzz_alloc, fuzz_free, nullptr, nullptr, nullptr};
  _KPL_MemSetCallbacks(&callbacks, sizeof callbacks);
  KPL_SetEngine(&g_engine);
  constexpr size_t kHeap = 2u << 20;
  uint8_t* heap = g_memory->block(kHeap);
  KXmemInit(0, heap, heap + kHeap);
  if (setjmp(g_stop) != 0) return 0;
  kxParticleInit(4, 128);
  const u16 h = KXmemAlloc(u32(size), 32);
  if (h == 0) return 0;
  auto* file = static_cast<uint8_t*>(KXmemLock(h));
  memcpy(file, data, size);
  auto* bank = static_cast<FieldParticleBank*>(kxParticleBankLoad(file, 0));
  if (bank == nullptr) return 0;
  for (u32 id = 0; id < 256; ++id) {
    if (psGetCmdList(bank->texture_type, id) == nullptr) continue;
    kxParticleCreate(bank, u16(id), u8(id & 1));
  }
  for (int frame = 0; frame < 120; ++frame) {
    kxParticleUpdate(1);
    psDispMain(3, 0);
    psDispMain(3, 1);
    psDispMain(3, 2);
    kxParticleUpdateAll(1);
    if (psGetActiveParticleCountPC() > 20000) break;
  }
  kxParticleKillAll(bank);
  psRemoveParticle();
  psRemoveGenerator();
  psRemoveAppSRT();
  return 0;
}
