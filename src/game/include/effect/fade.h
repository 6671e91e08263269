// The one screen fade of the game: a full-screen colour fading in or out, or a wipe drawn
// by a per-frame hook over a snapshot of the screen. Field scripts, rooms, menus, battles,
// movies and the boot start fades here and wait for them; the menu system's drawing task
// advances and draws the fade once per frame with fadeDaemon. The fade is
// src/game/effect/fade.cpp, the wipes (fadeEffectHookFunction_*) fade_effect.cpp.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct KXtextureHandle KXtextureHandle;

// A wipe's per-frame hook: (pending, elapsed, duration, hookElapsed, hookDuration, the
// snapshot); nonzero keeps it, zero ends it.
typedef u8 (*FadeHook)(u8 pending, f32 elapsed, f32 duration, f32 hookElapsed, f32 hookDuration,
                       KXtextureHandle* texture);

typedef struct FadeColor {
  u8 r, g, b, a;
} FadeColor;

typedef struct FadeState {
  u8 mode;  // 0 idle, 1 fade-in, 2 fade-out or held covered, 3 timed hook, 4 untimed hook
  u8 pending;  // 1 while a fade is in progress
  u16 type;  // bit 0 out, bit 1 black, bit 3 hook fade
  f32 duration;
  f32 elapsed;
  FadeHook hook;
  KXtextureHandle* texture;
  f32 hookDuration;
  f32 hookElapsed;
} FadeState;

extern FadeState _fadeWork;
extern const FadeColor sFadeWhite;
extern const FadeColor sFadeBlack;
// Raised whenever a wipe is installed; the wipe's first hook call lowers it.
extern u8 _fadeEffectFirstFrame;

void fadeInit(void);
void fadeSet(u16 type, f32 seconds);
FadeHook fadeSetFunction(void (*init)(void), u8 snapshot, u16 type, f32 hookSeconds);
FadeHook fadeSetEX(u16 type, void (*init)(void), u8 snapshot, f32 seconds, f32 hookSeconds);
void fadeSetFunctionOnly(FadeHook hook);
u8 fadeCheck(u8 wait);
void fadeEffectDokuStart(void);
void fadeEffectDokuStop(void);
// Advances the current fade or wipe and draws it in 2D (the menu daemon calls it among
// its windows, so that topmost windows draw above it).
void fadeDaemon(void);

// The wipes' init functions: each installs its hook with fadeSetFunctionOnly.
void fadeEffectHookFunction_fadeout_in_Init(void);
void fadeEffectHookFunction_yoko_Init(void);
void fadeEffectHookFunction_tate_Init(void);
void fadeEffectHookFunction_ball_Init(void);
void fadeEffectHookFunction_boss_Init(void);
void fadeEffectHookFunction_mirto_Init(void);
void fadeEffectHookFunction_yoko_or_tate_Init(void);
void fadeEffectHookFunction_yoko_or_tate_or_ball_Init(void);
void fadeEffectHookFunction_trainer_Init(void);
void fadeEffectHookFunction_fadein_Init(void);
void fadeEffectHookFunction_Doku_Init(void);
// The ball wipe's hook, whose drawing the frame-smoothing pass tags.
u8 fadeEffectHookFunction_ball(u8 pending, f32 elapsed, f32 duration, f32 hookElapsed, f32 hookDuration,
                               KXtextureHandle* texture);

#ifdef __cplusplus
}  // extern "C"
#endif
