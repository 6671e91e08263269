// The data blocks of the move effects as the effect pool holds them, at the console's sizes
// and field order: the entry loader fills them from a move-effect file, the move-effect
// sequences write their per-start values into them (through KXeffectGetData) and the kinds'
// callbacks run on them. Every pointer a block keeps is a 32-bit console address, so a
// block is the same bytes wherever it was written.
#pragma once

#include "pelorin/mtx.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// The kinds of effect entries in a move-effect file.
enum {
  WAZA_EFFECT_FILTER = 0,
  WAZA_EFFECT_BOLT = 1,
  WAZA_EFFECT_ELECTRON = 2,
  WAZA_EFFECT_LIGHTNING = 3,
  WAZA_EFFECT_TRACE = 4,
  WAZA_EFFECT_LEAVES = 5,
  WAZA_EFFECT_SEA = 6,
  WAZA_EFFECT_SURF = 7,
  WAZA_EFFECT_ENVMAP = 8,
  WAZA_EFFECT_BLUR = 9,
  WAZA_EFFECT_AURA = 10,
  WAZA_EFFECT_BILLBOARD = 11,
  WAZA_EFFECT_DISTORTION = 12,
  WAZA_EFFECT_KINDS = 13
};

// ---- Electric effects
typedef struct EffectLightningStrand {
  f32 point[100][2][3];  // position, direction
  f32 start[3];
  f32 end[3];
  s32 count;
} EffectLightningStrand;

typedef struct EffectLightning {
  u16 memHandle;
  u16 pad0;
  u32 strands;  // EffectLightningStrand[count]
  u16 count;
  u16 modelGroup, modelId;
  u16 joint;
  u16 timer, duration;
  u32 lineDesc, glowDesc;  // KXVtxDesc
  u32 texture;  // KXtextureHandle
  u8 lineColour[4], glowColour[4];
  f32 scale[3];
  f32 jitterBase[3];
  f32 jitterAmp[3];
  f32 bend, twist;
  f32 ringRadius, ringRandom;
  f32 stepLength, stepRandom;
  f32 smoothing;
  f32 glowSize, glowRandom;
} EffectLightning;

typedef struct EffectBoltPoint {
  f32 pos[3];
  u32 parent;  // EffectBoltPoint, or the record's origin
  f32 startWidth, endWidth;
} EffectBoltPoint;

typedef struct EffectBoltRecord {
  EffectBoltPoint point[200];
  f32 origin[3];
  f32 trunkEnd[3];
  u8 colour[4];
  u16 start, end;
  u16 visible;
  u16 count;
} EffectBoltRecord;

typedef struct EffectBolt {
  u32 bolts;  // EffectBoltRecord[count]
  u16 memHandle;
  u16 pad0;
  f32 flicker[3];
  f32 growJitter[3];
  f32 scale[3];
  f32 growBase[3];
  f32 height;
  f32 trunkWidth;
  f32 branchChance;
  u16 count, maxDepth;
  u16 timer, duration;
  u16 modelGroup, modelId;
  s32 joint;
  u32 vtxDesc;
  u32 texture;
  u8 colour[4];
} EffectBolt;

typedef struct EffectElectron {
  u8 colour[4];
  u32 vtxDesc;
  u16 timer, duration;
  u16 modelGroup, modelId;
  f32 scale;
  f32 jitter;
  f32 segmentsBase, segmentsRandom;
  f32 sparkChance;
} EffectElectron;

// ---- Keyed effects: a key list of 20-byte records on the engine heap, appended at the tail.
typedef struct EffectKey {
  u32 from, to;  // colours (RGBA bytes) or floats, by kind
  s32 time;  // retraces; -1 holds until the effect is stopped
  u16 memHandle;
  u16 pad0;
  u32 next;  // EffectKey
} EffectKey;

typedef struct EffectFilter {
  u32 filter;  // KXFilter
  u32 models[16];  // by the sequence
  u8 baseColour[4];
  u16 modelCount;
  u8 mode;  // 0 screen, 1 the room's models, 2 the owner's model
  u8 usePE;
  u8 keepModulation;
  u8 pad0[3];
  u32 keys, current;
  s32 inKey;
} EffectFilter;

typedef struct EffectEnvMap {
  u32 model;
  u32 mode, type;
  u32 keys, current;
  s32 inKey;
} EffectEnvMap;

typedef struct EffectBlur {
  u32 model;
  u32 work;  // KXmaterial* array
  u32 materialCount;
  u32 capture;  // KXtextureHandle
  u32 screen;
  u32 keys, current;
  s32 inKey;
} EffectBlur;

typedef struct EffectAura {
  u32 model;
  u32 texture;
  u8 colour[4];
  u8 layers;
  u8 flags;  // 1 steady, 2 half-wave, 4 normal blending, 8 constant colour factor
  u16 pad0;
  f32 base, range, frequency;
  f32 scale;
  f32 colourFactor;
  u16 timer, duration;
  u32 reserved[3];
} EffectAura;

