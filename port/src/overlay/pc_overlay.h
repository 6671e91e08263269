// The settings overlay (the in-game settings window with its menu bar and pause panel)
// and the styling of the game window. They are not built yet; their stand-ins
// (standins/overlay.cpp) show nothing and leave the window as the system makes it.
#pragma once

typedef struct SDL_Window SDL_Window;

#ifdef __cplusplus
extern "C" {
#endif

// 1 when the overlay covers the switch between fullscreen and windowed and performs it
// later; 0 when the caller must switch at once.
int pc_settings_overlay_cover_switch(void);
// Logs the settings window's rows with their current values.
void pc_settings_overlay_log_rows(const char* when);

// Styles the new window before it is first shown (icon, dark title bar).
void pc_window_style_early(SDL_Window* window);
// Turns the window's show and hide animations on or off.
void pc_window_transitions(int on);
// 1 hides (cloaks) the game window, 0 shows it again.
void pc_window_cloak(int cloaked);

#ifdef __cplusplus
}
#endif
