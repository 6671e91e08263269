// The one window procedure of every studio window on SDL's events: what a window does when
// it is made (its minimum size, its 3D view, the theme), and its reaction to size, display
// scale, move, focus and system-theme changes. The event's window is made current first;
// every window's state is then reached through `g`.
#pragma once

#include <stdint.h>

#include <SDL3/SDL_events.h>
#include <SDL3/SDL_video.h>

namespace studio {

// The window's smallest size in DIPs.
inline constexpr int kMinTrackW = 900, kMinTrackH = 600;
// After the last move event of a drag the move counts as ended (SDL has no end of the
// move loop).
inline constexpr int kMoveEndTimer = 30;
inline constexpr uint32_t kMoveEndMs = 250;

// The rest of a new window's making once it is current: its minimum size, its 3D view
// (none with `no_view`, logged), the theme in force.
void window_made(SDL_Window* window, bool no_view);
// Handles one event of the current window (key presses and the navigation buttons go to
// the shortcuts); false for events it does not take.
bool window_event(const SDL_Event& e);
// The move-end timer of the current window fired.
void window_move_ended();
// Forgets which windows had the focus (tests).
void wnd_proc_reset();

}  // namespace studio
