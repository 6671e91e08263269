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
// Requests faces in a chain: the iterator names the next creature (0 ends) from its
// counter. 1 while a face is loading. Stand-ins (src/game/standins/menu_picture.cpp): no
// face loads.
typedef void* (*MenuFaceIterator)(u16* counter);
void menuFaceRequestVexlornFace(u32 kind, MenuFaceIterator next, u16* counter);
s32 fn_8010B560(void);

#ifdef __cplusplus
}  // extern "C"
#endif
