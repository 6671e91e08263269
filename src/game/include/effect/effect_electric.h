// The electric move effects: lightning (random strands climbing from a ring around a model),
// bolts (branching strikes growing down onto a model or a joint, as camera-facing ribbons)
// and electrons (sparks jumping between a model's joints). Effect kinds of the pool, made
// by the entry loader's creators and driven by the move-effect sequences.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

u16 lightningEffectCreate(const void* initial);
BOOL lightningStartEffect(void* data, u32 param);
BOOL _lightningUpdate(void* data, u32 step);
void _lightningRenderMain(void* data);
void _lightningStop(void* data);
void _lightningDestroy(void* data);

u16 boltEffectCreate(const void* initial);
BOOL boltStartEffect(void* data, u32 param);
BOOL _boltUpdate(void* data, u32 step);
void _boltRender(void* data);
void _boltStop(void* data);
void _boltDestroy(void* data);

u16 electronEffectCreate(const void* initial);
BOOL electronStartEffect(void* data, u32 param);
BOOL _electronUpdate(void* data, u32 step);
void _electronRender(void* data);

#ifdef __cplusplus
}  // extern "C"
#endif
