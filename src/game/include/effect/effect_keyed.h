// The keyed move effects: the colour filter (a full-screen tint or a modulation colour on
// models), the environment map (a live reflection of the other models on one model) and
// blur (screen persistence or model afterimages). Each steps through a list of keys, each a
// from and a to value over a time in retraces or held until the effect is stopped.
#pragma once

#include "effect/effect_blocks.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// Appends a key to the block's list; false when the heap is out.
BOOL filterAddKey(EffectFilter* block, u32 fromColour, u32 toColour, s32 time);
BOOL envMapAddKey(EffectEnvMap* block, s32 time, f32 from, f32 to);
BOOL blurAddKey(EffectBlur* block, s32 time, f32 from, f32 to);
// Frees a key list from its head.
void effectFreeKeysPC(u32* head);
BOOL filterIsHolding(const EffectFilter* block);
// The filter's current colour (RGBA bytes).
u32 filterGetColorPC(const EffectFilter* block);
// The blend value of the environment map or blur now.
f32 envMapGetValuePC(const EffectEnvMap* block);
f32 blurGetValuePC(const EffectBlur* block);

u16 filterEffectCreate(const void* initial);
BOOL filterStart(void* data, u32 param);
BOOL _filterUpdate(void* data, u32 step);
void _filterStop(void* data);
void _filterDestroy(void* data);

u16 envMapEffectCreate(const void* initial);
BOOL envMapEffectInit(void* data, u32 param);
BOOL envMapEffectStart(void* data, u32 param);
BOOL _envMapUpdate(void* data, u32 step);
void _envMapStop(void* data);
void _envMapDestroy(void* data);

u16 blurEffectCreate(const void* initial);
BOOL _blurInit(void* data, u32 param);
BOOL blurEffectStart(void* data, u32 param);
BOOL _blurUpdate(void* data, u32 step);
void _blurRender(void* data);
void _blurStop(void* data);
void _blurDestroy(void* data);
// The afterimages a model blur of `value` draws at a pacing of `retraces` per frame, and
// the material alpha of afterimage j (from 1) of `count`.
u32 blurAfterimageCountPC(f32 value, u32 retraces);
f32 blurAfterimageAlphaPC(u32 j, u32 count);

#ifdef __cplusplus
}  // extern "C"
#endif
