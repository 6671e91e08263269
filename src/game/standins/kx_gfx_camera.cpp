// Stand-ins of the engine's cameras and of the model queries the field camera makes
// (game/kx_camera.h, game/kx_model.h): no camera is made, and nothing is animated or followed. A file of its
// own, so that the field camera's tests can link a recording fake of exactly these.
#include "doredo/standin.h"
#include "game/kx_camera.h"
#include "game/kx_model.h"

extern "C" {

VASK_STANDIN KXcamera* KXcameraCreate(void) { return nullptr; }
VASK_STANDIN void KXcameraFree(KXcamera*) {}
VASK_STANDIN KXcamera* KXcameraGetActiveCamera(void) { return nullptr; }
VASK_STANDIN void KXcameraSetPosition(KXcamera*, const KXvec*) {}
VASK_STANDIN void KXcameraGetPosition(KXcamera*, KXvec* eye) { eye->clear(); }
VASK_STANDIN void KXcameraSetRotation(KXcamera*, const KXvec*) {}
VASK_STANDIN void KXcameraLookAt(KXcamera*, const KXvec*, const KXvec*) {}
VASK_STANDIN void KXcameraGetLookAt(KXcamera*, KXvec* up, KXvec* interest) {
  up->set(0.0f, 1.0f, 0.0f);
  interest->clear();
}
VASK_STANDIN void KXcameraGetDistanceVector(KXcamera*, KXvec* out) { out->clear(); }
VASK_STANDIN void KXcameraGetPerspective(KXcamera*, f32* fov, f32* aspect, f32* nearZ, f32* farZ) {
  *fov = 30.0f, *aspect = 4.0f / 3.0f, *nearZ = 1.0f, *farZ = 10000.0f;
}
VASK_STANDIN void KXcameraSetPerspective(KXcamera*, f32, f32, f32, f32) {}
VASK_STANDIN void KXcameraSetAnimIndex(KXcamera*, u32) {}
VASK_STANDIN void fn_800D1858(KXcamera*, u32) {}
VASK_STANDIN void KXcameraSetAnimRate(KXcamera*, f32) {}
VASK_STANDIN void KXcameraSetAnimFrame(KXcamera*, f32) {}
VASK_STANDIN void KXcameraStartAnimation(KXcamera*) {}
VASK_STANDIN void KXcameraStopAnimation(KXcamera*) {}
VASK_STANDIN u32 KXcameraIsAnimating(KXcamera*) { return 0; }
VASK_STANDIN u32 KXcameraHasAnimationEnded(KXcamera*) { return 1; }
VASK_STANDIN f32 KXcameraGetAnimFrame(KXcamera*) { return 0.0f; }
VASK_STANDIN void KXcameraSaveState(KXcamera*, void* block) { __builtin_memset(block, 0, 176); }
VASK_STANDIN void KXcameraRestoreState(KXcamera*, const void*) {}
VASK_STANDIN void fn_800D258C(KXcamera*) {}
VASK_STANDIN void _cameraLoadCameraMatrix(void) {}
VASK_STANDIN void KXmodelGetPosition(void*, KXvec* out) { out->clear(); }
VASK_STANDIN void* KXmodelGetPart(void*, s32) { return nullptr; }
VASK_STANDIN void KXpartGetTransform(void*, KXvec* position, KXvec* rotation, KXvec* scale) {
  position->clear();
  if (rotation != nullptr) rotation->clear();
  if (scale != nullptr) scale->set(1.0f, 1.0f, 1.0f);
}
VASK_STANDIN void KXpartFree(void*) {}

}  // extern "C"
