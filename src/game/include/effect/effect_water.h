// The water move effects: the surf (one wave that rises, rolls across and falls) and the sea
// (rows of swell). Both replace the polygon of a model shipped in the effect entry with a
// grid of their own and rewrite its vertex arrays every frame; the model draws itself.
#pragma once

#include "effect/effect_blocks.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// Game data read at run time: the surf's rest normal and the axis its normals are taken about.
extern f32 surfRestNormal[3];
extern f32 surfNormalAxis[3];

u16 surfEffectCreate(const void* initial);
BOOL surfEffectStart(void* data, u32 param);
BOOL _surfUpdate(void* data, u32 step);
void _surfStop(void* data);
void _surfDestroy(void* data);
// The two curves of the wave profile at t (0..1) of the effect.
void surfWaveProfilePC(const EffectSurf* block, f32 t, EffectHermite curves[2]);

u16 seaEffectCreate(const void* initial);
BOOL seaEffectStart(void* data, u32 param);
BOOL _seaUpdate(void* data, u32 step);
void _seaStop(void* data);
void _seaDestroy(void* data);

// A grid's heap block (display list, positions, normals when `normals`, colours, texture
// coordinates) for the block's rows and columns; the grid's sizes in bytes go to the block.
// False when the sizes do not fit the block sizes, vertex indices or display list length.
BOOL effectWaterGridSizePC(u32 rows, u32 columns, u8 normals, u32* displayListSize, u32* total);

#ifdef __cplusplus
}  // extern "C"
#endif
