// The sprite drawing environment: the game draws its 2D sprites in a virtual 640 x 480
// screen that an origin moves and a scale stretches. This keeps that origin and scale, sets
// the graphics state up for sprites (a camera looking straight at the virtual screen),
// turns sprite rectangles into scissor rectangles, and tells the port each time the
// environment is set up.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

void fn_800FE6D0(s16 x, s16 y);
void fn_800FE6AC(s16* x, s16* y);
void fn_800FE6A0(f32 x, f32 y);
void fn_800FE35C(void);
void fn_800FE38C(s32 x, s32 y, s32 w, s32 h);
void spriteSetEnv(void);

#ifdef __cplusplus
}  // extern "C"
#endif
