// The model calls room characters make, over the room fakes' models (floor_read_fakes.h);
// the link routes them here (camera_wraps.cmake, vask_people_fake_calls).
#include <stdint.h>

#include "src/game/field/rooms/floor_read_fakes.h"
#include "kx/kx_model.h"

namespace {
// The cast is unchecked: every pointer handed to these fakes must be a FakeRoomModel, and only the
// shadow setters accept null.
FakeRoomModel* model(void* m) { return static_cast<FakeRoomModel*>(m); }
}  // namespace

extern "C" {

// Returns the address inside the fake, so a caller that writes through it moves the model and one
// that keeps it sees later moves.
KXvec* __wrap_KXmodelGetPositionPtr(void* m) { return &model(m)->position; }
KXvec* __wrap_KXmodelGetRotationPtr(void* m) { return &model(m)->rotation; }
void __wrap_KXmodelGetRotation(void* m, KXvec* out) { *out = model(m)->rotation; }
void __wrap_KXmodelSetBoundCheck(void* m, u8 on) { model(m)->boundCheck = on != 0; }
u8 __wrap_fn_800E3C64(void* m) { return model(m)->inView ? 1 : 0; }
void __wrap_KXmodelStopAnimation(void* m) { model(m)->started = false; }
// Either output may be null when the caller wants just one of the counts.
void __wrap_KXmodelGetFrameCount(void* m, f32* first, f32* second) {
  if (first != nullptr) *first = model(m)->frameCount;
  if (second != nullptr) *second = model(m)->secondFrameCount;
}
void __wrap_KXmodelEnableAnimBlend(KXmodel* m) { model(m)->blendEnabled = true; }
// The unsigned numbers are stored as signed: a second animation of 0xFFFFFFFF becomes -1, which
// KXmodelIsBlending reports as no blend.
void __wrap_KXmodelSetAnimBlend(KXmodel* m, u32 first, u32 second) {
  model(m)->anim = s32(first);
  model(m)->second = s32(second);
}
void __wrap_KXmodelSetBlendFactor(KXmodel* m, f32 factor) { model(m)->blendFactor = factor; }
u8 __wrap_KXmodelIsBlending(void* m) { return model(m)->second >= 0; }
void __wrap_KXmodelSetBlendAnimFrameForce(KXmodel* m, f32 frame, f32) { model(m)->forcedFrame = frame; }
void __wrap_KXpartRegisterRotation(KXpart*, f32*, s32) {}
void __wrap_fn_800EE288(KXpart*) {}
// The first attachment wins: a model already attached keeps its part and its overrides until it is
// detached. A new attachment starts with both overrides at zero.
void __wrap_KXmodelAttachToKXpart(void* m, void* part, s32, s32, u8) {
  if (model(m)->attachedTo != nullptr) return;
  model(m)->attachedTo = part;
  model(m)->overridePosition = KXvec{0, 0, 0};
  model(m)->overrideRotation = KXvec{0, 0, 0};
}
void __wrap_KXmodelDetachFromKXpart(void* m, u8) { model(m)->attachedTo = nullptr; }

// The shadow settings, kept on the fake model.
void __wrap_KXmodelSetShadowFlags(KXmodel* m, u32 flags) {
  if (m != nullptr) model(m)->shadowFlags = flags;
}
void __wrap_KXmodelSetShadowLight(KXmodel* m, KXlight* light) {
  if (m != nullptr) model(m)->shadowLight = light;
}
// Keeps the count but only the first surface: two surfaces {5, 9} are stored as count 2 and
// surface 5. An empty or null list stores surface 0.
void __wrap_KXmodelSetShadowSurface(KXmodel* m, s32 count, const u32* surfaces) {
  if (m == nullptr) return;
  model(m)->shadowSurfaces = count;
  model(m)->shadowSurface = count > 0 && surfaces != nullptr ? surfaces[0] : 0;
}

}  // extern "C"
