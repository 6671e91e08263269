// The engine's models: instances of scene-graph joint trees with animation, bounds, parts,
// material overrides and projected shadows, in a pool of 64. Game code places, shows,
// attaches and animates them; the frame advances, applies and draws them all.
#pragma once

#include "kx/kx_math.h"
#include "pelorin/mtx.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct KPL_JObj KPL_JObj;
typedef struct KPL_PObj KPL_PObj;
typedef struct KPL_PEDesc KPL_PEDesc;
typedef struct KXlight KXlight;
typedef struct KXmaterial KXmaterial;
typedef struct KXtextureHandle KXtextureHandle;

// The record an animation's end hands its callback: the kind word (1 joint, 2 texture
// animation, +4 for a looping one), the ended index and the registered owner.
typedef struct KXanimEnded {
  u32 kind;
  s32 index;
  void* owner;
} KXanimEnded;
typedef void (*KXanimEndedCallback)(void* model, const KXanimEnded* ended);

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
  f32* value;  // three angles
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
  KXanimEndedCallback animEndedCallback;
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
extern u8 lbl_8047AB94;  // the shadow intensity is its complement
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

// ---- Animation: the joint animation (type 1 loop, 0 once; rate in
// frames per retrace), the texture animation, and the link that makes the texture
// animation follow the joint animation.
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

// ---- Joint handles (a pool of 8, given back at once after use): joint `index` in the
// depth-first walk of the drawn tree, root 0, an added root null not counted.
typedef struct KXpart {
  u8 inUse;
  u16 index;
  KXmodel* model;
  KPL_JObj* jobj;
} KXpart;
extern KXpart* _partStructList;
extern u32 _partStructCount;
extern u16 lbl_8047ABB8;
KXpart* KXpartCreate(void);
u32 KXmodelWalkJObjs(KXmodel* model);
// The joint's visit index in the tree of `root`, 0 for the root, 0xFFFFFFFF when absent.
u32 KXpartGetJObjIndex(KPL_JObj* root, KPL_JObj* jobj);
u32 KXpartGetMaterialCount(KXpart* part);
// A new material record for the joint's display object `index`, or null.
KXmaterial* KXpartGetMaterial(KXpart* part, u32 index);
// 1 when the joint carries no geometry.
u8 fn_800EE7E0(KXpart* part);
// Rotation overrides the animation applies to the joint (1 set, 2 add, 3 add x and z and set
// y); the values are read through the pointer every frame.
void KXpartRegisterRotation(KXpart* part, f32* values, s32 type);
void fn_800EE288(KXpart* part);

// ---- Placement, visibility and attachment.
void KXmodelSetScale(void* model, const KXvec* scale);
void KXmodelGetRotation(void* model, KXvec* out);
void KXmodelGetScale(void* model, KXvec* out);
KXvec* KXmodelGetPositionPtr(void* model);
KXvec* KXmodelGetRotationPtr(void* model);
KXvec* KXmodelGetScalePtr(void* model);
void fn_800E3D14(void* model, KXvec* out);  // the bound centre
void fn_800E3DC4(void* model, const KXvec* delta);  // turns by delta
MtxPtr KXmodelGetMatrixPtr(void* model);
void KXmodelSetMatrix(void* model, const Mtx mtx);  // the root keeps this matrix
void KXmodelGetRootPosition(void* model, KXvec* out);
// The writes of position, rotation and scale to the root that ignore an attachment.
void modelSetPos(KXmodel* model, const KXvec* position);
void modelSetRot(KXmodel* model, const KXvec* rotation);
void modelSetScl(KXmodel* model, const KXvec* scale);
void modelUpdateBoundCenter(KXmodel* model);
void fn_800E3CC8(void* model, u8 on);  // draw stage
u8 fn_800E3CBC(void* model);
void fn_800E3B44(void* model, u8 on);  // drawn and animated out of view too
void KXmodelSetBoundCheck(void* model, u8 on);
u8 fn_800E3C64(void* model);  // 0 when the bound is off screen
void* KXmodelGetLinkedKXparticleBank(void* model);
u32 KXmodelGetKXparticleLinkAttachMode(void* model);
void KXmodelSetKXparticleLinkAttachMode(void* model, u32 mode);
void KXmodelDestroyLinkedParticles(void* model);
// Follows joint `part` of another model; type 1..7 selects position, rotation, scale and
// their pairs (4 position and rotation, 5 rotation and scale, 6 position and scale, 7 all).
void KXmodelAttachToKXpart(void* model, void* part, s32 type, s32 updateOnce, u8 resetTransform);
void KXmodelDetachFromKXpart(void* model, u8 applyTransform);
void modelUpdateAttachments(KXmodel* model);
// A null joint above the loaded root (missing arguments: origin, no turn, scale 1).
void KXmodelAddNull(void* model, const KXvec* position, const KXvec* rotation, const KXvec* scale);
void KXmodelRemoveNull(void* model);
u8 KXmodelIsRootNullAdded(void* model);
// A model instancing another's joint tree, with its animations; null when the pool is full.
void* KXmodelClone(void* source);

// The state KXmodelPushState keeps (108 bytes).
typedef struct KXmodelState {
  u32 flags;
  KXvec position, rotation, scale;
  u32 animIndex, texAnimIndex;
  f32 animFrame, animRate, texAnimFrame, texAnimRate;
  u32 animType, texAnimType;
  KXvec attachedPosition, attachedRotation, attachedScale;
} KXmodelState;

