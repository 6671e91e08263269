// The engine's graphics layer: its start-up and frame pacing (retrace waits, buffer swaps,
// the frame step), the pools of textures, models, parts, materials and lights, the frame's
// layers and the immediate-mode drawing calls. It is not built yet; its stand-ins
// (src/game/standins/kx_gfx*.cpp) draw nothing and pace one retrace a frame at 60 Hz.
#pragma once

#include "game/kx_math.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// ---- Start-up and frame pacing
void KXgfxInit(u32 requestBufferSize, u32 mtxStackCount, u32 vtxDescCount, u32 dlCaptureCount, s32 videoMode,
               u32 efbHeight);
s32 fn_800D37D4(s32 standard, s32 lines, s32 interlace, s32 filter, s32 progressive, s32 retraces);
u32 fn_800D3074(u32 retraces);
void fn_800D30A0(void (*callback)(u32 retraceCount));
void KXgfxWaitRetrace(u8 lockFrameRate);
void KXgfxSwapBuffers(u32 flags);
void KXgfxCaptureUpdate(void);
// Retraces the last frame took.
u32 KXgetFrameStep(void);
// The retrace count.
u32 fn_800D3094(void);
// Retraces a second: 60 or 50.
u32 fn_800D37CC(void);

// ---- Pools
void KXtextureInit(u32 count);
void KXmodelInit(u32 count);
void KXpartInit(u32 count);
void KXmaterialInit(u32 count);
void fn_800D2AD4(u32 count);
void KXlightInit(u32 count);
void fn_80168638(u8 capacity);

// ---- The room's scene: fog (null clears it), the erase colour (all zero: no erasing),
// and the shadows' texture size, bound expansion, material distance and textures.
void gfxSetFog(const void* fog);
void fn_800D36B4(f32 red, f32 green, f32 blue, f32 alpha);
void KXmodelSetShadowTextureSize(u32 width, u32 height);
void KXmodelSetShadowBoundExpansion(s32 a, s32 b);
void KXmaterialSetDistanceThreshold(f32 distance);
void KXmodelFreeAllShadowTextures(void);
// Frees a captured display list.
void KXgfxDLFree(void* list);

// ---- Cameras: creation, eye, look-at, rotation, perspective, animation, saved state
// (176 bytes), the view's computation and the loading of the current camera's matrices.
// Their stand-ins sit in a file of their own (kx_gfx_camera.cpp), which the field
// camera's tests replace with a recording fake.
typedef struct KXcamera KXcamera;
KXcamera* KXcameraCreate(void);
void KXcameraFree(KXcamera* camera);
KXcamera* KXcameraGetActiveCamera(void);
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

// ---- Models as the field follows them: position, a joint's part and its world
// transform (rotation and scale may be null), and the part's release.
void KXmodelGetPosition(void* model, KXvec* out);
void* KXmodelGetPart(void* model, s32 joint);
void KXpartGetTransform(void* part, KXvec* position, KXvec* rotation, KXvec* scale);
void KXpartFree(void* part);

// ---- The frame's layers
void KXgfxRenderLayer(void* target, u8 updates);
void KXgfxDrawScene(u32 flags, u8 setupCamera, u8 resetQueue);
void KXgfxRenderEnd(void);

// ---- Immediate-mode drawing
void gfxSetFlags(u32 bits);
void gfxClearFlags(u32 bits);
void gfxSetOrtho(f32 left, f32 top, f32 right, f32 bottom);
void gfxSetBlendMode(u8 type, u8 source, u8 destination);
void gfxSetUpdates(u8 colour, u8 alpha, u8 depth);
void gfxSetZMode(u8 test, u8 function, u8 compareLocation);
void gfxSetCullMode(u8 mode);
void fn_800D9ED8(u8 layer);     // 1 = the 2D overlay layer, 0 = the scene
void gfxSetPrimitive(u8 kind);  // 1 lines, 4 triangle strip, 7 rectangle by two corners
void gfxLoadTexture(u32 slot, void* texture);
void gfxBegin(u16 vertexCount);
void gfxVtxPos(f32 x, f32 y, f32 z);
void gfxVtxColor4u8(u8 channel, u8 r, u8 g, u8 b, u8 a);
void gfxVtxTexCoord(u8 slot, f32 s, f32 t);
void gfxEnd(void);

#ifdef __cplusplus
}  // extern "C"
#endif
