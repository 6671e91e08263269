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

#include <SDL3/SDL_events.h>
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
// The desktop pixel of a point (x, y) of a window's event, in the window's own points: the
// place the event happened, where the desktop's pointer may have moved on since.
SDL_Point event_point(SDL_WindowID window, float x, float y);
// While a tab is pressed, the pointer's input that reaches another window than the source
// (the chip under the pointer, another studio window, one the studio does not know) acts on
// the drag at the event's own place: a move moves it, the left release drops it. The chip's
// exposures put its picture up again, and keys given to the chip go to the source. True when
// the event was the drag's; false leaves it to its own window.
bool drag_pointer_event(SDL_Event& e);
// The press's watch, on a timer of the source window while a tab is pressed: a release
// that reached no window (the desktop's button is up and no input waits) drops the tabs
// where the pointer is, and the chip follows a pointer that moved with no event.
inline constexpr int kDragWatchTimer = 14;
inline constexpr unsigned kDragWatchMs = 40;
void drag_watch();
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