// Vertices and polygons of the opaque passes drawn so far.
extern u32 KXmodelDrawnVertices;
extern u32 KXmodelDrawnPolygons;

// ---- The geometry walk and the bound.
typedef void (*KXModelPObjDisp)(KPL_PObj* pobj, const Mtx vmtx, const Mtx pmtx, const Mtx* skin, void* arg);
// Every polygon object of the drawn tree with the matrices drawing would load; with
// `visible` the skin matrices too.
void KXmodelParse(KXmodel* model, u8 visible, KXModelPObjDisp callback, void* arg);
void fn_800EB268(KXmodel* model, u32 index);  // selects animation `index`, then the bound

// ---- More animation: stop, 60-fps stepping, the global pause, blending, advance and apply.
void KXmodelStopAnimation(void* model);
void KXmodelStopTexAnimation(void* model);
void KXmodelSet60fpsAnimFlag(void* model, u8 on);
void KXmodelAllPauseAnimation(void);
void KXmodelAllUnpauseAnimation(void);
void KXmodelEnableAnimBlend(KXmodel* model);
void KXmodelSetAnimBlend(KXmodel* model, u32 a, u32 b);
void KXmodelSetBlendFactor(KXmodel* model, f32 factor);
void KXmodelSetBlendAnimFrameForce(KXmodel* model, f32 frameA, f32 frameB);
void KXmodelAdvanceAnimation(KXmodel* model, f32 delta);
void modelApplyAnimation(KXmodel* model);
void KXmodelForceAnimTransformUpdate(KXmodel* model);
u8 KXmodelIsBlending(void* model);
u8 KXmodelHasTexAnimationEnded(void* model);
u32 pc_model_anim_type(void* model);

// ---- Console cadence and diagnostics (output through OSReport).
// The model whose animation keeps the console's cadence (the menu model renderer publishes
// it with the game frame it did so): while the game frame is that frame or the next, at a
// frame step of 1, a playing animation caught between two frames does not move.
extern void* pc_console_cadence_model;
extern u32 pc_console_cadence_frame;
// The model whose every animation apply is logged ("[menumodel] apply", "[mmj]"); null: none.
extern void* pc_menumodel_watch;
// Under VASK_MAPOBJ_LOG: remembers the room model of `id` (eight are kept) and logs its state
// and joint tree, tagged `reason`.
void pc_mapobj_debug(u32 id, void* model, u32 anim, const char* reason);
// Per game frame: within VASK_MAPOBJ_FRAMES ("first" or "first-last"), the remembered room
// models' materials and their animations ("[mapmat]"); under VASK_MAPOBJ_ARM (a game frame)
// arms, once, a write watch and the curve watch on one material.
void pc_mapobj_tick(u32 frame);
// One "[model]" line of the model's flags, scale, animation and root joints.
void pc_model_debug_print(void* model, const char* tag);
void KXmodelGetFrameCount(void* model, f32* a, f32* b);
// The step the animation objects move this frame: counter f, reached frame r, end e.
f32 KXmodelFrameStep(u32 type, u8 fractional, f32 f, f32 r, f32 e, f32 rate);

// ---- Model-wide material changes, each undone by its reset; they share one list.
KXmaterial** KXmodelBlurCreateWork(KXmodel* model, u32* count);
void fn_800E5790(KXmodel* model);
void KXmodelEnableModulation(KXmodel* model, const u8 rgba[4]);
void KXmodelDisableModulation(KXmodel* model);
void KXmodelEnableColorSwap(KXmodel* model, u32 r, u32 g, u32 b, u32 a);
void KXmodelDisableColorSwap(KXmodel* model);
void KXmodelEnableEnvMap(KXmodel* model, s32 mode, s32 type, KXtextureHandle* texture, f32 blend);
void KXmodelDisableEnvMap(KXmodel* model);
void KXmodelSetPEdescr(KXmodel* model, KPL_PEDesc* desc);
void KXmodelResetPEdescr(KXmodel* model);
void KXmodelInitMaterialAlpha(KXmodel* model);
void KXmodelResetMaterialAlpha(KXmodel* model);
void KXmodelSetRenderFlags(KXmodel* model, u32 flags);
void KXmodelResetRenderFlags(KXmodel* model);
void KXmodelSetModulationColor(KXmodel* model, const u8 rgba[4]);
void KXmodelSetEnvMapBlendValue(KXmodel* model, f32 blend);
void KXmodelSetMaterialAlpha(KXmodel* model, f32 alpha);
u8 KXmodelIsModulationEnabled(KXmodel* model);
void KXmodelGetModulationColor(KXmodel* model, u8 rgba[4]);
u8 KXmodelIsEnvMapEnabled(KXmodel* model);
void fn_800E85E8(KXmodel* model);  // frees the list whatever its count

// ---- Projected shadows: the pass, the switch around each drawn model, the textures.
void modelShadowPrepare(KXmodel* model, u8 enable);
void KXmodelSetShadowDebug(u32 debug);
// The six shadow slots.
typedef struct KXshadowSlot {
  KXmodel* model;  // receiver; null when free
  KXlight* light;
  KXmodel* receivers[16];  // the casters
  u32 minSize, maxSize;
  u8 flag;  // rendered this frame
  struct KPL_Shadow* obj;
} KXshadowSlot;
extern KXshadowSlot lbl_80401490[6];
// A caster's size: its average scale times the largest side of its bound, rounded up.
u32 modelShadowCasterSize(const KXmodel* model);

#ifdef __cplusplus
}  // extern "C"
#endif
