// A room's map or object archive from random bytes: what the scene-graph parse accepts
// goes through the map's read callback (its public table, model and light lists, camera
// and fog), the opening of an object from the archive and the move-effect loaders. The
// file lies in low memory, 128 bytes into its block as the read callbacks place it, and
// ends exactly where the block does, so that AddressSanitizer sees a read past it. The
// engine's makers of models, lights, cameras and fog from descriptions are linked to
// stand-ins here (CMakeLists.txt wraps them): their readers are the engine's, and they
// need the scene-graph library set up; this target follows the room code's own walk.
#include <stdint.h>
#include <string.h>

#include "field/floor_read.h"
#include "fuzz_low_memory.h"
#include "kx/kx_mem.h"
#include "kx/kx_res.h"

namespace {

constexpr uint32_t kGroup = 1;
constexpr uint32_t kMap = 0x00120005;
constexpr uint32_t kObject = 0x00130400;

vaskfuzz::LowMemory& memory() {
  static vaskfuzz::LowMemory m;
  return m;
}

// A fresh engine heap and resource table for each input.
void engine(vaskfuzz::LowMemory& m) {
  constexpr size_t kHeap = 256u << 10;
  uint8_t* heap = m.block(kHeap);
  KXmemInit(0, heap, heap + kHeap);
  KXresInit(64);
}

}  // namespace

extern "C" {
void* __wrap_KXmodelLoad(const void*) { return nullptr; }
void* __wrap_KXlightLoad(const void*) { return nullptr; }
void* __wrap_KXcameraCreateFromDesc(const void*) { return nullptr; }
void __wrap_gfxSetFog(const void*) {}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  vaskfuzz::LowMemory& m = memory();
  m.reset();
  engine(m);
  uint8_t* block = m.block(128 + size, 32);
  memcpy(block + 128, data, size);
  KXresRegisterResource(block, kGroup, kMap, nullptr);
  floorReadMapPostFunc(kGroup, kMap, uint32_t(size));
  const auto* archive = static_cast<const KPL_Archive*>(static_cast<void*>(block));
  if (archive->top_ptr != nullptr) {
    KXresRegisterResource(block, kGroup, kObject, nullptr);
    floorOpenObject(kObject);
    for (uint32_t i = 0; i < 3; ++i) loadModel(archive, kGroup, i, 0x900 + i);
    loadCamera(archive, kGroup, 0x910);
  }
  fn_800F915C(kGroup);
  return 0;
}
