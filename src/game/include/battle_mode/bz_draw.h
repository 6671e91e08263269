// The pictures the battle-mode screens draw by hand inside their items (trainers and
// models): one place for the vertex details so every screen of the battle modes draws them
// alike; their panel gradients and scan lines are the windows' (menu/menu_draw.h). All take
// the current 2D origin (an item callback's origin is its item).
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// A texture (a KXtextureHandle) as a quad from (x, y) of the given size; nothing for null.
void menuBZDrawPicture(void* texture, f32 x, f32 y, f32 width, f32 height, u8 alpha);
// The same with a vertex colour (RGBA, alpha in the low byte) that tints the texture.
void menuBZDrawPictureTinted(void* texture, f32 x, f32 y, f32 width, f32 height, u32 rgba);

#ifdef __cplusplus
}  // extern "C"
#endif
