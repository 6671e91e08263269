// The drawing helpers of the windows: the plain panel, the decorated frame and the rounded
// message background, drawn with the engine's immediate-mode primitives in the current 2D
// origin, and the vertex format every menu drawing uses.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct KXVtxDesc KXVtxDesc;

// Position, colour and three texture coordinate sets; built once by menuInit.
extern KXVtxDesc* menuVtxDesc;
void menuDrawBuildVtxDesc(void);

// A black panel of alpha 192 with a white outline, 10 pixels around the box.
void windowDrawPanel(s32 x, s32 y, s32 w, s32 h);
// The decorated frame around a box.
void fn_8001E644(s32 x, s32 y, s32 w, s32 h, u8 alpha);
// The translucent black rounded box of messages, its rim fading out over 15 pixels; the
// alpha is halved when dimmed.
void msgWinDrawBackground(s32 x, s32 y, s32 w, s32 h, u8 alpha, u8 dim);
// A filled rectangle from (x, y) to (x + w, y + h) in the colour (R, G, B, A bytes).
void menuDrawRectOutline(s32 x, s32 y, s32 w, s32 h, const u8* rgba);

#ifdef __cplusplus
}  // extern "C"
#endif
