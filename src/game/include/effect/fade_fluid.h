// The water ripple behind the boss wipe: a height field following the damped wave
// equation, shocked a few times at the start and stepped once per frame, on which the
// frozen screen picture is drawn so that the ripples bend it. There is one field at a time.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct KXtextureHandle KXtextureHandle;

typedef struct FadeFluidPoint {
  f32 x, y, z;
} FadeFluidPoint;

typedef struct FadeFluidWork {
  u32 columns;
  u32 rows;
  f32 accel;  // k1: weight of a point's current height
  f32 damping;  // k2: weight of its previous height
  f32 neighbor;  // k3: weight of its four neighbours' heights
  f32 limit;  // wave speed
  f32 timeStep;  // viscosity
  f32 cellSize;
  f32 xScale;
  f32 yScale;
  FadeFluidPoint* heightPage[2];
  FadeFluidPoint* velocityX;  // surface normals
  FadeFluidPoint* velocityY;  // tangents along x
  f32 (*texCoord)[2];
} FadeFluidWork;

extern FadeFluidWork _fadeFluidWork;
extern u32 _fadeFluidSw;

// Makes the field; FALSE (and no field) when the heap cannot give all five blocks.
BOOL fadeFluidInit(u32 columns, u32 rows, f32 cellSize, f32 calcStep, f32 waveLimit, f32 timeStep);
void fadeFluidCalcParms(f32 calcStep);
void fadeFluidSetShock(const FadeFluidPoint* position, f32 strength);
void fadeFluidEvaluate(void);
void fadeFluidQuit(void);
// Whether the field exists.
BOOL fadeFluidReady(void);
// Draws the field with the picture, the fade's progress p and the hook's progress h.
void fadeFluidDraw(KXtextureHandle* texture, f32 p, f32 h);

#ifdef __cplusplus
}  // extern "C"
#endif
