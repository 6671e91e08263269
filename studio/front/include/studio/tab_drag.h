// Dragging tabs: within the strip to reorder them, out of the window into a new one, or
// into another studio window's strip. The window procedure hands every pointer move of a
// tab press and its release here.
#pragma once

#include <SDL3/SDL_rect.h>

namespace studio {

// A pointer move while a tab press of the current window lasts: `screen` in screen pixels,
// (x, y) the same point in the window's DIPs.
void drag_move(SDL_Point screen, float x, float y);
// The left button's release ending the press, the pointer in screen pixels.
void drag_drop(SDL_Point screen);

}  // namespace studio
