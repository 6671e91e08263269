// Ending the program when asked: Ctrl-C and SIGTERM end it cleanly wherever it is, also
// while one of its dialogs waits for the player, and the dialog's process ends with it.
// The dialogs of the start-up and the disc checks are shown through here for that.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// Takes over Ctrl-C and SIGTERM; the first thing main does, before SDL starts (SDL would
// otherwise turn them into a quit event that nothing reads while a dialog is open). A
// stop signal prints the "[exit] clean" line with the signal as the reason and ends the
// process: with 1 during the start-up, with 0 once it is over.
void pc_stop_install(void);

// The start-up is over: a stop signal from now on ends the program with 0.
void pc_stop_set_started(void);

// An error box with one button that Enter and Escape both choose.
void pc_dialog_error(const char* title, const char* text);

#ifdef __cplusplus
}  // extern "C"

#include <SDL3/SDL_messagebox.h>

// Shows a message box: SDL_ShowMessageBox's contract. A stop signal while it is open ends
// the box's process and the program; the call then never returns.
bool pc_dialog_show(const SDL_MessageBoxData* data, int* button);

#endif
