// Spline control-point containers: points (vectors or scalars) with key values, kept in
// one heap block behind a 56-byte header of their own.
#pragma once

#include "kx/kx_math.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct KXspline {
  s32 kind;  // 0 linear, 1 and 2 cubic segments, 3 with secondary values
  s32 state;  // 1 vector spline, 0 scalar spline
  u8 capacity;  // control points
  u8 valueCount;  // control points added
  u8 keyCount;  // key values added
  u8 _pad0;
  u16 selfHandle;  // heap block of this header
  u16 _pad1;
  f32* vectors;  // 3 f32 a point for a vector spline, 1 for a scalar one
  f32* secondaryVectors;  // kind 3 only: one f32 a point
  f32* values;  // the key values
  f32 firstValue;
  f32 lastValue;
  u16 dataHandle;  // heap block of the arrays
} KXspline;

KXspline* KXsplineCreate(s32 kind, s32 state, u8 capacity);
void KXsplineAddControlVectorValue(KXspline* spline, const KXvec* vector, f32 value);
void KXsplineFree(KXspline* spline);

#ifdef __cplusplus
}  // extern "C"
#endif
