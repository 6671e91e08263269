// Dragging tabs by the mouse: within a band around the window's own strip the tabs slide to
// a new place; beyond it they are torn off, a small chip window with the grabbed tab
// follows the pointer, and the release docks them into the strip of another studio window
// under the pointer, opens them in a new window there, or, when they are all the window's
// tabs, moves the window itself. The tabs keep their histories in every case, and a window
// that would pass its tab limit takes none. Window thread only; the drag record is
// `g_drag`, and `drag_end` ends a drag at any stage.
//
// The window system may give no desktop-wide pointer place (Wayland): then a tear-off opens
// a window where the compositor puts it, and docking is not offered.
#pragma once

#include <stdint.h>

#include <SDL3/SDL_rect.h>

#include <functional>

#include "studio/canvas.h"

namespace studio {

inline constexpr float kDragChipH = 28;
inline constexpr float kChipMargin = 10;

// Whether the desktop gives the pointer's place across windows, which docking needs.
bool desktop_coordinates();
// The topmost visible studio window other than the drag's source and chip whose frame
// holds the desktop point; 0 when none (the studio sees only its own windows).
uint32_t studio_window_at(SDL_Point pt);
// A pointer move of the pressed source window: `scr` in desktop pixels, (cx, cy) the same
// point in its client DIPs. Nothing before the drag's start distance.
void drag_move(SDL_Point scr, float cx, float cy);
// The left button's release at `pt` (desktop pixels): a click, a reorder, a dock, a new
// window or the window's move. Ends the press in every case.
void drag_drop(SDL_Point pt);
// The chip's width for the current window's strip.
float chip_width();
// Draws the chip of the dragged tabs at the canvas's origin (its window's content).
void draw_chip(Canvas& c);

// The scripted drag of `--drag-test N`, one step per tick of its timer on the first window:
// tab N torn off into a new window, then that window's tabs docked back into the first
// one's strip, each stage logged and pictured; then every window closes.
inline constexpr int kDragTestTimer = 13;
inline constexpr unsigned kDragTestMs = 900;
// The tab the scripted drag grabs; -1 without the option.
extern int g_drag_test;
// A press on tab `t` of `window` as the pointer would make it; the press's desktop point.
SDL_Point drag_test_press(uint32_t window, int t);
// A pointer move of the pressed drag to the desktop point.
void drag_test_move(SDL_Point scr);
// The next stage of the scripted drag, from the first window's timer.
void drag_test_step(uint32_t window);
// A picture of the first window of the scripted drag as a PNG file of that name.
void drag_test_shot(const char* name);

// The chip window: a borderless top-most window of the given size in pixels showing what
// `draw` paints in DIPs at `scale`; null when the desktop makes none.
SDL_Window* make_chip_window(int width, int height, float scale, const std::function<void(Canvas&)>& draw);

}  // namespace studio
