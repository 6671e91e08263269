// Recording fakes of the engine's cameras and of the model queries the field camera
// makes: they replace the whole stand-in file of the game library (kx_gfx_camera.cpp).
#include "camera_fakes.h"

#include <string.h>

// Stores what the code under test sets on a camera in that camera's own fields and answers later
// queries from them, while starts, stops and restores go into one global record. Each created
// camera is appended to made, so a test finds it there by order of creation. The calls and
// restored lists mix all cameras without saying which one was meant, and nothing here empties them
// between tests.
FakeCameras g_fake_cameras;

extern "C" {

KXcamera* KXcameraCreate(void) {
  g_fake_cameras.made.push_back(new KXcamera());
  return g_fake_cameras.made.back();
}
// Frees nothing, so the pointer in made stays readable after the code under test has let its
// camera go.
void KXcameraFree(KXcamera*) {}
KXcamera* KXcameraGetActiveCamera(void) { return nullptr; }
void KXcameraSetPosition(KXcamera* c, const KXvec* eye) { c->eye = *eye; }
void KXcameraGetPosition(KXcamera* c, KXvec* eye) { *eye = c->eye; }
void KXcameraSetRotation(KXcamera* c, const KXvec* rotation) { c->rotation = *rotation; }
void KXcameraLookAt(KXcamera* c, const KXvec* up, const KXvec* interest) {
  c->up = *up;
  c->interest = *interest;
}
void KXcameraGetLookAt(KXcamera* c, KXvec* up, KXvec* interest) {
  *up = c->up;
  *interest = c->interest;
}
void KXcameraGetDistanceVector(KXcamera* c, KXvec* out) {
  *out = KXvec{c->eye.x - c->interest.x, c->eye.y - c->interest.y, c->eye.z - c->interest.z};
}
void KXcameraGetPerspective(KXcamera* c, f32* fov, f32* aspect, f32* nearZ, f32* farZ) {
  *fov = c->fov, *aspect = c->aspect, *nearZ = c->nearZ, *farZ = c->farZ;
}
void KXcameraSetPerspective(KXcamera* c, f32 fov, f32 aspect, f32 nearZ, f32 farZ) {
  c->fov = fov, c->aspect = aspect, c->nearZ = nearZ, c->farZ = farZ;
}
void KXcameraSetAnimIndex(KXcamera*, u32) {}
void fn_800D1858(KXcamera*, u32) {}
void KXcameraSetAnimRate(KXcamera* c, f32 rate) { c->rate = rate; }
void KXcameraSetAnimFrame(KXcamera* c, f32 frame) { c->frame = frame; }
// Leaves ended and frame as they were: a test sets ended itself when the code should see the
// animation finish.
void KXcameraStartAnimation(KXcamera* c) {
  c->animating = true;
  g_fake_cameras.calls.push_back("start");
}
void KXcameraStopAnimation(KXcamera* c) {
  c->animating = false;
  g_fake_cameras.calls.push_back("stop");
}
u32 KXcameraIsAnimating(KXcamera* c) { return c->animating ? 1 : 0; }
u32 KXcameraHasAnimationEnded(KXcamera* c) { return c->ended ? 1 : 0; }
f32 KXcameraGetAnimFrame(KXcamera* c) { return c->frame; }
// The block must hold 176 bytes. All of them get the camera's saved byte, so with saved = 7 a
// later restore of that block notes 7.
void KXcameraSaveState(KXcamera* c, void* block) { memset(block, c->saved, 176); }
void KXcameraRestoreState(KXcamera*, const void* block) {
  g_fake_cameras.restored.push_back(*static_cast<const u8*>(block));
}
void fn_800D258C(KXcamera*) {}
void _cameraLoadCameraMatrix(void) {}
void KXmodelGetPosition(void* model, KXvec* out) { *out = static_cast<FakeModel*>(model)->position; }
void* KXmodelGetPart(void*, s32) { return nullptr; }
// Clears only the position; the two unnamed vectors keep whatever the caller had in them.
void KXpartGetTransform(void*, KXvec* position, KXvec*, KXvec*) { position->clear(); }
void KXpartFree(void*) {}

}  // extern "C"
