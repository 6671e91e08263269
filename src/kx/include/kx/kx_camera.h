// The engine's cameras: each wraps one scene-graph camera object, driven by the scene
// graph's camera animations or placed by the game (eye with look-at or rotation). One camera
// is active at a time; the frame drawing makes it current for models, particles and lights,
// and the immediate-mode layer draws with its matrices.
#pragma once

#include "kx/kx_math.h"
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

// The size of a saved camera state (KXcameraSaveState).
#define KX_CAMERA_SNAPSHOT_BYTES 176

// The camera pool (32 in the game), on the engine heap.
void fn_800D2AD4(u32 count);
// The active camera, or null; fn_800D258C makes a camera active.
extern KXRenderCamera* _activeCamera;
KXRenderCamera* KXcameraGetActiveCamera(void);
// Advances the cameras' animations by the frame step and rebuilds their views.
void fn_800D1070(u32 frameStep);

// A camera from a camera description of loaded data (big-endian: the scene-graph camera
// description and a null-terminated list of camera animations), or null.
KXcamera* KXcameraCreateFromDesc(const void* desc);
KXcamera* KXcameraCreate(void);
void KXcameraFree(KXcamera* camera);
void KXcameraSetPosition(KXcamera* camera, const KXvec* eye);
void KXcameraGetPosition(KXcamera* camera, KXvec* eye);
void KXcameraSetRotation(KXcamera* camera, const KXvec* rotation);
void KXcameraGetRotation(KXcamera* camera, KXvec* rotation);
void KXcameraLookAt(KXcamera* camera, const KXvec* up, const KXvec* interest);
void KXcameraGetLookAt(KXcamera* camera, KXvec* up, KXvec* interest);
void KXcameraGetDistanceVector(KXcamera* camera, KXvec* out);
void KXcameraGetPerspective(KXcamera* camera, f32* fov, f32* aspect, f32* nearZ, f32* farZ);
void KXcameraSetPerspective(KXcamera* camera, f32 fov, f32 aspect, f32 nearZ, f32 farZ);
// The camera's 4x4 projection, built into one static matrix shared by all cameras.
MtxPtr KXcameraGetProjMatrixPtr(KXcamera* camera);
// The view matrix (rebuilt when out of date) and its inverse (written to `out`, returned).
MtxPtr KXcameraGetMatrixPtr(KXcamera* camera);
MtxPtr KXcameraGetInvMatrixPtr(KXcamera* camera, Mtx out);
// Inclusive pixel edges of the 640x480 screen.
void KXcameraSetViewport(KXcamera* camera, s32 left, s32 top, s32 right, s32 bottom);
void KXcameraSetScissor(KXcamera* camera, s32 left, s32 top, s32 right, s32 bottom);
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
// Loads the active camera's projection and view into the immediate-mode layer.
void _cameraLoadCameraMatrix(void);

#ifdef __cplusplus
}  // extern "C"
#endif
