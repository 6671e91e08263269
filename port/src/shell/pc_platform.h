// The platform start and the services of its module: the start-up's settings, the
// window's place, the disc scan, quit to hub and the window bookkeeping.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "doredo/doredo.h"

#ifdef __cplusplus
extern "C" {
#endif

// The platform start: crash handling, console memory, folders, settings, the graphics
// device and window, the disc of this run (`disc`: the command line's image, null for
// none) and the console OS, in that order. 1 when the game may run; 0 after the lines
// (or the window) that say why not.
int pc_platform_start(int argc, char** argv, const char* disc);
// Shuts the platform layer down.
void pc_platform_stop(void);
// Whether this run is automated: a controller script drives it (VASK_PAD_SCRIPT) or its
// window is minimized (VASK_WINDOW=minimized).
int pc_platform_automated_run(void);

// The back end a `gpu_backend` setting names; `label` receives how it is logged.
DoredoBackend pc_platform_backend(const char* setting, const char** label);
// Fills `config` from settings.ini (already loaded) and the start-up's choices.
void pc_platform_fill_config(DoredoConfig* config, int automated, const char* settings_folder, const char* cache_folder,
                             DoredoBackend backend, const char* gpu, int32_t x, int32_t y, uint32_t width,
                             uint32_t height);
// Fits a saved place into a display's usable area (ux, uy, uw, uh).
void pc_platform_fit_place(int* x, int* y, int* width, int* height, int ux, int uy, int uw, int uh);
// The default window (1280 x 960, placed by the system: x = y = -1 and a size of 0) when
// it fits a display's usable area (ux, uy, uw, uh); else the largest 4:3 window that
// fits, centred in that area.
void pc_platform_default_place(int* x, int* y, int* width, int* height, int ux, int uy, int uw, int uh);
// The window's place at start from settings.ini: x = y = -1 for the system's default place
// (and a size of 0 for the default size) when that fits the main display.
void pc_platform_window_place(int32_t* x, int32_t* y, uint32_t* width, uint32_t* height);
// Where the window's place came from, for the start's log line: the x it was configured
// with (-1: the system's default place) and whether the default window was fitted.
const char* pc_platform_place_source(int32_t configured_x, int default_fitted);
// The title shown for `title` (the automated runs' warning title in their place).
void pc_platform_title_for(const char* title, char* out, size_t size);

const char* pc_platform_data_path(const char* name, char* out, size_t size);
const char* pc_platform_checkpoints_dir(char* out, size_t size);

// ---- The disc of this run ---------------------------------------------------------------
// One record, kept by the disc module (pc_platform_disc.cpp): the image the command line
// names, whether the ROM folder is searched without one, and the image in use.

// The image the command line names (null: none); kept for the start and quit to hub.
void pc_platform_disc_set_argument(const char* path);
// Without a named image, the start searches the ROM folder for one.
void pc_platform_search_disc(void);
// Opens the disc of this run and checks it: the named image, else (with the search on)
// the one the ROM folder scan finds or the hub waits for. 1 when the start may go on,
// with a disc or, when none is named or searched for, without; 0 after the lines that
// say why (the caller stops the platform).
int pc_platform_disc_open(int automated);
// The image in use: the named one or the one the scan found; empty before.
const char* pc_platform_disc_image(void);
// Forgets the record (tests, through pc_platform_reset).
void pc_platform_disc_reset(void);

// The shared rule that picks the supported disc among a folder's images: the original one
// (its main executable the USA release's) before a modified one, then the newest, then
// the first by name; ".part" files (a copy in progress) are passed over.
typedef struct PcDiscSurvey {
  int entries;  // names in the folder
  int unreadable;  // files that are no readable disc image
  int us_count;  // images of the supported disc
  int best_original;  // the chosen image is the original
  char best[1100];  // the chosen image's file name, "" when none
  // The first file named as a disc image (.iso, .gcm, .ciso, .rvz, .gcz, .wia) that the disc
  // layer could not open, and the disc layer's reason; "" when none.
  char damaged[1100];
  char damaged_why[400];
} PcDiscSurvey;
// Hears each readable image of another disc (its six-letter id, "RQ4P01") while it is open.
typedef void (*PcDiscSurveyOther)(const char* name, const char* id, void* context);
// Opens each file of `folder` (ending with a separator) as the disc layer's image, which
// is closed afterwards; `other` may be null.
void pc_platform_disc_survey(const char* folder, PcDiscSurvey* out, PcDiscSurveyOther other, void* context);

// Disc scan and quit to hub.
const char* pc_platform_rom_folder(char* out, size_t size);
int pc_platform_disc_identify(const char* path, char* why, size_t size);
int pc_platform_disc_scan(char* message, size_t size);
int pc_platform_disc_scan_saw_other(void);
// After a scan that found no disc: the file name of a disc image in the folder that could not
// be read and the reason, for the waiting hub to say; 0 when the scan saw none.
int pc_platform_disc_scan_damaged(char* name, size_t name_size, char* why, size_t why_size);
int pc_platform_restart_to_hub(void);
void pc_platform_handover_ready(void);

// Window place, title and fullscreen.
void pc_platform_window_event(const DoredoEvent* event);
// The window's transitions stay off a moment (a maximize at start); the place is saved
// now rather than at the next frame (before quit to hub).
void pc_platform_window_note_transitions_off(void);
void pc_platform_window_save_place_now(void);
void pc_platform_window_frame(void);
void pc_platform_set_title(const char* title);
void pc_platform_toggle_fullscreen(void);
void pc_platform_toggle_fullscreen_now(void);
int pc_platform_is_fullscreen(void);
int pc_platform_stretched(void);
void pc_platform_set_stretched(int on);

// The settings log snapshot.
void pc_settings_log_snapshot(const char* when);
void pc_settings_log_options(const char* when);

// Forgets the module's state (tests).
void pc_platform_reset(void);

#ifdef __cplusplus
}
#endif
