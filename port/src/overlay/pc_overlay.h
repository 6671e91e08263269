// The settings overlay (the in-game settings window with its menu bar and pause panel).
// It is not built yet; its stand-ins (standins/overlay.cpp) show nothing.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// 1 when the overlay covers the switch between fullscreen and windowed and performs it
// later; 0 when the caller must switch at once.
int pc_settings_overlay_cover_switch(void);
// Logs the settings window's rows with their current values.
void pc_settings_overlay_log_rows(const char* when);

#ifdef __cplusplus
}
#endif
