// The menu backdrop picture (the scene captured once and drawn darkened behind all
// windows): the parts the menu core calls. The face cache is menu/menu_face.h.
#pragma once

#include "game/kx_texture.h"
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

// The backdrop's state, readable by tests and the frame smoothing.
typedef struct MenuOffScreenState {
  u8 using_;
  u8 enable;
  u8 disp;
  u8 type;
  u8 overlay;
  f32 start, now, target;
  f32 time, elapsed;
} MenuOffScreenState;
extern MenuOffScreenState _menuOffScreen;
extern KXtextureHandle* _menuOffScreenTex;

#ifdef __cplusplus
}  // extern "C"
#endif
