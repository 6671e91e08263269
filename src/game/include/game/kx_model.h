// The engine's models: instances of scene-graph joint trees with animation, bounds, parts,
// material overrides and projected shadows, in a pool of 64; the battle places them and a
// battle scene push keeps their state. The record and the projected shadows' per-model
// settings, the pool with creation, lookups, the centre null and destruction exist; the
// frame's calls, animation, bounds and the battle's calls are stand-ins so far
// (src/game/standins/kx_model*.cpp).
#pragma once

#include "game/kx_math.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct KPL_JObj KPL_JObj;
typedef struct KXlight KXlight;
typedef struct KXmaterial KXmaterial;

// A model's bound: a box around its posed vertices in model space, tracked at the model's
// bound centre, rotation and scale.
typedef struct KXbound {
  u8 flags;
  u8 empty;  // 1: the next point starts the box
  KXvec* position;
  KXvec* rotation;
  KXvec* scale;
  KXvec centerStart, centerEnd;  // the box's corners
  KXvec size;
} KXbound;

// A per-joint rotation override: type 0 none, 1 set, 2 add, 3 mixed.
typedef struct KXmodelPartAnimMix {
  s32 type;
  s32 partIndex;  // -1 when none
  f32* value;     // three angles
} KXmodelPartAnimMix;

typedef struct KXmodel KXmodel;
typedef struct KXmodelResource KXmodelResource;  // big-endian, in loaded data

struct KXmodel {
  u32 flags;
  const KXmodelResource* resource;
  KPL_JObj* renderJObj;
  KPL_JObj* renderJObjAlt;
  KPL_JObj* blendJObjA;
  KPL_JObj* blendJObjB;
  KXvec position, rotation, scale;
  KXvec boundCenter;
  f32 boundYOffset;
  KXbound bound;
  u8 centerNullState;
  u32 animCount, texAnimCount;
  u32 animType, animIndex;
  f32 animRate, animFrame, animRequestedFrame, animEndFrame;
  u32 texAnimType, texAnimIndex;
  f32 texAnimRate, texAnimFrame, texAnimRequestedFrame, texAnimEndFrame;
  u32 blendAnimIndexA, blendAnimIndexB;
  f32 blendAnimFrameA, blendAnimFrameB, blendAnimEndFrameA, blendAnimEndFrameB, blendFactor, blendFrameScale;
  void (*animEndedCallback)(KXmodel* model, void* arg);
  void* animEndedCallbackArg;
  KXmodelPartAnimMix partAnimMix[4];
  union {
    struct {
      s32 transformOverride;
      KXmodel* attachmentModel;
      s32 attachmentPartIndex;
      KXvec overridePosition, overrideRotation, overrideScale;
    } attach;
    struct {
      s32 forceFractionalFrames;
      void* fractionalFrameData;
    } fractional;
  } u;
  void* linkedKXparticleBank;
  u32 kxParticleLinkAttachMode;
  KXmaterial** materialList;
  u16 materialCount, modulationRefCount, materialListHandle;
  u32 shadowSurfaceCount;
  u32* shadowSurfaces;
  KXlight* shadowLight;
  u16 shadowSurfaceHandle;
  s32 vertexCount, polygonCount;
};

// ---- The pool (64 in the game): its handle, records and size.
extern u16 lbl_8047AB70;
extern KXmodel* lbl_8047AB74;
extern u32 lbl_8047AB78;
// A model from a model resource (four big-endian addresses: the root joint description and
// the zero-ended lists of joint, material and shape animations), or null when the pool is
// full or the scene graph refuses the joint tree.
// (Rooms hold models as untyped pointers: the pointer is a KXmodel.)
void* KXmodelLoad(const void* resource);
void KXmodelFree(void* model);
// The record at `index` when in use, else null; the pool's size.
KXmodel* fn_800E3B08(u32 index);
u32 fn_800E3B3C(void);
// The model in use whose drawn root joint is `jobj`, or null.
KXmodel* KXmodelSearchModelList(void* jobj);
KXbound* KXmodelGetBound(KXmodel* model);
// The bound in the pose of frame 0 of the selected joint animation.
void KXmodelRecalculateBound(KXmodel* model);
// A joint at the bound's middle after the loaded root's last child, counted by its users:
// 1, or 0 when no joint can be made or the root has no child to place it after.
u8 KXmodelCenterNull(KXmodel* model);
void modelRemoveCenterNull(KXmodel* model);

// ---- Projected shadows: each model's receiving surfaces (32-bit model addresses), its
// light and its roles (mask of 1 casts while visible and in view, 2 casts always, 4 keeps
// its slot to itself), and the shared settings.
void KXmodelSetShadowSurface(KXmodel* model, s32 count, const u32* list);
void modelShadowFreeModelList(KXmodel* model);
void KXmodelSetShadowLight(KXmodel* model, KXlight* light);
void KXmodelSetShadowFlags(KXmodel* model, u32 mask);
void KXmodelClearShadowFlags(KXmodel* model, u32 mask);
// The settings at start-up: 384 x 384 textures, intensity 127, no distance test, no
// extent.
void modelShadowInit(void);
extern u32 _modelShadowXsize, _modelShadowYsize;
extern u8 lbl_8047AB94;   // the shadow intensity is its complement
extern f32 lbl_8047AB88;  // squared distance threshold, 0 = none
extern u32 lbl_8047AB84;  // extent added to shared shadows' casters
extern u32 lbl_8047AB80;  // extent of a single caster's shadow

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

// The shadows' texture size (each raised to even; kept only within 2..640 x 2..480), bound
// expansion (shared casters, single caster), textures, and the materials' distance.
void KXmodelSetShadowTextureSize(s32 width, s32 height);
void KXmodelSetShadowBoundExpansion(u32 extent, u32 single);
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
void KXmodelLinkTexAnimToAnim(void* model, u32 follow);

// ---- Models from their descriptions, as rooms open them: loading and freeing, showing,
// whether they have joint or texture animations, and the linking of a particle bank to
// their joints (loading and freeing are with the pool above).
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

// ---- Models as room characters move them: their position and rotation in place, the
// rotation copied out, culling by bound (0: always drawn) and the bound-in-view test, the
// joint animation's stop and frame counts (the second null or the blended one's), blending
// two animations (the factor weights the second; a forced frame holds the second), a
// part's added rotation (three angles the caller keeps updating) and the clearing of the
// mix override of that part, and the attachment to another model's part (while attached,
// position and rotation set are relative to the part: the override transform).
KXvec* KXmodelGetPositionPtr(void* model);
KXvec* KXmodelGetRotationPtr(void* model);
void KXmodelGetRotation(void* model, KXvec* out);
void KXmodelSetBoundCheck(void* model, u8 on);
u32 fn_800E3C64(void* model);
void KXmodelStopAnimation(void* model);
void KXmodelGetFrameCount(void* model, f32* first, f32* second);
void KXmodelEnableAnimBlend(void* model);
void KXmodelSetAnimBlend(void* model, s32 first, s32 second);
void KXmodelSetBlendFactor(void* model, f32 factor);
u8 KXmodelIsBlending(void* model);
void KXmodelSetBlendAnimFrameForce(void* model, f32 frame, u32 which);
void KXpartRegisterRotation(void* part, f32* rotation, u32 count);
void* fn_800EE288(void* part);
void KXmodelAttachToKXpart(void* model, void* part, u32 mode, u32 a, u32 b);
void KXmodelDetachFromKXpart(void* model, u32 keepWorld);
void KXmodelGetOverrideTransform(void* model, KXvec* position, KXvec* rotation);

#ifdef __cplusplus
}  // extern "C"
#endif
