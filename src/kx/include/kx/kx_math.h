// The engine's math layer: vectors, 3x4 and 4x4 matrices and quaternions over the
// console math library (destination first), interpolation, the half-degree cosine
// table and the engine's draws from the shared random generator.
#pragma once

#include "pelorin/mtx.h"
#include "pelorin/types.h"
#include "vask/bridge/hooks.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct KXvec {
  f32 x, y, z;
#ifdef __cplusplus
  void set(f32 nx, f32 ny, f32 nz) {
    x = nx;
    y = ny;
    z = nz;
  }
  void clear() { x = y = z = 0.0f; }
#endif
} KXvec;

typedef struct KXquat {
  f32 x, y, z, w;
} KXquat;

// Half-degree steps from 0 to 90 degrees.
#define KX_COS_TABLE_SIZE 181
extern f32 lbl_804011B8[KX_COS_TABLE_SIZE];

// The port's hook values VaskHook_FixedRngSeed and VaskHook_FixedRngSeedSet
// (vask/bridge/hooks.h) give a fixed boot seed.

KXvec* KXvecAdd(KXvec* dst, const KXvec* a, const KXvec* b);
KXvec* KXvecSub(KXvec* dst, const KXvec* a, const KXvec* b);
void vecScale(KXvec* dst, const KXvec* v, f32 s);
void vecNormalize(KXvec* dst, const KXvec* v, f32 s);
void KXvecNormalize(KXvec* dst, const KXvec* v);
f32 vecMag(const KXvec* v);
f32 KXvecDot(const KXvec* a, const KXvec* b);
void fn_800DFFCC(KXvec* dst, const KXvec* a, const KXvec* b);
f32 KXvecDistance(const KXvec* a, const KXvec* b);
f32 KXvecSquareDistance(const KXvec* a, const KXvec* b);
void fn_800E0108(KXvec* dst, const KXvec* a, const KXvec* b);
void fn_800E00E0(KXvec* dst, const KXvec* v);
void KXvecCopy(KXvec* dst, const KXvec* src);
void KXvecTransform(KXvec* dst, const Mtx m, const KXvec* v);
void KXvecTransformQuat(KXvec* dst, const KXquat* q, const KXvec* v);

void fn_800E064C(Mtx m);
void fn_800E0628(Mtx dst, const Mtx src);
void KXmtxConcat(Mtx dst, const Mtx a, const Mtx b);
s32 KXmtxInverse(Mtx dst, const Mtx src);
void KXmtxTranspose(Mtx dst, const Mtx src);
void KXmtxLookAt(Mtx m, const KXvec* eye, const KXvec* up, const KXvec* target);
void KXmtxMakeXRotation(Mtx m, f32 radians);
void KXmtxMakeYRotation(Mtx m, f32 radians);
void KXmtxMakeZRotation(Mtx m, f32 radians);
void KXmtxRotateX(Mtx m, f32 radians);
void KXmtxRotateY(Mtx m, f32 radians);
void KXmtxRotateZ(Mtx m, f32 radians);
void fn_800E0560(Mtx m, const KXvec* v);
void fn_800E05C0(Mtx m, f32 x, f32 y, f32 z);
void fn_800E042C(Mtx m, const KXvec* v);
void fn_800E048C(Mtx m, f32 x, f32 y, f32 z);
void fn_800E03B4(Mtx m, const KXvec* v);
void fn_800E03E8(Mtx m, f32 x, f32 y, f32 z);
void fn_800E02C4(Mtx m, f32 x, f32 y, f32 z);
void KXmtxFromQuat(Mtx m, const KXquat* q);
void KXmtx44Perspective(Mtx44 m, f32 fovY, f32 aspect, f32 n, f32 f);
void KXmtx44Ortho(Mtx44 m, f32 t, f32 b, f32 l, f32 r, f32 n, f32 f);

void KXquatMultiply(KXquat* dst, const KXquat* a, const KXquat* b);
void KXquatSlerp(KXquat* dst, const KXquat* a, const KXquat* b, f32 t);
void KXquatFromEuler(KXquat* dst, const KXvec* euler);
void fn_800E0718(KXquat* q, const KXvec* axis, f32 radians);
void fn_800E076C(KXquat* dst, const KXquat* src);

void KXlerpGetLinearInterpolationVector(KXvec* dst, const KXvec* a, const KXvec* b, f32 t);
f32 KXlerpGetLinearInterpolationFloat(f32 a, f32 b, f32 t);
// points: start, end, first control, second control.
void KXbezierCalculateVector(KXvec* dst, const KXvec* points, f32 t);
// points: start, end, start tangent, end tangent.
void fn_800E09E8(KXvec* dst, const KXvec* points, s32 count);

// The math set-up: the quantisation registers the engine's packed data uses, then the
// tables (fn_800E0C78, KXmathInitCosTable).
void KXmathInit(void);
void KXmathInitCosTable(void);
f32 fn_800E0CA0(f32 degrees);

u32 KXrand(void);
f32 KXrandf(void);
f32 fn_800E0BA0(void);
u32 _fadeEffectGetRandom(u32 n);
void fn_800E0C78(void);

#ifdef __cplusplus
}  // extern "C"
#endif
