// The menu backdrop picture (the scene captured once and drawn darkened behind all
// windows): the parts the menu core calls. The face cache is menu/menu_face.h.
#pragma once

#include "kx/kx_texture.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// Creates the capture texture on the first call and clears the backdrop's state.
void menuOffScreenInit(void);
// The daemon's first drawing: the captured scene, darkened as set.
void menuOffScreenDraw(void);
// Starts capturing the scene (with `wait`, yields until it is there): whether it is.
u8 menuOffScreenCreate(u8 wait);
u8 menuOffScreenCheckEnable(u8 wait);
u8 menuGetOffScreenFlag(void);
// Darkens (percent, 0 full brightness, 100 black) over the seconds, from the brightness
// drawn last; 0 seconds: done at the next draw.
void menuOffScreenFadeSet(f32 targetPercent, f32 seconds);
// Whether a change runs; with `wait`, yields until it has ended.
u8 menuOffScreenFadeSync(u8 wait);
// Show the picture, draw it in the 2D overlay layer: each gives the previous value.
u8 menuOffScreenSetDisp(u8 on);
u8 menuOffScreenSetPriority(u8 overlay);

// The backdrop's state: a capture was asked for, the picture is in the texture, draw it, a
// brightness change runs, draw it in the 2D overlay layer; the darkening in percent at the
// change's start, now and at its end, and the change's length and elapsed time in seconds.
extern u8 _menuOffScreenUsing;
extern u8 _menuOffScreenEnable;
extern u8 _menuOffScreenDisp;
extern u8 _menuOffScreenType;
extern u8 backdropOverlay;
extern f32 backdropStart, backdropNow, backdropTarget;
extern f32 backdropTime, backdropElapsed;
extern KXtextureHandle* _menuOffScreenTex;

#ifdef __cplusplus
}  // extern "C"
#endif
