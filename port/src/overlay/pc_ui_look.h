// The look every one of the program's own screens shares (the hub, the Settings window,
// the controls screen): its fonts, loaded once for the whole run, whether it is dark and
// whether it animates. Asked anew on every call, so a changed setting shows at once.
// Main thread only.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// Loads Inter and Saira as the main faces and the Noto fallbacks into the window's UI
// context on the first call; 1 when both main faces loaded. Later calls answer the same
// and load nothing.
int pc_ui_load_fonts(void);
// 1 when the UI is dark by settings.ini's ui_appearance (0 follows the system, which
// counts as dark when it can't tell; 1 light; 2 dark).
int pc_ui_theme_is_dark(void);
// settings.ini's ui_animations (default on).
int pc_ui_animations_on(void);

// Forgets the loaded fonts (tests).
void pc_ui_fonts_reset(void);

#ifdef __cplusplus
}
#endif
