// The model calls room characters make, over the room fakes' models (floor_read_fakes.h):
// all of them, so that the stand-in file kx_model_people.cpp stays out of the link. A part
// of a fake model is the model's address plus the joint index, never dereferenced.
#include <stdint.h>

#include "floor_read_fakes.h"
#include "game/kx_model.h"

namespace {
FakeRoomModel* model(void* m) { return static_cast<FakeRoomModel*>(m); }
}  // namespace

extern "C" {

KXvec* KXmodelGetPositionPtr(void* m) { return &model(m)->position; }
KXvec* KXmodelGetRotationPtr(void* m) { return &model(m)->rotation; }
void KXmodelGetRotation(void* m, KXvec* out) { *out = model(m)->rotation; }
void KXmodelSetBoundCheck(void* m, u8 on) { model(m)->boundCheck = on != 0; }
u32 fn_800E3C64(void* m) { return model(m)->inView ? 1u : 0u; }
void KXmodelStopAnimation(void* m) { model(m)->started = false; }
void KXmodelGetFrameCount(void* m, f32* first, f32* second) {
  if (first != nullptr) *first = model(m)->frameCount;
  if (second != nullptr) *second = model(m)->secondFrameCount;
}
void KXmodelEnableAnimBlend(void* m) { model(m)->blendEnabled = true; }
void KXmodelSetAnimBlend(void* m, s32 first, s32 second) {
  model(m)->anim = first;
  model(m)->second = second;
}
void KXmodelSetBlendFactor(void* m, f32 factor) { model(m)->blendFactor = factor; }
u8 KXmodelIsBlending(void* m) { return model(m)->second >= 0; }
void KXmodelSetBlendAnimFrameForce(void* m, f32 frame, u32) { model(m)->forcedFrame = frame; }
void KXpartRegisterRotation(void*, f32*, u32) {}
void* fn_800EE288(void*) { return nullptr; }
void KXmodelAttachToKXpart(void* m, void* part, u32, u32, u32) {
  if (model(m)->attachedTo != nullptr) return;
  model(m)->attachedTo = part;
  model(m)->overridePosition = KXvec{0, 0, 0};
  model(m)->overrideRotation = KXvec{0, 0, 0};
}
void KXmodelDetachFromKXpart(void* m, u32) { model(m)->attachedTo = nullptr; }
void KXmodelGetOverrideTransform(void* m, KXvec* position, KXvec* rotation) {
  *position = model(m)->overridePosition;
  *rotation = model(m)->overrideRotation;
}

// The shadow settings (wrapped by the link, camera_wraps.cmake): a fake model has none.
void __wrap_KXmodelSetShadowFlags(KXmodel*, u32) {}
void __wrap_KXmodelSetShadowLight(KXmodel*, KXlight*) {}
void __wrap_KXmodelSetShadowSurface(KXmodel*, s32, const u32*) {}

}  // extern "C"
