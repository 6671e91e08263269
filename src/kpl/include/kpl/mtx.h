/* The scene graph's numeric toolbox: decomposition and composition of 3x4 matrices,
 * quaternions, the Hermite interpolation of key curves, stored splines with their arc
 * length, the vector and matrix pools, and the random generator the whole game shares
 * (recordings replay on it). Results follow the console build's arithmetic: single
 * precision and the console's square root. */
#ifndef KPL_MTX_H
#define KPL_MTX_H

#include "kpl/class.h"
#include "pelorin/mtx.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A spline record as stored in an archive (24 bytes, big-endian, read in place). */
typedef struct KPL_Spline KPL_Spline;
/* Big-endian floats in an archive. */
typedef struct KPL_DiscF32 KPL_DiscF32;

/* Game data filled at start-up: the console square root's answer to NaN, the threshold of
 * KPL_MtxGetRotation and the guard of the parent-scale reciprocal. */
extern f32 lbl_80478AC0;
extern f32 lbl_80478AC8;
extern f32 lbl_80478ACC;

/* ---- Matrices ------------------------------------------------------------------------ */

/* dst = a^-1 * b; FALSE (dst untouched) when a's 3x3 determinant is exactly 0. */
BOOL fn_801A9DF0(const Mtx a, const Mtx b, Mtx dst);
void KPL_MtxGetRotation(const Mtx m, Vec* angles);
void KPL_MtxGetRotationMtx(const Mtx m, Mtx dst, char primary, char secondary);
void KPL_MtxGetTranslate(const Mtx m, Vec* t);
void KPL_MtxGetScale(const Mtx m, Vec* s);
void KPL_MtxGetScaleTarvo(const Mtx m, Vec* s);
void KPL_MkRotationMtx(Mtx m, const Vec* r);
void KPL_MtxSRT(Mtx m, const Vec* s, const Vec* r, const Vec* t, const Vec* ps);
void KPL_MtxSRTQuat(Mtx m, const Vec* s, const Quaternion* q, const Vec* t, const Vec* ps);
void KPL_MtxScaledAdd(const Mtx a, const Mtx b, Mtx dst, f32 k);
f32 KPL_MtxReciprocal(f32 v);
Vec* KPL_VecAlloc(void);
void KPL_VecFree(Vec* v);
MtxPtr KPL_MtxAlloc(void);
void KPL_MtxFree(MtxPtr m);
void KPL_VecInitAllocData(void);
void KPL_MtxInitAllocData(void);
KPL_ObjAllocData* KPL_VecGetAllocData(void);
KPL_ObjAllocData* KPL_MtxGetAllocData(void);

/* The console's square root: 1/sqrt refined by three Newton steps; x itself for x <= 0,
 * lbl_80478AC0 for NaN. */
f32 KPL_Sqrtf(f32 x);

/* ---- Quaternions --------------------------------------------------------------------- */

s32 EulerToQuat(const Vec* e, Quaternion* q);
s32 fn_801AD7CC(const Quaternion* p, const Quaternion* q, Quaternion* out, f32 t);
s32 MatToQuat(const Mtx m, Quaternion* q);
s32 KPL_QuatLib_8037EB28(const Mtx m, Vec* e);
s32 KPL_QuatLib_8037EC4C(const Quaternion* p, const Quaternion* q, Quaternion* out);
s32 KPL_QuatLib_8037ECE0(const Vec* axis, Quaternion* q, f32 angle);

/* ---- Splines ------------------------------------------------------------------------- */

f32 splGetHelmite(f32 fterm, f32 time, f32 p0, f32 p1, f32 d0, f32 d1);
void splGetSplinePoint(Vec* p, const KPL_Spline* s, f32 u);
f32 fn_801B1AD0(const KPL_DiscF32* coeffs, f32 start, f32 end);
f32 splArcLengthGetParameter(const KPL_Spline* s, f32 a);
void splArcLengthPoint(Vec* p, const KPL_Spline* s, f32 a);

/* ---- Random -------------------------------------------------------------------------- */

/* The seed word (1 at start) and the pointer through which everyone steps it. */
extern u32 lbl_80478C90;
extern u32* lbl_80478C94;

s32 KPL_Rand(void);
f32 KPL_Randf(void);
s32 KPL_Randi(s32 n);
void _KPL_RandForgetMemory(void);
/* Non-zero while VASK_RNG_TRACE traces the current frame. */
int pc_rng_trace_active(void);
/* Tests: reads VASK_RNG_TRACE and VASK_RNG_TRACE_MAX again and forgets the count. */
void pc_rng_trace_reset(void);

#ifdef __cplusplus
}
#endif

#endif /* KPL_MTX_H */
