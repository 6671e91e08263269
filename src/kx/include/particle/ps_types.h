// The particle system's records as the game lays them out: live particles, their
// generators, the shared transform records and the registered banks' native tables. The
// generator code, the particle code, its interpreter, its drawer and the field layer all
// read these fields directly, as the game's own code did; their functions are declared in
// their providers' headers (particle/particle.h, particle/ps_generator.h, particle/ps_interpret.h,
// particle/ps_disp.h, kx/kx_particle.h).
#pragma once

#include "kpl/types.h"
#include "pelorin/mtx.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define PS_NUM_LINK 16
#define PS_NUM_BANK 64
#define PS_NUM_POINT 8

// Kind flag bits of particles and generators.
#define PS_KIND_GRAV 0x1u
#define PS_KIND_FRIC 0x2u
#define PS_KIND_ORBIT 0x4u
#define PS_KIND_FIRST_PASS 0x8u
#define PS_KIND_SHARED_PAL 0x10u
#define PS_KIND_MIRROR_S 0x20u
#define PS_KIND_MIRROR_T 0x40u
#define PS_KIND_ENV_COLOR 0x80u
#define PS_KIND_READY 0x100u
#define PS_KIND_NEAREST 0x200u
#define PS_KIND_TEXTURED 0x400u
#define PS_KIND_FROZEN 0x800u
#define PS_KIND_POINT_MASK 0x7000u
#define PS_KIND_DRIVES_POINT 0x8000u
#define PS_KIND_BILLBOARD 0x10000u
#define PS_KIND_OWN_SRT 0x20000u
#define PS_KIND_FLIP_S 0x40000u
#define PS_KIND_FLIP_T 0x80000u
#define PS_KIND_TRAIL 0x100000u
#define PS_KIND_TRAIL_ROTATE 0x200000u
#define PS_KIND_BLEND_MASK 0xC00000u
#define PS_KIND_FOG 0x1000000u
#define PS_KIND_CLASS_MASK 0x0E000000u
#define PS_KIND_NO_ZTEST 0x10000000u
#define PS_KIND_HIDDEN 0x20000000u
#define PS_KIND_POINT 0x40000000u
#define PS_KIND_LIT 0x80000000u

typedef struct GXColor8 {
  u8 r, g, b, a;
} GXColor8;

// A command list of a bank: the 60-byte head of start values, then the particle program.
typedef struct KPL_PSCmdList {
  u16 type;
  u16 texGroup;
  u16 genLife;
  u16 life;
  u32 kind;
  f32 grav, fric, vx, vy, vz, radius, angle, random, size, param1, param2, param3;
  u8 cmdList[];
} KPL_PSCmdList;

// A texture group in native order; texTable points into the file's texture bank.
typedef struct KPL_PSTexGroup {
  u32 num, fmt, tlutfmt, width, height;
  u16 palnum, palflag;
  u32 entries;  // length of texTable (images, then palettes)
  void* texTable[];
} KPL_PSTexGroup;

typedef struct KPL_PSFormGroup {
  u32 num;
  void* formTable[];
} KPL_PSFormGroup;

typedef struct KPL_Generator KPL_Generator;
typedef struct KPL_psAppSRT KPL_psAppSRT;

typedef struct KPL_psAppSRT {
  KPL_psAppSRT* next;
  KPL_Generator* gp;
  Vec translate;
  Vec rot;
  f32 x20;
  Vec scale;
  u8 status;
  u8 frameNum;
  u16 usedCount;
  Mtx mmtx;
  f32 ssx, ssy;
  void (*freefunc)(KPL_psAppSRT* srt);
  u16 idnum;
  u8 active;
} KPL_psAppSRT;

