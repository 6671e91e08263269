// The bridge from SDL3's events to the input router: every key, text, mouse, touch and
// gamepad event the window's pump receives becomes one InputEvent; a new gamepad's source
// starts with what the pad holds; and the mouse cursor is shown, hidden or captured as the
// router's layers want. The window code, which sits above this library, registers how to
// reach the window; the debug panel, above it too, registers how to hear that the cursor
// is handled here. Main thread only.
#pragma once

#include <cstdint>

#include <SDL3/SDL_events.h>
#include <SDL3/SDL_video.h>

#include "doredo/config.h"

namespace doredo::input::sdl {

// Whether `dispatch` translates the event's type; the pump gives everything else to its
// own handlers.
bool is_routed_event(const SDL_Event& event);
void dispatch(const SDL_Event& event);
// After the platform opened a gamepad with that instance id.
void gamepad_added(SDL_JoystickID instance);
// Before the platform closes it.
void gamepad_removed(SDL_JoystickID instance);
void gamepad_remapped(SDL_JoystickID instance);
// Once per poll, after the events were dispatched and the router reconciled.
void update_cursor();

// How the bridge reaches the window: the SDL window (null while there is none) and its
// size record, whose width and height in points scale touch positions. Unset, there is no
// window: the cursor is left alone and touch positions stay 0..1.
struct WindowAccess {
  SDL_Window* (*window)() = nullptr;
  DoredoWindowSize (*size)() = nullptr;
};
void set_window_access(const WindowAccess& access);

// Told true when the cursor is hidden or captured here and false when it is shown again,
// so that the debug panel leaves it alone meanwhile. Unset: nobody is told.
using CursorManagedHook = void (*)(bool managed);
void set_cursor_managed_hook(CursorManagedHook hook);

}  // namespace doredo::input::sdl
