// The recording fakes of the engine's cameras and model queries (camera_fakes.cpp): a
// fake camera keeps what was set on it and answers from it; a fake model is a position.
#pragma once

#include <string>
#include <vector>

#include "kx/kx_camera.h"
#include "kx/kx_gfx.h"
#include "kx/kx_model.h"

// What a fake camera keeps; the engine's calls see it as their camera.
struct FakeCamera {
  KXvec eye{};
  KXvec up{0.0f, 1.0f, 0.0f};
  KXvec interest{};
  KXvec rotation{};
  f32 fov = 45.0f, aspect = 1.5f, nearZ = 2.0f, farZ = 900.0f;
  bool animating = false;
  bool ended = false;
  f32 frame = 0.0f;
  f32 rate = 0.0f;
  u8 saved = 0;  // the byte its saved state is filled with
};

struct FakeModel {
  KXvec position{};
};

struct FakeCameras {
  std::vector<FakeCamera*> made;
  std::vector<std::string> calls;
  std::vector<u8> restored;  // the first byte of each restored block
};
extern FakeCameras g_fake_cameras;

// The substitutes the link routes the engine's camera calls to (camera_wraps.cmake).
extern "C" {
KXcamera* __wrap_KXcameraCreate(void);
void __wrap_KXcameraFree(KXcamera*);
KXcamera* __wrap_KXcameraGetActiveCamera(void);
void __wrap_KXcameraSetPosition(KXcamera* kc, const KXvec* eye);
void __wrap_KXcameraGetPosition(KXcamera* kc, KXvec* eye);
void __wrap_KXcameraSetRotation(KXcamera* kc, const KXvec* rotation);
void __wrap_KXcameraLookAt(KXcamera* kc, const KXvec* up, const KXvec* interest);
void __wrap_KXcameraGetLookAt(KXcamera* kc, KXvec* up, KXvec* interest);
void __wrap_KXcameraGetDistanceVector(KXcamera* kc, KXvec* out);
void __wrap_KXcameraGetPerspective(KXcamera* kc, f32* fov, f32* aspect, f32* nearZ, f32* farZ);
void __wrap_KXcameraSetPerspective(KXcamera* kc, f32 fov, f32 aspect, f32 nearZ, f32 farZ);
void __wrap_KXcameraSetAnimIndex(KXcamera*, u32);
void __wrap_fn_800D1858(KXcamera*, u32);
void __wrap_KXcameraSetAnimRate(KXcamera* kc, f32 rate);
void __wrap_KXcameraSetAnimFrame(KXcamera* kc, f32 frame);
void __wrap_KXcameraStartAnimation(KXcamera* kc);
void __wrap_KXcameraStopAnimation(KXcamera* kc);
u32 __wrap_KXcameraIsAnimating(KXcamera* kc);
u32 __wrap_KXcameraHasAnimationEnded(KXcamera* kc);
f32 __wrap_KXcameraGetAnimFrame(KXcamera* kc);
void __wrap_KXcameraSaveState(KXcamera* kc, void* block);
void __wrap_KXcameraRestoreState(KXcamera*, const void* block);
void __wrap_fn_800D258C(KXcamera*);
void __wrap__cameraLoadCameraMatrix(void);
void __wrap_fn_800D2AD4(u32 count);
void __wrap_fn_800D1070(u32 frameStep);
}
