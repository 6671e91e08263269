// The menu backdrop picture (the scene captured once and drawn darkened behind all
// windows) and the 24-slot face cache of the menus: the parts the menu core calls.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// Creates the capture texture on the first call and clears the backdrop's state.
void menuOffScreenInit(void);
// The daemon's first drawing: the captured scene, darkened as set.
void menuOffScreenDraw(void);
// Sets up a face cache of that many slots.
void menuFaceInit(u32 slots);

#ifdef __cplusplus
}  // extern "C"
#endif
