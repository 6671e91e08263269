// The substitutes behind move_effect_fakes.h.
#include "move_effect_fakes.h"

#include "game/kx_math.h"
#include "pelorin/mtx.h"

namespace fxtest {
Scene scene;
}  // namespace fxtest

using fxtest::scene;

namespace {
// A part is the joint's index plus one, as a pointer.
void* part_of(s32 joint) { return reinterpret_cast<void*>(uintptr_t(joint) + 1); }
}  // namespace

extern "C" {

void __wrap_GXDrawDone(void) { ++scene.gpuWaits; }
void __wrap_GXInvalidateVtxCache(void) {}
void* __wrap_KXmodelGetPart(void*, s32 joint) { return scene.joints.count(joint) != 0 ? part_of(joint) : nullptr; }
void __wrap_KXpartGetTransform(void* part, KXvec* position, KXvec*, KXvec*) {
  const fxtest::Joint& j = scene.joints[s32(reinterpret_cast<uintptr_t>(part) - 1)];
  if (position != nullptr) *position = KXvec{j.x, j.y, j.z};
}
void __wrap_KXpartFree(void*) {}
void __wrap_KXmodelGetPosition(void*, KXvec* out) { *out = KXvec{scene.model.x, scene.model.y, scene.model.z}; }
MtxPtr __wrap_gfxGetCameraMatrix(u32) {
  static Mtx identity = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
  return scene.camera ? identity : nullptr;
}

}  // extern "C"

extern "C" {

// The tests' textures are stand-in handles without images: nothing to lend.
void* __wrap_KXtextureLockImage(void*, u8) { return nullptr; }
void __wrap_KXtextureUnlockImage(void*) {}

}  // extern "C"
