// Move effects that redraw models or the screen around a model: the aura (pulsing enlarged,
// faded copies of a model), the distortion (a heat-haze lens bending the screen around a
// target) and the billboard (a model placed before the camera to fill the view while its
// animation plays).
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

u16 auraEffectCreate(const void* initial);
BOOL _auraInit(void* data, u32 param);
BOOL auraEffectStart(void* data, u32 param);
BOOL _auraUpdate(void* data, u32 step);
void _auraRender(void* data);
void _auraDestroy(void* data);

u16 distortionEffectCreate(const void* initial);
BOOL _distortionInit(void* data, u32 param);
BOOL distortionEffectStart(void* data, u32 param);
BOOL _distortionUpdate(void* data, u32 step);
void _distortionRender(void* data);
void _distortionDestroy(void* data);

// Game data read at run time: the billboard's position and scale while no camera is active.
extern f32 billboardDefaultPosition[3];
extern f32 billboardDefaultScale[3];

u16 billboardEffectCreate(const void* initial);
BOOL _billboardInit(void* data, u32 param);
BOOL billboardEffectStart(void* data, u32 param);
BOOL _billboardUpdate(void* data, u32 step);
void _billboardStop(void* data);
void _billboardDestroy(void* data);

#ifdef __cplusplus
}  // extern "C"
#endif
