// Recording fakes of the engine's cameras and of the model queries the field camera
// makes. The camera calls reach them through the link's --wrap (camera_wraps.cmake), as the
// real cameras are in the game library; so do the model queries (model_wraps.cmake).
#include "camera_fakes.h"

#include <string.h>

// Shared by all the fakes below. Replacing it with an empty value forgets the cameras made so far
// but does not delete them.
FakeCameras g_fake_cameras;

namespace {
// The handle must really point to a FakeCamera, either one from KXcameraCreate below or one a test
// cast itself; a null or a real camera would be misread.
FakeCamera* fake(KXcamera* camera) { return reinterpret_cast<FakeCamera*>(camera); }
}  // namespace

extern "C" {

KXcamera* __wrap_KXcameraCreate(void) {
  // Cameras are kept in order of creation, so made.at(0) is the first one after a reset. Free does
  // nothing, which keeps a camera readable after the code under test lets it go.
  g_fake_cameras.made.push_back(new FakeCamera());
  return reinterpret_cast<KXcamera*>(g_fake_cameras.made.back());
}
void __wrap_KXcameraFree(KXcamera*) {}
KXcamera* __wrap_KXcameraGetActiveCamera(void) { return nullptr; }
void __wrap_KXcameraSetPosition(KXcamera* kc, const KXvec* eye) {
  FakeCamera* c = fake(kc);
  c->eye = *eye;
}
void __wrap_KXcameraGetPosition(KXcamera* kc, KXvec* eye) {
  FakeCamera* c = fake(kc);
  *eye = c->eye;
}
void __wrap_KXcameraSetRotation(KXcamera* kc, const KXvec* rotation) {
  FakeCamera* c = fake(kc);
  c->rotation = *rotation;
}
void __wrap_KXcameraLookAt(KXcamera* kc, const KXvec* up, const KXvec* interest) {
  FakeCamera* c = fake(kc);
  c->up = *up;
  c->interest = *interest;
}
void __wrap_KXcameraGetLookAt(KXcamera* kc, KXvec* up, KXvec* interest) {
  FakeCamera* c = fake(kc);
  *up = c->up;
  *interest = c->interest;
}
void __wrap_KXcameraGetDistanceVector(KXcamera* kc, KXvec* out) {
  // The vector runs from the interest to the eye: eye (30, 50, 120) and interest (0, 10, 0) give
  // (30, 40, 120).
  FakeCamera* c = fake(kc);
  *out = KXvec{c->eye.x - c->interest.x, c->eye.y - c->interest.y, c->eye.z - c->interest.z};
}
void __wrap_KXcameraGetPerspective(KXcamera* kc, f32* fov, f32* aspect, f32* nearZ, f32* farZ) {
  FakeCamera* c = fake(kc);
  *fov = c->fov, *aspect = c->aspect, *nearZ = c->nearZ, *farZ = c->farZ;
}
void __wrap_KXcameraSetPerspective(KXcamera* kc, f32 fov, f32 aspect, f32 nearZ, f32 farZ) {
  FakeCamera* c = fake(kc);
  c->fov = fov, c->aspect = aspect, c->nearZ = nearZ, c->farZ = farZ;
}
void __wrap_KXcameraSetAnimIndex(KXcamera*, u32) {}
void __wrap_fn_800D1858(KXcamera*, u32) {}
void __wrap_KXcameraSetAnimRate(KXcamera* kc, f32 rate) {
  FakeCamera* c = fake(kc);
  c->rate = rate;
}
void __wrap_KXcameraSetAnimFrame(KXcamera* kc, f32 frame) {
  FakeCamera* c = fake(kc);
  // The frame changes only when it is set here; playing at some rate does not advance it.
  c->frame = frame;
}
void __wrap_KXcameraStartAnimation(KXcamera* kc) {
  FakeCamera* c = fake(kc);
  // Starting and stopping leave ended alone, so a test sets that answer itself.
  c->animating = true;
  g_fake_cameras.calls.push_back("start");
}
void __wrap_KXcameraStopAnimation(KXcamera* kc) {
  FakeCamera* c = fake(kc);
  c->animating = false;
  g_fake_cameras.calls.push_back("stop");
}
u32 __wrap_KXcameraIsAnimating(KXcamera* kc) {
  FakeCamera* c = fake(kc);
  return c->animating ? 1 : 0;
}
u32 __wrap_KXcameraHasAnimationEnded(KXcamera* kc) {
  FakeCamera* c = fake(kc);
  return c->ended ? 1 : 0;
}
f32 __wrap_KXcameraGetAnimFrame(KXcamera* kc) {
  FakeCamera* c = fake(kc);
  return c->frame;
}
void __wrap_KXcameraSaveState(KXcamera* kc, void* block) {
  FakeCamera* c = fake(kc);
  // Fills 176 bytes, so the block must be at least that long. One repeated byte is enough to
  // recognise the state again on restore.
  memset(block, c->saved, 176);
}
void __wrap_KXcameraRestoreState(KXcamera*, const void* block) {
  // Restoring notes the first byte and changes no camera.
  g_fake_cameras.restored.push_back(*static_cast<const u8*>(block));
}
// A null camera is logged apart, so a test can see the view being released after a render.
void __wrap_fn_800D258C(KXcamera* kc) { g_fake_cameras.calls.push_back(kc == nullptr ? "view none" : "view"); }
void __wrap__cameraLoadCameraMatrix(void) { g_fake_cameras.calls.push_back("matrices"); }
void __wrap_fn_800D2AD4(u32) {}
void __wrap_fn_800D1070(u32) {}
// The pointer is taken as a FakeModel without a check, so models queried here must be registered
// as one.
void __wrap_KXmodelGetPosition(void* model, KXvec* out) { *out = static_cast<FakeModel*>(model)->position; }
void* __wrap_KXmodelGetPart(void*, s32) { return nullptr; }
void __wrap_KXpartGetTransform(void*, KXvec* position, KXvec*, KXvec*) { position->clear(); }
void __wrap_KXpartFree(void*) {}

}  // extern "C"
