// The studio window's keyboard shortcuts, and the one entry the window procedure hands its
// key and navigation events to: Alt+Left / Alt+Right and the mouse's back and forward
// buttons step the current tab's history, a middle press on a tab closes it, and every other
// key press goes to `key`. Most shortcuts run a command of the dispatcher, so that a key and
// the matching click behave alike. Window thread only.
#pragma once

#include <SDL3/SDL_events.h>
#include <SDL3/SDL_keycode.h>

namespace studio {

// The shortcut of key `k` with the modifiers `mods` (SDL's); true when the key was used.
bool key(SDL_Keycode k, SDL_Keymod mods);
// The current window's key press, back / forward button or middle press; false for an
// event it does not take.
bool key_event(const SDL_Event& e);

}  // namespace studio
