// The settings overlay (the in-game settings window with its menu bar and pause panel),
// as the game's frame, the platform shell and the hub reach it. Main thread only.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// Makes the window's entry points below work; the program calls it once before it starts.
// Before it they do nothing and answer 0, so a program that never calls it doesn't link
// the window.
void pc_settings_overlay_install(void);
// 1 when the overlay covers the switch between fullscreen and windowed and performs it
// later; 0 when the caller must switch at once.
int pc_settings_overlay_cover_switch(void);
// Logs the settings window's rows with their current values.
void pc_settings_overlay_log_rows(const char* when);
// The overlay's step inside each presented game frame, before the frame ends: opens,
// draws and closes the window, shows the speed badge and handles quitting to the hub.
void pc_settings_overlay_frame(void);
// Non-zero while the open overlay holds the game; the display copy keeps the game held
// for as long as it stays non-zero.
int pc_settings_overlay_wants_pause(void);
// Whether the overlay is open (over the game or over the hub).
int pc_settings_overlay_is_open(void);
// Opens it over the hub; nothing when it is open already or its page did not load.
void pc_settings_overlay_open_in_hub(void);
// The same on its disc-art page (back from the disc-label page).
void pc_settings_overlay_open_in_hub_disc_art(void);
// Opens the report panel: with the window when it is closed, inside it when open;
// nothing before the window's document exists.
void pc_settings_overlay_open_report(void);
// Its work in each hub frame while the hub shows.
void pc_settings_overlay_hub_frame(void);
// The hub's test switches: the open window shows the list of what console-accurate mode
// turns off, or of what the port adds.
void pc_settings_overlay_test_whatoff(void);
void pc_settings_overlay_test_whatadds(void);

#ifdef __cplusplus
}
#endif