typedef struct KPL_Particle {
  struct KPL_Particle* next;
  u32 kind;
  u8 bank;
  u8 texGroup;
  u8 poseNum;
  u8 palNum;
  u16 sizeCount;
  u16 primColCount, envColCount;
  GXColor8 primCol, envCol;
  u16 cmdWait;
  u8 loopCount;
  u8 linkNo;
  u16 idnum;
  const u8* cmdList;
  u16 cmdPtr, cmdMarkPtr, cmdLoopPtr;
  u16 life;
  Vec vel;
  f32 grav;
  f32 fric;
  Vec pos;
  f32 size;
  f32 rotate;
  u16 aCmpCount;
  u8 aCmpMode;
  u8 aCmpParam1, aCmpParam2;
  u8 pJObjOfs;
  u16 matColCount, ambColCount;
  u16 rotateCount;
  f32 sizeTarget;
  f32 rotateTarget;
  f32 x68;
  u16 primColRemain, envColRemain;
  GXColor8 primColTarget, envColTarget;
  u16 matColRemain, ambColRemain, aCmpRemain;
  u8 aCmpParam1Target, aCmpParam2Target;
  u8 matRGB, matA, ambRGB, ambA;
  u8 matRGBTarget, matATarget, ambRGBTarget, ambATarget;
  f32 trail;
  KPL_Generator* gen;
  KPL_psAppSRT* appsrt;
  // The sine and cosine of the orbit angle the motion step last asked, by the angle's
  // bits: a particle keeps its angle while its generator does not turn, and the step
  // asks them every frame. A new particle holds those of +0.
  u32 orbitAngle;
  f32 orbitSin, orbitCos;
} KPL_Particle;

// Generator type bits.
#define PS_GEN_SHAPE_MASK 0xFu
#define PS_GEN_HAS_CHILD_GENS 0x80u
#define PS_GEN_OWNS_SRT 0x800u
#define PS_GEN_SRT_FOLLOW 0x1000u
#define PS_GEN_SRT_SHARE 0x2000u
#define PS_GEN_SRT_MASK 0x3800u

// Generator posFlags bits.
#define PS_POS_FOLLOW 0x0001u
#define PS_POS_FIXED 0x0002u
#define PS_POS_VEL_LOCAL 0x0004u
#define PS_POS_OFS_LOCAL 0x0008u
#define PS_POS_OFS_NOSCALE 0x0010u
#define PS_POS_TEX_SCALE 0x0020u
#define PS_POS_TORNADO_RADIUS 0x0040u
#define PS_POS_TORNADO_HEIGHT 0x0080u
#define PS_POS_NODE_SCALE 0x0100u
#define PS_POS_RANDOM_SCALE 0x0200u
#define PS_POS_MOTION_SCALE 0x1000u

struct KPL_Generator {
  KPL_Generator* next;
  u32 kind;
  f32 random;
  f32 count;
  u16 genLife;
  u16 type;
  u8 bank;
  u8 linkNo;
  u8 texGroup;
  u8 x17;  // stop (kind 0x800) instead of ending when the life runs out
  u16 idnum;
  u16 life;
  const u8* cmdList;
  Vec pos;
  Vec vel;
  f32 grav, fric, size, radius, angle;
  u32 numChild;
  KPL_psAppSRT* appsrt;
  f32 aux[12];  // shape parameters (cone, line, rect, sphere views below)
  u8 auxFlag;
  u8 madeInWalk;  // made while the generators were being run: first runs at the next step
  u8 auxPad[2];
  u16 posFlags;
  u16 gfxIdx;
  Vec rot;
  Vec scale;
  KPL_JObj* jobj;
  Vec scale2;
};

// Views of the shape words.
#define PS_AUX_CONE_MIN 0
#define PS_AUX_CONE_MAX 1
#define PS_AUX_CONE_HEIGHT 2
#define PS_AUX_SPHERE_SPEED 0
#define PS_AUX_SPHERE_LAT_MID 1
#define PS_AUX_SPHERE_LAT_RANGE 2
#define PS_AUX_SPHERE_LON_MID 3
#define PS_AUX_SPHERE_LON_RANGE 4

#ifdef __cplusplus
}  // extern "C"
#endif
