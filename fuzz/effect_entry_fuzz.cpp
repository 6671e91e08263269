// Effect entries of a move-effect sequence buffer from random bytes: every record the loader
// accepts, read one after another from where the previous one ended, becomes its kind's
// effect, which is started and stepped where its start and update need no graphics layer,
// and freed. The buffer lies in a block of the engine heap in low memory (so its end is
// known, as in the game) and ends where the block does, so that AddressSanitizer sees a
// read past it. The GPU wait is the harness's (CMakeLists.txt wraps it), models from
// embedded archives are refused, and the scene graph's stops end the input here.
#include <setjmp.h>
#include <stdint.h>
#include <string.h>

#include "effect/kx_effect.h"
#include "effect/tracefx.h"
#include "fuzz_low_memory.h"
#include "fuzz_scene_engine.h"
#include "kx/kx_gfx.h"
#include "kx/kx_mem.h"
#include "kx/kx_res.h"
#include "kx/kx_texture.h"
#include "kpl/class.h"
#include "kpl/engine.h"

namespace {

// Kinds whose start and update run without the graphics layer or a camera.
bool runs_alone(s32 kind) {
  switch (kind) {
    case WAZA_EFFECT_BOLT:
    case WAZA_EFFECT_ELECTRON:
    case WAZA_EFFECT_LIGHTNING:
    case WAZA_EFFECT_TRACE:
    case WAZA_EFFECT_LEAVES:
    case WAZA_EFFECT_SEA:
    case WAZA_EFFECT_SURF:
    case WAZA_EFFECT_AURA: return true;
    default: return false;
  }
}

}  // namespace

extern "C" {
void* __wrap_KXmodelLoad(const void*) { return nullptr; }
void __wrap_GXDrawDone(void) {}
void __wrap_GXInvalidateVtxCache(void) {}
// The harness's frame clock and graphics pool: one retrace a frame, no vertex descriptors.
u32 __wrap_KXgetFrameStep(void) { return 1; }
KXVtxDesc* __wrap_gfxVtxDescAlloc(void) { return nullptr; }
void __wrap_gfxVtxDescFree(KXVtxDesc*) {}
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static vaskfuzz::LowMemory memory;
  vaskfuzz::scene_memory = &memory;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 12 || size > (1u << 16)) return 0;
  vaskfuzz::scene_memory->reset();
  vaskfuzz::scene_engine_install();
  constexpr size_t kHeap = 8u << 20;
  uint8_t* heap = vaskfuzz::scene_memory->block(kHeap);
  KXmemInit(0, heap, heap + kHeap);
  if (setjmp(vaskfuzz::scene_stop) != 0) return 0;
  KXresInit(64);
  KXtextureInit(16);
  KXeffectInit(32);  // its two tasks find no task list here; the harness steps the effects
  const u16 h = KXmemAlloc(u32(size), 32);
  if (h == 0) return 0;
  auto* file = static_cast<uint8_t*>(KXmemLock(h));
  memcpy(file, data, size);
  const uint8_t* p = file;
  for (int n = 0; n < 64 && p != nullptr && p + 12 <= file + size; ++n) {
    WazaEffectEntry e;
    const uint8_t* next = wazaEffectEntryReadPC(&e, p, u32(file + size - p));
    if (e.kind >= 0) {
      const u16 id = wazaEffectEntryCreatePC(&e);
      if (id == 0) {
        wazaEffectEntryReleasePC(&e);
      } else {
        if (runs_alone(e.kind) && KXeffect(id)) {
          for (int frame = 0; frame < 8; ++frame) _KXeffectUpdateAll(0, nullptr);
        }
        KXeffectFree(id);
      }
    }
    if (next == nullptr || next <= p) break;
    p = next;
  }
  return 0;
}
