// The field camera: one control record that scripts and game code steer (target, eye,
// rotation, height, distance, field of view, timed moves, camera animations), a table of
// camera defaults per room, and the per-frame update that turns the record into the
// engine's main camera by the scene mode. Its state goes with a pushed room's state.
#pragma once

#include "kx/kx_camera.h"
#include "kx/kx_gfx.h"
#include "kx/kx_math.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct CameraPadState {
  u8 mode;
  u8 flags[3];  // [0] timed moves running, [1] mode to fall back to, [2] mirror bits
  KXvec direction;
  KXvec rotation;
  KXvec position;
  KXvec view;
  u32 targetGroup;
  u32 targetId;
  s32 targetSubId;
  f32 height;
  f32 distance;
  f32 fov;
  u8 targetMoveActive;
  u8 targetOffsetMoveActive;
  u8 positionMoveActive;
  u8 rotationMoveActive;
  KXvec targetMoveEnd, targetMoveStart;
  f32 targetMoveDuration, targetMoveTime;
  KXvec targetOffsetMoveEnd, targetOffsetMoveStart;
  f32 targetOffsetMoveDuration, targetOffsetMoveTime;
  KXvec positionMoveEnd, positionMoveStart;
  f32 positionMoveDuration, positionMoveTime;
  KXvec rotationMoveEnd, rotationMoveStart;
  f32 rotationMoveDuration, rotationMoveTime;
  u32 animationGroup;
  u32 animationId;
  KXvec offsetPosition;
  KXvec offsetRotation;
  KXvec offsetScale;
} CameraPadState;

typedef struct CameraFloorEntry {
  s32 initialized;  // 0 not yet, 1 from the room's camera, 2 set by a script
  u32 floor;
  f32 defaultHeight, defaultDistance, defaultRotationY, defaultFov;
  f32 height, distance, rotationY, fov;
} CameraFloorEntry;

extern CameraPadState lbl_80452EC8;
extern CameraPadState* lbl_80478C40;
extern CameraFloorEntry* lbl_8047B1A8;
extern u16 lbl_8047B1AC;

void cameraInit(void);
u32 KXscene_SetMode(u32 mode);
u32 KXscene_GetMode(void);
void KXscene_SetCameraViewVector(const KXvec* v);
void KXscene_GetCameraViewVector(KXvec* v);
void KXscene_SetCameraPositionVector(const KXvec* v);
void KXscene_GetCameraPositionVector(KXvec* v);
void KXscene_SetCameraDirectionVector(const KXvec* v);
void KXscene_GetCameraDirectionVector(KXvec* v);
void KXscene_SetCameraRotationVector(const KXvec* v);
void KXscene_GetCameraRotationVector(KXvec* v);
void cameraSetTarget(u32 group, u32 id);
void cameraSetTargetExt(u32 group, u32 id, s32 subId);
void cameraSetTargetPosXYZ(f32 x, f32 y, f32 z);
void cameraSetTargetOfsXYZ(f32 x, f32 y, f32 z);
void std040_cameraSetPosition(f32 x, f32 y, f32 z);
void cameraSetRotation(f32 x, f32 y, f32 z);
KXcamera* cameraGetActive(void);
void cameraRefreshTargetPos(void);
void cameraSetOffsetPosition(const KXvec* v);
void cameraSetOffsetRotation(const KXvec* v);
void cameraSetOffsetScale(const KXvec* v);
void fn_801765F4(u8 mirror);

void cameraSetHeight(f32 h);
void cameraSetDistance(f32 d);
void cameraSetRotY(f32 a);
void cameraSetFov(f32 f);
f32 cameraGetHeight(void);
f32 cameraGetDistance(void);
f32 cameraGetRotY(void);
void cameraSetFloorDefault(f32 h, f32 d, f32 a);
void fn_80179748(f32 h, f32 d, f32 a, f32 f);
void cameraSetKXcamera(KXcamera* camera);
void cameraResetFloor(void);

void cameraMoveTargetPos(u32 unused, const KXvec* target, f32 duration);
void cameraMoveTargetOfs(u32 unused, const KXvec* offset, f32 duration);
void cameraMovePosition(u32 unused, const KXvec* eye, f32 duration);
void cameraMoveRotation(u32 unused, const KXvec* rotation, f32 duration);
void cameraMoveTargetXYZ(f32 x, f32 y, f32 z, f32 duration);
void cameraMovePositionXYZ(f32 x, f32 y, f32 z, f32 duration);
void cameraMoveRotationXYZ(f32 x, f32 y, f32 z, f32 duration);
void cameraMoveTarget(u32 unused, u32 group, u32 id, f32 duration);
u32 cameraMoveEndCheck(u32 wait);
u32 cameraMoveEndCheckSpecial(u32 wait);
void cameraMoveStop(void);
u32 cameraReturn(u32 wait, f32 duration);

void cameraPlayAnime(u32 group, u32 id, u32 frame, u32 loop);
void cameraPlayOffsetAnime(u32 group, u32 id, u32 frame, u32 loop);
s32 cameraGetResAnimFrame(u32 group, u32 id);
u32 cameraWaitSyncAnime(u32 sync);
void cameraStopAnime(u32 unused);
void cameraStopAnimation(void);
void cameraStartAnimation(void);
void cameraSetAnimeRate(f32 rate);

void cameraUpdate(void);
void _cameraMakeStateData(void* buffer, u32 size);
void _cameraRestoreStateData(void* data, u32 size);
u32 _cameraGetStateSize(void);

// The default point of cameraMoveTarget and the debug flight's axes (game data).
extern KXvec lbl_80273DC8;
extern KXvec lbl_80315540, lbl_8031554C, lbl_80315558;
// The text the animation wait logs when it is called off a KX thread, as the disc's code
// forms it (lbl_80273F34); null until the disc gives it, and the line then logs its own.
typedef struct CameraTexts {
  const char* waitOffThread;
} CameraTexts;
extern CameraTexts cameraTexts;

#ifdef __cplusplus
}  // extern "C"
#endif
