// The platform start and the services of its module: the start-up's settings, the
// window's place, the disc scan, quit to hub and the window bookkeeping.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "doredo/doredo.h"
#include "pc_neighbours.h"

#ifdef __cplusplus
extern "C" {
#endif

// The platform layer's flat interface, as the start-up uses it.
DoredoInfo doredo_initialize(int argc, char** argv, const DoredoConfig* config);
void doredo_shutdown(void);
DoredoWindowSize doredo_get_window_size(void);
void doredo_set_resize_workaround(uint32_t bits);

// The back end a `gpu_backend` setting names; `label` receives how it is logged.
DoredoBackend pc_platform_backend(const char* setting, const char** label);
// Fills `config` from settings.ini (already loaded) and the start-up's choices.
void pc_platform_fill_config(DoredoConfig* config, int automated, const char* settings_folder,
                             const char* cache_folder, DoredoBackend backend, const char* gpu, int32_t x,
                             int32_t y, uint32_t width, uint32_t height);
// Fits a saved place into a display's usable area (ux, uy, uw, uh).
void pc_platform_fit_place(int* x, int* y, int* width, int* height, int ux, int uy, int uw, int uh);
// The window's place at start from settings.ini: x = y = -1 for the system's default place.
void pc_platform_window_place(int32_t* x, int32_t* y, uint32_t* width, uint32_t* height);
// The title shown for `title` (the automated runs' warning title in their place).
void pc_platform_title_for(const char* title, char* out, size_t size);

const char* pc_platform_data_path(const char* name, char* out, size_t size);
const char* pc_platform_checkpoints_dir(char* out, size_t size);

// Disc scan and quit to hub.
const char* pc_platform_rom_folder(char* out, size_t size);
int pc_platform_disc_identify(const char* path, char* why, size_t size);
int pc_platform_disc_scan(char* message, size_t size);
int pc_platform_disc_scan_saw_other(void);
const char* pc_platform_disc_image(void);
int pc_platform_restart_to_hub(void);
void pc_platform_handover_ready(void);

// Window place, title and fullscreen.
void pc_platform_window_event(const DoredoEvent* event);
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
