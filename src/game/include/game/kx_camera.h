// The engine's cameras: each wraps one scene-graph camera object, driven by the scene
// graph's camera animations or placed by the game (eye with look-at or rotation). One camera
// is active at a time; the frame drawing makes it current for models, particles and lights.
// Only the pool and the frame's calls exist so far; their stand-ins
// (src/game/standins/kx_camera.cpp) keep no camera active.
#pragma once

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

void fn_800D2AD4(u32 count);
KXRenderCamera* KXcameraGetActiveCamera(void);
// Advances the cameras' animations by the frame step.
void fn_800D1070(u32 frameStep);

#ifdef __cplusplus
}  // extern "C"
#endif
