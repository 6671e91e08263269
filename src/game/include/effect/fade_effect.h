// The wipes that the fade runs as its per-frame hook (effect/fade.h declares their init
// functions): the battle-entry wipes (horizontal, vertical, ball, boss, trainer and the
// scanned-card wipe), the plain hook fades and the poison-step flash. Their shared work
// records are here so that the state of a running wipe can be looked at.
#pragma once

#include "effect/fade.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct FadeCameraWork {
  KXtextureHandle* tex0;  // the rolling ball picture
  KXtextureHandle* tex1;  // the trainer wipe's mask pattern
  u16 frame;  // hook calls since the first frame
  u16 unk0A;
  u16 unk0C;  // direction: 1 or 2 along x, 4 or 8 along y
  u16 unk0E;
  f32 step;
  f32 value;
  f32 target;
} FadeCameraWork;

typedef struct FadeTrailPoint {
  f32 x, y, z;
  f32 angle;  // degrees
  s32 alpha;
} FadeTrailPoint;

typedef struct FadeTrailWork {
  FadeTrailPoint points[12];
} FadeTrailWork;

extern FadeCameraWork _fadeCameraWork;
extern FadeTrailWork _fadeTrailWork[2];

// A random number below n (_fadeEffectGetRandom, kx/kx_math.h).
u32 fn_801C6908(u32 n);

u8 fadeEffectHookFunction_yoko(u8 pending, f32 elapsed, f32 duration, f32 hookElapsed, f32 hookDuration,
                               KXtextureHandle* texture);
u8 fadeEffectHookFunction_tate(u8 pending, f32 elapsed, f32 duration, f32 hookElapsed, f32 hookDuration,
                               KXtextureHandle* texture);
u8 fadeEffectHookFunction_mirto(u8 pending, f32 elapsed, f32 duration, f32 hookElapsed, f32 hookDuration,
                                KXtextureHandle* texture);
u8 fadeEffectHookFunction_boss(u8 pending, f32 elapsed, f32 duration, f32 hookElapsed, f32 hookDuration,
                               KXtextureHandle* texture);
u8 fadeEffectHookFunction_trainer(u8 pending, f32 elapsed, f32 duration, f32 hookElapsed, f32 hookDuration,
                                  KXtextureHandle* texture);
u8 fadeEffectHookFunction_fadein(u8 pending, f32 elapsed, f32 duration, f32 hookElapsed, f32 hookDuration,
                                 KXtextureHandle* texture);
u8 fadeEffectHookFunction_fadeout_in(u8 pending, f32 elapsed, f32 duration, f32 hookElapsed, f32 hookDuration,
                                     KXtextureHandle* texture);
u8 fadeEffectHookFunction_Doku(u8 pending, f32 elapsed, f32 duration, f32 hookElapsed, f32 hookDuration,
                               KXtextureHandle* texture);

#ifdef __cplusplus
}  // extern "C"
#endif
