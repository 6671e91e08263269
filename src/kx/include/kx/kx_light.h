// The engine's lights: each wraps one scene-graph light object (or a chain loaded from one
// description), loaded from scene data or made as a plain default light, switched on and
// off, coloured, placed and animated by the frame step. Before the models of a pass are
// drawn, the active lights are handed to the scene graph in slot order.
#pragma once

#include "kx/kx_math.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct KPL_CObj KPL_CObj;
typedef struct KPL_LObj KPL_LObj;

typedef struct KXlight {
  u8 allocated;
  u8 active;
  u8 hasAnimation;
  u8 isAnimating;
  s32 type;
  const void* desc;
  KPL_LObj* lobj;
  u8 positionDesc[20];
  u8 interestDesc[20];
  u8 lobjDesc[28];
  f32 shininess;
  u32 animCount;
  s32 animMode;
  u32 animIndex;
  f32 animRate, animFrame, animEndFrame;
  s8 animEnded;
  s8 animDirection;
} KXlight;

// A light colour: r, g, b in 0 to 255.
typedef struct KXlightColor {
  f32 r, g, b;
} KXlightColor;

// The size of a saved light state (KXlightPushState).
#define KX_LIGHT_SNAPSHOT_BYTES 44

// The light pool (32 in the game), on the engine heap.
void KXlightInit(u32 count);
// A light from a light description of loaded data (big-endian: the scene-graph light
// description and a null-terminated list of light animations), or null.
KXlight* KXlightLoad(const void* desc);
// A default light (ambient kind, diffuse, grey 128), or null when the pool is full.
KXlight* KXlightCreate(void);
void KXlightFree(KXlight* light);

void KXlightSetActive(KXlight* light, u8 active);
// Kind 0 ambient, 1 infinite, 2 point, 3 spot.
void KXlightSetType(KXlight* light, s32 kind);
void KXlightSetColor(KXlight* light, const KXlightColor* colour);
void KXlightSetPosition(KXlight* light, const KXvec* position);
void KXlightSetTarget(KXlight* light, const KXvec* target);

void KXlightSetAnimIndex(KXlight* light, u32 index);
// 0 play once, 1 loop, 2 back and forth.
void KXlightSetAnimType(KXlight* light, s32 mode);
void KXlightSetAnimRate(KXlight* light, f32 rate);
void KXlightSetAnimFrame(KXlight* light, f32 frame);
void KXlightStartAnimation(KXlight* light);
void KXlightStopAnimation(KXlight* light);
u32 KXlightHasAnimationEnded(KXlight* light);
u32 KXlightCanAnimate(KXlight* light);

void KXlightPushState(KXlight* light, void* snapshot);
void KXlightPopState(KXlight* light, const void* snapshot);

// Per-frame animation of all lights.
void KXlightUpdate(u32 frameStep);
// Hands the active lights to the scene graph for the camera's pass.
void KXlightSetupLights(KPL_CObj* camera);

#ifdef __cplusplus
}  // extern "C"
#endif
