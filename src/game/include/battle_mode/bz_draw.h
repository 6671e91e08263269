// The few shapes the battle-mode screens draw by hand inside their items (HP bars, panel
// backgrounds with scan lines, trainer and model pictures): one place for the vertex
// details so every screen of the battle modes draws them alike. All take the current 2D
// origin (an item callback's origin is its item).
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// A quad from (x0, y0) to (x1, y1), its upper edge in `top` and its lower edge in `bottom`
// (RGBA bytes).
void menuBZDrawGradient(f32 x0, f32 y0, f32 x1, f32 y1, const u8* top, const u8* bottom);
// White lines of width 1 every 4 units from y 0 down to `height`, `width` long.
void menuBZDrawScanLines(s32 width, s32 height, u8 alpha);
// A texture (a KXtextureHandle) as a quad from (x, y) of the given size; nothing for null.
void menuBZDrawPicture(void* texture, f32 x, f32 y, f32 width, f32 height, u8 alpha);

#ifdef __cplusplus
}  // extern "C"
#endif