typedef struct EffectDistortion {
  u32 vtxDesc;
  u32 texture;
  u32 model;
  s32 joint;
  f32 size;
  f32 speed;
  f32 recordSpeed;
  f32 peak;
  f32 strength;
  f32 initialStrength;
  u16 particles;
  u16 followJoint;
  f32 target[3];
  Mtx quad;
  Mtx lookup;
  f32 indirect[2][3];
  u16 timer, duration;
} EffectDistortion;

typedef struct EffectBillboard {
  u32 group;
  u32 archiveId, modelId;
  u32 bankId;
  u32 model;
  s32 animType;
  u16 animIndex;
  u16 pad0;
  u32 timer, duration;
} EffectBillboard;

// ---- Water
typedef struct EffectHermite {
  f32 p0[3], p1[3], t0[3], t1[3];
} EffectHermite;

typedef struct EffectSurf {
  u32 model;
  u32 positions, normals, texCoords, colours;
  u32 displayList;
  u32 displayListSize;
  u16 rows, columns;
  u16 memHandle;
  u16 pad0;
  f32 origin[3];
  f32 rotation[3];
  u8 colour[4];
  f32 width, depth, texScale;
  u16 rowsRead, columnsRead;
  u32 group, modelId, archiveId;
  EffectHermite curve[2];
  u32 profile;
  u16 profileHandle;
  u16 pad1;
  f32 tangent;
  f32 crest;
  u16 timer, duration;
} EffectSurf;

typedef struct EffectSea {
  u32 model;
  u32 positions, texCoords, colours, displayList;
  u32 displayListSize;
  u16 rows, columns;
  u16 memHandle;
  u16 pad0;
  u32 savedTypes[4];
  u32 savedArrays[4];
  u32 savedDisplayList;
  u32 savedDisplayListSize;
  u8 saved;
  u8 positionOffset;  // by the sequence
  u16 pad1;
  f32 origin[3];
  f32 rotation[3];
  u8 colour[4];
  f32 width, depth, texScale;
  u16 rowsRead, columnsRead;
  u32 group, modelId, archiveId;
  u32 amplitude, wavelength, phase;  // f32[rows + 1] each
  u16 waveHandle;
  u16 pad2;
  f32 amplitudeMin, amplitudeMax;
  f32 wavelengthMin, wavelengthMax;
  f32 speed;
  u16 timer, duration;
} EffectSea;

// ---- Falling leaves
typedef struct EffectLeaf {
  f32 p0[3], p3[3], p1[3], p2[3];
  f32 startRot[4], endRot[4];  // quaternions, w last
  f32 size;
  f32 t;
  u32 copy;  // the leaf's model copy
} EffectLeaf;

typedef struct EffectLeaves {
  u32 leaves;  // EffectLeaf[count]
  u16 memHandle;
  u16 pad0;
  u32 model;  // the leaf model (template)
  f32 scale;
  f32 sizeBase, sizeRandom;
  f32 lengthBase, lengthRandom;
  f32 radiusBase, radiusRandom;
  f32 drift;
  f32 speed;
  f32 factorBase, factorRandom;
  u16 count, fadeStart;
  u16 timer, duration;
  u16 group, archiveId, modelId;
  u16 sourceGroup, sourceId;
  s16 joint;
} EffectLeaves;

// ---- Trace ribbon
typedef struct EffectTraceNode {
  f32 a[3], b[3];
  u32 next, prev;
} EffectTraceNode;

typedef struct EffectTrace {
  u32 newest;  // EffectTraceNode
  u32 ring;
  u32 table;  // f32[count][4]
  u16 ringHandle, tableHandle;
  u32 vtxDesc;
  u32 texture;
  u8 colour[4];
  u16 filled, visible;
  u16 length;
  u16 nodeCount;
  u16 modelGroup, modelId;
  u16 jointA, jointB;
} EffectTrace;

#ifdef __cplusplus
}  // extern "C"

static_assert(sizeof(EffectLightningStrand) == 2428);
static_assert(sizeof(EffectLightning) == 112);
static_assert(sizeof(EffectBoltRecord) == 4836);
static_assert(sizeof(EffectBolt) == 96);
static_assert(sizeof(EffectElectron) == 36);
static_assert(sizeof(EffectKey) == 20);
static_assert(sizeof(EffectFilter) == 92);
static_assert(sizeof(EffectEnvMap) == 24);
static_assert(sizeof(EffectBlur) == 32);
static_assert(sizeof(EffectAura) == 52);
static_assert(sizeof(EffectDistortion) == 180);
static_assert(sizeof(EffectBillboard) == 36);
static_assert(sizeof(EffectSurf) == 208);
static_assert(sizeof(EffectSea) == 172);
static_assert(sizeof(EffectLeaf) == 92);
static_assert(sizeof(EffectLeaves) == 76);
static_assert(sizeof(EffectTraceNode) == 32);
static_assert(sizeof(EffectTrace) == 44);
#endif
