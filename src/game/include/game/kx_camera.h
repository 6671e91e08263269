// The engine's cameras: each wraps one scene-graph camera object, driven by the scene
// graph's camera animations or placed by the game (eye with look-at or rotation). One camera
// is active at a time; the frame drawing makes it current for models, particles and lights.
// Only the pool and the frame's calls exist so far; their stand-ins
// (src/game/standins/kx_camera.cpp) keep no camera active.
#pragma once

#include "game/kx_math.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct KPL_CObj KPL_CObj;

typedef struct KXRenderCamera {
  u8 active;
  u8 useLookAt;
  u8 dirty;
  u8 hasAnimation;
  u8 isAnimating;
  const void* desc;
  KPL_CObj* cobj;
  u8 eyeDesc[20];
  u8 interestDesc[20];
  u8 cobjDesc[56];
  f32 eye[3], prevEye[3], rotation[3];
  f32 viewMtx[3][4];
  f32 projectionMtx[3][4];
  f32 upVector[3], interest[3];
  s32 animMode;
  u32 animCount;
  u32 animIndex;
  f32 animRate, animFrame, animEndFrame;
  s8 animEnded;
  s8 animDirection;
} KXRenderCamera;
// The game's name for an engine camera.
typedef KXRenderCamera KXcamera;

void fn_800D2AD4(u32 count);
KXRenderCamera* KXcameraGetActiveCamera(void);
// Advances the cameras' animations by the frame step.
void fn_800D1070(u32 frameStep);

// ---- Cameras: creation, eye, look-at, rotation, perspective, animation, saved state
// (176 bytes), the view's computation and the loading of the current camera's matrices.
// Their stand-ins, with the active camera's, sit in a file of their own
// (kx_gfx_camera.cpp), which the field camera's tests replace with a recording fake.
KXcamera* KXcameraCreate(void);
void KXcameraFree(KXcamera* camera);
void KXcameraSetPosition(KXcamera* camera, const KXvec* eye);
void KXcameraGetPosition(KXcamera* camera, KXvec* eye);
void KXcameraSetRotation(KXcamera* camera, const KXvec* rotation);
void KXcameraLookAt(KXcamera* camera, const KXvec* up, const KXvec* interest);
void KXcameraGetLookAt(KXcamera* camera, KXvec* up, KXvec* interest);
void KXcameraGetDistanceVector(KXcamera* camera, KXvec* out);
void KXcameraGetPerspective(KXcamera* camera, f32* fov, f32* aspect, f32* nearZ, f32* farZ);
void KXcameraSetPerspective(KXcamera* camera, f32 fov, f32 aspect, f32 nearZ, f32 farZ);
void KXcameraSetAnimIndex(KXcamera* camera, u32 index);
void fn_800D1858(KXcamera* camera, u32 loop);
void KXcameraSetAnimRate(KXcamera* camera, f32 rate);
void KXcameraSetAnimFrame(KXcamera* camera, f32 frame);
void KXcameraStartAnimation(KXcamera* camera);
void KXcameraStopAnimation(KXcamera* camera);
u32 KXcameraIsAnimating(KXcamera* camera);
u32 KXcameraHasAnimationEnded(KXcamera* camera);
f32 KXcameraGetAnimFrame(KXcamera* camera);
void KXcameraSaveState(KXcamera* camera, void* block);
void KXcameraRestoreState(KXcamera* camera, const void* block);
void fn_800D258C(KXcamera* camera);
void _cameraLoadCameraMatrix(void);
// A camera made from a scene-graph camera description (stand-in in kx_model_load.cpp).
KXcamera* KXcameraCreateFromDesc(const void* desc);

#ifdef __cplusplus
}  // extern "C"
#endif
