// The engine's models: instances of scene-graph joint trees with animation, bounds, parts,
// material overrides and projected shadows, in a pool of 64; the battle places them and a
// battle scene push keeps their state. Only the pools, the frame's calls and the battle's
// calls exist so far; their stand-ins (src/game/standins/kx_model.cpp) have no model.
#pragma once

#include "game/kx_math.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

void KXmodelSetPosition(void* model, const KXvec* position);
void KXmodelSetRotation(void* model, const KXvec* rotation);
u8 KXmodelGetVisibility(void* model);
// Copies the model's state (108 bytes) out and back.
void KXmodelPushState(void* model, void* state);
void KXmodelPopState(void* model, const void* state);

void KXmodelInit(u32 count);
void KXpartInit(u32 count);
void KXmaterialInit(u32 count);
// Per frame: the animation advance (phase 0 once by the frame step, phase 1 per retrace),
// the application of the advanced state before drawing, and the drawing in one pass.
void KXmodelAdvanceAll(u32 frames, u8 phase);
void KXmodelApplyAll(void);
void KXmodelDrawAll(s32 layerFlags, u8 stage);
// The models' projected shadows, rendered before the screen layer opens.
void modelShadowRender(void);

// The shadows' texture size, bound expansion and textures, and the materials' distance.
void KXmodelSetShadowTextureSize(u32 width, u32 height);
void KXmodelSetShadowBoundExpansion(s32 a, s32 b);
void KXmaterialSetDistanceThreshold(f32 distance);
void KXmodelFreeAllShadowTextures(void);

// ---- Models as the field follows them: position, a joint's part and its world
// transform (rotation and scale may be null), and the part's release.
void KXmodelGetPosition(void* model, KXvec* out);
void* KXmodelGetPart(void* model, s32 joint);
void KXpartGetTransform(void* part, KXvec* position, KXvec* rotation, KXvec* scale);
void KXpartFree(void* part);

// ---- Animation: the joint animation (type 1 loop, 0 once; rate in frames per retrace),
// the texture animation, and the link that makes the texture animation follow the joint
// animation. The ended callback gets the model and a record whose kind word says which
// animation ended (low bits 1 joint, 2 texture), the ended index and the registered owner.
typedef struct KXanimEnded {
  u32 kind;
  s32 index;
  void* owner;
} KXanimEnded;
typedef void (*KXanimEndedCallback)(void* model, const KXanimEnded* ended);
void KXmodelSetAnimIndex(void* model, s32 index);
void KXmodelSetAnimFrame(void* model, f32 frame);
void KXmodelSetAnimRate(void* model, f32 rate);
void KXmodelSetAnimType(void* model, u32 type);
void KXmodelStartAnimation(void* model);
u8 KXmodelIsAnimating(void* model);
u8 KXmodelHasAnimationEnded(void* model);
void KXmodelGetAnimIndex(void* model, s32* current, s32* second);
f32 KXmodelGetAnimFrame(void* model);
f32 KXmodelGetAnimRate(void* model);
u32 KXmodelGetAnimType(void* model);
void KXmodelSetAnimEndedCallback(void* model, KXanimEndedCallback callback, void* owner);
void KXmodelSetTexAnimIndex(void* model, s32 index);
void KXmodelSetTexAnimFrame(void* model, f32 frame);
void KXmodelSetTexAnimRate(void* model, f32 rate);
void KXmodelSetTexAnimType(void* model, u32 type);
void KXmodelStartTexAnimation(void* model);
void KXmodelLinkTexAnimToAnim(void* model, u8 follow);

// ---- Models from their descriptions, as rooms open them: loading and freeing, showing,
// whether they have joint or texture animations, and the linking of a particle bank to
// their joints. Their stand-ins (src/game/standins/kx_model_load.cpp) load nothing.
void* KXmodelLoad(const void* desc);
void KXmodelFree(void* model);
void KXmodelSetVisibility(void* model, u8 shown);
u8 KXmodelCanAnimate(void* model);
u8 KXmodelCanTexAnimate(void* model);
void KXmodelLinkToKXparticleBank(void* model, void* bank);
// Replaces the textures of the model's materials with one texture, and undoes it.
void KXmodelSetTextureChange(void* model, void* texture);
void KXmodelResetTextureChange(void* model);
// Applies the current animation frame to the joints; draws one model by itself.
void fn_800EC134(void* model);
void KXmodelDrawModel(void* model, u32 drawFlags);

#ifdef __cplusplus
}  // extern "C"
#endif
