// The drawing helpers of the windows: the plain panel, the decorated frame, gradients and
// scan lines, the rounded message background, a menu model's picture and the running
// lights around a cursor bar, drawn with the engine's immediate-mode primitives in the
// current 2D origin, and the vertex format every menu drawing uses.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct KXVtxDesc KXVtxDesc;
typedef struct KXtextureHandle KXtextureHandle;
typedef struct WindowWork WindowWork;
typedef struct WinSprite WinSprite;

// Position, colour and three texture coordinate sets; built once by menuInit.
extern KXVtxDesc* menuVtxDesc;
void menuDrawBuildVtxDesc(void);

// A black panel of alpha 192 with a white outline, 10 pixels around the box.
void windowDrawPanel(s32 x, s32 y, s32 w, s32 h);
// The decorated frame around a box: a dark gradient 10 pixels around it with faint lines
// every 4 pixels, the corner pictures and the edges between them.
void fn_8001E644(s32 x, s32 y, s32 w, s32 h, u8 alpha);
// A white filled triangle.
void menuDrawRect(s32 x0, s32 y0, s32 x1, s32 y1, s32 x2, s32 y2);
// The glint of the status panels: the sprite's texture with the wrapping shine texture
// added twice, shifted by +shift and by 1 - shift; nothing when either texture is missing.
void fn_8001DACC(WindowWork* window, WinSprite* sprite, f32 shift);
// The translucent black rounded box of messages, its rim fading out over 15 pixels; the
// alpha is halved when dimmed.
void msgWinDrawBackground(s32 x, s32 y, s32 w, s32 h, u8 alpha, u8 dim);
// A quad from (x0, y0) to (x1, y1), its upper edge in `top` and its lower edge in `bottom`
// (RGBA bytes).
void menuDrawGradient(f32 x0, f32 y0, f32 x1, f32 y1, const u8* top, const u8* bottom);
// White lines of width 1 every 4 units from y 0 down to `height`, `width` long.
void menuDrawScanLines(s32 width, s32 height, u8 alpha);
// A filled rectangle from (x, y) to (x + w, y + h) in the colour (R, G, B, A bytes).
void menuDrawRectOutline(s32 x, s32 y, s32 w, s32 h, const u8* rgba);
// A menu model's rendered picture as one opaque white rectangle from (0, 0) to (w, h),
// texture coordinates 0 to 1; nothing without a texture.
void menuDrawModelPicture(KXtextureHandle* texture, f32 w, f32 h);

// The running lights around a cursor bar: four trails of 45 lights, a quarter of the way
// apart and starting at `phase` (0..1), along the capsule outline of the sprite's width and
// height (top edge, right half circle, bottom edge, left half circle), each light 2 units
// further on and brighter than the one before. `dot` draws one light at its place t (0..1).
typedef void (*MenuMarqueeDot)(WindowWork* window, WinSprite* sprite, f32 t, u8 alpha);
void menuDrawMarqueeTrails(WindowWork* window, WinSprite* sprite, f32 phase, MenuMarqueeDot dot);
// One light: sprite `spriteId` drawn 2 x 2 in white with that alpha at place t of the outline.
void menuDrawMarqueeDot(WindowWork* window, const WinSprite* sprite, f32 t, u16 spriteId, u8 alpha);

#ifdef __cplusplus
}  // extern "C"
#endif
